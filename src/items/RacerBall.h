#pragma once
#include "engine/core/GameObject.h"
#include "obstacles/AnimAutoColorCycle.h"

namespace engine {
class SpriteRenderer;
class Collider2D;
} // namespace engine

// The look-alike of the ball that the ghost runner carries; data only.
class RacerBall : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Ref<engine::Collider2D> mCol;
    // Fades the runner in and out.
    engine::Ref<AnimAutoColorCycle> revealer;
    engine::Ref<engine::Transform> mTransform;
    // Reaching the level's end goal first fails the level.
    bool triggerLevelFail = false;

    template <class F> static void fields(F& f) {
        f("sprite", &RacerBall::sprite);
        f("mCol", &RacerBall::mCol);
        f("revealer", &RacerBall::revealer);
        f("mTransform", &RacerBall::mTransform);
        f("triggerLevelFail", &RacerBall::triggerLevelFail);
    }
};
