#pragma once
#include <cstdint>

#include "framework/Event.h"
#include "playerdata/AchieveStats.h"

// What the achievement rules and the home screen read of the current run of the program.
class ISession {
public:
    virtual ~ISession() = default;
    virtual int getScore() const = 0;
    virtual float getTimePlayed() const = 0;
    virtual int getBestWinStreak() const = 0;
    virtual int getBestHardWinStreak() const = 0;
    virtual int getWinTotal() const = 0;
    virtual int getHighScore() const = 0;
};

// The record of the current run of the program: win, loss and play streaks, totals, the last
// endless score and the time played. Never saved; every run of the program starts from zero. The
// game controller records each finished run here, which also moves the streak and endless
// challenges on (while the device clock is trusted) and posts endless scores.
class AppSession : public ISession {
public:
    static AppSession& Instance();

    // Raised as a won run and an endless run's score are recorded; the challenges count them (they
    // listen for the whole process).
    static inline constinit Event<> OnWinRecorded;
    static inline constinit Event<int32_t> OnEndlessRecorded;

    int32_t winStreak = 0;
    int32_t hardWinStreak = 0;
    int32_t lossStreak = 0;
    int32_t playStreak = 0;
    int32_t endlessScore = 0;
    int32_t endlessHighScore = 0;
    float endlessRatio = 0.0f;
    int32_t winTotal = 0;
    int32_t lossTotal = 0;
    int32_t bestWinStreak = 0;
    int32_t bestHardWinStreak = 0;
    float timePlayed = 0.0f;
    IAchievementEvaluationDelegate* evalDelegate = nullptr;

    void init();
    void registerEvaluator(IAchievementEvaluationDelegate* evalDel);
    void log() const {}

    void recordWin(bool hard);
    void recordLoss();
    void recordChallenge(bool didWin, bool hardLevel);
    // The endless score is posted to the active mode's leaderboard unless the ball is invincible.
    void recordEndless(int score, float highScore);
    void recordTimePlayed(float time);
    void resetPlayStreak();

    int getScore() const override { return endlessScore; }
    int getHighScore() const override { return endlessHighScore; }
    float getTimePlayed() const override { return timePlayed; }
    int getWinTotal() const override { return winTotal; }
    int getBestWinStreak() const override { return bestWinStreak; }
    int getBestHardWinStreak() const override { return bestHardWinStreak; }
    float getEndlessRatio() const { return endlessRatio; }

private:
    void update();
};
