/*
 * Turns level files into registry records, then scores, ranks and checks them. The obstacle
 * registry has to be filled before levels are read, since a name it lacks adds no code, score or
 * use. After reading, GenerateLevelDifficultyScores must run before EstimateLevelDifficulty, which
 * ranks by those scores and cuts the ranking at the tier counts the reading stored. The accuracy
 * checks come last and compare the two labels of each record. The registries belong to the caller
 * and are changed in place.
 */
#include "tools/generator/LevelController.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "tools/generator/GeneratorObstacleController.h"

namespace ProceduralGeneration::Level {

namespace {

const ::ObstacleCatalog* firstCatalog(const Data::Mode& mode) {
    return mode.catalogs.empty() ? nullptr : Obstacle::catalogOf(mode.catalogs.front().get());
}

// The folders of the path and the words of its file name (split at '-', '_', ' ' and '.').
std::vector<std::string> nameParts(const std::string& filePath) {
    const std::filesystem::path path(filePath);
    std::vector<std::string> parts;
    for (const auto& folder : path.parent_path())
        parts.push_back(folder.string());
    const std::string stem = path.stem().string();
    size_t from = 0;
    // Running one past the end closes the last word, and the length test drops empty words between
    // adjacent separators. "easy/level-000.json" gives "easy", "level" and "000".
    for (size_t i = 0; i <= stem.size(); ++i)
        if (i == stem.size() || stem[i] == '-' || stem[i] == '_' || stem[i] == ' ' || stem[i] == '.') {
            if (i > from)
                parts.push_back(stem.substr(from, i - from));
            from = i + 1;
        }
    return parts;
}

} // namespace

// The registries are held by reference and the catalogue by pointer, so all must outlive the
// controller. A null catalogue is accepted here and reported when levels are read.
LevelController::LevelController(Registries::LevelRegistry& levelRegistry,
                                 Registries::GeneratorObstacleRegistry& obstacleRegistry,
                                 Registries::LevelObstacleRegistries& levelObstacleRegistries,
                                 const ::ModeLevelCatalog* catalog, const Data::Mode& mode)
    : LevelEntryHelper(firstCatalog(mode), mode), LevelRegistry(levelRegistry),
      ObstacleRegistry(obstacleRegistry), LevelObstacleRegistries(levelObstacleRegistries),
      ModeLevelCatalog(catalog), LevelReadDirectories(mode.LevelReadDirectories),
      FileNameSignatures(mode.modeConfig.levelReadFilenameSignatures) {}

// "a/easy/level-000.json" becomes "easy/level-000", and a path without a folder gives just the
// stem. Folders higher up are dropped, so paths that differ only there share a key and CreateLevel
// keeps the first.
std::string LevelController::levelKey(const std::string& filePath) {
    const std::filesystem::path path(filePath);
    const std::string folder = path.parent_path().filename().string();
    return folder.empty() ? path.stem().string() : folder + "/" + path.stem().string();
}

// Matches a whole part, case included: "level-old.json" counts as old, "older.json" does not.
bool LevelController::isOldVersion(const std::string& filePath) {
    const auto parts = nameParts(filePath);
    return std::find(parts.begin(), parts.end(), "old") != parts.end();
}

// An empty signature matches nothing, as the parts are never empty; a tier without a signature
// therefore takes no files from the read folders.
bool LevelController::hasSignature(const std::string& filePath, const std::string& signature) {
    const auto parts = nameParts(filePath);
    return std::find(parts.begin(), parts.end(), signature) != parts.end();
}

void LevelController::CreateLevelsWithLevelCatalog() {
    if (!ModeLevelCatalog) {
        engine::Log::error("Generator: the mode has no level catalogue; no levels are read");
        return;
    }
    // The index is cast to Difficulty below, so this order has to follow the enum's values.
    const std::vector<::ModeLevelCatalog::Level>* tiers[] = {
        &ModeLevelCatalog->easyLevels, &ModeLevelCatalog->medLevels, &ModeLevelCatalog->hardLevels};
    int levelID = 1;
    std::array<int, 3> counters{0, 0, 0};
    for (int t = 0; t < 3; ++t) {
        std::vector<std::string> paths;
        for (const auto& level : *tiers[t])
            if (level)
                paths.push_back(level->path());
        // With the override set the signature is not consulted: the catalogue list a level stands
        // in decides its tier.
        const std::string signature =
            static_cast<size_t>(t) < FileNameSignatures.size() ? FileNameSignatures[t] : std::string{};
        CreateByFileNameInDirectory(paths, signature, static_cast<Difficulty>(t), true, levelID, counters[t]);
    }
    SetLevelCounts(counters[0], counters[1], counters[2]);
}

void LevelController::CreateLevelsWithReadDirectories() {
    // IDs and tier counters run on across the folders, so numbering does not restart with each
    // one.
    int levelID = 1;
    std::array<int, 3> counters{0, 0, 0};
    for (const auto& folder : LevelReadDirectories) {
        std::vector<std::string> paths;
        std::error_code ec;
        // With an error code, a folder that cannot be opened yields an empty range, and the
        // remaining folders are still read.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                paths.push_back(entry.path().string());
        if (ec)
            engine::Log::error("Generator: cannot read the level folder " + folder);
        // Directory order is unspecified. Sorting keeps the IDs repeatable, and with them the
        // held-out levels, which are chosen by ID.
        std::sort(paths.begin(), paths.end());
        for (int t = 0; t < 3; ++t) {
            const std::string signature =
                static_cast<size_t>(t) < FileNameSignatures.size() ? FileNameSignatures[t] : std::string{};
            CreateByFileNameInDirectory(paths, signature, static_cast<Difficulty>(t), false, levelID,
                                        counters[t]);
        }
    }
    SetLevelCounts(counters[0], counters[1], counters[2]);
}

void LevelController::CreateByFileNameInDirectory(const std::vector<std::string>& paths,
                                                  const std::string& searchString, Difficulty difficulty,
                                                  bool bOverride, int& levelID, int& levelCounter) {
    for (const auto& path : paths) {
        if (isOldVersion(path) || (!bOverride && !hasSignature(path, searchString)))
            continue;
        CreateLevel(path, difficulty, levelID);
        ++levelID;
        ++levelCounter;
    }
}

void LevelController::CreateLevel(const std::string& filePath, Difficulty difficulty, int levelID) {
    const std::string key = levelKey(filePath);
    if (LevelRegistry.Contains(key))
        return;
    Data::Level level;
    level.key = key;
    // Catalogue levels are asset paths; levels of the read folders are plain files.
    std::vector<CustomObstacleEntry> entries;
    // Assets are tried first, then the plain file system. If neither has the file, the error is
    // logged and the level is still registered, with no obstacles.
    if (engine::Assets::exists(filePath))
        entries = LevelEntryHelper.getSerializableLevelData(filePath);
    else if (auto text = [&]() -> std::optional<std::string> {
                 // None means the file could not be opened, which differs from an empty file that
                 // gives an empty text.
                 std::ifstream in(filePath);
                 if (!in)
                     return std::nullopt;
                 return std::string(std::istreambuf_iterator<char>(in), {});
             }())
        entries = LevelEntryHelper.convertFromLevelDataToSerializableLevelData(
            LevelLayoutLoader::Instance()
                .loadObstacles(&*text, filePath)
                .value_or(std::vector<LevelLayoutLoader::ObstacleEntry>{}));
    else
        engine::Log::error("Generator: no level file " + filePath);
    *level.serializableLevelData.obstacles = std::move(entries);
    // All names go into the item keys, but only registered ones into the encoding, the obstacle
    // keys and the use counts. For A, X, A with X unknown, the item keys hold three names, the
    // obstacle keys A twice, and A's count rises by 2.
    for (const auto& entry : *level.serializableLevelData.obstacles) {
        const std::string name = entry.name.value_or("");
        if (ObstacleRegistry.Contains(name)) {
            level.stringEncoding += ObstacleRegistry.TryGetValue(name).stringEncoding;
            level.obstacleRegistryKeys->push_back(name);
            UpdateLevelObstacleRegistries(difficulty, name);
        }
        level.levelItemCatalogKeys->push_back(name);
    }
    level.filePath = filePath;
    level.ID = levelID;
    level.isOriginalLevel = true;
    level.difficulty = difficulty;
    // Only a starting value; EstimateLevelDifficulty replaces it.
    level.estimatedDifficulty = Difficulty::Easy;
    LevelRegistry.Add(key, std::move(level));
}

// Counts placements rather than levels, as CreateLevel calls it for each registered entry.
void LevelController::UpdateLevelObstacleRegistries(Difficulty difficulty, const std::string& key) {
    auto& uses = LevelObstacleRegistries[difficulty];
    if (uses.Contains(key))
        uses.UpdateValue(key, uses.TryGetValue(key) + 1);
    else
        uses.Add(key, 1);
}

void LevelController::GenerateLevelDifficultyScores() {
    for (auto& [key, level] : LevelRegistry._Registry) {
        // Summing afresh from zero lets this be run again after obstacle scores change, without
        // adding to the old result.
        float score = 0.0f;
        for (const auto& obstacleKey : *level.obstacleRegistryKeys)
            score += ObstacleRegistry.TryGetValue(obstacleKey).difficultyScore;
        level.difficultyScore = score;
    }
}

void LevelController::EstimateLevelDifficulty() {
    LevelRegistry.sortByDifficultyScore();
    // A sorted snapshot, so the updates made while labelling do not disturb the positions being
    // walked.
    const auto levels = LevelRegistry.getAllAsList();
    const int e = levelCounts[0], m = levelCounts[1], n = static_cast<int>(levels.size());
    // The counts become adjoining ranges: 3 easy, 2 medium and 9 levels give 0-3, 3-5 and 5-9,
    // ends excluded. Capping at n handles a registry smaller than the counts: with 4 levels the
    // ranges are 0-3, 3-4 and an empty one. Levels beyond the first two counts are labelled hard.
    SetEstimatedDifficulty(Difficulty::Easy, levels, 0, std::min(e, n));
    SetEstimatedDifficulty(Difficulty::Medium, levels, std::min(e, n), std::min(e + m, n));
    SetEstimatedDifficulty(Difficulty::Hard, levels, std::min(e + m, n), n);
}

void LevelController::SetEstimatedDifficulty(Difficulty difficulty, const std::vector<Data::Level>& levels,
                                             int start, int end) {
    for (int i = std::max(0, start); i < end && i < static_cast<int>(levels.size()); ++i) {
        // Works on a copy and writes it back under its key, changing only the label.
        Data::Level level = levels[i];
        level.estimatedDifficulty = difficulty;
        LevelRegistry.UpdateValue(level.key, level);
    }
}

float LevelController::CheckEstimationAccuracy() const {
    // Avoids dividing by zero.
    if (LevelRegistry.Count() == 0)
        return 0.0f;
    int matching = 0;
    for (const auto& [key, level] : LevelRegistry._Registry)
        matching += level.difficulty == level.estimatedDifficulty;
    return 100.0f * static_cast<float>(matching) / static_cast<float>(LevelRegistry.Count());
}

float LevelController::CheckHeldOutAccuracy() const {
    int held = 0, matching = 0;
    for (const auto& [key, level] : LevelRegistry._Registry)
        if (level.isOriginalLevel && isHeldOut(level)) {
            ++held;
            matching += level.difficulty == level.estimatedDifficulty;
        }
    // With original IDs 1 to 10, levels 4 and 8 are held out, and one correct label gives 50.
    return held == 0 ? 100.0f : 100.0f * static_cast<float>(matching) / static_cast<float>(held);
}

} // namespace ProceduralGeneration::Level
