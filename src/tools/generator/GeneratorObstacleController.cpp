/*
 * Builds the generator's obstacle records from the catalogue templates, scores them by weighted
 * features, ranks them into three tiers and groups them for the learning data. The steps share the
 * obstacle registry and depend on order: creation fills it, the feature update needs the levels
 * read first, scoring reads the updated features, and ranking and grouping read the scores.
 * Ranking also sorts the registry.
 */
#include "tools/generator/GeneratorObstacleController.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.h"
#include "tools/generator/KMeans.h"
#include "tools/generator/LearningData.h"
#include "tools/generator/MathML.h"
#include "tools/generator/MathPCG.h"

namespace ProceduralGeneration::Obstacle {

ObstacleCatalog* catalogOf(engine::GameObject* catalogTemplate) {
    ObstacleCatalog* catalog = catalogTemplate ? catalogTemplate->getComponent<ObstacleCatalog>() : nullptr;
    if (!catalog)
        engine::Log::error(std::string("Generator: ") +
                           (catalogTemplate ? catalogTemplate->name() : "(none)") +
                           " is not an obstacle catalogue");
    return catalog;
}

// The weights start as zeros, one for each configured weight, and the caller must copy in the real
// ones before scoring. With zeros every raw sum is 0 and every obstacle ends at 0.1.
GeneratorObstacleController::GeneratorObstacleController(
    Registries::GeneratorObstacleRegistry& obstacleRegistry,
    Registries::LevelObstacleRegistries& levelObstacleRegistries, const Data::Mode& mode)
    : ObstacleRegistry(obstacleRegistry), LevelObstacleRegistries(levelObstacleRegistries), Mode(mode),
      Catalogs(mode.catalogs), featureWeights(mode.obstacleDifficultyConfig.featureWeights.size(), 0.0f) {
    ObstacleFeatureExtractor = std::make_unique<::ProceduralGeneration::Obstacle::ObstacleFeatureExtractor>(
        ObstacleRegistry, ObstacleHelper, LevelObstacleRegistries,
        Mode.obstacleDifficultyConfig.isWeightActivated);
}

void GeneratorObstacleController::CreateObstacles() {
    int sum = 0;
    for (size_t c = 0; c < Catalogs.size(); ++c) {
        ObstacleCatalog* catalog = catalogOf(Catalogs[c].get());
        if (!catalog)
            continue;
        // IDs run on across catalogues: after a first catalogue of 10 entries, entry 3 of the
        // second gets ID 13 and catalogue index 3. A refused entry still uses up its ID, so the
        // codes of later obstacles don't shift.
        for (size_t k = 0; k < catalog->obstacles.size(); ++k)
            createObstacle(catalog->obstacles[k], static_cast<int>(c), sum + static_cast<int>(k),
                           static_cast<int>(k));
        sum += static_cast<int>(catalog->obstacles.size());
    }
}

void GeneratorObstacleController::createObstacle(const CatalogEntry& entry, int catalogNumber, int id,
                                                 int catalogIndex) {
    if (ObstacleRegistry.Contains(entry.name)) {
        engine::Log::warning("Can't use duplicated obstacle name: " + entry.name +
                             " Catalog ID: " + std::to_string(catalogNumber));
        return;
    }
    Data::GeneratorObstacle obstacle;
    obstacle.key = entry.name;
    obstacle.ID = id;
    obstacle.catalogID = catalogNumber;
    obstacle.catalogIndex = catalogIndex;
    // The code is derived from the ID alone, so reordering a catalogue changes the codes of its
    // obstacles. Without a code the obstacle is dropped before its features are read.
    obstacle.stringEncoding = ObstacleEncoder.getUniqueStringEncodingFromInt(id);
    if (obstacle.stringEncoding.empty())
        return;
    obstacle.prefab = entry.prefab;
    ObstacleFeatureExtractor->GetFeaturesFromPrefab(obstacle);
    ObstacleRegistry.Add(entry.name, std::move(obstacle));
}

Data::MinMaxScaleRubric
GeneratorObstacleController::UpdateFeaturesAfterLevelInit(bool isUsingMockMinMaxScaling,
                                                          const Data::MinMaxScaleRubric& rubric) {
    return ObstacleFeatureExtractor->UpdateFeaturesAfterLevelInit(isUsingMockMinMaxScaling, rubric);
}

void GeneratorObstacleController::GenerateObstacleDifficultyScores() {
    // Starting at 0 means the lowest never rises above 0. Raw scores -2 and 1 are raised by 2.1 to
    // 0.1 and 3.1; raw scores 1 and 3 are raised by just 0.1.
    float lowest = 0.0f;
    for (auto& [key, obstacle] : ObstacleRegistry._Registry) {
        float raw = 0.0f;
        for (size_t j = 0; j < obstacle.features.size() && j < featureWeights.size(); ++j)
            raw += obstacle.features[j] * featureWeights[j];
        obstacle.difficultyScore = raw;
        lowest = std::min(lowest, raw);
    }
    // A second pass is needed because the shift is known only after every raw score has been seen.
    // One shift for all keeps their order and distances.
    for (auto& [key, obstacle] : ObstacleRegistry._Registry)
        obstacle.difficultyScore += std::fabs(lowest - 0.1f);
}

void GeneratorObstacleController::EstimateObstacleDifficulty() {
    ObstacleRegistry.sortByDifficultyScore();
    const auto n = static_cast<float>(ObstacleRegistry.Count());
    int i = 0;
    for (auto& [key, obstacle] : ObstacleRegistry._Registry) {
        // Of 10 obstacles, places 0 to 3 give rank 0, 4 to 6 rank 1 and 7 to 9 rank 2. The clamp
        // catches the tail of larger sets: the last of 200 gives 0.995 / 0.33, about 3.02, which
        // would otherwise be a fourth tier.
        const int rank = static_cast<int>((static_cast<float>(i++) / n) / 0.33f);
        obstacle.difficulty = static_cast<Difficulty>(std::clamp(rank, 0, 2));
    }
}

std::vector<Data::Cluster> GeneratorObstacleController::kMeansClusters() const {
    std::vector<std::vector<float>> features;
    for (const auto& [key, obstacle] : ObstacleRegistry._Registry)
        features.push_back(obstacle.features);
    // Only the slots in which the mode's obstacles differ can group them; the score goes last.
    const auto slots = Math::MathML::GetVaryingPositions(features);
    // Points are stored in registry order, and the grouping loop below walks the registry again
    // with a running index, so the two loops must visit the same obstacles in the same order.
    std::vector<std::vector<float>> points;
    for (const auto& [key, obstacle] : ObstacleRegistry._Registry) {
        std::vector<float> point = Math::MathML::Pick(obstacle.features, slots);
        point.push_back(obstacle.difficultyScore);
        points.push_back(std::move(point));
    }
    const auto centroids = ML::KMeans{}.GetCentroids(points, 16, 10000);
    std::vector<Data::Cluster> clusters(centroids.size());
    size_t i = 0;
    for (const auto& [key, obstacle] : ObstacleRegistry._Registry) {
        float best = 100000.0f;
        size_t choice = 0;
        for (size_t c = 0; c < centroids.size(); ++c) {
            const float d = Math::MathPCG::GetDistance(points[i], centroids[c]);
            // The strict comparison gives a point equally near two centroids to the lower-numbered
            // one.
            if (d < best) {
                best = d;
                choice = c;
            }
        }
        ++i;
        // Without centroids there is no group to index, and the result stays empty. A centroid
        // that attracts no obstacle keeps its empty group, so group numbers match centroid
        // numbers.
        if (!clusters.empty())
            clusters[choice].obstacleKeys->push_back(key);
    }
    return clusters;
}

void GeneratorObstacleController::SaveKMeansData(bool makeFolder) {
    const auto clusters = kMeansClusters();
    // The mode's name becomes a folder name: one that could leave the cluster folder writes nothing.
    if (Mode.name.empty() || Mode.name.find_first_of("/\\") != std::string::npos || Mode.name == "." ||
        Mode.name == "..") {
        engine::Log::error("Generator: the mode name \"" + Mode.name + "\" cannot name a cluster folder");
        return;
    }
    // The folder the learning-data run reads its clusters from.
    const std::filesystem::path folder = std::filesystem::path(kClusterFolder) / Mode.name / "Read";
    std::error_code ec;
    // Without makeFolder a missing folder is the normal way to skip the export, so it returns
    // quietly; after a failed creation the same check logs an error.
    if (makeFolder)
        std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) {
        if (makeFolder)
            engine::Log::error("Generator: cannot make the cluster folder " + folder.string());
        return;
    }
    for (size_t i = 0; i < clusters.size(); ++i) {
        const auto path = folder / (Mode.name + "-cluster-" + std::to_string(i) + ".json");
        std::string error;
        // A failed write is logged and the remaining groups are still written.
        if (!Data::LearningData::writeFile(path, Data::LearningData::toJson(clusters[i]), error))
            engine::Log::error("Generator: " + error);
    }
}

} // namespace ProceduralGeneration::Obstacle
