#pragma once
#include "engine/core/GameObject.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"

class LevelItemEscape;

// What the escape layout reads from the escape mode: the turn steps of the two ring kinds and the
// period of the rings' rotation, against which a new ring's angle is offset.
class IEscapeLayoutTurns {
public:
    virtual ~IEscapeLayoutTurns() = default;
    virtual float outsideTurn() const = 0;
    virtual float insideTurn() const = 0;
    virtual float turnCycleTime() const = 0;
};

// The downward stack of the escape mode. In an endless course it turns each ring it places by its
// kind's step, offset by the phase of the rotation at that moment, so that consecutive rings line up
// the same way whenever they are added; in a fixed level it is the plain downward stack.
class LevelLayoutDelegateEscape : public LevelLayoutDelegateStackVertInverted {
public:
    float angleAccumulator = 0.0f;
    // The mode found when the endless course starts; none in fixed levels.
    engine::Ref<engine::Behaviour> escapeEndlessMode;

    void updateStartPos() override;
    void placeNextItem(LevelItem* item, const std::vector<LevelItem*>& activeItems, int index,
                       int total) override;
    // The ring's start turn about the view axis from a target angle, less the rotation's phase now.
    void setItemAngle(LevelItemEscape* item, float angle);

private:
    IEscapeLayoutTurns* turns() const;
};
