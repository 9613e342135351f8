/*
 * Turns the learning records into JSON and back, and moves JSON between memory and disk. Loading
 * takes two steps: readFile bounds and parses the text, then the matching "From" function checks
 * its form and fills a local record that is returned only when every part passed. The helpers
 * floats, keys and list write the reason into the caller's error text, and the failure then
 * travels up as an empty optional. Success leaves that text untouched, so callers should judge by
 * the returned value.
 */
#include "tools/generator/LearningData.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

namespace ProceduralGeneration::Data::LearningData {

namespace {

using nlohmann::json;

// Checks the length before copying anything. After a bad element, out keeps the values read so
// far, so a caller must drop it on false.
bool floats(const json& j, const char* name, std::vector<float>& out, std::string& error) {
    const auto it = j.find(name);
    if (it == j.end() || !it->is_array()) {
        error = std::string("\"") + name + "\" is not a list of numbers";
        return false;
    }
    if (it->size() > kMaxValues) {
        error = std::string("\"") + name + "\" holds more than " + std::to_string(kMaxValues) + " values";
        return false;
    }
    out.clear();
    for (const auto& v : *it) {
        // The type test has to come first, because get<double> throws on a text value.
        if (!v.is_number() || !std::isfinite(v.get<double>())) {
            error = std::string("\"") + name + "\" holds something other than a number";
            return false;
        }
        out.push_back(v.get<float>());
    }
    return true;
}

// Absent or null gives none; otherwise a bounded list of texts.
bool keys(const json& j, const char* name, std::shared_ptr<std::vector<std::string>>& out,
          std::string& error) {
    // A null pointer stands for an absent list and an empty vector for a written [], so the two
    // stay distinguishable.
    out = nullptr;
    const auto it = j.find(name);
    if (it == j.end() || it->is_null())
        return true;
    if (!it->is_array() || it->size() > kMaxEntries) {
        error =
            std::string("\"") + name + "\" is not a list of at most " + std::to_string(kMaxEntries) + " keys";
        return false;
    }
    out = std::make_shared<std::vector<std::string>>();
    for (const auto& v : *it) {
        if (!v.is_string()) {
            error = std::string("\"") + name + "\" holds something other than a key";
            return false;
        }
        out->push_back(v.get<std::string>());
    }
    return true;
}

// The result points into j and is valid only while j lives. The order of the tests matters too:
// indexing a const object by a key it lacks is undefined, so contains comes before j["all"].
const json* list(const json& j, std::string& error) {
    if (!j.is_object() || !j.contains("all") || !j["all"].is_array()) {
        error = "the file holds no \"all\" list";
        return nullptr;
    }
    if (j["all"].size() > kMaxEntries) {
        error = "the \"all\" list holds more than " + std::to_string(kMaxEntries) + " entries";
        return nullptr;
    }
    return &j["all"];
}

// The counterpart of keys: a null pointer becomes null, which keys reads back as a null pointer.
json keysJson(const std::shared_ptr<std::vector<std::string>>& k) {
    return k ? json(*k) : json(nullptr);
}

} // namespace

json toJson(const MinMaxScaleRubric& rubric) {
    return {{"min", rubric.min}, {"max", rubric.max}};
}

json toJson(const ObstacleFeatureVectors& vectors) {
    // The records are wrapped in an "all" member because list looks for exactly that when reading.
    json all = json::array();
    for (const auto& v : vectors.all)
        all.push_back({{"rawFeatures", v.rawFeatures}, {"minMaxScaledFeatures", v.minMaxScaledFeatures}});
    return {{"all", all}};
}

json toJson(const Centroids& centroids) {
    json all = json::array();
    for (const auto& c : centroids.all)
        all.push_back({{"ID", c.ID}, {"position", c.position}});
    return {{"all", all}};
}

json toJson(const Cluster& cluster) {
    return {{"obstacleKeys", keysJson(cluster.obstacleKeys)},
            {"trainingObstacleKeys", keysJson(cluster.trainingObstacleKeys)},
            {"testingObstacleKeys", keysJson(cluster.testingObstacleKeys)}};
}

std::optional<MinMaxScaleRubric> rubricFrom(const json& j, std::string& error) {
    MinMaxScaleRubric r;
    if (!j.is_object()) {
        error = "the rubric is not an object";
        return std::nullopt;
    }
    if (!floats(j, "min", r.min, error) || !floats(j, "max", r.max, error))
        return std::nullopt;
    // The two lists are paired by position, so a surplus value in either would have no partner.
    if (r.min.size() != r.max.size()) {
        error = "the rubric's \"min\" and \"max\" differ in length";
        return std::nullopt;
    }
    return r;
}

std::optional<ObstacleFeatureVectors> featureVectorsFrom(const json& j, std::string& error) {
    const json* all = list(j, error);
    if (!all)
        return std::nullopt;
    ObstacleFeatureVectors out;
    for (const auto& e : *all) {
        FeatureVector v;
        // Evaluation stops at the first failure, so floats never sees a non-object.
        if (!e.is_object() || !floats(e, "rawFeatures", v.rawFeatures, error) ||
            !floats(e, "minMaxScaledFeatures", v.minMaxScaledFeatures, error)) {
            // An empty text here means the object test failed, since floats would have left its
            // own reason. This needs error to be empty on entry; an older message would otherwise
            // be kept.
            if (error.empty())
                error = "a feature vector is not an object";
            return std::nullopt;
        }
        out.all.push_back(std::move(v));
    }
    return out;
}

std::optional<Centroids> centroidsFrom(const json& j, std::string& error) {
    const json* all = list(j, error);
    if (!all)
        return std::nullopt;
    Centroids out;
    for (const auto& e : *all) {
        Centroid c;
        // A number written as 3.0 is refused, as the parser stores it as floating point; 3 passes.
        if (!e.is_object() || !e.contains("ID") || !e["ID"].is_number_integer() ||
            !floats(e, "position", c.position, error)) {
            if (error.empty())
                error = "a centroid lacks its whole-number \"ID\"";
            return std::nullopt;
        }
        c.ID = e["ID"].get<int32_t>();
        out.all.push_back(std::move(c));
    }
    return out;
}

std::optional<Cluster> clusterFrom(const json& j, std::string& error) {
    Cluster c;
    if (!j.is_object()) {
        error = "the cluster is not an object";
        return std::nullopt;
    }
    if (!keys(j, "obstacleKeys", c.obstacleKeys, error) ||
        !keys(j, "trainingObstacleKeys", c.trainingObstacleKeys, error) ||
        !keys(j, "testingObstacleKeys", c.testingObstacleKeys, error))
        return std::nullopt;
    // Only this list is filled in when absent, so a loaded cluster's obstacleKeys can be
    // dereferenced without a null check. The training and testing lists may still be null.
    if (!c.obstacleKeys)
        c.obstacleKeys = std::make_shared<std::vector<std::string>>();
    return c;
}

std::optional<json> readFile(const std::filesystem::path& path, std::string& error) {
    // The overload with an error code reports a missing file through ec instead of throwing.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    // Checked before opening, so an oversized file is never loaded into memory; one of exactly the
    // limit passes.
    if (size > kMaxFileBytes) {
        error = path.string() + " is larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // Catches a file that has a size but cannot be opened. An empty file gets past this test and
    // is refused by the parse below.
    if (!in) {
        error = "cannot read " + path.string();
        return std::nullopt;
    }
    // The false argument turns off exceptions: bad input comes back as a discarded value, tested
    // next.
    json j = json::parse(text.str(), nullptr, false);
    if (j.is_discarded()) {
        error = path.string() + " is not valid JSON";
        return std::nullopt;
    }
    return j;
}

bool writeFile(const std::filesystem::path& path, const json& j, std::string& error) {
    std::error_code ec;
    // A bare file name has no folder to create. The error code is not examined because a folder
    // that could not be made shows up as a failed open.
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::trunc);
    out << j.dump(2) << "\n";
    // Closing flushes the buffer, so a write that fails only at that point is still seen by the
    // test below.
    out.close();
    if (!out) {
        error = "could not write " + path.string();
        return false;
    }
    return true;
}

} // namespace ProceduralGeneration::Data::LearningData
