/*
 * Works through a queue of modes by polling: afterFrame() first collects the pass under way, then
 * starts the next one if the tester is free. A pass has ended when the tester's count of finished
 * passes differs from the one noted just before enterMode(). mNext already points past the mode in
 * play, so progress() has to read it together with mWaiting.
 */
#include "tools/debug/AutoTestSession.h"

#include "engine/core/GameObject.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "tools/debug/AutoTestController.h"

bool AutoTestSession::parseModes(const std::string& text, std::vector<AppModel::Mode>& modes,
                                 std::string& error) {
    modes.clear();
    if (text == "all") {
        for (const auto& [mode, rules] : GameModeModel::Settings().modes)
            if (!rules.endless)
                modes.push_back(mode);
        return true;
    }
    // The name may parse and still give None, which stands for no mode, so both are checked.
    AppModel::Mode mode = AppModel::Mode::None;
    if (!enumFromName(text, mode) || mode == AppModel::Mode::None) {
        error = "no mode \"" + text + "\"";
        return false;
    }
    if (GameModeModel::isEndless(mode)) {
        error = text + " is an endless mode, which has no levels to test";
        return false;
    }
    modes.push_back(mode);
    return true;
}

AutoTestSession::AutoTestSession(std::vector<AppModel::Mode> modes, bool headless, std::FILE* out,
                                 int levelsPerTier)
    : mModes(std::move(modes)), mHeadless(headless), mOut(out), mLevelsPerTier(levelsPerTier) {
    // enterMode() starts a pass only while this switch is on, so it is set before the first frame.
    SettingsModel::Instance().autoTest = true;
}

void AutoTestSession::afterFrame() {
    AutoTestController* tester = AutoTestController::Instance();
    if (!tester) {
        // The first scene carries the tester; a run started elsewhere makes its own.
        engine::GameObject* holder = engine::GameObject::create("Auto Test");
        tester = holder->addComponent<AutoTestController>();
    }
    tester->returnHomeAfterReport = !mHeadless;
    tester->levelsPerTier = mLevelsPerTier;
    if (mWaiting) {
        // An unchanged count means the pass is still playing, and nothing may be printed or
        // started yet.
        if (tester->passesFinished() == mPassesSeen)
            return;
        mPassesSeen = tester->passesFinished();
        const bool problems = tester->testResults && !tester->testResults->empty();
        mFailed = mFailed || problems;
        if (mOut)
            std::fprintf(mOut, "%s: %s\n", AppModel::ModeEnumName(tester->currentMode).c_str(),
                         tester->reportText().c_str());
        if (mOut && tester->testResults)
            for (const TestEventEntry& entry : *tester->testResults)
                std::fprintf(mOut, "\t%s: %s\n", entry.groupKey().c_str(), entry.message.c_str());
        // The report has to go here, because the test below starts no pass while testIndicator is
        // set.
        if (mHeadless)
            tester->hideTestIndicator();
        mWaiting = false;
    }
    // In a window the next pass waits until the report is closed.
    if (mNext >= mModes.size() || tester->passRunning() || tester->testIndicator)
        return;
    // Noted before the pass starts, so that a later difference can only come from this pass.
    mPassesSeen = tester->passesFinished();
    tester->enterMode(mModes[mNext++]);
    mWaiting = tester->passRunning();
}

std::string AutoTestSession::progress() const {
    // The mode in play is not reported yet. With three modes and the second running, mNext is 2
    // and mWaiting is set, which gives "1 of 3 passes reported".
    const size_t reported = mWaiting ? mNext - 1 : mNext;
    std::string text = std::to_string(reported) + " of " + std::to_string(mModes.size()) + " passes reported";
    const AutoTestController* tester = AutoTestController::Instance();
    if (mWaiting && tester)
        text += "; cut short in " + AppModel::ModeEnumName(tester->currentMode) + " " +
                TestEventEntry::groupKey(tester->currentDifficulty, tester->currentLevel);
    return text;
}
