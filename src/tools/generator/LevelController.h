#pragma once
#include <array>
#include <string>
#include <vector>

#include "levels/ModeLevelCatalog.h"
#include "tools/generator/GeneratorData.h"
#include "tools/generator/LevelEntryHelper.h"
#include "tools/generator/Registries.h"

namespace ProceduralGeneration::Level {

// Reads a mode's shipped levels into level records, counts each obstacle's uses per tier, and scores
// and labels the levels by their obstacles' scores.
class LevelController {
public:
    LevelController(Registries::LevelRegistry& levelRegistry,
                    Registries::GeneratorObstacleRegistry& obstacleRegistry,
                    Registries::LevelObstacleRegistries& levelObstacleRegistries,
                    const ModeLevelCatalog* catalog, const Data::Mode& mode);

    void InitLevels() { CreateLevelsWithLevelCatalog(); }
    // Every easy, medium and hard level file of the mode's level catalogue.
    void CreateLevelsWithLevelCatalog();
    // The "*.json" files directly in each read folder (filesystem paths), sorted by name, each tier
    // taking the files its signature names.
    void CreateLevelsWithReadDirectories();
    // Reads the paths in order, skipping old versions (a folder or a word of the file name that is
    // "old") and, without the override, files whose folder or file-name words do not include the
    // signature. Both counters advance by each level read.
    void CreateByFileNameInDirectory(const std::vector<std::string>& paths, const std::string& searchString,
                                     Difficulty difficulty, bool bOverride, int& levelID, int& levelCounter);
    void SetLevelCounts(int easy, int medium, int hard) { levelCounts = {easy, medium, hard}; }
    // One shipped level; a key read before is not read again.
    void CreateLevel(const std::string& filePath, Difficulty difficulty, int levelID);
    void UpdateLevelObstacleRegistries(Difficulty difficulty, const std::string& key);

    // Each level's score is the sum of its obstacles' scores.
    void GenerateLevelDifficultyScores();
    // The lowest-scored levels are labelled easy, as many as there are easy files, then medium, then hard.
    void EstimateLevelDifficulty();
    void SetEstimatedDifficulty(Difficulty difficulty, const std::vector<Data::Level>& levels, int start,
                                int end);
    // The percentage of levels labelled with the tier they were read from; 0 with no levels.
    float CheckEstimationAccuracy() const;
    // Every fourth shipped level, in the order they were read, is held out: weights that place the
    // others better but these worse have learnt the levels, not the tiers.
    static bool isHeldOut(const Data::Level& level) { return level.ID > 0 && level.ID % 4 == 0; }
    // The percentage of held-out levels labelled with their tier; 100 when none is held out.
    float CheckHeldOutAccuracy() const;

    // A level's key: its tier folder and file name, without the extension ("easy/level-000"), as
    // every tier names its files alike.
    static std::string levelKey(const std::string& filePath);
    // Whether a path is an old version of a level file.
    static bool isOldVersion(const std::string& filePath);
    // Whether the path's folders or file-name words include the signature.
    static bool hasSignature(const std::string& filePath, const std::string& signature);

    ::ProceduralGeneration::Level::LevelEntryHelper LevelEntryHelper;
    Registries::LevelRegistry& LevelRegistry;
    Registries::GeneratorObstacleRegistry& ObstacleRegistry;
    Registries::LevelObstacleRegistries& LevelObstacleRegistries;
    const ::ModeLevelCatalog* ModeLevelCatalog;
    std::vector<std::string> LevelReadDirectories;
    std::vector<std::string> FileNameSignatures;
    std::array<int, 3> levelCounts{0, 0, 0};
};

} // namespace ProceduralGeneration::Level
