#pragma once
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/ManagedUpdateController.h"

// Keeps an effect on a physics body (turned along its velocity) or on a transform, after each frame.
class FollowTrackedObject : public engine::Behaviour, public IManagedLateUpdate {
public:
    bool setInitialVelocity = true;
    bool trackVelocity = true;
    engine::Ref<engine::Rigidbody2D> parentRB;
    engine::Ref<engine::Transform> parent;
    engine::Vec3 offset;

    template <class F> static void fields(F& f) {
        f("setInitialVelocity", &FollowTrackedObject::setInitialVelocity);
        f("trackVelocity", &FollowTrackedObject::trackVelocity);
        f("parentRB", &FollowTrackedObject::parentRB);
        f("parent", &FollowTrackedObject::parent);
        f("offset", &FollowTrackedObject::offset);
    }

    void onEnable() override { ManagedUpdateController::RegisterLateUpdate(this); }
    void onDisable() override { ManagedUpdateController::UnregisterLateUpdate(this); }
    void ManagedLateUpdate() override;

    void setParent(engine::Rigidbody2D* body, engine::Vec2 velocity);
    void setParent(engine::Rigidbody2D* body, engine::Vec2 velocity, engine::Vec2 withOffset);
    void setParent(engine::Transform* target);

    // Up axis along the velocity; a standing body gives rotation 0.
    static float angleForVelocity(engine::Vec2 velocity);

    // Puts an effect instance on a moving body: one that follows bodies tracks it (at the offset, when
    // given); any other effect rides on the holder, turned to the velocity.
    static void attach(engine::GameObject* fx, engine::Rigidbody2D* body, engine::Transform* holder,
                       engine::Vec2 velocity, std::optional<engine::Vec2> offset = std::nullopt);

private:
    void turnTo(engine::Vec2 velocity);
};
