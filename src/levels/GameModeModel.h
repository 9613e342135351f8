#pragma once
#include <array>

#include "framework/AppModel.h"
#include "levels/GameModeSettings.h"
#include "levels/LevelDifficulty.h"

// The table of game modes with their tiers and unlock rules.
class GameModeModel : public GameModeModelTypes {
public:
    // The level tiers in play order.
    static constexpr std::array<LevelDifficulty, 5> ChallengeDifficulties = {
        LevelDifficulty::Easy, LevelDifficulty::Medium, LevelDifficulty::Hard, LevelDifficulty::Secret,
        LevelDifficulty::Bonus};

    // The tables, built on first use in each run of the engine (tests may change them for their run).
    static GameModeSettings& Settings();

    // ClassicEndless and every even mode value from 4 to 80.
    static bool isEndless(AppModel::Mode mode);
    static bool isProduction(AppModel::Mode mode);
    // Whether the run shows its score: not in the brick and duel modes.
    static bool ShowScore(AppModel::Mode mode);
    // Easy + Medium + Hard levels, plus Secret and Bonus when asked; 0 for a mode without rules.
    static int countLevels(AppModel::Mode mode, bool includeSecret, bool includeBonus);
    // One tier's level count; the Secret tier counts only while it is unlocked.
    static int getLevelsForGroup(AppModel::Mode mode, LevelDifficulty tier);
    static bool isCompletable(AppModel::Mode mode) { return Settings().isModeCompletable(mode); }
    static bool useTopBanner(AppModel::Mode mode) {
        return mode == AppModel::Mode::Defender || mode == AppModel::Mode::DefenderEndless;
    }
    // Called with the index just past the end of a tier: how many levels all later tiers hold (0 when
    // none follows); 0 without rules.
    static int getLevelsAfter(AppModel::Mode mode, LevelDifficulty tier, int level);
    // Splits an overall level index into its tier (Easy, Medium, Hard, Secret, Bonus by the mode's
    // counts) and the index within that tier; a mode without rules gives Easy and the index as it is.
    static LevelDifficulty getTierLevel(AppModel::Mode mode, int level, int& tierLevel);
    // From the player's progress: 15 Star levels for Star, one key for the key modes.
    static bool AreSecretsUnlocked(AppModel::Mode mode);
};
