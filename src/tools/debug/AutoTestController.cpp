/*
 * Plays the levels of one game mode in turn, each for a fixed stretch of real time, and reports by
 * level the errors met on the way. The mode selection hook leads to enterMode, which starts
 * executeAutoTest; that routine starts each level, shows an indicator and lets judgePlayed compare
 * what was played with what was asked for. Logged errors arrive through handleLog and judged ones
 * through levelProblem, and both end in recordEvent, which appends to testResults. handleLog files
 * an error under the current mode, tier and level unless its message names a level, so these must
 * be set before a level starts.
 */
#include "tools/debug/AutoTestController.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIActions.h"
#include "levels/LevelPlayRecord.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectController.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(AutoTestController);
ENGINE_REGISTER_COMPONENT(AutoTestReportView);
ENGINE_REGISTER_UI_ACTION(AutoTestReportView, closeReport);

namespace {

// Returned by reference so that awake and onDestroy can assign it; the local static is built at
// the first call.
engine::Ref<AutoTestController>& instanceRef() {
    static engine::Ref<AutoTestController> instance;
    return instance;
}

// handleLog lets through only errors and exceptions, and levelProblem records errors, so two names
// are enough here.
const char* levelName(engine::LogLevel level) {
    return level == engine::LogLevel::Exception ? "Exception" : "Error";
}

} // namespace

// The level is a zero-based index and the key shows it one higher: index 4 ends in "-5". Entries
// with equal keys fall into one group of the report.
std::string TestEventEntry::groupKey(GameModeModelTypes::LevelDifficulty tier, int level) {
    return GameModeModelTypes::difficultyName(tier) + "-" + std::to_string(level + 1);
}

AutoTestController* AutoTestController::Instance() {
    return instanceRef().get();
}

void AutoTestController::awake() {
    // A second controller leaves before it adds a listener or sets the hook; otherwise each error
    // would be recorded by both.
    if (AutoTestController* other = Instance(); other && other != this) {
        engine::destroy(this);
        return;
    }
    // The pass loads scene after scene while its routine runs on this object, so the object has to
    // outlive them.
    engine::dontDestroyOnLoad(gameObject());
    mLogToken = engine::Log::addListener([this](const engine::LogEntry& entry) { handleLog(entry); });
    instanceRef() = this;
    // Captures nothing and looks the controller up at each call, so a pick made without one does
    // nothing.
    GameModeSelectController::onModePicked = [](Mode mode) {
        if (AutoTestController* tester = Instance())
            tester->enterMode(mode);
    };
}

void AutoTestController::onDestroy() {
    // The listener captures this, so it must be removed before the object is gone.
    if (mLogToken >= 0)
        engine::Log::removeListener(mLogToken);
    mLogToken = -1;
    // A duplicate destroyed in awake also comes through here and must leave the first controller's
    // registration and hook in place.
    if (Instance() == this) {
        instanceRef() = nullptr;
        GameModeSelectController::onModePicked = nullptr;
    }
}

void AutoTestController::enterMode(Mode modeId) {
    if (!SettingsModel::Instance().autoTest)
        return;
    // One pass at a time: a second would empty testResults and change currentMode under the first.
    if (mRunning) {
        engine::Log::warning("Auto Test is still testing " + AppModel::ModeEnumName(currentMode) + "; " +
                             AppModel::ModeEnumName(modeId) + " is not tested");
        return;
    }
    engine::Log::info("Auto Test " + AppModel::ModeName(modeId) + " Mode");
    // Set before the routine starts, because the routine begins with a wait during which another
    // pick must already be refused. produceDeviceReport clears it.
    mRunning = true;
    startRoutine(executeAutoTest(modeId));
}

void AutoTestController::testLevel(LevelDifficulty diff, int level) {
    engine::Log::info("Auto Test " + GameModeModelTypes::difficultyName(diff) + " " +
                      std::to_string(level + 1));
    // Stored before the start, so that an error logged while the level starts is filed under it.
    currentDifficulty = diff;
    currentLevel = level;
    GameModeLevelSelectController::startLevel(currentMode, diff, level);
}

