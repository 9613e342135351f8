#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vec3.h"

// A simple burst of pooled balls thrown with one shared random share of a velocity range; the balls
// are flat discs, so a colour stands for each ball's material.
class FireworkEffect : public engine::Behaviour {
public:
    engine::Vec3 startPos, endPos;
    float moveSpeed = 1.0f;
    engine::Vec3 forceMin{-10, -10, -5};
    engine::Vec3 forceMax{10, 20, 5};
    engine::Color defaultMaterial = engine::Color::white();
    std::vector<engine::Color> randomMaterials;

    template <class F> static void fields(F& f) {
        f("forceMin", &FireworkEffect::forceMin);
        f("forceMax", &FireworkEffect::forceMax);
        f("defaultMaterial", &FireworkEffect::defaultMaterial);
        f("randomMaterials", &FireworkEffect::randomMaterials);
    }

    void play(engine::Vec3 position, float scaleOverride, int numBalls, bool randomColor);
};
