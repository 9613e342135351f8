#pragma once
#include <string>

#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"

// One range of candidate levels of a challenge: overall level indices (from 0, across the Easy,
// Medium and Hard tiers in that order), both ends included.
class ChallengeWhiteListEntry {
public:
    ChallengeWhiteListEntry(AppModel::Mode mode, int minLevel, int maxLevel)
        : challengeMode(mode), challengeMinLevel(minLevel), challengeMaxLevel(maxLevel) {}

    AppModel::Mode challengeMode;
    int challengeMinLevel;
    int challengeMaxLevel;
};

// One chosen challenge level: its tier and index within the tier, and its overall index.
class ChallengeLevel {
public:
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;

    ChallengeLevel() = default;
    ChallengeLevel(AppModel::Mode mode, LevelDifficulty tier, int level, int displayLevel)
        : challengeMode(mode), challengeTier(tier), challengeLevel(level),
          challengeDisplayLevel(displayLevel) {}

    AppModel::Mode challengeMode = AppModel::Mode::ClassicChallenge;
    LevelDifficulty challengeTier = LevelDifficulty::Easy;
    int challengeLevel = 0;
    // Screens show it plus 1.
    int challengeDisplayLevel = 0;

    // "Mode Tavora, 40 Medium-6" (for the log).
    std::string ToString() const;

    bool operator==(const ChallengeLevel&) const = default;
};
