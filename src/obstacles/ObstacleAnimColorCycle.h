#pragma once
#include <vector>

#include "framework/ColorModel.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimBase.h"
#include "obstacles/ObstacleAnimStarburst.h"

// A coloured part stepped through the cycle's colour list, `offset` entries ahead.
struct ColorCycleTarget {
    engine::Ref<ColorObstacle> obstacle;
    int offset = 0;

    template <class F> static void fields(F& f) {
        f("obstacle", &ColorCycleTarget::obstacle);
        f("offset", &ColorCycleTarget::offset);
    }
};

// A starburst whose burst effect takes the cycle's colour, `offset` entries ahead.
struct StarburstFxTarget {
    engine::Ref<ObstacleAnimStarburst> starburst;
    int offset = 0;

    template <class F> static void fields(F& f) {
        f("starburst", &StarburstFxTarget::starburst);
        f("offset", &StarburstFxTarget::offset);
    }
};

// Steps coloured parts through a list of colour presets, and so changes which ball may cross them;
// a Kill entry hides the part.
class ObstacleAnimColorCycle : public ObstacleAnimBase {
public:
    std::vector<ColorCycleTarget> targets;
    std::vector<StarburstFxTarget> starburstTargets;
    std::vector<ColorModel::Preset> colors;
    bool targetChildren = false;
    // The index last painted; never reset, so a reset that lands on the same entry does not repaint.
    int activeColor = -1;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("targets", &ObstacleAnimColorCycle::targets);
        f("starburstTargets", &ObstacleAnimColorCycle::starburstTargets);
        f("colors", &ObstacleAnimColorCycle::colors);
        f("targetChildren", &ObstacleAnimColorCycle::targetChildren);
    }

    const char* typeName() const override { return "colorCycle"; }
    void init() override;
    void applyUpdate() override;

    // The colour entry of the current cycle position; -1 for an empty list.
    int getCurrentIndex() const;
    void extendObstacleTargetList();
    void extendStarburstTargetList();
};
