#pragma once
#include <string>

// How the level last played in this process ended, for the line a headless run ends on and its exit
// code: scripts and play-testers read the outcome here instead of guessing from log side effects.
class RunResult {
public:
    enum class Outcome {
        None,      // no level was started
        Quit,      // still in play when the run stopped
        Completed, // the level's goal was reached
        Failed,    // the last ball was lost and the run ended without a continue
    };

    // Starts following the play events; a second call changes nothing.
    static void watch();
    static Outcome outcome() { return sOutcome; }
    // "result: completed mode=ClassicChallenge tier=Easy level=61 score=12"; empty when no level was
    // started.
    static std::string line();
    static void reset();

private:
    static void onGameStart();
    static void onLevelComplete();
    static void onGameEnd();
    static void onGameContinued();
    static void captureScore();

    static inline Outcome sOutcome = Outcome::None;
    static inline bool sCompleted = false;
    static inline int sScore = 0;
};
