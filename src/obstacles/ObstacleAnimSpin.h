#pragma once
#include "obstacles/ObstacleAnimBase.h"

// Turns its part round and round, one turn per cycle time; it keeps its own angle instead of a cycle
// position, so it never ends a cycle.
class ObstacleAnimSpin : public ObstacleAnimBase {
public:
    // Degrees.
    float localAngle = 0.0f;
    engine::Vec3 startAngles;

    template <class F> static void fields(F& f) { ObstacleAnimBase::fields(f); }

    const char* typeName() const override { return "spin"; }
    void init() override;
    void reset() override;
    void performManualUpdate() override;
    // The spin keeps its own angle, which the base's jump would leave where it was.
    void advanceByTime(float time) override;
    void applyUpdate() override;
    float getHierarchyScoreBase() const override { return 0.75f; }
    void setInRange() override;
    void setOutOfRange() override;
    void doTrigger() override;

    // The parent's world turn about the view axis plus localAngle, in degrees.
    float getRotationFromLocalAngle() const;
};
