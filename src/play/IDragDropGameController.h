#pragma once
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {
class GameObject;
}

// What the drag component asks of the game: whether play takes drags now, and the start, moves and end
// of one drag. A false answer to a start or move ends the drag.
class IDragDropGameController {
public:
    virtual ~IDragDropGameController() = default;
    virtual bool canDrag() = 0;
    virtual bool canTap() = 0;
    virtual bool isDragInputActive() = 0;
    virtual bool allowInputResume() = 0;
    virtual bool startDrag(engine::GameObject* object, engine::Vec3 worldPoint, engine::Vec2 screenPoint) = 0;
    virtual bool updateDrag(engine::GameObject* object, engine::Vec3 worldPoint,
                            engine::Vec2 screenPoint) = 0;
    virtual void stopDrag(engine::GameObject* object, engine::Vec3 worldPoint, engine::Vec2 screenPoint) = 0;
};
