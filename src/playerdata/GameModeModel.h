#pragma once
#include <array>
#include <map>
#include <string>

#include "engine/math/Color.h"

#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"
#include "playerdata/GameModeSettings.h"

// The table of game modes with their tiers and unlock rules.
class GameModeModel : public GameModeModelTypes {
public:
    // The level tiers in play order.
    static constexpr std::array<LevelDifficulty, 5> ChallengeDifficulties = {
        LevelDifficulty::Easy, LevelDifficulty::Medium, LevelDifficulty::Hard, LevelDifficulty::Secret,
        LevelDifficulty::Bonus};

    // The tables, built on first use in each run of the engine (tests may change them for their run).
    static GameModeSettings& Settings();
    // The model with its colour table, built on first use in each run of the engine.
    static GameModeModel& Instance();

    std::map<AppModel::Mode, engine::Color> colorTable;
    engine::Color colorFallback{1.0f, 0.96f, 0.82f, 1.0f};

    void load();
    engine::Color getBgColor(AppModel::Mode mode) const;
    // A darker twin of the background; a flat dark grey for backgrounds already dark.
    engine::Color getShadedBgColor(AppModel::Mode mode) const;
    // Black on light backgrounds, white otherwise.
    engine::Color getFgColor(AppModel::Mode mode) const;
    static bool ShowScore(AppModel::Mode mode);
    static int countGroups(AppModel::Mode mode);
    // The tier of an overall level index (the Secret tier counted whether or not it is open).
    static LevelDifficulty getDifficultyForLevel(AppModel::Mode mode, int level);
    // The overall index of a tier's level.
    static int getDisplayLevel(AppModel::Mode mode, LevelDifficulty tier, int level);
    static bool startsOpen(AppModel::Mode mode, int level);
    static std::string getGroupForLevel(AppModel::Mode mode, int level);
    static bool HasRevealedSecret(AppModel::Mode mode);
    static void MarkRevealedSecret(AppModel::Mode mode);
    static bool ShouldRevealSecret(AppModel::Mode mode);

    static bool isEndless(AppModel::Mode mode) { return AppModel::isEndlessMode(mode); }
    // Whether the mode being played (or about to be) is an endless one.
    static bool isPlayingEndless() { return isEndless(AppModel::ActiveMode()); }
    static bool isProduction(AppModel::Mode mode);
    // Easy + Medium + Hard levels, plus Secret and Bonus when asked; 0 for a mode without rules.
    static int countLevels(AppModel::Mode mode, bool includeSecret, bool includeBonus);
    // One tier's level count; the Secret tier counts only while it is unlocked.
    static int getLevelsForGroup(AppModel::Mode mode, LevelDifficulty tier);
    // The tier's level files, the secret ones whether or not this player has unlocked them (the
    // developer tools that play every level).
    static int getShippedLevelsForGroup(AppModel::Mode mode, LevelDifficulty tier);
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
