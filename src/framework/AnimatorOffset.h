#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/math/Vec2.h"

// Starts the designer animation on its object at a random point of its cycle, so that copies of one
// animated object do not move in step.
class AnimatorOffset : public engine::Behaviour {
public:
    // Range of start points, as fractions of the cycle.
    engine::Vec2 offsetRange{0.0f, 1.0f};
    engine::Ref<engine::Animator> anim;

    template <class F> static void fields(F& f) { f("offsetRange", &AnimatorOffset::offsetRange); }

    void start() override;
    bool isAnimPlaying() const;

private:
    engine::Routine offsetWhenPlaying();
};
