#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "framework/Anim.h"

// Flies its object to a target after a random delay over a random time, then destroys it.
class MoveTo : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> targetObject;
    engine::Vec2 durationRange{1, 1};
    engine::Vec2 delayRange{0, 0};
    Anim::Modes moveMode = Anim::Modes::Linear;

    template <class F> static void fields(F& f) {
        f("targetObject", &MoveTo::targetObject);
        f("durationRange", &MoveTo::durationRange);
        f("delayRange", &MoveTo::delayRange);
        f("moveMode", &MoveTo::moveMode);
    }

    void onEnable() override;
};
