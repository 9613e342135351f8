/*
 * Turns level descriptions into the flat entry lists that level files hold, and such lists into
 * files. One path starts from a file: its text is read, parsed into obstacle entries, and each of
 * these is converted to a serializable record. The other starts from a generated level and lays
 * its obstacles out in play order, taking the names of the special entries from the catalogue and
 * those of the switchers from a colour table filled in the constructor. Writing is a separate last
 * step that accepts the list of either path.
 */
#include "tools/generator/LevelEntryHelper.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace ProceduralGeneration::Level {

LevelEntryHelper::LevelEntryHelper(const ::ObstacleCatalog* catalog, const Data::Mode& mode)
    : ObstacleCatalog(catalog), Mode(mode) {
    // Without a catalogue the colour table stays empty and the fallback switcher has no name
    // either, so a generated level then gets no switchers.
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
    // An entry with an empty name gets no mapping, so a lookup of its colour misses and falls back
    // to the general switcher.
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
    // A load that yields no value ends in the same empty list as a missing file, so the result
    // alone does not tell the two from a level without entries.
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
    // The catalogue's own names of its special entries, so that the game finds them; an entry the
    // catalogue lacks is left out rather than named by another mode's word.
    auto special = [&](const CatalogEntry CatalogType::*entry) -> std::optional<std::string> {
        // Within the class this name is the member pointer, which hides the global type; that is
        // why the parameter above is spelled with the alias CatalogType.
        if (!ObstacleCatalog || (ObstacleCatalog->*entry).name.empty())
            return std::nullopt;
        return (ObstacleCatalog->*entry).name;
    };
    const std::string startName = special(&CatalogType::entryStart).value_or("start");
    const auto starName = special(&CatalogType::entryCollectStar);
    const auto switchName = special(&CatalogType::entrySwitch4);
    const auto endName = special(&CatalogType::entryEnd);
    std::vector<CustomObstacleEntry> out;
    auto named = [&](const std::optional<std::string>& name) {
        if (!name)
            return;
        CustomObstacleEntry e;
        e.name = *name;
        out.push_back(std::move(e));
    };
    // A level that carries no obstacle list is treated as one with zero obstacles and still gets
    // its start and closing entries.
    static const std::vector<Data::GeneratorObstacle> none;
    const auto& obstacles = level.obstacles ? *level.obstacles : none;
    CustomObstacleEntry start;
    start.name = startName;
    // The start takes the first obstacle's forced colour, so both begin in the same one; None
    // leaves the field at its default.
    if (!obstacles.empty() && obstacles.front().forceColor != ColorModel::Preset::None)
        start.forceColor = static_cast<int32_t>(obstacles.front().forceColor);
    start.customParams = std::map<std::string, std::string>{};
    out.push_back(std::move(start));
    if (!obstacles.empty() && !obstacles.front().hasCollectStar)
        named(starName);
    // With switchers in use, two obstacles A and B that both lack a star, and a catalogue that has
    // all the names, the list becomes start, star, A, switcher in B's colour, star, B, gap-small,
    // end.
    for (size_t j = 0; j < obstacles.size(); ++j) {
        CustomObstacleEntry obstacle;
        obstacle.name = obstacles[j].key;
        obstacle.difficulty = level.obstacleEntryDifficulty;
        obstacle.speed = level.obstacleEntrySpeed;
        out.push_back(std::move(obstacle));
        const bool last = j + 1 == obstacles.size();
        if (obstacles.size() > 1 && Mode.bUsingSwitchers && !last) {
            // The colour looked up is that of the obstacle still to come. One outside the table,
            // such as None, gets the name of entrySwitch4.
            auto it = colorToStringMapping.find(obstacles[j + 1].forceColor);
            named(it != colorToStringMapping.end() ? std::optional(it->second) : switchName);
        }
        if (!last && !obstacles[j + 1].hasCollectStar)
            named(starName);
    }
    // The closing gap only where the mode has one: a name the catalogue lacks is skipped in play.
    if (!ObstacleCatalog || ObstacleCatalog->findPrefab("gap-small"))
        named(std::string("gap-small"));
    named(endName);
    return out;
}

bool LevelEntryHelper::serializeCustomLevel(const std::string& levelFile,
                                            const std::vector<CustomObstacleEntry>& entries) const {
    std::ofstream out(levelFile, std::ios::trunc);
    out << LevelLayoutLoader::writeObstacles(entries) << "\n";
    // Closed before the test because closing flushes the buffer, and a write error may show only
    // then. A failed open also leaves the stream in an error state, so the one check covers
    // opening, writing and closing.
    out.close();
    if (!out) {
        engine::Log::error("Generator: could not write the level file " + levelFile);
        return false;
    }
    return true;
}

} // namespace ProceduralGeneration::Level
