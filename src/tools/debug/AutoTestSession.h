#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "framework/AppModel.h"

// Drives the automatic tester from the command line: turns the automatic-test switch on, runs one pass
// per mode, one after another, prints each pass's report and remembers whether any held a problem.
class AutoTestSession {
public:
    // "all" names every level mode of the mode table; otherwise one mode's name (ClassicChallenge).
    static bool parseModes(const std::string& text, std::vector<AppModel::Mode>& modes, std::string& error);

    // headless: each report is printed and put away at once; in a window the player reads and closes it,
    // and the next pass starts back home.
    // levelsPerTier 0 plays every level of each tier; more plays only the first ones.
    AutoTestSession(std::vector<AppModel::Mode> modes, bool headless, std::FILE* out, int levelsPerTier = 0);

    // Called after every frame: starts the next pass when the tester is free.
    void afterFrame();
    // Headless runs end after the last report; a window goes on with the game once it is closed.
    bool done() const { return mHeadless && finished(); }
    // Whether any pass reported a problem.
    bool failed() const { return mFailed; }
    // Whether every pass reached its report; a run stopped before (its frames ran out, the window was
    // closed, a signal) has not shown that the levels play.
    bool finished() const { return mNext >= mModes.size() && !mWaiting; }
    // How far the passes came: "2 of 3 passes reported; cut short in Classic Medium-4".
    std::string progress() const;

private:
    std::vector<AppModel::Mode> mModes;
    bool mHeadless;
    std::FILE* mOut;
    int mLevelsPerTier;
    size_t mNext = 0;
    bool mWaiting = false;
    int mPassesSeen = 0;
    bool mFailed = false;
};
