#pragma once
#include <vector>

#include "obstacles/ObstacleAnimScale.h"

namespace engine {
class SpriteRenderer;
}
class ColorObstacle;

// A scale animation that also fades its subtree: from the initial alpha to the midpoint alpha over the
// first part of the eased cycle, then on to the final alpha, like a card turning over.
class ObstacleAnimFlip : public ObstacleAnimScale {
public:
    float initialAlpha = 0.9f;
    float midpointAlpha = 0.2f;
    float finalAlpha = 0.4f;
    float midpoint = 0.5f;
    std::vector<engine::Ref<engine::SpriteRenderer>> spriteChildren;
    std::vector<engine::Ref<ColorObstacle>> obstacleChildren;

    template <class F> static void fields(F& f) {
        ObstacleAnimScale::fields(f);
        f("initialAlpha", &ObstacleAnimFlip::initialAlpha);
        f("midpointAlpha", &ObstacleAnimFlip::midpointAlpha);
        f("finalAlpha", &ObstacleAnimFlip::finalAlpha);
        f("midpoint", &ObstacleAnimFlip::midpoint);
    }

    const char* typeName() const override { return "flip"; }
    void init() override;
    void performManualUpdate() override;
    // The alpha shown at the current cycle position.
    float currentAlpha() const;
};
