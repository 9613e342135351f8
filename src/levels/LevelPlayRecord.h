#pragma once
#include <string>

#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"

// What the last game scene set up when asked for a level: the mode controller it chose and the level
// file it built the level from. The play-tester compares it with what it asked for, since the game
// itself falls back quietly (the first controller, the first easy level) to keep a player playing.
struct LevelPlayRecord {
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;

    // Counts the game scenes set up in this process, so that a reader can tell a new one from the last.
    int sceneSetups = 0;
    AppModel::Mode mode = AppModel::Mode::None;
    // The chosen mode controller's object; empty when there was none.
    std::string controller;
    // Whether it supports the mode (false when it was only the first one, taken for want of one that does).
    bool controllerFits = false;
    // The level file played and whether it gave the level's items; empty for endless play.
    std::string file;
    bool fileRead = false;
    // The level the file belongs to, which differs from the one asked for after a fallback.
    LevelDifficulty playedTier = LevelDifficulty::None;
    int playedLevel = -1;

    static LevelPlayRecord& last();
    // A new game scene starts its set-up for the mode.
    static void beginSetup(AppModel::Mode mode);
};
