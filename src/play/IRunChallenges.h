#pragma once
#include <vector>

class ChallengeSlot;

// What the end of a run does to the challenges, which the meta floor keeps; its challenges set
// `current` as the game loads. Play passes the slots on to the summary without reading them.
class IRunChallenges {
public:
    static inline IRunChallenges* current = nullptr;

    virtual ~IRunChallenges() = default;
    // The level challenges (daily, event, double) a won level completes, each marked done.
    virtual std::vector<ChallengeSlot*> completeWonLevel() = 0;
    // The challenge every run counts towards: the endless score or the level streak.
    virtual ChallengeSlot* runSlot(bool endless) = 0;
    virtual bool hasCompleted(const ChallengeSlot* slot) const = 0;
    virtual void recordCompletedChallenge() = 0;
    virtual bool streakChallengeActive() = 0;
};
