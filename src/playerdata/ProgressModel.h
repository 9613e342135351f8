#pragma once
#include <map>
#include <string>
#include <string_view>

// The single level progress model. It holds the common progress data (texts by key) and writes it
// when the game saves; the per-mode level records join it with the levels.
class ProgressModel {
public:
    static constexpr std::string_view commonFile = "progress2_common.dat";

    static ProgressModel& Instance();

    void requestSave() { localSaveNeeded = true; }
    // Writes the progress files when forced or when changes are pending; false when it wrote nothing.
    bool save(bool forced);

    std::map<std::string, std::string> commonData;
    bool localSaveNeeded = false;

private:
    ProgressModel() { loadCommonData(); }
    void loadCommonData();
    void saveCommonData();
};
