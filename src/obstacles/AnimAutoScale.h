#pragma once
#include "engine/anim/AnimationCurve.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/AnimAutoBase.h"

// The self-running kinds on the local-time cycle: a clock of their own, advanced by the channel's
// frame delta and read through a period offset given as a fraction of the period.

// Scales its object between two scales; a one-shot forward run ends holding nearly animMax.
class AnimAutoScale : public AnimAutoBase, public IManagedUpdate {
public:
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animCurve;
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    engine::Vec3 animMin;
    engine::Vec3 animMax{1, 1, 1};
    bool animReverse = false;
    float localTime = 0.0f;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animReflected", &AnimAutoScale::animReflected);
        f("animMode", &AnimAutoScale::animMode);
        f("animCurve", &AnimAutoScale::animCurve);
        f("animPeriod", &AnimAutoScale::animPeriod);
        f("animPeriodOffset", &AnimAutoScale::animPeriodOffset);
        f("animMin", &AnimAutoScale::animMin);
        f("animMax", &AnimAutoScale::animMax);
    }

    void onEnable() override;
    void onDisable() override;
    void reset() override;
    void ManagedUpdate() override;
    // Runs in step with another scale animation.
    void syncTo(const AnimAutoScale* other);
};

// Turns its object's local Euler angles between two sets of angles.
class AnimAutoRotate : public AnimAutoBase, public IManagedUpdate {
public:
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animCurve;
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    engine::Vec3 animMin;
    engine::Vec3 animMax{1, 1, 1};
    bool animReverse = false;
    float localTime = 0.0f;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animReflected", &AnimAutoRotate::animReflected);
        f("animMode", &AnimAutoRotate::animMode);
        f("animCurve", &AnimAutoRotate::animCurve);
        f("animPeriod", &AnimAutoRotate::animPeriod);
        f("animPeriodOffset", &AnimAutoRotate::animPeriodOffset);
        f("animMin", &AnimAutoRotate::animMin);
        f("animMax", &AnimAutoRotate::animMax);
    }

    void onEnable() override;
    void onDisable() override;
    void play() override;
    void ManagedUpdate() override;
};

// Moves its object in the plane, x and y each on its own curve; z stays 0.
class AnimAutoMoveCurve : public AnimAutoBase, public IManagedUpdate {
public:
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animCurveX;
    engine::AnimationCurve animCurveY;
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    engine::Vec3 animMin;
    engine::Vec3 animMax{1, 1, 1};
    bool animReverse = false;
    float localTime = 0.0f;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animReflected", &AnimAutoMoveCurve::animReflected);
        f("animMode", &AnimAutoMoveCurve::animMode);
        f("animCurveX", &AnimAutoMoveCurve::animCurveX);
        f("animCurveY", &AnimAutoMoveCurve::animCurveY);
        f("animPeriod", &AnimAutoMoveCurve::animPeriod);
        f("animPeriodOffset", &AnimAutoMoveCurve::animPeriodOffset);
        f("animMin", &AnimAutoMoveCurve::animMin);
        f("animMax", &AnimAutoMoveCurve::animMax);
    }

    void onEnable() override;
    void onDisable() override;
    void play() override;
    void ManagedUpdate() override;
};
