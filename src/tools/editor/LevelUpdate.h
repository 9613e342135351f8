#pragma once
#include <string>
#include <vector>

#include "levels/LevelLayoutLoader.h"

// Rewrites every level file below a folder with its entries ordered by their distance from the
// origin, in the level-file form the tools write. A designer runs it on purpose; nothing runs it on
// its own. Only files whose entries are all placed by position are reordered (the start stays first
// and the end last); a stacked layout plays its entries in file order, so those files keep it. A
// file with an entry the reader skips or holds to its bounds is refused, as writing it back would
// lose that entry or the value.
class LevelUpdate {
public:
    using ObstacleEntry = LevelLayoutLoader::ObstacleEntry;
    using CustomObstacleEntry = LevelLayoutLoader::CustomObstacleEntry;

    std::string rootDirectory = "assets/levels/";
    std::vector<std::string> levelFiles;
    // Index i belongs to file i throughout.
    std::vector<std::vector<ObstacleEntry>> levels;
    std::vector<std::vector<CustomObstacleEntry>> customLevels;

    // Every "*.json" below the folder, depth first, in name order so that runs agree.
    void RecurseDirectoriesAndFindLevelFiles(const std::string& rootFolder);
    // Reads, sorts, cleans and writes back every file found; false (logged) when a file does not
    // read or is refused, in which case nothing is written. A dry run writes nothing either.
    bool Rewrite();
    // Set before Rewrite: read, check and sort only, and record what would change.
    bool dryRun = false;
    // Per file, after Rewrite: the entries would move, or the file was refused (with the reason).
    std::vector<bool> reordered;
    std::vector<std::string> refusals;

    bool deserializeLevelFile(const std::string& filePath);
    // Every entry but the start and the end carries a position: the grid layouts place such a level.
    static bool placedByPosition(const std::vector<ObstacleEntry>& level);
    // A placed level's entries by distance, the start kept first and the end last; equal keys keep
    // their order. Other levels keep theirs.
    static void sortLevel(std::vector<ObstacleEntry>& level);
    static float distanceKey(const ObstacleEntry& entry);
    static float getDistance(engine::Vec3 p1, engine::Vec3 p2);
    void cleanLevel(const std::vector<ObstacleEntry>& level);
    static bool serializeCustomLevel(const std::string& levelFile,
                                     const std::vector<CustomObstacleEntry>& customLevel);
};
