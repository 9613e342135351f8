#pragma once
#include <vector>

#include "obstacles/ObstacleAnimBase.h"

namespace engine {
class ParticleSystem;
}

// Moves its part between two local positions over the cycle; the walking ball reads its velocity to
// ride moving platforms.
class ObstacleAnimMove : public ObstacleAnimBase {
public:
    engine::Vec3 animMin;
    engine::Vec3 animMax{1.0f, 1.0f, 1.0f};
    bool manageChildParticles = false;
    bool playParticlesOnLoop = false;
    std::vector<engine::Ref<engine::Transform>> children;
    std::vector<engine::Ref<engine::ParticleSystem>> particleChildren;
    // World units per second.
    engine::Vec3 velocity;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("animMin", &ObstacleAnimMove::animMin);
        f("animMax", &ObstacleAnimMove::animMax);
        f("manageChildParticles", &ObstacleAnimMove::manageChildParticles);
        f("playParticlesOnLoop", &ObstacleAnimMove::playParticlesOnLoop);
    }

    const char* typeName() const override { return "move"; }
    void init() override;
    void reset() override;
    void applyUpdate() override;
    void onCycleFinished() override;

    engine::Vec3 getVelocity() const { return velocity; }
    void resetParticles();
};

// Jumps (or glides) its part to a random point within a radius of where it started, once per cycle.
class ObstacleAnimRandomMove : public ObstacleAnimBase {
public:
    float moveRadius = 0.0f;
    bool instantMove = true;
    engine::Vec3 basePosition;
    engine::Vec3 targetPosition;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("moveRadius", &ObstacleAnimRandomMove::moveRadius);
        f("instantMove", &ObstacleAnimRandomMove::instantMove);
    }

    const char* typeName() const override { return "moveRandom"; }
    void init() override;
    void reset() override;
    void performManualUpdate() override;
    void onCycleFinished() override { newMove(); }
    void newMove();
};
