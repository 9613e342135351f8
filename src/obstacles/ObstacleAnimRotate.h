#pragma once
#include "obstacles/ObstacleAnimBase.h"

// Swings its part about the view axis between two angles over the cycle.
class ObstacleAnimRotate : public ObstacleAnimBase {
public:
    // Only z is used, in degrees.
    engine::Vec3 animMin;
    engine::Vec3 animMax;
    // Steps to keep the last angle between two written ones.
    int skipFrames = 0;
    int framesToSkip = 0;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("animMin", &ObstacleAnimRotate::animMin);
        f("animMax", &ObstacleAnimRotate::animMax);
        f("skipFrames", &ObstacleAnimRotate::skipFrames);
    }

    const char* typeName() const override { return "rotate"; }
    void reset() override;
    void applyUpdate() override;
    float getHierarchyScoreBase() const override { return 0.75f; }
};
