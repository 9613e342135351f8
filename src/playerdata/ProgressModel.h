#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "framework/AppModel.h"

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

    // Bit flags of one level's progress.
    enum LevelStatus : int32_t { Open = 1, Done = 2, Star = 4, Key = 8 };
    using Tier = GameModeModelTypes::LevelDifficulty;
    // 0 when the mode has no record.
    float getTopScore(AppModel::Mode mode) const;
    // Keeps a higher score; true when it changed.
    bool setTopScore(AppModel::Mode mode, float score);
    // Done and open, and the next level open.
    void setLevelDone(AppModel::Mode mode, Tier tier, int level);
    void setLevelFlag(AppModel::Mode mode, Tier tier, int level, int32_t flag);
    int32_t getLevelStatus(AppModel::Mode mode, Tier tier, int level) const;
    // Every level of the mode done; false while the mode table gives the mode no levels.
    bool isModeComplete(AppModel::Mode mode) const;
    std::map<AppModel::Mode, float> topScores;
    std::map<std::tuple<AppModel::Mode, Tier, int>, int32_t> levelStatus;

private:
    ProgressModel() { loadCommonData(); }
    void loadCommonData();
    void saveCommonData();
};
