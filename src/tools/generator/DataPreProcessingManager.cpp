/*
 * Runs one preparation of a mode's learning data, with Bootstrap as the driver and the other
 * methods as its steps. The steps pass data through the registries that start creates: obstacles
 * and levels first, then a scaled feature vector per obstacle, then centroids and clusters, each
 * either computed or loaded from JSON. Order matters, since the clustering positions come from the
 * obstacles' features and the computed vectors and clusters are cut down to those positions.
 * Centroids and clusters are paired by equal registry index. A failed load or write is logged
 * through fail and ends the run with false.
 */
#include "tools/generator/DataPreProcessingManager.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "levels/ModeLevelCatalog.h"
#include "tools/generator/LearningData.h"
#include "tools/generator/MathML.h"

namespace ProceduralGeneration {

ENGINE_REGISTER_COMPONENT(DataPreProcessingManager);

namespace {

// The search resumes behind the inserted text, so a replacement that itself contains the searched
// text cannot loop. The searched text must not be empty, because an empty one is found at every
// position. With "%ModeName%" and "Classic", "/ML/Cluster Data/%ModeName%/Read/" becomes
// "/ML/Cluster Data/Classic/Read/".
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

// Replaces all the registries with new ones. Bootstrap tests only ObstacleRegistry to learn
// whether this has run, so they must go on being created together.
void DataPreProcessingManager::start() {
    ObstacleFeatureRegistry = std::make_unique<Registries::ObstacleFeatureRegistry>();
    ObstacleRegistry = std::make_unique<Registries::GeneratorObstacleRegistry>();
    LevelRegistry = std::make_unique<Registries::LevelRegistry>();
    LevelObstacleRegistries =
        std::make_unique<Registries::LevelObstacleRegistries>(Registries::makeLevelObstacleRegistries());
    ClusterRegistry = std::make_unique<Registries::ClusterRegistry>();
    CentroidRegistry = std::make_unique<Registries::CentroidRegistry>();
}

// The result is always false, so a step can log and give up in a single return statement.
bool DataPreProcessingManager::fail(const std::string& why) const {
    engine::Log::error("Learning data of " + ModeName + ": " + why);
    return false;
}

// Plain text joining, so the location has to begin with a separator; the path operator / would
// drop the working directory before such a location. The error_code form does not throw: if the
// working directory cannot be read, the location is returned alone.
std::string DataPreProcessingManager::underWorkingDirectory(const std::string& location) {
    std::error_code ec;
    return std::filesystem::current_path(ec).string() + location;
}

// Vectors can be compared only when cut by the same positions, so Bootstrap must have set
// clusteringPositions before this is called.
std::vector<float> DataPreProcessingManager::clusteringSlots(const std::vector<float>& features) const {
    return Math::MathML::Pick(features, clusteringPositions);
}

bool DataPreProcessingManager::Bootstrap() {
    // Lets a caller run Bootstrap before the engine has called start.
    if (!ObstacleRegistry)
        start();
    ModeName = modeNameText(gameMode);
    // A missing registry and a mode the registry does not list end in the same failure.
    const auto mode = ModeRegistry ? ModeRegistry->getMode(gameMode) : std::nullopt;
    if (!mode)
        return fail("the scene lists no such mode");
    selectedMode = *mode;
    for (std::string* path : {&ObstacleFeatureVectorReadLocation, &MinMaxScaleRubricReadLocation,
                              &CentroidDataReadLocation, &ClusterDataReadLocation})
        replaceAll(*path, "%ModeName%", ModeName);

    // A mode without a prefab gives a null catalog, which is handed to the level controller as it
    // is.
    const ModeLevelCatalog* catalog =
        selectedMode.modePrefab ? selectedMode.modePrefab->getComponent<ModeLevelCatalog>() : nullptr;
    ObstacleController = std::make_unique<Obstacle::GeneratorObstacleController>(
        *ObstacleRegistry, *LevelObstacleRegistries, selectedMode);
    LevelController = std::make_unique<Level::LevelController>(
        *LevelRegistry, *ObstacleRegistry, *LevelObstacleRegistries, catalog, selectedMode);
    ObstacleController->CreateObstacles();
    LevelController->InitLevels();

    // Both branches run after the levels are initialised. The computed case starts from an empty
    // rubric and keeps the one it gets back; the other passes in the rubric from the file.
    if (isUsingMockMinMaxScaling) {
        MinMaxScaleRubric = ObstacleController->UpdateFeaturesAfterLevelInit(true, {});
    } else {
        if (!LoadMinMaxScaleRubric())
            return false;
        MinMaxScaleRubric = ObstacleController->UpdateFeaturesAfterLevelInit(false, MinMaxScaleRubric);
    }
    // Taken after the rubric step, so the positions are judged on the features as that step left
    // them.
    std::vector<std::vector<float>> features;
    for (const auto& [key, obstacle] : ObstacleRegistry->_Registry)
        features.push_back(obstacle.features);
    clusteringPositions = Math::MathML::GetVaryingPositions(features);
    if (isUsingMockObstacleFeatureRegistry)
        MockObstacleFeatureRegistry(false);
    else if (!LoadObstacleFeatureRegistry())
        return false;
    // Centroids are means of clusters and clusters are gathered round centroids: computed centroids
    // need the clusters read first, or a fresh scene would have none to average.
    if (isUsingMockCentroidRegistry && !isUsingMockClusterRegistry && !LoadClusterRegistry())
        return false;
    if (isUsingMockCentroidRegistry)
        MockCentroidRegistry();
    else if (!LoadCentroidRegistry())
        return false;
    if (isUsingMockClusterRegistry)
        MockClusterRegistry();
    else if (!isUsingMockCentroidRegistry && !LoadClusterRegistry())
        return false;

    // Saving waits until every set is ready, so a failed load leaves the files untouched. Each set
    // goes to the location it would be loaded from, where a later run can read it.
    if (saveCentroids && !WriteCentroidsToFile())
        return false;
    if (saveMinMaxScaleRubric && !WriteMinMaxScaleRubricToFile())
        return false;
    if (saveClusters && !WriteClustersToFile())
        return false;
    GenerateMockDataOutput();
    // Reached only by a run that succeeded; after a failure the inspection lists still show the
    // earlier state.
    RefreshExposedReferences();
    return true;
}

bool DataPreProcessingManager::LoadMinMaxScaleRubric() {
    std::string error;
    const auto j = Data::LearningData::readFile(underWorkingDirectory(MinMaxScaleRubricReadLocation), error);
    // The conversion runs only if the file was read, so error still holds the read failure when
    // there is no JSON.
    const auto rubric = j ? Data::LearningData::rubricFrom(*j, error) : std::nullopt;
    if (!rubric)
        return fail("the scaling rubric: " + error);
    MinMaxScaleRubric = *rubric;
    return true;
}

bool DataPreProcessingManager::LoadObstacleFeatureRegistry() {
    std::string error;
    const auto j =
        Data::LearningData::readFile(underWorkingDirectory(ObstacleFeatureVectorReadLocation), error);
    const auto vectors = j ? Data::LearningData::featureVectorsFrom(*j, error) : std::nullopt;
    if (!vectors)
        return fail("the feature vectors: " + error);
    const auto& obstacles = ObstacleRegistry->_Registry;
    // Vectors carry no key and are matched by position: vector i belongs to obstacle i in registry
    // order. More vectors than obstacles would index past the end, so that is refused. Fewer are
    // accepted: 10 vectors for 12 obstacles leave the last two without one, which is why later
    // steps ask Contains first.
    if (vectors->all.size() > obstacles.size())
        return fail("the feature file holds " + std::to_string(vectors->all.size()) + " vectors for " +
                    std::to_string(obstacles.size()) + " obstacles");
    for (size_t i = 0; i < vectors->all.size(); ++i)
        ObstacleFeatureRegistry->Add(obstacles[i].first, vectors->all[i]);
    return true;
}

bool DataPreProcessingManager::LoadCentroidRegistry() {
    std::string error;
    const auto j = Data::LearningData::readFile(underWorkingDirectory(CentroidDataReadLocation), error);
    const auto centroids = j ? Data::LearningData::centroidsFrom(*j, error) : std::nullopt;
    if (!centroids)
        return fail("the centroids: " + error);
    // The position in the file becomes the registry index, by which GenerateMockDataOutput finds
    // the centroid of a cluster.
    for (size_t i = 0; i < centroids->all.size(); ++i)
        CentroidRegistry->Add(static_cast<int>(i), centroids->all[i]);
    return true;
}

bool DataPreProcessingManager::LoadClusterRegistry() {
    const std::filesystem::path folder = underWorkingDirectory(ClusterDataReadLocation);
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // Subfolders are searched too. A missing folder or a failed step sets ec, which ends the loop
    // and is reported below; a folder without JSON files is no error and yields no clusters.
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json")
            files.push_back(it->path());
    if (ec)
        return fail("cannot list the cluster folder " + folder.string());
    // By name, so that one folder always loads in one order (the indices follow the names as text:
    // "-cluster-10" comes before "-cluster-2").
    std::sort(files.begin(), files.end());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string error;
        const auto j = Data::LearningData::readFile(files[i], error);
        const auto cluster = j ? Data::LearningData::clusterFrom(*j, error) : std::nullopt;
        if (!cluster)
            return fail("the cluster file " + files[i].string() + ": " + error);
        ClusterRegistry->Add(static_cast<int>(i), *cluster);
    }
    return true;
}

void DataPreProcessingManager::MockObstacleFeatureRegistry(bool) {
    for (const auto& [key, obstacle] : ObstacleRegistry->_Registry) {
        Data::FeatureVector v{clusteringSlots(obstacle.rawFeatures), clusteringSlots(obstacle.features)};
        // Removing first lets a repeated run put its new vector in place of the earlier one.
        ObstacleFeatureRegistry->Remove(key);
        ObstacleFeatureRegistry->Add(key, std::move(v));
    }
}

void DataPreProcessingManager::MockCentroidRegistry() {
    if (ClusterRegistry->Count() == 0)
        engine::Log::warning("Learning data of " + ModeName + ": no clusters, so no centroids");
    for (const auto& [index, cluster] : ClusterRegistry->_Registry) {
        std::vector<std::vector<float>> vectors;
        for (const auto& key : *cluster.obstacleKeys)
            if (ObstacleFeatureRegistry->Contains(key))
                vectors.push_back(ObstacleFeatureRegistry->TryGetValue(key).minMaxScaledFeatures);
        // A cluster none of whose obstacles has a vector has no mean: it gets no centroid.
        if (vectors.empty()) {
            engine::Log::warning("Learning data of " + ModeName + ": cluster " + std::to_string(index) +
                                 " has no feature vectors; it gets no centroid");
            continue;
        }
        // The centroid keeps its cluster's index, so a skipped cluster leaves a gap: if cluster 1
        // of 0, 1 and 2 has no vectors, the centroids are 0 and 2.
        CentroidRegistry->Add(index, Data::Centroid{0, Math::MathML::GetCentroid(vectors)});
    }
}

// One assignment pass: each obstacle joins its nearest centroid, and the centroids are not moved
// afterwards.
void DataPreProcessingManager::MockClusterRegistry() {
    std::vector<Data::Cluster> clusters;
    std::vector<std::vector<float>> positions;
    for (const auto& [index, centroid] : CentroidRegistry->_Registry) {
        positions.push_back(centroid.position);
        Data::Cluster c;
        // No split into training and testing keys is made here; only obstacleKeys is filled.
        c.trainingObstacleKeys = nullptr;
        c.testingObstacleKeys = nullptr;
        clusters.push_back(c);
    }
    if (positions.empty())
        engine::Log::warning("Learning data of " + ModeName + ": no centroids, so no clusters");
    for (const auto& [key, obstacle] : ObstacleRegistry->_Registry) {
        const auto slots = clusteringSlots(obstacle.features);
        float best = 100000.0f;
        int choice = -1;
        for (size_t c = 0; c < positions.size(); ++c) {
            const float d = Math::MathML::GetDistance(slots, positions[c]);
            // The strict comparison gives a tie to the earlier centroid: distances 0.4, 0.2 and
            // 0.2 choose position 1. A distance of 100000 or more never wins.
            if (d < best) {
                best = d;
                choice = static_cast<int>(c);
            }
        }
        // Nearer to no centroid than the search's bound: the obstacle joins no cluster.
        if (choice >= 0)
            clusters[static_cast<size_t>(choice)].obstacleKeys->push_back(key);
    }
    // A centroid that attracted no obstacle still yields a cluster, with an empty key list.
    for (size_t i = 0; i < clusters.size(); ++i)
        ClusterRegistry->Add(static_cast<int>(i), clusters[i]);
}

bool DataPreProcessingManager::WriteCentroidsToFile() {
    Data::Centroids all;
    all.all = CentroidRegistry->getAllAsList();
    std::string error;
    if (!Data::LearningData::writeFile(underWorkingDirectory(CentroidDataReadLocation),
                                       Data::LearningData::toJson(all), error))
        return fail(error);
    return true;
}

bool DataPreProcessingManager::WriteMinMaxScaleRubricToFile() {
    std::string error;
    if (!Data::LearningData::writeFile(underWorkingDirectory(MinMaxScaleRubricReadLocation),
                                       Data::LearningData::toJson(MinMaxScaleRubric), error))
        return fail(error);
    return true;
}

bool DataPreProcessingManager::WriteClustersToFile() {
    const std::filesystem::path folder = underWorkingDirectory(ClusterDataReadLocation);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // The folder's existence decides, not the result of create_directories, which is also false
    // when the folder was already there.
    if (!std::filesystem::is_directory(folder, ec))
        return fail("cannot make the cluster folder " + folder.string());
    const auto clusters = ClusterRegistry->getAllAsList();
    for (size_t i = 0; i < clusters.size(); ++i) {
        std::string error;
        if (!Data::LearningData::writeFile(folder / (ModeName + "-cluster-" + std::to_string(i) + ".json"),
                                           Data::LearningData::toJson(clusters[i]), error))
            return fail(error);
    }
    return true;
}

void DataPreProcessingManager::GenerateMockDataOutput() {
    const auto centroids = CentroidRegistry->getAllAsList();
    for (const auto& [index, cluster] : ClusterRegistry->_Registry) {
        // A cluster can lack a centroid, for example when MockCentroidRegistry skipped it, and
        // then gets no entry.
        if (!CentroidRegistry->Contains(index))
            continue;
        const auto& centroid = CentroidRegistry->TryGetValue(index).position;
        std::vector<float> distances;
        // A key with no vector has no distance to give.
        for (const auto& key : *cluster.obstacleKeys)
            if (ObstacleFeatureRegistry->Contains(key))
                distances.push_back(Math::MathML::GetDistance(
                    ObstacleFeatureRegistry->TryGetValue(key).minMaxScaledFeatures, centroid));
        float between = 0.0f;
        for (const auto& other : centroids)
            between += Math::MathML::GetDistance(centroid, other.position);
        // The first value is the mean distance of the members to their centroid, the second the
        // mean distance from that centroid to the listed ones. The list includes the centroid
        // itself, and the divisor counts it: distances 0, 2 and 4 give 6 / 3 = 2. The divisor
        // cannot be zero, since the Contains check above found at least one centroid.
        DataOutput.push_back(
            {Math::MathML::GetMean(distances), between / static_cast<float>(centroids.size())});
    }
}

void DataPreProcessingManager::RefreshExposedReferences() {
    allObstacles = ObstacleRegistry->getAllAsList();
    allLevels = LevelRegistry->getAllAsList();
    allClusters = ClusterRegistry->getAllAsList();
    allCentroids = CentroidRegistry->getAllAsList();
}

} // namespace ProceduralGeneration
