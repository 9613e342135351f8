/*
 * Answers questions about a mode from its row in the settings table, and for secret levels also
 * from the player's progress. The level methods look the rules up on each call and treat a missing
 * row as a mode with no levels. getTierLevel walks the tiers from the start of the mode, while
 * getLevelsAfter adds up what follows a tier. AreSecretsUnlocked decides whether the Secret tier
 * counts in getLevelsForGroup and getLevelsAfter.
 */
#include "levels/GameModeModel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"

#include "playerdata/ProgressModel.h"

using Mode = AppModel::Mode;

GameModeSettings& GameModeModel::Settings() {
    static engine::RunScoped<GameModeSettings> settings;
    return settings.get();
}

bool GameModeModel::isEndless(Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    return v == 0 || (v >= 4 && v <= 80 && v % 2 == 0);
}

bool GameModeModel::isProduction(Mode mode) {
    return Settings().isProductionMode(mode);
}

bool GameModeModel::ShowScore(Mode mode) {
    switch (mode) {
    case Mode::Brick:
    case Mode::BrickEndless:
    case Mode::Rebound:
    case Mode::ReboundEndless:
    case Mode::Brick2:
    case Mode::Brick2Endless:
        return false;
    default:
        break;
    }
    // A value outside 0 to 80, or None, is logged as a mode this switch does not know, yet the
    // score is still shown.
    const auto v = static_cast<int32_t>(mode);
    if (mode == Mode::None || v < 0 || v > 80)
        engine::Log::warning("Add mode " + AppModel::ModeName(mode) +
                             " to GameModeModel.ShowScore()! (also check isEndless() while you're here)");
    return true;
}

int GameModeModel::countLevels(Mode mode, bool includeSecret, bool includeBonus) {
    const auto* rules = Settings().getRules(mode);
    return rules ? rules->countLevels(includeSecret, includeBonus) : 0;
}

int GameModeModel::getLevelsForGroup(Mode mode, LevelDifficulty tier) {
    const auto* rules = Settings().getRules(mode);
    if (!rules)
        return 0;
    switch (tier) {
    case LevelDifficulty::Easy:
        return rules->easyLevels;
    case LevelDifficulty::Medium:
        return rules->mediumLevels;
    case LevelDifficulty::Hard:
        return rules->hardLevels;
    case LevelDifficulty::Bonus:
        return rules->bonusLevels;
    case LevelDifficulty::Secret:
        return AreSecretsUnlocked(mode) ? rules->secretLevels : 0;
    default:
        return 0;
    }
}

// Takes each tier's count off the index until the rest fits. With 10, 10, 5, 3 and 2 levels, index
// 22 becomes 12, then 2, which is below 5: Hard, index 2. Secret levels keep their place here even
// while locked. Index 31 runs past all 30 and comes back as Bonus, index 3.
GameModeModel::LevelDifficulty GameModeModel::getTierLevel(Mode mode, int level, int& tierLevel) {
    tierLevel = level;
    const auto* rules = Settings().getRules(mode);
    if (!rules)
        return LevelDifficulty::Easy;
    const std::pair<LevelDifficulty, int32_t> tiers[] = {{LevelDifficulty::Easy, rules->easyLevels},
                                                         {LevelDifficulty::Medium, rules->mediumLevels},
                                                         {LevelDifficulty::Hard, rules->hardLevels},
                                                         {LevelDifficulty::Secret, rules->secretLevels},
                                                         {LevelDifficulty::Bonus, rules->bonusLevels}};
    for (const auto& [tier, count] : tiers) {
        if (tierLevel < count)
            return tier;
        tierLevel -= count;
    }
    // Beyond the last tier: the index past the Bonus tier's levels.
    tierLevel += rules->bonusLevels;
    return LevelDifficulty::Bonus;
}

bool GameModeModel::AreSecretsUnlocked(Mode mode) {
    // Forced secrets win before any progress is read; a mode without rules still goes on to the
    // progress check.
    if (const auto* rules = Settings().getRules(mode); rules && rules->forceSecrets)
        return true;
    switch (mode) {
    case Mode::Star:
        return ProgressModel::Instance().countStar(Mode::Star) >= 15;
    case Mode::Tower:
    case Mode::UpDown:
    case Mode::Valentines:
    case Mode::Easter:
        return ProgressModel::Instance().countKey(mode) >= 1;
    default:
        return false;
    }
}

int GameModeModel::getLevelsAfter(AppModel::Mode mode, LevelDifficulty tier, int level) {
    const auto* r = Settings().getRules(mode);
    if (!r)
        return 0;
    // A locked Secret tier counts as empty, so its levels drop out of the sums below.
    const int s = AreSecretsUnlocked(mode) ? r->secretLevels : 0;
    int v = 0;
    switch (tier) {
    case LevelDifficulty::Medium:
        v = level - r->mediumLevels + r->hardLevels + s + r->bonusLevels;
        break;
    case LevelDifficulty::Hard:
        v = level - r->hardLevels + s + r->bonusLevels;
        break;
    case LevelDifficulty::Secret:
        v = level - s + r->bonusLevels;
        break;
    case LevelDifficulty::Bonus:
        v = level - r->bonusLevels;
        break;
    default:
        v = level - r->easyLevels + r->mediumLevels + r->hardLevels + s + r->bonusLevels;
        break;
    }
    // With 10, 10, 5 and 2 levels and secrets locked, Easy at 10 gives 10 - 10 + 10 + 5 + 0 + 2 =
    // 17. An index still inside the Bonus tier would go negative, hence the floor of 0.
    return std::max(0, v);
}
