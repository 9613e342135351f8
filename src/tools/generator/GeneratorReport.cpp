/*
 * Reads one mode's obstacles and levels, scores both, and prints them as tables or writes the
 * levels out as files. Building runs the whole pipeline and fills the registries and controllers
 * that the other methods only read, so it must come first: the similarity report, the groups and
 * the level writing go through controllers that it creates.
 */
#include "tools/generator/GeneratorReport.h"

#include <cstdio>
#include <filesystem>

#include "engine/core/Log.h"
#include "levels/ModeLevelCatalog.h"

using namespace ProceduralGeneration;

namespace {

// Shows the first 16-bit unit as four hex digits, so unprintable codes stay readable; u"A" gives
// "0041" and an empty code "0000".
std::string hexCode(const std::u16string& code) {
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, "%04X", code.empty() ? 0u : static_cast<unsigned>(code[0]));
    return buffer;
}

// Text beyond 511 characters is cut off. The values go straight to snprintf, so strings must be
// passed as C strings and types must match the pattern.
std::string format(const char* pattern, auto... values) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, pattern, values...);
    return buffer;
}

} // namespace

GeneratorReport::GeneratorReport(const Data::Mode& forMode)
    : mode(forMode), uses(Registries::makeLevelObstacleRegistries()) {}

void GeneratorReport::build() {
    obstacleController = std::make_unique<Obstacle::GeneratorObstacleController>(obstacles, uses, mode);
    // The controller starts with zero weights; without this copy all obstacles would score alike.
    obstacleController->featureWeights = mode.obstacleDifficultyConfig.featureWeights;
    obstacleController->CreateObstacles();
    const ModeLevelCatalog* catalog =
        mode.modePrefab ? mode.modePrefab->getComponent<ModeLevelCatalog>() : nullptr;
    levelController = std::make_unique<Level::LevelController>(levels, obstacles, uses, catalog, mode);
    levelController->InitLevels();
    // Must follow the reading of the levels and precede scoring, which sums the features as this
    // step leaves them.
    obstacleController->UpdateFeaturesAfterLevelInit(true, {});
    obstacleController->GenerateObstacleDifficultyScores();
    obstacleController->EstimateObstacleDifficulty();
    levelController->GenerateLevelDifficultyScores();
    levelController->EstimateLevelDifficulty();
}

void GeneratorReport::printObstacleTable(std::ostream& out) const {
    out << "Obstacles of " << mode.name << " (" << modeNameText(mode.modeName) << "): " << obstacles.Count()
        << "\n";
    out << format("%-6s %-28s %3s %4s %5s %5s %5s %7s %7s %7s  %s\n", "code", "name", "id", "cat", "easy",
                  "med", "hard", "width", "height", "score", "tier");
    for (const auto& [key, o] : obstacles._Registry) {
        // A plain reference: clang 14 cannot capture a structured binding in a lambda.
        const std::string& name = key;
        auto count = [&](Difficulty d) { return uses.at(d).TryGetValue(name); };
        out << format("%-6s %-28s %3d %4d %5d %5d %5d %7.2f %7.2f %7.3f  %s\n",
                      hexCode(o.stringEncoding).c_str(), key.c_str(), o.ID, o.catalogID,
                      count(Difficulty::Easy), count(Difficulty::Medium), count(Difficulty::Hard),
                      o.aabb.width, o.aabb.height, o.difficultyScore, difficultyText(o.difficulty));
    }
}

void GeneratorReport::printSimilarityReport(std::ostream& out) const {
    const Level::LevelComparer comparer;
    const auto all = levels.getAllAsList();
    out << "Levels of " << mode.name << ": " << all.size() << "\n";
    out << format("%-18s %-6s %-9s %8s %4s  %-18s %s\n", "level", "tier", "estimated", "score", "obst",
                  "most alike", "similarity");
    float sum = 0.0f;
    int pairs = 0;
    for (const auto& a : all) {
        float best = -1.0f;
        std::string bestKey = "-";
        for (const auto& b : all) {
            // Compares addresses within the one list, so a level skips only itself and a twin with
            // the same code still counts.
            if (&a == &b)
                continue;
            const float s = comparer.GetSimilarityScore(a.stringEncoding, b.stringEncoding);
            sum += s;
            // Each pair is scored from both sides, so 3 levels give 6 comparisons and the mean
            // averages both directions.
            ++pairs;
            // Starting from -1 lets a similarity of 0 still name a level, and ties keep the
            // earlier one. A lone level prints "-" and 0.
            if (s > best) {
                best = s;
                bestKey = b.key;
            }
        }
        out << format("%-18s %-6s %-9s %8.3f %4zu  %-18s %.4f\n", a.key.c_str(), difficultyText(a.difficulty),
                      difficultyText(a.estimatedDifficulty), a.difficultyScore, a.stringEncoding.size(),
                      bestKey.c_str(), best < 0.0f ? 0.0f : best);
    }
    out << format("label accuracy %.1f%%, mean similarity %.4f\n", levelController->CheckEstimationAccuracy(),
                  pairs ? sum / static_cast<float>(pairs) : 0.0f);
}

void GeneratorReport::printClusters(std::ostream& out) const {
    const auto clusters = obstacleController->kMeansClusters();
    out << "Obstacle groups of " << mode.name << ": " << clusters.size() << "\n";
    for (size_t i = 0; i < clusters.size(); ++i) {
        out << format("%2zu:", i);
        for (const auto& key : *clusters[i].obstacleKeys)
            out << " " << key;
        out << "\n";
    }
}

// Returns the number of files written, or -1 at the first failure; files written before it stay on
// disk.
int GeneratorReport::writeLevels(const std::string& folder) const {
    int written = 0;
    for (const auto& [key, level] : levels._Registry) {
        // Refuses two dots anywhere, even inside a name such as "a..b". A slash is allowed and
        // puts the file in a subfolder, which is why the parent folders are made for each level.
        if (key.find("..") != std::string::npos) {
            engine::Log::error("Generator: the level key " + key + " cannot name a file");
            return -1;
        }
        const std::filesystem::path path = std::filesystem::path(folder) / (key + ".json");
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec || !levelController->LevelEntryHelper.serializeCustomLevel(
                      path.string(), *level.serializableLevelData.obstacles))
            return -1;
        ++written;
    }
    return written;
}
