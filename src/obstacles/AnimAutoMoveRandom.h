/*
 * Declares two endless components that keep their own cycle clock in localTime and animReverse,
 * not in a start time. Their fields templates list the settings, while the values drawn at random
 * and the clock stay out of them and are set by start, play and ManagedUpdate.
 */
#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/math/Vec2.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/AnimAutoBase.h"

// Wanders a control transform: every cycle starts after a random delay, with a random period and,
// optionally, a random reflection; it never ends.
class AnimAutoMoveRandom : public AnimAutoBase, public IManagedUpdate {
public:
    bool animateInWorldSpace = true;
    float animPeriod = 1.0f;
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animCurveX;
    // When it has no keys, y follows the percentage of x and the path is a straight line.
    engine::AnimationCurve animCurveY;
    engine::Vec3 animMin;
    engine::Vec3 animMax;
    // Lower and upper bound of the wait drawn before each cycle.
    engine::Vec2 delayRange{0.0f, 1.0f};
    // Scales the random shift that start gives to both ends; z is not used.
    engine::Vec3 noiseRange;
    // Bounds of the amount added to or taken from animPeriod.
    engine::Vec2 noisePeriod;
    // When set, each draw overwrites animReflected, so its authored value does not last.
    bool randomizeReflect = false;
    // The period really in force; animPeriod is just its centre.
    float randomizedPeriod = 1.0f;
    // Above zero while the cycle waits to begin.
    float delayRemain = 0.0f;
    bool animReverse = false;
    float localTime = 0.0f;
    engine::Vec3 startLocalPos;
    // The transform that is moved; when null, onEnable and start fill in the component's own.
    engine::Ref<engine::Transform> controlTransform;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animateInWorldSpace", &AnimAutoMoveRandom::animateInWorldSpace);
        f("animPeriod", &AnimAutoMoveRandom::animPeriod);
        f("animReflected", &AnimAutoMoveRandom::animReflected);
        f("animMode", &AnimAutoMoveRandom::animMode);
        f("animCurveX", &AnimAutoMoveRandom::animCurveX);
        f("animCurveY", &AnimAutoMoveRandom::animCurveY);
        f("animMin", &AnimAutoMoveRandom::animMin);
        f("animMax", &AnimAutoMoveRandom::animMax);
        f("delayRange", &AnimAutoMoveRandom::delayRange);
        f("noiseRange", &AnimAutoMoveRandom::noiseRange);
        f("noisePeriod", &AnimAutoMoveRandom::noisePeriod);
        f("randomizeReflect", &AnimAutoMoveRandom::randomizeReflect);
        f("controlTransform", &AnimAutoMoveRandom::controlTransform);
    }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void play() override;
    void ManagedUpdate() override;
    // Draws the period, the delay and perhaps the reflection, but leaves localTime to its callers.
    void startDelay();

private:
    void restartCycle();
};

// Glides its object from a base position toward a random point of a disc around it, a new point every
// cycle; it never ends.
class AnimAutoMoveRandomRadius : public AnimAutoBase, public IManagedUpdate {
public:
    bool animateInWorldSpace = true;
    float animPeriod = 1.0f;
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    // At 0 the target equals the base and the object stands still.
    float moveRadius = 0.0f;
    bool instantMove = false;
    engine::Vec3 basePosition;
    engine::Vec3 targetPosition;
    // Fraction of the period at which play sets the clock.
    float startingOffset = 0.5f;
    bool animReverse = false;
    float localTime = 0.0f;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animateInWorldSpace", &AnimAutoMoveRandomRadius::animateInWorldSpace);
        f("animPeriod", &AnimAutoMoveRandomRadius::animPeriod);
        f("animReflected", &AnimAutoMoveRandomRadius::animReflected);
        f("animMode", &AnimAutoMoveRandomRadius::animMode);
        f("moveRadius", &AnimAutoMoveRandomRadius::moveRadius);
        f("instantMove", &AnimAutoMoveRandomRadius::instantMove);
        f("startingOffset", &AnimAutoMoveRandomRadius::startingOffset);
    }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void play() override;
    void ManagedUpdate() override;
    // Needs basePosition, which start reads before its first call.
    void newMove();
};
