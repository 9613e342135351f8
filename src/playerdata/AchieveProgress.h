#pragma once
#include <set>
#include <string>
#include <string_view>

// The achievements the game services confirmed as completed, kept in "achieve2.dat" (the previous
// format's "achieve.dat" is read when that file does not exist). Ids are only ever added.
class AchieveProgress {
public:
    static constexpr std::string_view saveFile = "achieve2.dat";
    static constexpr std::string_view legacySaveFile = "achieve.dat";

    static AchieveProgress& Instance();

    // Empties the set and reads the file.
    void load();
    static std::string saveFileName(bool newName) { return std::string(newName ? saveFile : legacySaveFile); }
    // Queues the whole set on the save writer, which replaces the file in one step; false when it
    // could not be queued (a failure on disk is logged by the writer).
    bool save();
    bool requestSave() { return save(); }
    bool isComplete(const std::string& achieveID) const { return completedIDs.count(achieveID) > 0; }
    void setComplete(const std::string& achieveID, bool saveNow);
    // Deletes both files; the set in memory stays.
    void deleteAllData();

    std::set<std::string> completedIDs;

    AchieveProgress() { load(); }
};
