#pragma once
#include <cstdint>
#include <functional>

#include "meta/ChallengeSlot.h"

// The challenges of the day and whether the level being played is one of them.
class ChallengeModel {
public:
    static ChallengeModel& Instance();

    ChallengeSlot dailySlot, streakSlot, endlessSlot, eventSlot, doubleSlot;
    // The event challenge's live window is open.
    bool eventLive = false;
    bool doubleUnlocked = false;

    // Clock trusted and the slot not completed today (the event also needs its live window).
    bool isChallengeActive(const ChallengeSlot& slot) const;
    bool isDailyChallengeActive() const { return isChallengeActive(dailySlot); }
    bool isEventChallengeActive() const { return eventLive && isChallengeActive(eventSlot); }
    bool isDoubleChallengeActive() const { return isChallengeActive(doubleSlot); }
    bool isDoubleChallengeUnlocked() const { return doubleUnlocked; }
    // The active mode, tier and level are the challenge's.
    bool isDailyLevelActive() const { return isActiveLevel(dailySlot); }
    bool isEventLevelActive() const { return isActiveLevel(eventSlot); }
    bool isDoubleLevelActive() const { return isActiveLevel(doubleSlot); }
    // One completed challenge in the statistics.
    void recordCompletedChallenge();

    // The current challenge day, yyyymmdd in local time; tests replace the clock.
    static int32_t today();
    static inline std::function<int32_t()> dateSource;

private:
    static bool isActiveLevel(const ChallengeSlot& slot);
};
