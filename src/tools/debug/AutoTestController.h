#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "framework/LevelDifficulty.h"

// One problem the game logged while the tester played a level.
struct TestEventEntry {
    engine::LogLevel severity = engine::LogLevel::Error;
    std::string message;
    std::string stackTrace;
    AppModel::Mode modeId = AppModel::Mode::None;
    GameModeModelTypes::LevelDifficulty difficulty = GameModeModelTypes::LevelDifficulty::Easy;
    int level = 0;

    // "Easy-3" for the third level of the easy tier.
    std::string groupKey() const { return groupKey(difficulty, level); }
    static std::string groupKey(GameModeModelTypes::LevelDifficulty tier, int level);
};

// The automatic play-tester: plays every level of a mode for a few seconds each, in the real game
// scene, records every error and exception logged meanwhile with the level that ran, and shows a
// report grouped by level. It lives on a persistent object of the first scene; picking a mode on the
// mode list starts a pass while the automatic-test switch is on.
class AutoTestController : public engine::Behaviour {
public:
    using Mode = AppModel::Mode;
    using LevelDifficulty = GameModeModelTypes::LevelDifficulty;

    static constexpr float PRE_INDICATOR_TIME = 0.5f;
    static constexpr float POST_INDICATOR_TIME = 4.5f;

    static AutoTestController* Instance();

    // Absent until the first pass starts.
    std::optional<std::vector<TestEventEntry>> testResults;
    Mode currentMode = Mode::None;
    LevelDifficulty currentDifficulty = LevelDifficulty::Easy;
    int currentLevel = 0;
    engine::Ref<engine::GameObject> testIndicator;

    void awake() override;
    void onDestroy() override;

    // Starts a pass over the mode while the automatic-test switch is on. A pass already running is
    // left to finish: the second request is refused, so two passes never share one list.
    void enterMode(Mode modeId);
    void testLevel(LevelDifficulty diff, int level);
    void recordEvent(engine::LogLevel logType, const std::string& logMessage, const std::string& logStack,
                     Mode mode, LevelDifficulty difficulty, int level);
    void showTestIndicator();
    void showTestReport();
    void hideTestIndicator();
    void produceDeviceReport();

    // The report's text for the results so far.
    std::string reportText() const;
    bool passRunning() const { return mRunning; }
    // Counts the passes that reached their report.
    int passesFinished() const { return mPassesFinished; }
    // Leaves the report up when a pass ends instead of waiting to go home (headless runs read the
    // report and quit).
    bool returnHomeAfterReport = true;
    // 0 plays every level of each tier the mode table lists; more plays only the first ones (a copy of
    // the assets whose tiers hold only a few generated levels).
    int levelsPerTier = 0;

private:
    void handleLog(const engine::LogEntry& entry);
    engine::Routine executeAutoTest(Mode modeId);
    engine::Routine returnToMainWhenDone();
    void showTemplate(const char* name);
    // Records, as problems of the level, every way the scene played differs from the level asked for.
    void judgePlayed(LevelDifficulty tier, int level, int setupsBefore);
    void levelProblem(LevelDifficulty tier, int level, const std::string& text);
    static bool levelNamedIn(const std::string& message, LevelDifficulty& tier, int& level);

    int mLogToken = -1;
    bool mRunning = false;
    int mPassesFinished = 0;
    // The level that was started and has not yet reached its indicator.
    bool mLevelStarting = false;
};

// The tester's on-screen report; closing it destroys it, and the tester then returns home.
class AutoTestReportView : public engine::Behaviour {
public:
    void closeReport();
};
