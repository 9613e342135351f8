#pragma once
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

namespace engine {
class GameObject;
}

// What the tap component asks of the game: whether play takes taps now, and each tap.
class ITapGameController {
public:
    virtual ~ITapGameController() = default;
    virtual bool canTap() = 0;
    virtual bool isTapInputActive() = 0;
    // A finger held while input was off may count again once input is back.
    virtual bool allowInputResume() = 0;
    virtual bool tapStart(engine::GameObject* object, engine::Vec3 worldPoint, engine::Vec2 screenPoint) = 0;
    virtual bool tapStart(engine::Vec2 screenPoint) = 0;
};
