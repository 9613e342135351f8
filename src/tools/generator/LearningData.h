#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tools/generator/GeneratorData.h"

// The files of the learning pipeline: the scaling rubric, the obstacles' feature vectors, the cluster
// centroids and the clusters. Each is read by a fixed form with bounded sizes, so a damaged or
// oversized file is refused with the reason, never half taken.
namespace ProceduralGeneration::Data::LearningData {

// A file larger than this is not read.
constexpr std::uintmax_t kMaxFileBytes = 16u * 1024u * 1024u;
// The most values of one vector, entries of one list and keys of one cluster.
constexpr size_t kMaxValues = 1024;
constexpr size_t kMaxEntries = 100000;

nlohmann::json toJson(const MinMaxScaleRubric& rubric);
nlohmann::json toJson(const ObstacleFeatureVectors& vectors);
nlohmann::json toJson(const Centroids& centroids);
// Lists left absent are written as null.
nlohmann::json toJson(const Cluster& cluster);

// The parsed record, or none with the reason in error.
std::optional<MinMaxScaleRubric> rubricFrom(const nlohmann::json& j, std::string& error);
std::optional<ObstacleFeatureVectors> featureVectorsFrom(const nlohmann::json& j, std::string& error);
std::optional<Centroids> centroidsFrom(const nlohmann::json& j, std::string& error);
std::optional<Cluster> clusterFrom(const nlohmann::json& j, std::string& error);

// The file's JSON, or none with the reason in error.
std::optional<nlohmann::json> readFile(const std::filesystem::path& path, std::string& error);
// Indented JSON; false with the reason in error when the file could not be written.
bool writeFile(const std::filesystem::path& path, const nlohmann::json& j, std::string& error);

} // namespace ProceduralGeneration::Data::LearningData
