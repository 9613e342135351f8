#include "levels/GameModeModel.h"

#include "playerdata/ProgressModel.h"

using Mode = AppModel::Mode;

const GameModeSettings& GameModeModel::Settings() {
    static const GameModeSettings settings;
    return settings;
}

bool GameModeModel::isEndless(Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    return v == 0 || (v >= 4 && v <= 80 && v % 2 == 0);
}

bool GameModeModel::isProduction(Mode mode) {
    return Settings().isProductionMode(mode);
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
