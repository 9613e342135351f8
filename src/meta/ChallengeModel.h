#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "meta/ChallengeLevel.h"
#include "meta/ChallengeSlot.h"

// The player's challenges of the day: five slots (daily level, streak, endless score, dated event,
// daily double) whose levels are picked from the date alone, so every device shows the same
// challenges on the same day. Days begin at 00:00 UTC of the reference time.
class ChallengeModel {
public:
    using Mode = AppModel::Mode;
    using DateTime = std::chrono::system_clock::time_point;

    static constexpr const char* whiteListDocument = "data/challenges.json";

    ChallengeModel();
    // The slots' rewards are bound to this instance.
    ChallengeModel(const ChallengeModel&) = delete;
    ChallengeModel& operator=(const ChallengeModel&) = delete;
    // Created on first use in each run of the engine, then initialised.
    static ChallengeModel& Instance();
    static void touch() { Instance(); }

    // The device's UTC time plus the test day shift: the clock of every challenge and advent decision.
    static DateTime getReferenceTime();

    std::vector<ChallengeWhiteListEntry> dailyChallengeWhiteList;
    std::vector<ChallengeWhiteListEntry> doubleChallengeWhiteList;
    std::vector<Mode> endlessChallengeWhiteList;
    ChallengeLevel currentDailyChallenge;
    ChallengeLevel currentDoubleChallenge;
    Mode currentEndlessChallenge = Mode::ClassicEndless;

    int streakProgressTotal = 5;
    int endlessProgressTotal = 20;
    int repeatDateModulus = 14;
    int endlessRepeatDateModulus = 6;
    float TESTshiftDay = 0.0f;

    ChallengeSlot dailySlot;
    ChallengeSlot streakSlot;
    ChallengeSlot endlessSlot;
    ChallengeSlot eventSlot;
    ChallengeSlot doubleSlot;

    void init();
    // The day-change check: true when it rolled the slots over to a new day.
    bool markSlotsActive();
    void pickChallenges();

    // The seed of a day's picks: the string hash of the SHA-256 digest of "dd-MM-yy" (Gregorian).
    static int32_t getDateSeed(DateTime date);
    ChallengeLevel pickLevelChallenge(DateTime date,
                                      const std::vector<ChallengeWhiteListEntry>& whitelist) const;
    Mode pickModeChallenge(DateTime date, const std::vector<Mode>& list) const;

    const ChallengeLevel& getCurrentDailyChallenge() const { return currentDailyChallenge; }
    const ChallengeLevel& getCurrentDoubleChallenge() const { return currentDoubleChallenge; }
    Mode getCurrentEndlessChallenge() const { return currentEndlessChallenge; }
    static ChallengeLevel getEventChallenge();

    bool challengesAvailable() const;
    // The event window is open on the device's local date.
    bool eventChallengeLive() const;
    bool isDailyChallengeActive() const { return isChallengeActive(dailySlot); }
    bool isEndlessChallengeActive() const { return isChallengeActive(endlessSlot); }
    bool isDoubleChallengeActive() const { return isChallengeActive(doubleSlot); }
    bool isEventChallengeActive() const { return eventChallengeLive() && isChallengeActive(eventSlot); }
    bool isChallengeActive(const ChallengeSlot& slot) const;
    bool isDoubleChallengeUnlocked() const { return !doubleSlot.isLocked(); }
    // The event slot does not count.
    bool isAnyChallengeActive() const;
    bool isChallengeMode(Mode mode) const;
    static bool isChallengeLevelActive(const ChallengeLevel& level);
    bool isDailyLevelActive() const { return isChallengeLevelActive(currentDailyChallenge); }
    bool isDoubleLevelActive() const { return isChallengeLevelActive(currentDoubleChallenge); }
    bool isEventLevelActive() const { return isChallengeLevelActive(getEventChallenge()); }
    bool isActiveChallengeLevel(Mode mode, ChallengeLevel::LevelDifficulty tier, int level) const;
    static bool isChallengeLevel(const ChallengeLevel& challengeLevel, Mode mode,
                                 ChallengeLevel::LevelDifficulty tier, int level);
    static void activateChallenge(const ChallengeLevel& challengeLevel);
    static void activateChallenge(Mode mode);
    static engine::Color badgeColor(engine::Color modeColor);

    RewardDef getCurrentDailyChallengeReward() const;
    RewardDef getCurrentDoubleChallengeReward() const;
    RewardDef getCurrentStreakChallengeReward() const;
    RewardDef getCurrentEndlessChallengeReward() const;
    RewardDef getCurrentEventChallengeReward() const;

    // Counts a completed challenge in the lifetime statistics, with the run of consecutive local days.
    void recordCompletedChallenge();

    void advanceDay() { TESTshiftDay += 1.0f; }
    void resetDay() { TESTshiftDay = 0.0f; }

private:
    void loadWhiteLists();
};