// The level a message names by its file ("levels/classic/easy/level-004.json" is Easy index 4): a
// tier's folder, then "level-", one to six digits and ".json".
bool AutoTestController::levelNamedIn(const std::string& message, LevelDifficulty& tier, int& level) {
    for (LevelDifficulty t : GameModeModel::ChallengeDifficulties) {
        std::string folder = GameModeModelTypes::difficultyName(t);
        std::transform(folder.begin(), folder.end(), folder.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        const std::string lead = "/" + folder + "/level-";
        // After a match that fails the checks below, the search goes on one character further, so
        // a proper file name later in the message is still found.
        for (size_t at = message.find(lead); at != std::string::npos; at = message.find(lead, at + 1)) {
            size_t digits = at + lead.size(), end = digits;
            while (end < message.size() && end - digits < 7 &&
                   std::isdigit(static_cast<unsigned char>(message[end])))
                ++end;
            // The scan stops at seven digits, which is enough to tell a run that is too long:
            // "level-0000004.json" is refused. Six digits at most also keep std::stoi within int.
            if (end == digits || end - digits > 6 || message.compare(end, 5, ".json") != 0)
                continue;
            tier = t;
            level = std::stoi(message.substr(digits, end - digits));
            return true;
        }
    }
    return false;
}

void AutoTestController::handleLog(const engine::LogEntry& entry) {
    if (entry.level != engine::LogLevel::Error && entry.level != engine::LogLevel::Exception)
        return;
    // A mode's level files are all read when its first level loads: an error naming one belongs to
    // that level, not to the one that happened to be loading.
    LevelDifficulty tier = currentDifficulty;
    int level = currentLevel;
    // The result can be ignored: without a match tier and level keep the current values given
    // above.
    levelNamedIn(entry.message, tier, level);
    recordEvent(entry.level, entry.message, entry.stackTrace, currentMode, tier, level);
}

void AutoTestController::levelProblem(LevelDifficulty tier, int level, const std::string& text) {
    // Recorded here rather than logged as an error, since it names the file of another level.
    const std::string message = "Auto Test " + TestEventEntry::groupKey(tier, level) + ": " + text;
    // handleLog drops warnings, so the problem is recorded once, by the call below.
    engine::Log::warning(message);
    recordEvent(engine::LogLevel::Error, message, "", currentMode, tier, level);
}

void AutoTestController::recordEvent(engine::LogLevel logType, const std::string& logMessage,
                                     const std::string& logStack, Mode mode, LevelDifficulty difficulty,
                                     int level) {
    // There is no list until the first pass is past its opening wait; errors before that are
    // dropped.
    if (!testResults)
        return;
    testResults->push_back({logType, logMessage, logStack, mode, difficulty, level});
}

// The indicator and the report share testIndicator, so only one stands at a time and a call while
// it is set does nothing. Without either canvas the template is created with no parent.
void AutoTestController::showTemplate(const char* name) {
    if (testIndicator)
        return;
    engine::Transform* parent = nullptr;
    if (engine::GameObject* canvas = engine::GameObject::find("Smart Canvas"))
        parent = canvas->transform();
    else if (engine::GameObject* plain = engine::GameObject::find("Canvas"))
        parent = plain->transform();
    testIndicator = engine::Templates::instantiate(name, parent);
}

void AutoTestController::showTestIndicator() {
    showTemplate("autotest-indicator");
}

void AutoTestController::showTestReport() {
    showTemplate("autotest-report");
}

void AutoTestController::hideTestIndicator() {
    if (testIndicator)
        engine::destroy(testIndicator.get());
    testIndicator = nullptr;
}

// Counts entries by level and, within it, by severity: two errors and one exception on the same
// level give its key once, then "2 Error(s)" and "1 Exception(s)".
std::string AutoTestController::reportText() const {
    // Groups and the log levels within each stand in the order of their first entry.
    std::vector<std::pair<std::string, std::vector<std::pair<engine::LogLevel, int>>>> groups;
    if (testResults)
        for (const TestEventEntry& entry : *testResults) {
            const std::string key = entry.groupKey();
            auto group =
                std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == key; });
            // Inserting may move the vector's storage, so the iterator is taken anew from insert.
            if (group == groups.end())
                group = groups.insert(groups.end(), {key, {}});
            auto& counts = group->second;
            auto count = std::find_if(counts.begin(), counts.end(),
                                      [&](const auto& c) { return c.first == entry.severity; });
            if (count == counts.end())
                counts.emplace_back(entry.severity, 1);
            else
                ++count->second;
        }
    if (groups.empty())
        return "No problems were encountered in this mode.";
    std::string text = "The following " + AppModel::ModeName(currentMode) + " levels had problems:\n";
    for (const auto& [key, counts] : groups) {
        text += "\t" + key + "\n";
        for (const auto& [level, count] : counts)
            text += "\t\t" + std::to_string(count) + " " + levelName(level) + "(s)\n";
    }
    return text;
}

