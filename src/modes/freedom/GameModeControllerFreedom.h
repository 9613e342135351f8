#pragma once
#include <vector>

#include "levels/EndlessScheduleEntries.h"
#include "modes/freedom/GameModeControllerFreedomFamily.h"

// The freedom climb; its endless course takes its stars from an endless star schedule.
class GameModeControllerFreedom : public GameModeControllerFreedomFamily {
public:
    std::vector<EndlessStarScheduleEntry> endlessStarSchedule;

    template <class F> static void fields(F& f) {
        GameModeControllerFreedomFamily::fields(f);
        f("endlessStarSchedule", &GameModeControllerFreedom::endlessStarSchedule);
    }

    void setupCompositionDelegate() override;
};
