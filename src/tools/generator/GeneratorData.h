#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/ColorModel.h"
#include "levels/LevelLayoutLoader.h"

// The level generator's shared records: what it knows of a mode, of each obstacle template and of each
// level, read or generated. A developer tool: nothing in play reads these.
namespace ProceduralGeneration {

// The generator's own names of the modes; their text names the mode in files and in the panel.
enum class ModeName : int32_t {
    Classic = 0,
    Tavora = 1,
    Launch = 2,
    Block = 3,
    Rebound = 4,
    Compass = 5,
    Star = 6,
    LED = 7,
    Ocean = 8,
    Goal = 9,
    Magma = 10,
    Fireworks = 11,
    Castle = 12,
    Bee = 13,
    Track = 14,
    Clock = 15,
    Escape = 16,
    Halloween = 17,
    Kite = 18,
    Sled = 19,
    Holiday = 20,
    Block2 = 21,
    FlipFlop = 22,
    Invader = 23,
    Lucky = 24,
    DeepOcean = 25,
    Freedom = 26,
    Run = 27,
    Dungeon = 28,
    Firefly = 29,
    Ghost = 30,
    MiniGolf = 31,
    Ski = 32,
    Galaxy = 33,
};
const char* modeNameText(ModeName name);
// The mode of that text, spelled exactly; none for any other text.
std::optional<ModeName> modeNameFromText(const std::string& text);

// Shipped levels carry only the first three; generated ones may go beyond.
enum class Difficulty : int32_t { Easy = 0, Medium = 1, Hard = 2, Expert = 3, Insane = 4, Imaginary = 5 };
constexpr int kDifficultyCount = 6;
const char* difficultyText(Difficulty difficulty);

enum class DifficultyEasing : int32_t {
    Linear = 0,
    SineEaseIn = 1,
    SineEaseInOut = 2,
    QuadraticEaseIn = 3,
    CubicEaseIn = 4,
    QuarticEaseIn = 5,
    ExponentialEaseIn = 6,
};
enum class DataSampling : int32_t { EasingCurve = 0, RealWorld = 1 };

// The number of feature slots of an obstacle.
constexpr int kFeatureCount = 54;

namespace Data {

// An axis-aligned box by its centre and size.
struct AxisAlignedBoundingBox {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    bool operator==(const AxisAlignedBoundingBox&) const = default;
};

namespace Configuration {

struct ModeConfig {
    // File-name marks of the shipped easy, medium and hard level files.
    std::vector<std::string> levelReadFilenameSignatures;
    // Key prefix of generated levels, per difficulty.
    std::vector<std::string> levelWriteFilenameSignatures;
    float startSimilarityScoreThreshold = 0.0f;
    float endSimilarityScoreThreshold = 0.0f;
    float minLevelDifficultyInfluence = 0.0f;
    float maxLevelDifficultyInfluence = 0.0f;
    float minObstacleDifficultyInfluence = 0.0f;

    template <class F> static void fields(F& f) {
        f("levelReadFilenameSignatures", &ModeConfig::levelReadFilenameSignatures);
        f("levelWriteFilenameSignatures", &ModeConfig::levelWriteFilenameSignatures);
        f("startSimilarityScoreThreshold", &ModeConfig::startSimilarityScoreThreshold);
        f("endSimilarityScoreThreshold", &ModeConfig::endSimilarityScoreThreshold);
        f("minLevelDifficultyInfluence", &ModeConfig::minLevelDifficultyInfluence);
        f("maxLevelDifficultyInfluence", &ModeConfig::maxLevelDifficultyInfluence);
        f("minObstacleDifficultyInfluence", &ModeConfig::minObstacleDifficultyInfluence);
    }
};

struct ObstacleDifficultyConfig {
    // The weight of each value of an obstacle's compacted feature vector.
    std::vector<float> featureWeights;
    // Which feature slots the compacted vector keeps.
    std::vector<bool> isWeightActivated;

    template <class F> static void fields(F& f) {
        f("featureWeights", &ObstacleDifficultyConfig::featureWeights);
        f("isWeightActivated", &ObstacleDifficultyConfig::isWeightActivated);
    }
};

} // namespace Configuration

// One mode the generator works on, as the generator scene sets it.
struct Mode {
    std::string name;
    ModeName modeName = ModeName::Classic;
    // The mode controller's template, which carries the mode's level catalogue.
    engine::Ref<engine::GameObject> modePrefab;
    // Obstacle catalogue templates; the first also names the switchers of generated levels.
    std::vector<engine::Ref<engine::GameObject>> catalogs;
    Configuration::ModeConfig modeConfig;
    Configuration::ObstacleDifficultyConfig obstacleDifficultyConfig;
    std::vector<std::string> LevelReadDirectories;
    std::string levelWriteDirectory;
    bool bUsingSwitchers = false;
    std::vector<engine::Vec3> obstacleSpawnRotations;
    int32_t lastObstacleSpawnRotationIndexUsed = 0;

