#pragma once
#include <memory>
#include <vector>

#include "levels/ObstacleCatalog.h"
#include "tools/generator/GeneratorData.h"
#include "tools/generator/ObstacleEncoder.h"
#include "tools/generator/ObstacleFeatureExtractor.h"
#include "tools/generator/ObstacleHelper.h"
#include "tools/generator/Registries.h"

namespace ProceduralGeneration::Obstacle {

// Turns a mode's obstacle catalogues into generator obstacles: each with its code and features, then
// scored, ranked into three tiers and grouped for the learning data.
class GeneratorObstacleController {
public:
    GeneratorObstacleController(Registries::GeneratorObstacleRegistry& obstacleRegistry,
                                Registries::LevelObstacleRegistries& levelObstacleRegistries,
                                const Data::Mode& mode);

    // Fills the registry from the catalogues, in catalogue order. A repeated name, or a code that
    // cannot be handed out, is refused with an error; its number goes to nobody.
    void CreateObstacles();
    void InitObstacles() { CreateObstacles(); }
    Data::MinMaxScaleRubric UpdateFeaturesAfterLevelInit(bool isUsingMockMinMaxScaling,
                                                         const Data::MinMaxScaleRubric& rubric);
    // Weighted feature sums, raised so that the lowest score is at least 0.1.
    void GenerateObstacleDifficultyScores();
    // Sorted by score; the lowest third easy, the middle third medium, the rest hard.
    void EstimateObstacleDifficulty();
    // Where the cluster files go, below the working folder: "ML/Cluster Data/<mode>/Read/", the
    // folder the learning-data run reads them from.
    static constexpr const char* kClusterFolder = "ML/Cluster Data";
    // Sixteen groups by the features in which the obstacles differ and by their scores, written as
    // cluster files when the mode's cluster folder exists (made first with makeFolder).
    void SaveKMeansData(bool makeFolder = false);
    // The groups SaveKMeansData writes.
    std::vector<Data::Cluster> kMeansClusters() const;

    Registries::GeneratorObstacleRegistry& ObstacleRegistry;
    Registries::LevelObstacleRegistries& LevelObstacleRegistries;
    Data::Mode Mode;
    std::vector<engine::Ref<engine::GameObject>> Catalogs;
    ::ProceduralGeneration::Obstacle::ObstacleEncoder ObstacleEncoder;
    ::ProceduralGeneration::Obstacle::ObstacleHelper ObstacleHelper;
    std::unique_ptr<::ProceduralGeneration::Obstacle::ObstacleFeatureExtractor> ObstacleFeatureExtractor;
    std::vector<float> featureWeights;

private:
    void createObstacle(const CatalogEntry& entry, int catalogNumber, int id, int catalogIndex);
};

// The catalogue component of a catalogue template; none (logged) for a template without one.
ObstacleCatalog* catalogOf(engine::GameObject* catalogTemplate);

} // namespace ProceduralGeneration::Obstacle
