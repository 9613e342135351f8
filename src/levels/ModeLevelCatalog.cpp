/*
 * Answers which level file to play from five per-tier lists. A request by mode and tier is checked
 * against the supported modes first, then looked up in its tier, and falls back to the first easy
 * level when that gives nothing. The other look-ups treat the tiers as one running series and
 * neither check the mode nor fall back.
 */
#include "levels/ModeLevelCatalog.h"

#include <algorithm>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

ENGINE_REGISTER_COMPONENT(ModeLevelCatalog);

bool ModeLevelCatalog::supportsMode(AppModel::Mode mode) const {
    return std::find(supportedModes.begin(), supportedModes.end(), mode) != supportedModes.end();
}

const std::vector<ModeLevelCatalog::Level>* ModeLevelCatalog::levelsOf(LevelDifficulty tier) const {
    switch (tier) {
    case LevelDifficulty::Easy:
        return &easyLevels;
    case LevelDifficulty::Medium:
        return &medLevels;
    case LevelDifficulty::Hard:
        return &hardLevels;
    case LevelDifficulty::Secret:
        return &secretLevels;
    case LevelDifficulty::Bonus:
        return &bonusLevels;
    default:
        return nullptr;
    }
}

engine::TextAsset* ModeLevelCatalog::getLayout(AppModel::Mode mode, LevelDifficulty tier, int level) const {
    LevelDifficulty playedTier = tier;
    int playedLevel = level;
    return getLayout(mode, tier, level, playedTier, playedLevel);
}

engine::TextAsset* ModeLevelCatalog::getLayout(AppModel::Mode mode, LevelDifficulty tier, int level,
                                               LevelDifficulty& playedTier, int& playedLevel) const {
    // Set before the checks, so the caller gets the asked tier and level back even when the answer
    // is null.
    playedTier = tier;
    playedLevel = level;
    if (!supportsMode(mode)) {
        engine::Log::error("Error, requesting mode " + AppModel::ModeEnumName(mode) + " level " +
                           std::to_string(level) + " from wrong catalog " + gameObject()->name());
        return nullptr;
    }
    const std::vector<Level>* levels = levelsOf(tier);
    // An empty slot inside the tier counts as missing, just like an index past its end.
    if (levels && level >= 0 && level < static_cast<int>(levels->size()) &&
        (*levels)[static_cast<size_t>(level)])
        return (*levels)[static_cast<size_t>(level)].get();
    if (easyLevels.empty() || !easyLevels.front()) {
        engine::Log::error("Level catalog " + gameObject()->name() + " has no level for mode " +
                           AppModel::ModeEnumName(mode) + " tier " + std::to_string(static_cast<int>(tier)) +
                           " level " + std::to_string(level) + " and no easy level to fall back on");
        return nullptr;
    }
    // The player is told nothing, but the log says which file was missing, and progress follows
    // the level actually played.
    engine::Log::warning("Level catalog " + gameObject()->name() + " has no file for mode " +
                         AppModel::ModeEnumName(mode) + " tier " + std::to_string(static_cast<int>(tier)) +
                         " level " + std::to_string(level) + "; playing the first easy level instead");
    playedTier = LevelDifficulty::Easy;
    playedLevel = 0;
    return easyLevels.front().get();
}

engine::TextAsset* ModeLevelCatalog::getLayoutOrNull(int level) const {
    if (level < 0)
        return nullptr;
    // Each list passed takes its size off the index. With 10 easy and 8 medium levels, level 12
    // becomes index 2 of the medium list. The subtraction cannot wrap, because it is reached only
    // when the index is at least the list's size.
    size_t index = static_cast<size_t>(level);
    for (const auto* list : {&easyLevels, &medLevels, &hardLevels, &secretLevels, &bonusLevels}) {
        if (index < list->size())
            return (*list)[index].get();
        index -= list->size();
    }
    return nullptr;
}

// Empty slots are copied too, so a position here matches the same number in getLayoutOrNull.
std::vector<ModeLevelCatalog::Level> ModeLevelCatalog::getAllLevels() const {
    std::vector<Level> out;
    for (const auto* list : {&easyLevels, &medLevels, &hardLevels, &secretLevels})
        out.insert(out.end(), list->begin(), list->end());
    return out;
}
