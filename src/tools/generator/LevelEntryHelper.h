#pragma once
#include <map>
#include <string>
#include <vector>

#include "levels/ObstacleCatalog.h"
#include "tools/generator/GeneratorData.h"

namespace ProceduralGeneration::Level {

// Reads level files into the generator's entry records, builds the entry list of a generated level
// and writes level files the game loads.
class LevelEntryHelper {
public:
    using CatalogType = ::ObstacleCatalog;

    LevelEntryHelper(const ::ObstacleCatalog* catalog, const Data::Mode& mode);

    // The entries of a level file (an asset path), or none when it cannot be read (logged).
    std::vector<LevelLayoutLoader::ObstacleEntry> deserializeLevelFile(const std::string& filePath) const;
    std::vector<CustomObstacleEntry> convertFromLevelDataToSerializableLevelData(
        const std::vector<LevelLayoutLoader::ObstacleEntry>& entries) const;
    std::vector<CustomObstacleEntry> getSerializableLevelData(const std::string& filePath) const;
    // A generated level's entries: start, stars where its obstacles have none, the obstacles (with the
    // level's entry difficulty and speed) with a switcher of the next one's colour between them when
    // the mode uses switchers, a gap and the end, by the catalogue's names of those entries; a star,
    // switcher or end the catalogue lacks is left out ("start" names a start it lacks).
    std::vector<CustomObstacleEntry> getSerializableLevelData(const Data::Level& level) const;
    // Writes the entries as a level file, replacing one of that path; false (logged) when it could not.
    bool serializeCustomLevel(const std::string& levelFile,
                              const std::vector<CustomObstacleEntry>& entries) const;

    const ::ObstacleCatalog* ObstacleCatalog;
    Data::Mode Mode;
    std::map<ColorModel::Preset, std::string> colorToStringMapping;
};

} // namespace ProceduralGeneration::Level
