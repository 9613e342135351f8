#pragma once
#include <cstdint>

// The app's play record: endless and challenge streaks and totals, and the time played, which also
// move the endless and streak challenges on when the device clock is trusted.
class AppSession {
public:
    static AppSession& Instance();

    int32_t endlessRuns = 0;
    float endlessBest = 0.0f;
    int32_t challengeWins = 0;
    int32_t challengeStreak = 0;
    float timePlayed = 0.0f;

    void recordEndless(float score, float best);
    void recordChallenge(bool didWin, bool hardLevel);
    void recordTimePlayed(float seconds);
};
