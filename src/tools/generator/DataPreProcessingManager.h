#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "tools/generator/GeneratorData.h"
#include "tools/generator/GeneratorObstacleController.h"
#include "tools/generator/LevelController.h"
#include "tools/generator/ModeRegistry.h"
#include "tools/generator/Registries.h"

namespace ProceduralGeneration {

// The learning data of one mode: reads its obstacles and shipped levels as the generator does, then
// computes or loads the scaling rubric, the obstacles' clustering vectors, the centroids and the
// clusters, writes the ones it is told to keep, and measures how tight the clusters are. It makes no
// levels.
class DataPreProcessingManager : public engine::Behaviour {
public:
    ProceduralGeneration::ModeName gameMode = ProceduralGeneration::ModeName::Classic;
    // True computes the data set from this run, false loads it from its file.
    bool isUsingMockMinMaxScaling = true;
    bool isUsingMockObstacleFeatureRegistry = false;
    bool isUsingMockCentroidRegistry = false;
    bool isUsingMockClusterRegistry = false;
    bool saveClusters = false;
    bool saveCentroids = false;
    bool saveMinMaxScaleRubric = false;
    engine::Ref<Registries::ModeRegistry> ModeRegistry;

    template <class F> static void fields(F& f) {
        f("gameMode", &DataPreProcessingManager::gameMode);
        f("isUsingMockMinMaxScaling", &DataPreProcessingManager::isUsingMockMinMaxScaling);
        f("isUsingMockObstacleFeatureRegistry",
          &DataPreProcessingManager::isUsingMockObstacleFeatureRegistry);
        f("isUsingMockCentroidRegistry", &DataPreProcessingManager::isUsingMockCentroidRegistry);
        f("isUsingMockClusterRegistry", &DataPreProcessingManager::isUsingMockClusterRegistry);
        f("saveClusters", &DataPreProcessingManager::saveClusters);
        f("saveCentroids", &DataPreProcessingManager::saveCentroids);
        f("saveMinMaxScaleRubric", &DataPreProcessingManager::saveMinMaxScaleRubric);
        f("ModeRegistry", &DataPreProcessingManager::ModeRegistry);
    }

    // Below the working directory; "%ModeName%" becomes the mode's name when a run starts.
    std::string ObstacleFeatureVectorReadLocation =
        "/ML/Feature Data/Obstacles/%ModeName%/Read/ObstacleFeatureVectors.json";
    std::string MinMaxScaleRubricReadLocation = "/ML/Cluster Data/%ModeName%/MetaData/MinMaxScaleRubric.json";
    std::string CentroidDataReadLocation = "/ML/Cluster Data/%ModeName%/MetaData/Centroids.json";
    std::string ClusterDataReadLocation = "/ML/Cluster Data/%ModeName%/Read/";

    std::string ModeName;
    Data::Mode selectedMode;
    std::unique_ptr<Obstacle::GeneratorObstacleController> ObstacleController;
    std::unique_ptr<Level::LevelController> LevelController;
    std::unique_ptr<Registries::ObstacleFeatureRegistry> ObstacleFeatureRegistry;
    std::unique_ptr<Registries::GeneratorObstacleRegistry> ObstacleRegistry;
    std::unique_ptr<Registries::LevelRegistry> LevelRegistry;
    std::unique_ptr<Registries::LevelObstacleRegistries> LevelObstacleRegistries;
    std::unique_ptr<Registries::ClusterRegistry> ClusterRegistry;
    std::unique_ptr<Registries::CentroidRegistry> CentroidRegistry;
    Data::MinMaxScaleRubric MinMaxScaleRubric;

    // For inspection: one entry per cluster and run, never cleared.
    std::vector<MockDataOutput> DataOutput;
    std::vector<Data::GeneratorObstacle> allObstacles;
    std::vector<Data::Level> allLevels;
    std::vector<Data::Cluster> allClusters;
    std::vector<Data::Centroid> allCentroids;

    void start() override;

    // One whole preparation run; false (logged) when a step failed, which ends the run there.
    bool Bootstrap();

    bool LoadMinMaxScaleRubric();
    bool LoadObstacleFeatureRegistry();
    bool LoadCentroidRegistry();
    bool LoadClusterRegistry();
    void MockObstacleFeatureRegistry(bool isUsingMinMaxScaledFeatures);
    void MockCentroidRegistry();
    void MockClusterRegistry();
    bool WriteMinMaxScaleRubricToFile();
    bool WriteCentroidsToFile();
    bool WriteClustersToFile();
    void GenerateMockDataOutput();
    void RefreshExposedReferences();

    // The positions of the compacted vectors at which the mode's obstacles differ, found when a run
    // has its features: the others are the same for every obstacle and cannot group them.
    std::vector<size_t> clusteringPositions;
    // A compacted vector's values at the clustering positions.
    std::vector<float> clusteringSlots(const std::vector<float>& features) const;
    // Working directory + the location.
    static std::string underWorkingDirectory(const std::string& location);

private:
    bool fail(const std::string& why) const;
};

} // namespace ProceduralGeneration
