/*
 * Checks the data preparation that turns obstacle features and clusters into centroids and output
 * records. Plain tests cover the choice of clustering positions and the refusal of malformed
 * records. The run tests share a fixture that loads the generator scene, finds its manager and
 * moves the process into a temporary folder, because the manager's files are addressed relative to
 * the current directory. They put input files in place, set the manager's switches, call Bootstrap
 * and look at both its results and the files on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/SceneManager.h"
#include "game/tools/GeneratorSceneTest.h"
#include "support/EngineTest.h"
#include "tools/generator/DataPreProcessingManager.h"
#include "tools/generator/GeneratorReport.h"
#include "tools/generator/LearningData.h"
#include "tools/generator/MathML.h"

namespace {

using namespace ProceduralGeneration;
namespace fs = std::filesystem;

TEST(LearningDataTest, OnlyThePositionsWhereTheVectorsDifferAreKept) {
    // Position 1 holds 1, 2, 1 and position 3 holds 2, 2, 3, so both vary, while 0 and 2 are
    // constant. The 9 at position 4 has no partner in the shorter vectors and is left out.
    const std::vector<std::vector<float>> vectors = {{0, 1, 5, 2}, {0, 2, 5, 2}, {0, 1, 5, 3, 9}};
    const auto positions = Math::MathML::GetVaryingPositions(vectors);
    EXPECT_EQ(positions, (std::vector<size_t>{1, 3})) << "within the shortest vector";
    EXPECT_EQ(Math::MathML::Pick(vectors[2], positions), (std::vector<float>{1, 3}));
    EXPECT_TRUE(Math::MathML::GetVaryingPositions({}).empty());
}

TEST(LearningDataTest, DamagedOrOversizedRecordsAreRefusedWithTheReason) {
    using nlohmann::json;
    struct Case {
        json j;
        const char* reason;
    };
    std::string error;
    // The third record has 2000 values against 1, so it differs in length as well, but the reason
    // named is its size. The nested braces rely on a rule of the json library: a list of pairs
    // that each start with a string becomes an object.
    for (const Case& c : {Case{json{{"min", {1, 2}}, {"max", {1}}}, "differ in length"},
                          Case{json{{"min", {1, "x"}}, {"max", {1, 2}}}, "other than a number"},
                          Case{json{{"min", std::vector<float>(2000)}, {"max", {1}}}, "more than"},
                          Case{json::array(), "not an object"}}) {
        error.clear();
        EXPECT_FALSE(Data::LearningData::rubricFrom(c.j, error)) << c.j.dump();
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    error.clear();
    EXPECT_FALSE(Data::LearningData::centroidsFrom(json{{"all", {{{"position", {1}}}}}}, error)) << "no ID";
    EXPECT_FALSE(Data::LearningData::clusterFrom(json{{"obstacleKeys", {1, 2}}}, error));
    // A null list and a missing one both count as absent and not as damage: the testing keys are
    // null here and the training keys aren't given at all.
    const auto cluster = Data::LearningData::clusterFrom(
        json{{"obstacleKeys", {"a"}}, {"testingObstacleKeys", nullptr}}, error);
    ASSERT_TRUE(cluster);
    EXPECT_EQ(*cluster->obstacleKeys, std::vector<std::string>{"a"});
    EXPECT_FALSE(cluster->testingObstacleKeys) << "absent stays absent";
    EXPECT_TRUE(Data::LearningData::toJson(*cluster)["testingObstacleKeys"].is_null());
}

// A preparation run of the classic mode in a working folder of its own.
class LearningDataRunTest : public GeneratorSceneTest {
protected:
    // The scene comes first because the manager lives in it. The current directory is changed
    // last, once the old one is saved and the folders exist.
    void SetUp() override {
        GeneratorSceneTest::SetUp();
        manager = engine::findObjectOfType<DataPreProcessingManager>();
        ASSERT_NE(manager, nullptr);
        manager->gameMode = ModeName::Classic;
        previous = fs::current_path();
        folder = temp.path();
        fs::create_directories(folder / "ML/Cluster Data/Classic/Read");
        fs::create_directories(folder / "ML/Cluster Data/Classic/MetaData");
        fs::create_directories(folder / "ML/Feature Data/Obstacles/Classic/Read");
        fs::current_path(folder);
    }
    // Leaves the temporary folder before the fixture's members, temp among them, are destroyed.
    void TearDown() override {
        fs::current_path(previous);
        EngineTest::TearDown();
    }
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before the manager reads it.
    void write(const fs::path& path, const nlohmann::json& j) { std::ofstream(path) << j.dump(); }
    fs::path clusterFolder() const { return folder / "ML/Cluster Data/Classic/Read"; }
    DataPreProcessingManager* manager = nullptr;
    testsupport::TempFolder temp;
    fs::path previous, folder;
};

TEST_F(LearningDataRunTest, ComputedSetsAreWrittenAndReadBackInNameOrder) {
    // Two groups by hand; the centroids are their means, and every obstacle joins its nearer one.
    write(clusterFolder() / "Classic-cluster-0.json", {{"obstacleKeys", {"ring-4", "square"}}});
    write(clusterFolder() / "Classic-cluster-1.json", {{"obstacleKeys", {"starburst"}}});
    // Despite the name, true makes the run compute a set from the data instead of reading it from
    // its file. No centroid file exists here, so the two centroids have to come from the two
    // clusters above.
    manager->isUsingMockObstacleFeatureRegistry = true;
    manager->isUsingMockCentroidRegistry = true;
    manager->saveCentroids = manager->saveMinMaxScaleRubric = true;
    ASSERT_TRUE(manager->Bootstrap());
    ASSERT_EQ(manager->allCentroids.size(), 2u);
    EXPECT_EQ(manager->allCentroids[0].position.size(), manager->clusteringPositions.size())
        << "the slots in which the obstacles differ";
    EXPECT_EQ(manager->DataOutput.size(), 2u);
    EXPECT_TRUE(fs::exists(folder / "ML/Cluster Data/Classic/MetaData/Centroids.json"));
    EXPECT_TRUE(fs::exists(folder / "ML/Cluster Data/Classic/MetaData/MinMaxScaleRubric.json"));
    EXPECT_FALSE(fs::exists(clusterFolder() / "Classic-cluster-2.json")) << "clusters not asked to be saved";

    // Eleven cluster files load by name: the tenth file comes third.
    fs::remove_all(clusterFolder());
    fs::create_directories(clusterFolder());
    for (int i = 0; i <= 10; ++i)
        write(clusterFolder() / ("Classic-cluster-" + std::to_string(i) + ".json"),
              {{"obstacleKeys", {"key-" + std::to_string(i)}}});
    // Bootstrap has already filled the registry with two clusters, so the count of 11 needs a new
    // one.
    manager->ClusterRegistry = std::make_unique<Registries::ClusterRegistry>();
    ASSERT_TRUE(manager->LoadClusterRegistry());
    ASSERT_EQ(manager->ClusterRegistry->Count(), 11);
    // Names sort as text, 0, 1, 10, 2 and so on, so index 2 holds the file numbered 10. The index
    // follows the load order and not the number in the name.
    EXPECT_EQ(manager->ClusterRegistry->TryGetValue(2).obstacleKeys->front(), "key-10");
}

// The README's steps in a fresh folder: the generator's clusters, then the learning data computed from
// them, on the classic mode's real obstacles.
TEST_F(LearningDataRunTest, TheClustersOfARealModeAreMadeFromScratchAndAreNotDegenerate) {
    // Removes the folders made in SetUp, so the save and the run have to create the ones they
    // need.
    fs::remove_all(folder / "ML");
    const auto mode = manager->ModeRegistry->getMode(ModeName::Classic);
    ASSERT_TRUE(mode);
    GeneratorReport report(*mode);
    report.build();
    report.obstacleController->SaveKMeansData(true);
    ASSERT_FALSE(fs::is_empty(clusterFolder()));
    manager->isUsingMockObstacleFeatureRegistry = true;
    manager->isUsingMockCentroidRegistry = true;
    manager->saveCentroids = true;
    ASSERT_TRUE(manager->Bootstrap());
    EXPECT_TRUE(fs::exists(folder / "ML/Cluster Data/Classic/MetaData/Centroids.json"));
    ASSERT_GT(manager->allCentroids.size(), 1u);
    int zero = 0;
    // all_of is also true for an empty position, so a centroid without slots would count as zero
    // here.
    for (const auto& c : manager->allCentroids)
        zero += std::all_of(c.position.begin(), c.position.end(), [](float v) { return v == 0.0f; });
    EXPECT_LE(zero, 1) << "of " << manager->allCentroids.size() << " centroids";
    EXPECT_TRUE(std::any_of(manager->DataOutput.begin(), manager->DataOutput.end(),
                            [](const MockDataOutput& d) { return d.meanDistanceToCentroid > 0.0f; }));
    EXPECT_TRUE(std::any_of(manager->DataOutput.begin(), manager->DataOutput.end(),
                            [](const MockDataOutput& d) { return d.meanDistanceBetweenCentroids > 0.0f; }));
}

TEST_F(LearningDataRunTest, AllFourAreReadFromTheirFilesAndNothingIsWritten) {
    manager->isUsingMockMinMaxScaling = false;
    std::vector<float> zeros(50, 0.0f), ones(50, 1.0f);
    write(folder / "ML/Cluster Data/Classic/MetaData/MinMaxScaleRubric.json",
          {{"min", zeros}, {"max", ones}});
    write(folder / "ML/Feature Data/Obstacles/Classic/Read/ObstacleFeatureVectors.json",
          {{"all", {{{"rawFeatures", {1, 2}}, {"minMaxScaledFeatures", {0.5, 1}}}}}});
    write(folder / "ML/Cluster Data/Classic/MetaData/Centroids.json",
          {{"all", {{{"ID", 0}, {"position", {0.5, 1}}}}}});
    write(clusterFolder() / "Classic-cluster-0.json", {{"obstacleKeys", {"ring-4"}}});
    ASSERT_TRUE(manager->Bootstrap());
    EXPECT_EQ(manager->ObstacleFeatureRegistry->Count(), 1);
    EXPECT_EQ(manager->allCentroids.size(), 1u);
    EXPECT_EQ(manager->allClusters.size(), 1u);
    EXPECT_EQ(manager->MinMaxScaleRubric.max, ones);
    // The four files are those the test wrote: rubric, feature vectors, centroids and one cluster.
    // A fifth would mean the run had saved something.
    int files = 0;
    for ([[maybe_unused]] const auto& f : fs::recursive_directory_iterator(folder / "ML"))
        files += f.is_regular_file();
    EXPECT_EQ(files, 4) << "nothing written without a save switch";
}

TEST_F(LearningDataRunTest, ADamagedFileStopsTheRunAtItsStep) {
    manager->isUsingMockObstacleFeatureRegistry = true;
    // The text breaks off inside the array, so the centroids can't be parsed. That step comes
    // before clusters are saved, so the cluster folder stays empty although the save switch is on.
    std::ofstream(folder / "ML/Cluster Data/Classic/MetaData/Centroids.json") << "{\"all\": [";
    manager->saveClusters = true;
    EXPECT_FALSE(manager->Bootstrap());
    EXPECT_TRUE(manager->DataOutput.empty()) << "nothing after the failing step";
    EXPECT_TRUE(fs::is_empty(clusterFolder()));
}

} // namespace
