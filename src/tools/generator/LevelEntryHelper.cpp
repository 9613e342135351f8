#include "tools/generator/LevelEntryHelper.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace ProceduralGeneration::Level {

LevelEntryHelper::LevelEntryHelper(const ::ObstacleCatalog* catalog, const Data::Mode& mode)
    : ObstacleCatalog(catalog), Mode(mode) {
    if (!catalog)
        return;
    using P = ColorModel::Preset;
    const std::pair<P, const CatalogEntry*> entries[] = {
        {P::Blue, &catalog->entrySwitchBlue},
        {P::Gold, &catalog->entrySwitchGold},
        {P::Pink, &catalog->entrySwitchPink},
        {P::Purple, &catalog->entrySwitchPurple},
        {P::Random, &catalog->entrySwitch4},
        {P::Random3, &catalog->entrySwitch3},
        {P::RandomBlueGold, &catalog->entrySwitchBlueGold},
        {P::RandomBluePink, &catalog->entrySwitchBluePink},
        {P::RandomBluePurple, &catalog->entrySwitchBluePurple},
        {P::RandomGoldPurple, &catalog->entrySwitchGoldPurple},
        {P::RandomPinkGold, &catalog->entrySwitchPinkGold},
        {P::RandomPinkPurple, &catalog->entrySwitchPinkPurple},
    };
    for (const auto& [color, entry] : entries)
        if (!entry->name.empty())
            colorToStringMapping[color] = entry->name;
}

std::vector<LevelLayoutLoader::ObstacleEntry>
LevelEntryHelper::deserializeLevelFile(const std::string& filePath) const {
    const auto text = engine::Assets::readText(filePath);
    if (!text) {
        engine::Log::error("Generator: no level file " + filePath);
        return {};
    }
    return LevelLayoutLoader::Instance()
        .loadObstacles(&*text, filePath)
        .value_or(std::vector<LevelLayoutLoader::ObstacleEntry>{});
}

std::vector<CustomObstacleEntry> LevelEntryHelper::convertFromLevelDataToSerializableLevelData(
    const std::vector<LevelLayoutLoader::ObstacleEntry>& entries) const {
    std::vector<CustomObstacleEntry> out;
    out.reserve(entries.size());
    for (const auto& e : entries)
        out.push_back(CustomObstacleEntry::fromEntry(e));
    return out;
}

std::vector<CustomObstacleEntry>
LevelEntryHelper::getSerializableLevelData(const std::string& filePath) const {
    return convertFromLevelDataToSerializableLevelData(deserializeLevelFile(filePath));
}

std::vector<CustomObstacleEntry> LevelEntryHelper::getSerializableLevelData(const Data::Level& level) const {
    // The catalogue's own names of its special entries, so that the game finds them.
    auto special = [&](const CatalogEntry* entry, const char* fallback) {
        return ObstacleCatalog && entry && !entry->name.empty() ? entry->name : std::string(fallback);
    };
    const std::string startName = special(ObstacleCatalog ? &ObstacleCatalog->entryStart : nullptr, "start");
    const std::string starName =
        special(ObstacleCatalog ? &ObstacleCatalog->entryCollectStar : nullptr, "collect-star");
    const std::string switchName =
        special(ObstacleCatalog ? &ObstacleCatalog->entrySwitch4 : nullptr, "collect-switch-4");
    const std::string endName = special(ObstacleCatalog ? &ObstacleCatalog->entryEnd : nullptr, "end");
    std::vector<CustomObstacleEntry> out;
    auto named = [&](std::string name) {
        CustomObstacleEntry e;
        e.name = std::move(name);
        out.push_back(std::move(e));
    };
    static const std::vector<Data::Obstacle> none;
    const auto& obstacles = level.obstacles ? *level.obstacles : none;
    CustomObstacleEntry start;
    start.name = startName;
    if (!obstacles.empty() && obstacles.front().forceColor != ColorModel::Preset::None)
        start.forceColor = static_cast<int32_t>(obstacles.front().forceColor);
    start.customParams = std::map<std::string, std::string>{};
    out.push_back(std::move(start));
    if (!obstacles.empty() && !obstacles.front().hasCollectStar)
        named(starName);
    for (size_t j = 0; j < obstacles.size(); ++j) {
        named(obstacles[j].key);
        const bool last = j + 1 == obstacles.size();
        if (obstacles.size() > 1 && Mode.bUsingSwitchers && !last) {
            auto it = colorToStringMapping.find(obstacles[j + 1].forceColor);
            named(it != colorToStringMapping.end() ? it->second : switchName);
        }
        if (!last && !obstacles[j + 1].hasCollectStar)
            named(starName);
    }
    // The closing gap only where the mode has one: a name the catalogue lacks is skipped in play.
    if (!ObstacleCatalog || ObstacleCatalog->findPrefab("gap-small"))
        named("gap-small");
    named(endName);
    return out;
}

bool LevelEntryHelper::serializeCustomLevel(const std::string& levelFile,
                                            const std::vector<CustomObstacleEntry>& entries) const {
    std::ofstream out(levelFile, std::ios::trunc);
    out << LevelLayoutLoader::writeObstacles(entries) << "\n";
    out.close();
    if (!out) {
        engine::Log::error("Generator: could not write the level file " + levelFile);
        return false;
    }
    return true;
}

} // namespace ProceduralGeneration::Level