    template <class F> static void fields(F& f) {
        f("name", &Mode::name);
        f("modeName", &Mode::modeName);
        f("modePrefab", &Mode::modePrefab);
        f("catalogs", &Mode::catalogs);
        f("modeConfig", &Mode::modeConfig);
        f("obstacleDifficultyConfig", &Mode::obstacleDifficultyConfig);
        f("LevelReadDirectories", &Mode::LevelReadDirectories);
        f("levelWriteDirectory", &Mode::levelWriteDirectory);
        f("bUsingSwitchers", &Mode::bUsingSwitchers);
        f("obstacleSpawnRotations", &Mode::obstacleSpawnRotations);
        f("lastObstacleSpawnRotationIndexUsed", &Mode::lastObstacleSpawnRotationIndexUsed);
    }
};

// One obstacle template of the mode, with its code, features and difficulty.
struct GeneratorObstacle {
    std::string key;
    int32_t ID = 0;
    int32_t catalogID = 0;
    int32_t catalogIndex = 0;
    // One 16-bit character: the code that stands for the obstacle in level code strings.
    std::u16string stringEncoding;
    engine::Ref<engine::GameObject> prefab;
    std::vector<float> rawFeatures;
    std::vector<float> features;
    float difficultyScore = 0.0f;
    Difficulty difficulty = Difficulty::Easy;
    ColorModel::Preset forceColor = ColorModel::Preset::None;
    bool hasCollectStar = false;
    AxisAlignedBoundingBox aabb;
};

} // namespace Data

namespace Level {

using CustomObstacleEntry = LevelLayoutLoader::CustomObstacleEntry;
using CustomVector3 = LevelLayoutLoader::CustomVector3;
using CustomVector4 = LevelLayoutLoader::CustomVector4;

struct SerializableLevelData {
    // Shared between copies of one level, as its entry objects are.
    std::shared_ptr<std::vector<CustomObstacleEntry>> obstacles =
        std::make_shared<std::vector<CustomObstacleEntry>>();
};

struct LevelData {
    std::vector<LevelLayoutLoader::ObstacleEntry> obstacles;
};

} // namespace Level

namespace Data {

// One level, read from a file or generated.
struct Level {
    std::string key;
    std::optional<std::string> filePath;
    int32_t ID = 0;
    bool isOriginalLevel = false;
    // The codes of its obstacles in level order.
    std::u16string stringEncoding;
    float difficultyScore = 0.0f;
    Difficulty difficulty = Difficulty::Easy;
    Difficulty estimatedDifficulty = Difficulty::Easy;
    ProceduralGeneration::Level::SerializableLevelData serializableLevelData;
    std::shared_ptr<std::vector<std::string>> obstacleRegistryKeys =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> levelItemCatalogKeys =
        std::make_shared<std::vector<std::string>>();
    // Generated levels only.
    std::shared_ptr<std::vector<GeneratorObstacle>> obstacles;
    float highestDifficultyObstacleAllowed = 0.0f;
    float highestSimilarityScore = 0.0f;
    float highestSimilarityScoreAllowed = 0.0f;
    std::string highestSimilarityLevelKey;
    // The difficulty and speed its obstacle entries carry, graded over the tier as the shipped
    // levels of the tier are.
    std::optional<int32_t> obstacleEntryDifficulty;
    std::optional<float> obstacleEntrySpeed;
};

// The obstacles of one k-means group, as its cluster file holds them.
struct Cluster {
    std::shared_ptr<std::vector<std::string>> obstacleKeys = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> trainingObstacleKeys =
        std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> testingObstacleKeys =
        std::make_shared<std::vector<std::string>>();
};

struct Centroid {
    int32_t ID = 0;
    std::vector<float> position;
};

struct Centroids {
    std::vector<Centroid> all;
};

// An obstacle's clustering slots, as measured and as scaled.
struct FeatureVector {
    std::vector<float> rawFeatures;
    std::vector<float> minMaxScaledFeatures;
};

struct ObstacleFeatureVectors {
    std::vector<FeatureVector> all;
};

// The per-slot bounds the feature vectors are scaled by.
struct MinMaxScaleRubric {
    std::vector<float> min;
    std::vector<float> max;
};

} // namespace Data

// How tight one cluster is and how far its centroid lies from the others.
struct MockDataOutput {
    float meanDistanceToCentroid = 0.0f;
    float meanDistanceBetweenCentroids = 0.0f;
};

namespace UI {

// What the generator panel sets for a generation run.
struct UIModel {
    ModeName gameMode = ModeName::Classic;
    int32_t levelCount = 0;
    Difficulty startDifficulty = Difficulty::Easy;
    Difficulty endDifficulty = Difficulty::Easy;
    DifficultyEasing difficultyEasing = DifficultyEasing::Linear;
    DataSampling dataSampling = DataSampling::EasingCurve;
    // How far into its range a level's lower target starts; past 1 the upper target reaches into the
    // next difficulty.
    float startDifficultyOffset = 0.0f;
    float endDifficultyOffset = 0.0f;
    // Fixed for a whole run when either is set; else they grow to the defaults over the run.
    float lowerDifficultyNerfing = 0.0f;
    float higherDifficultyBuffing = 0.0f;
    float defaultLowerDifficultyNerfing = 0.5f;
    float defaultHigherDifficultyBuffing = 0.5f;
};

} // namespace UI

} // namespace ProceduralGeneration
