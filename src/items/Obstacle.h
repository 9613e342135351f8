#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"

namespace engine {
class Collider2D;
}

// The colliders of one obstacle of a template, prepared offline.
struct ColliderModel {
    std::vector<engine::Ref<engine::Transform>> targets;
    std::vector<engine::Ref<engine::Transform>> colliders;
    // Built at wake-up, parallel to colliders.
    std::vector<engine::Ref<engine::Collider2D>> colliders2D;

    template <class F> static void fields(F& f) {
        f("targets", &ColliderModel::targets);
        f("colliders", &ColliderModel::colliders);
    }
};

// One obstacle of a template group, on an anchor child: while it is the obstacle nearest the ball it
// switches on the few of its colliders nearest the ball, in slots. It is in the registry while
// enabled.
class Obstacle : public engine::Behaviour {
public:
    ColliderModel colliderModel;
    bool isUsingColliderChildren = false;
    int32_t collidersToEnable = 1;
    int32_t registryIndex = 0;
    std::vector<engine::Ref<engine::Transform>> closestColliders;
    std::vector<engine::Ref<engine::Collider2D>> closestColliders2D;

    template <class F> static void fields(F& f) {
        f("colliderModel", &Obstacle::colliderModel);
        f("isUsingColliderChildren", &Obstacle::isUsingColliderChildren);
        f("collidersToEnable", &Obstacle::collidersToEnable);
    }

    virtual void FindClosestColliders() {}
    void ToggleColliders(int slot, engine::Transform* collider, int colliderIndex);
    bool isColliderAllReadyToggled(const engine::Transform* collider) const;
    void EnableCollider(int slot, engine::Transform* collider, int colliderIndex);
    void DisableCollider(int slot, int colliderIndex);
    void DisableAllColliders();
    void cache2DColliders();
    static float getDistance(engine::Vec3 p1, engine::Vec3 p2);
    void OnIndexChange(int32_t i);
    bool isRegistered() const { return mRegistered; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    bool mRegistered = false;
};

// Switches on the k colliders nearest the ball.
class KClosestObstacle : public Obstacle {
public:
    void FindClosestColliders() override;
};

// Obstacle kinds of the templates that switch nothing themselves.
class BruteForceObstacle : public Obstacle {};
class ManhattanObstacle : public Obstacle {};
class QuadTreeObstacle : public Obstacle {};

// Marks a coloured part's activation boundary in the templates.
class ColorObstacleActivationBoundary : public engine::Behaviour {};
