/*
 * Declares a score label component with its motion settings and one entry point, which takes the
 * start position and the text.
 */
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/Anim.h"

namespace engine {
class Text;
}

// A floating score label: rises by moveDist, then fades out and deactivates.
class ScoreEffect : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    // An offset, not a target: from (0, 1, 0), a value of (0, 2, 0) ends at (0, 3, 0).
    engine::Vec3 moveDist;
    float animSpeed = 1.0f;
    Anim::Modes animMode = Anim::Modes::EaseOut;

    template <class F> static void fields(F& f) {
        f("label", &ScoreEffect::label);
        f("moveDist", &ScoreEffect::moveDist);
        f("animSpeed", &ScoreEffect::animSpeed);
        f("animMode", &ScoreEffect::animMode);
    }

    void play(engine::Vec3 start, const std::string& text);
};
