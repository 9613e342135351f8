#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "framework/AppModel.h"

// The lifetime statistics, saved under these names.
enum class AchieveStatsKey : int32_t {
    GamePlayed = 0,
    TotalPoints = 1,
    TotalPointsEndless = 2,
    TotalPointsChallenge = 3,
    HighScore = 4,
    TimePlayed = 5,
    TimeMin = 6,
    ConsecGameDays = 7,
    LastGameDay = 8,
    StarsEarned = 9,
    StarsSpent = 10,
    UnlockLevelByAd = 11,
    EarnStarsByAd = 12,
    ContinueByAd = 13,
    ContinueAny = 14,
    SkipByAd = 15,
    CompleteDailyChallenge = 16,
    CompleteConsecutiveDailyChallenge = 17,
    LastChallengeDay = 18,
    WinNonStarPrize = 19,
    SpinPrizeWheel = 20,
    ExtraSpinPrizeWheel = 21,
    BoughtBall = 22,
    BoughtScheme = 23,
    BoughtTrail = 24,
    BoughtBackground = 25,
    BoughtOther = 26,
    LevelCompleted = 27,
    Die = 28,
    WinBallPrize = 29,
    Tap = 30,
    GoodTimeChecks = 31,
    BadTimeChecks = 32,
};

// The key's name, as the statistics are stored; the number for a value without a name.
std::string AchieveStatsKeyName(AchieveStatsKey key);

// The single store of the player's lifetime statistics: counters by key name and flags by label,
// loaded from the data folder on first use and written when the game saves.
class AchieveStats {
public:
    static constexpr std::string_view countersFile = "stats2.dat";
    static constexpr std::string_view flagsFile = "statsb2.dat";

    static AchieveStats& Instance();

    void increment(AchieveStatsKey key, int amount);
    void increment(AchieveStatsKey key, float amount);
    float getStat(AchieveStatsKey key) const;
    void setDirect(const std::string& label, bool state);
    bool getFlag(const std::string& label) const;
    // The "modeCompleteX:" flag of the mode, or the older "modeComplete:" one.
    bool getModeComplete(AppModel::Mode mode) const;
    void setModeComplete(AppModel::Mode mode);
    // Marks the statistics for a local and a cloud save.
    void requestSave();
    // Writes both files when forced or when changes are pending; false when it wrote nothing.
    bool save(bool forced);

    std::map<std::string, float> rawData;
    std::map<std::string, bool> boolData;
    bool localSaveNeeded = false;
    bool cloudSaveNeeded = false;

    // Reads the saved counters and flags, keeping keys already held.
    void load();

private:
    AchieveStats();
    void update() { requestSave(); }
};
