#pragma once
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/Anim.h"

namespace engine {
class Camera;
}

// Supplies one activated element of a burst, taken from the effects pool.
using ExplosionElementSpawner = std::function<engine::GameObject*()>;

// One burst: how many elements, where they start and how fast, large and spinning they leave.
struct BallExplosionParameters {
    int number = 0;
    ExplosionElementSpawner spawner;
    engine::Vec2 forceRange;
    engine::Vec2 scaleRange;
    engine::Vec3 offsetRange;
    // A minimum of 0 means no spin.
    engine::Vec2 spinRange;
};

// The physics side of the effects: throws pooled balls, confetti or a designer's elements outward
// when the ball dies, fires three bursts one after another when a level is finished, and pulls a
// stream of elements up from below the screen into the ball before a continue.
class BallExplodeEffect : public engine::Behaviour {
public:
    int numBalls = 32;
    engine::Vec2 forceRange{7, 14};
    engine::Vec2 scaleRange{0.1f, 0.25f};
    engine::Vec3 offsetRange{0.2f, 0.2f, 0.2f};
    int numBallsSmall = 16;
    engine::Vec2 forceRangeSmall{4, 8};
    engine::Vec2 scaleRangeSmall{0.05f, 0.15f};
    int numBallsConfetti = 32;
    engine::Vec2 forceRangeConfetti{7, 12};
    engine::Vec2 scaleRangeConfetti{0.07f, 0.09f};
    engine::Vec2 spinRangeConfetti{-0.5f, 0.5f};
    engine::Vec2 fireworksRange{1, 1};
    engine::Vec3 fireworksDelays{0, 0.5f, 1};
    Anim::Modes implodeRiseMode = Anim::Modes::EaseOut;
    Anim::Modes implodeFallMode = Anim::Modes::EaseIn;
    Anim::Modes implodeXMode = Anim::Modes::Linear;
    float implodeTimePeak = 0.3f;
    float implodeTimeMax = 2.0f;
    engine::Vec2 implodeRangeVert{-0.2f, 2};
    engine::Vec2 implodeRangeHoriz{-0.5f, 1.5f};

    template <class F> static void fields(F& f) {
        using B = BallExplodeEffect;
        f("numBalls", &B::numBalls);
        f("forceRange", &B::forceRange);
        f("scaleRange", &B::scaleRange);
        f("offsetRange", &B::offsetRange);
        f("numBallsSmall", &B::numBallsSmall);
        f("forceRangeSmall", &B::forceRangeSmall);
        f("scaleRangeSmall", &B::scaleRangeSmall);
        f("numBallsConfetti", &B::numBallsConfetti);
        f("forceRangeConfetti", &B::forceRangeConfetti);
        f("scaleRangeConfetti", &B::scaleRangeConfetti);
        f("spinRangeConfetti", &B::spinRangeConfetti);
        f("fireworksRange", &B::fireworksRange);
        f("fireworksDelays", &B::fireworksDelays);
        f("implodeRiseMode", &B::implodeRiseMode);
        f("implodeFallMode", &B::implodeFallMode);
        f("implodeXMode", &B::implodeXMode);
        f("implodeTimePeak", &B::implodeTimePeak);
        f("implodeTimeMax", &B::implodeTimeMax);
        f("implodeRangeVert", &B::implodeRangeVert);
        f("implodeRangeHoriz", &B::implodeRangeHoriz);
    }

    // A ball burst (confetti in the paper modes), halved while the game records low performance.
    void spawnBalls(engine::Vec3 position, bool large, bool color);
    static void spawnBallExplosion(engine::Vec3 position, const BallExplosionParameters& parameters);
    void spawnFireworks(engine::Vec3 startPos);
    // Ends once every element has flown (implodeTimeMax) and the closing star burst is placed.
    engine::Routine spawnImplosion(engine::Vec3 pos, engine::Camera* cam, bool starEffect, bool invert);
    engine::Routine animateImplode(engine::Ref<engine::Transform> xform, engine::Vec3 toPos);

private:
    engine::Routine animateImplodeDown(engine::Ref<engine::Transform> xform, engine::Vec3 toPos);
    engine::Routine animateImplodeUp(engine::Ref<engine::Transform> xform, engine::Vec3 toPos);
};
