#pragma once
#include "obstacles/ObstacleAnimBase.h"

// Grows and shrinks its part between two scales over the cycle.
class ObstacleAnimScale : public ObstacleAnimBase {
public:
    engine::Vec3 animMin{1.0f, 1.0f, 1.0f};
    engine::Vec3 animMax{1.0f, 1.0f, 1.0f};

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("animMin", &ObstacleAnimScale::animMin);
        f("animMax", &ObstacleAnimScale::animMax);
    }

    const char* typeName() const override { return "scale"; }
    void applyUpdate() override;
    float getHierarchyScoreBase() const override { return 0.5f; }
};

// Scales each axis by its own easing: x by the animation's mode, y and z by their own curves.
class ObstacleAnimScaleXYZ : public ObstacleAnimBase {
public:
    engine::Vec3 animMin{1.0f, 1.0f, 0.0f};
    engine::Vec3 animMax{1.0f, 1.0f, 0.0f};
    engine::AnimationCurve animCurveY;
    engine::AnimationCurve animCurveZ;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("animMin", &ObstacleAnimScaleXYZ::animMin);
        f("animMax", &ObstacleAnimScaleXYZ::animMax);
        f("animCurveY", &ObstacleAnimScaleXYZ::animCurveY);
        f("animCurveZ", &ObstacleAnimScaleXYZ::animCurveZ);
    }

    const char* typeName() const override { return "scale"; }
    void applyUpdate() override;
    float getHierarchyScoreBase() const override { return 0.5f; }
};
