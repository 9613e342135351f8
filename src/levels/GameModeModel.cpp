#include "levels/GameModeModel.h"

#include <algorithm>

#include "levels/GameModeSettings.h"

bool GameModeModel::isEndless(AppModel::Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    return v == 0 || (v >= 4 && v <= 80 && v % 2 == 0);
}

bool GameModeModel::isCompletable(AppModel::Mode mode) {
    const auto v = static_cast<int32_t>(mode);
    return v >= 0 && v < 78 && mode != AppModel::Mode::None;
}

bool GameModeModel::useTopBanner(AppModel::Mode mode) {
    return mode == AppModel::Mode::Defender || mode == AppModel::Mode::DefenderEndless;
}

// The secret tier stays closed until its unlock rule joins the table.
int GameModeModel::getLevelsForGroup(AppModel::Mode mode, LevelDifficulty tier) {
    auto it = GameModeSettings::modes.find(mode);
    if (it == GameModeSettings::modes.end())
        return 0;
    const auto& r = it->second;
    switch (tier) {
    case LevelDifficulty::Easy:
        return r.easyLevels;
    case LevelDifficulty::Medium:
        return r.mediumLevels;
    case LevelDifficulty::Hard:
        return r.hardLevels;
    case LevelDifficulty::Bonus:
        return r.bonusLevels;
    default:
        return 0;
    }
}

int GameModeModel::getLevelsAfter(AppModel::Mode mode, LevelDifficulty tier, int level) {
    auto it = GameModeSettings::modes.find(mode);
    if (it == GameModeSettings::modes.end())
        return 0;
    const auto& r = it->second;
    const int s = 0;
    int v = 0;
    switch (tier) {
    case LevelDifficulty::Medium:
        v = level - r.mediumLevels + r.hardLevels + s + r.bonusLevels;
        break;
    case LevelDifficulty::Hard:
        v = level - r.hardLevels + s + r.bonusLevels;
        break;
    case LevelDifficulty::Secret:
        v = level - s + r.bonusLevels;
        break;
    case LevelDifficulty::Bonus:
        v = level - r.bonusLevels;
        break;
    default:
        v = level - r.easyLevels + r.mediumLevels + r.hardLevels + s + r.bonusLevels;
        break;
    }
    return std::max(0, v);
}
