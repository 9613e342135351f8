#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Vec2.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class SpriteRenderer;
} // namespace engine
class ILevelItem;

namespace Kestrune::Data {

// The spatial-partition record of one scene object: the object, the component it stands for and the
// parts the partition managers switch on and off near the ball.
class DTO {
public:
    DTO() = default;
    DTO(engine::GameObject* object, engine::Object* data) : gameObject(object), data(data) {}

    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<engine::Object> data;
    engine::Ref<engine::Collider2D> localCollider;
    engine::Ref<engine::ParticleSystem> particles;
    engine::Ref<engine::SpriteRenderer> sprite;
    // The item told visible or invisible (records of level items).
    engine::Ref<ILevelItem> levelItem;

    // The world (x, y) of the object; (0, 0) once it is gone.
    engine::Vec2 GetPosition() const {
        if (!gameObject)
            return {0.0f, 0.0f};
        const engine::Vec3 p = gameObject->transform()->position();
        return {p.x, p.y};
    }

    // The attached data as T; none when it is of another type or gone.
    template <class T> T* GetData() const { return dynamic_cast<T*>(data.get()); }
};

} // namespace Kestrune::Data
