/*
 * Collects level files, sorts the entries of those placed by position and writes them all back, or
 * none if one of them is refused. The folder search has to run before `Rewrite()`, which works
 * through `levelFiles` in stages: read and check, sort, convert, write. Each stage appends one
 * element per file, so an index means the same file in every list; nothing is emptied in between,
 * so one object serves one rewrite.
 */
#include "tools/editor/LevelUpdate.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

void LevelUpdate::RecurseDirectoriesAndFindLevelFiles(const std::string& rootFolder) {
    std::error_code ec;
    // Kept apart so that a folder's own files are listed before those of its subfolders: b.json,
    // a.json and x/c.json come out as a.json, b.json, x/c.json.
    std::vector<std::filesystem::path> files, folders;
    for (const auto& entry : std::filesystem::directory_iterator(rootFolder, ec)) {
        if (entry.is_directory())
            folders.push_back(entry.path());
        else if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    if (ec) {
        engine::Log::error("Level rewrite: cannot read the folder " + rootFolder);
        return;
    }
    // A directory iterator promises no order, so the names are sorted before they are added.
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    for (const auto& f : files)
        levelFiles.push_back(f.string());
    for (const auto& f : folders)
        RecurseDirectoriesAndFindLevelFiles(f.string());
}

namespace {

// The indices 2 and 5 give "2, 5"; an empty list gives an empty string.
std::string indexList(const std::vector<size_t>& indices) {
    std::string out;
    for (size_t i : indices)
        out += (out.empty() ? "" : ", ") + std::to_string(i);
    return out;
}

bool isNamed(const LevelLayoutLoader::ObstacleEntry& entry, const char* name) {
    return entry.name == name;
}

} // namespace

bool LevelUpdate::deserializeLevelFile(const std::string& filePath) {
    std::ifstream in(filePath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    LevelLayoutLoader::LoadFaults faults;
    const auto entries = LevelLayoutLoader::Instance().loadObstacles(&content, filePath, &faults);
    std::string refusal;
    // The stream tests false when the file could not be opened. Only the first reason that applies
    // is kept, so a file with both skipped and held entries names the skipped ones.
    if (!in || !entries)
        refusal = "is not a level file";
    else if (!faults.skippedEntries.empty())
        refusal = "has entries the reader skips (" + indexList(faults.skippedEntries) + ")";
    else if (!faults.heldEntries.empty())
        refusal = "has entries held to a level's bounds (" + indexList(faults.heldEntries) + ")";
    // Both lists grow for a refused file too, with an empty level if nothing was read, so that
    // later files keep their index.
    refusals.push_back(refusal);
    levels.push_back(entries.value_or(std::vector<ObstacleEntry>{}));
    if (refusal.empty())
        return true;
    engine::Log::error("Level rewrite: " + filePath + " " + refusal + "; nothing is rewritten");
    return false;
}

bool LevelUpdate::placedByPosition(const std::vector<ObstacleEntry>& level) {
    // Stays false for a level holding nothing but a start and an end, so such a level is not
    // sorted. A single other entry without a position also makes the answer false.
    bool placed = false;
    for (const auto& e : level) {
        if (isNamed(e, "start") || isNamed(e, "end"))
            continue;
        if (!e.pos)
            return false;
        placed = true;
    }
    return placed;
}

float LevelUpdate::getDistance(engine::Vec3 p1, engine::Vec3 p2) {
    // The squared distance in the x-y plane; z plays no part. The point (3, 4) is 25 from the
    // origin. Leaving out the root does not change the order when sorting.
    return (p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y);
}

float LevelUpdate::distanceKey(const ObstacleEntry& entry) {
    if (!entry.pos)
        return 0.0f;
    const engine::Vec3 p = *entry.pos;
    // A point less than 0.00001 units from the origin counts as lying on it, so such entries tie
    // and keep their file order.
    if (p.x * p.x + p.y * p.y + p.z * p.z < 1e-10f)
        return 0.0f;
    return getDistance(p, {});
}

void LevelUpdate::sortLevel(std::vector<ObstacleEntry>& level) {
    if (!placedByPosition(level))
        return;
    // The rank is compared before the distance, so the end comes last even when it lies nearest
    // the origin. Start, A at (3, 4), B at (1, 2), end has the keys 25 for A and 5 for B and
    // becomes start, B, A, end.
    auto rank = [](const ObstacleEntry& e) { return isNamed(e, "start") ? 0 : isNamed(e, "end") ? 2 : 1; };
    std::stable_sort(level.begin(), level.end(), [&](const ObstacleEntry& a, const ObstacleEntry& b) {
        if (rank(a) != rank(b))
            return rank(a) < rank(b);
        return distanceKey(a) < distanceKey(b);
    });
}

void LevelUpdate::cleanLevel(const std::vector<ObstacleEntry>& level) {
    std::vector<CustomObstacleEntry> out;
    out.reserve(level.size());
    for (const auto& e : level)
        out.push_back(CustomObstacleEntry::fromEntry(e));
    // Appended in the order of `levels`, which is what lets `Rewrite()` pair it with the file of
    // the same index.
    customLevels.push_back(std::move(out));
}

bool LevelUpdate::serializeCustomLevel(const std::string& levelFile,
                                       const std::vector<CustomObstacleEntry>& customLevel) {
    // Written beside the file and moved over it, so a failed write leaves the old file whole.
    const std::string temporary = levelFile + ".rewrite";
    {
        // The inner block ends the stream's life, so the file is closed before it is renamed.
        std::ofstream out(temporary, std::ios::trunc);
        out << LevelLayoutLoader::writeObstacles(customLevel) << "\n";
        if (!out) {
            engine::Log::error("Level rewrite: could not write " + levelFile);
            return false;
        }
    }
    std::error_code ec;
    // The temporary file sits in the same folder as its target, so the rename can replace the old
    // file without copying between file systems.
    std::filesystem::rename(temporary, levelFile, ec);
    if (ec) {
        engine::Log::error("Level rewrite: could not replace " + levelFile);
        return false;
    }
    return true;
}

bool LevelUpdate::Rewrite() {
    bool readable = true;
    // Every file is read even after a refusal, so that one run names all of them.
    for (const auto& file : levelFiles)
        readable = deserializeLevelFile(file) && readable;
    for (auto& level : levels) {
        // A copy from before the sort, compared afterwards to record whether any entry moved.
        const auto before = level;
        sortLevel(level);
        reordered.push_back(level != before);
    }
    // One refused file stops the writing of all. A dry run returns here as well, so its result
    // says only whether every file was accepted.
    if (!readable || dryRun)
        return readable;
    for (const auto& level : levels)
        cleanLevel(level);
    bool ok = true;
    // The call stands to the left of `&&`, so one failed write does not keep the remaining files
    // from being tried.
    for (size_t i = 0; i < levelFiles.size(); ++i)
        ok = serializeCustomLevel(levelFiles[i], customLevels[i]) && ok;
    return ok;
}
