#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"

namespace engine {
class Rigidbody2D;
class Collider2D;
} // namespace engine

// Kicks a falling physics object sideways and damps its fall when it touches a level item's collider
// or a coloured part, once per collider unless double hits are allowed.
class PhysicalObstacleBouncer : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody2D> mRB;
    engine::Vec2 scaleVelOnObstacle{1.0f, 0.2f};
    engine::Vec2 boostVelOnObstacle{1.0f, 0.0f};
    bool bounceOnObstacles = false;
    bool bounceOnItemColliders = true;
    bool allowDoubleHits = false;
    bool bounceOnDownOnly = true;
    bool randomizeBounceSide = false;
    std::vector<engine::Ref<engine::Collider2D>> hitObjects;

    template <class F> static void fields(F& f) {
        f("mRB", &PhysicalObstacleBouncer::mRB);
        f("scaleVelOnObstacle", &PhysicalObstacleBouncer::scaleVelOnObstacle);
        f("boostVelOnObstacle", &PhysicalObstacleBouncer::boostVelOnObstacle);
        f("bounceOnObstacles", &PhysicalObstacleBouncer::bounceOnObstacles);
        f("bounceOnItemColliders", &PhysicalObstacleBouncer::bounceOnItemColliders);
        f("allowDoubleHits", &PhysicalObstacleBouncer::allowDoubleHits);
        f("bounceOnDownOnly", &PhysicalObstacleBouncer::bounceOnDownOnly);
        f("randomizeBounceSide", &PhysicalObstacleBouncer::randomizeBounceSide);
    }

    void awake() override;
    void onEnable() override { hitObjects.clear(); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
};
