#pragma once
#include <string>
#include <vector>

#include "levels/LevelLayoutLoader.h"

// Rewrites every level file below a folder with its entries ordered by their distance from the
// origin, in the level-file form the tools write. A designer runs it on purpose; nothing runs it on
// its own.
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
    // read, in which case nothing is written.
    bool Rewrite();

    bool deserializeLevelFile(const std::string& filePath);
    // Entries without a position (the start among them) first; equal keys keep their order.
    static void sortLevel(std::vector<ObstacleEntry>& level);
    static float distanceKey(const ObstacleEntry& entry);
    static float getDistance(engine::Vec3 p1, engine::Vec3 p2);
    void cleanLevel(const std::vector<ObstacleEntry>& level);
    static bool serializeCustomLevel(const std::string& levelFile,
                                     const std::vector<CustomObstacleEntry>& customLevel);
};