void AutoTestController::produceDeviceReport() {
    // The indicator must go first, as showTemplate would otherwise return without creating the
    // report.
    hideTestIndicator();
    const std::string text = reportText();
    showTestReport();
    if (testIndicator)
        if (engine::Text* label = testIndicator->getComponentInChildren<engine::Text>(true)) {
            // The interface font has no tab: each indents by four spaces on screen.
            std::string shown;
            for (char c : text)
                shown += c == '\t' ? std::string(4, ' ') : std::string(1, c);
            label->text = shown;
        }
    // Cleared even when the report has no label to fill, or enterMode would refuse every later
    // mode.
    mRunning = false;
    ++mPassesFinished;
    if (returnHomeAfterReport)
        startRoutine(returnToMainWhenDone());
}

engine::Routine AutoTestController::executeAutoTest(Mode modeId) {
    co_await engine::waitRealtime(0.5);
    // Drops the entries of an earlier pass and opens recording. It has to come before the rules
    // are looked up, so that a missing mode entry reaches the report; all counts are then 0 and no
    // level is started.
    testResults.emplace();
    currentMode = modeId;
    const GameModeSettings::ModeRules* rules = GameModeModel::Settings().getRules(modeId);
    if (!rules)
        engine::Log::error("Auto Test: the mode table has no levels for " + AppModel::ModeEnumName(modeId));
    const std::pair<LevelDifficulty, int> tiers[] = {
        {LevelDifficulty::Easy, rules ? rules->easyLevels : 0},
        {LevelDifficulty::Medium, rules ? rules->mediumLevels : 0},
        {LevelDifficulty::Hard, rules ? rules->hardLevels : 0},
        {LevelDifficulty::Secret, rules ? rules->secretLevels : 0},
        {LevelDifficulty::Bonus, rules ? rules->bonusLevels : 0},
    };
    for (const auto& [tier, listed] : tiers) {
        // A limit of zero or less means no limit. With a limit of 3, a tier of 20 levels plays 3
        // and a tier of 2 plays both.
        const int count = levelsPerTier > 0 ? std::min(listed, levelsPerTier) : listed;
        for (int i = 0; i < count; ++i) {
            // A level that throws while it is started is reported and the pass goes on: the waits
            // below are real time, so no level can hold the pass up.
            const int setupsBefore = LevelPlayRecord::last().sceneSetups;
            try {
                testLevel(tier, i);
            } catch (const std::exception& e) {
                // Logged as an exception, this comes back through handleLog and so enters the
                // results.
                engine::Log::exception("Auto Test could not start " + TestEventEntry::groupKey(tier, i) +
                                       ": " + e.what());
            }
            // The first wait lets the level's scene load, since the indicator looks for a canvas
            // by name; the second lets the level run on before it is judged.
            co_await engine::waitRealtime(PRE_INDICATOR_TIME);
            showTestIndicator();
            co_await engine::waitRealtime(POST_INDICATOR_TIME);
            judgePlayed(tier, i, setupsBefore);
        }
    }
    produceDeviceReport();
}

void AutoTestController::judgePlayed(LevelDifficulty tier, int level, int setupsBefore) {
    // The game falls back quietly to keep a player playing; a test of this level must not pass on
    // another level, another mode's controller or a file it could not read.
    const engine::Scene* scene = engine::SceneManager::activeScene();
    const LevelPlayRecord& played = LevelPlayRecord::last();
    // The setup count tells a fresh record from an old one: if it was 7 before the start and is
    // still 7, the record describes an earlier level, and the checks below would judge the wrong
    // one.
    if (!scene || scene->name() != AppModel::GameSceneForMode(currentMode) ||
        played.sceneSetups == setupsBefore) {
        levelProblem(tier, level, "could not finish: its scene never started");
        return;
    }
    if (played.mode != currentMode)
        levelProblem(tier, level,
                     "the game scene set up " + AppModel::ModeEnumName(played.mode) + " instead");
    if (!played.controllerFits)
        levelProblem(tier, level,
                     "no mode controller plays " + AppModel::ModeEnumName(currentMode) + "; " +
                         (played.controller.empty() ? std::string("none") : played.controller) +
                         " was used instead");
    // At most one of these three is reported, while the mode and controller checks above may each
    // add their own.
    if (played.file.empty())
        levelProblem(tier, level, "no level file was loaded");
    else if (played.playedTier != tier || played.playedLevel != level)
        levelProblem(tier, level,
                     played.file + " (" + TestEventEntry::groupKey(played.playedTier, played.playedLevel) +
                         ") was played instead, the level's own file missing");
    else if (!played.fileRead)
        levelProblem(tier, level, "the level file " + played.file + " could not be read");
}

engine::Routine AutoTestController::returnToMainWhenDone() {
    // closeReport destroys the report's object, which empties testIndicator and ends this wait.
    co_await engine::until([this] { return !testIndicator; });
    TransitionView::LoadScene(AppModel::HomeScene(), true);
}

void AutoTestReportView::closeReport() {
    engine::destroy(gameObject());
}
