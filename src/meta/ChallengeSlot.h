#pragma once
#include <cstdint>

#include "framework/AppModel.h"

// One challenge of the day (daily, streak, endless, event, double): the level it is played on and how
// far the player got today.
class ChallengeSlot {
public:
    AppModel::Mode mode = AppModel::Mode::None;
    GameModeModelTypes::LevelDifficulty tier = GameModeModelTypes::LevelDifficulty::Easy;
    int level = 0;
    int total = 1;
    int progress = 0;
    // The challenge day the progress belongs to, as yyyymmdd.
    int32_t activeDate = 0;
    bool completed = false;

    // Rolls the slot over to today first; keeps a higher count and completes at the total.
    void setProgress(int count);
    // Completed on the current challenge day.
    bool hasCompleted() const;
    bool isLevel(AppModel::Mode m, GameModeModelTypes::LevelDifficulty t, int l) const {
        return mode == m && tier == t && level == l;
    }
};
