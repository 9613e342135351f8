#pragma once
#include <vector>

#include "obstacles/ObstacleAnimBase.h"

namespace engine {
class Collider2D;
class ParticleSystem;
class SpriteRenderer;
class TrailRenderer;
} // namespace engine
class ColorObstacle;

// Fades the direct children of its part in and out over the cycle; a child faded below the collider
// threshold stops colliding (and, when managed, stops its particles and drops its trail).
class ObstacleAnimFade : public ObstacleAnimBase {
public:
    // Alpha at eased value 0 and 1.
    engine::Vec2 alphaRange;
    float colliderThreshold = 0.15f;
    bool manageTrailRenderers = false;
    bool manageParticleEmitters = false;
    std::vector<engine::Ref<engine::Transform>> children;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteChildren;
    std::vector<engine::Ref<ColorObstacle>> obstacleChildren;
    std::vector<engine::Ref<engine::Collider2D>> colliderChildren;
    std::vector<engine::Ref<engine::TrailRenderer>> trailChildren;
    std::vector<engine::Ref<engine::ParticleSystem>> particleChildren;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("alphaRange", &ObstacleAnimFade::alphaRange);
        f("colliderThreshold", &ObstacleAnimFade::colliderThreshold);
        f("manageTrailRenderers", &ObstacleAnimFade::manageTrailRenderers);
        f("manageParticleEmitters", &ObstacleAnimFade::manageParticleEmitters);
    }

    const char* typeName() const override { return "fade"; }
    void init() override;
    void reset() override;
    void applyUpdate() override;
    void fadeChild(size_t index, float alpha);
};
