#pragma once
#include <chrono>
#include <functional>
#include <string>

#include "playerdata/RewardDef.h"
#include "services/Analytics.h"

using RewardFunction = std::function<RewardDef()>;

// One challenge of the day. Its state lives as dated texts in the progress model's common data,
// under five keys built from the slot id, so it is saved and carried by the cloud saves with the
// progress. A stored time counts only on the challenge day (the UTC date of the reference time).
class ChallengeSlot {
public:
    using DateTime = std::chrono::system_clock::time_point;

    ChallengeSlot(std::string desc, std::string id, RewardFunction rewardFn, int total, bool advent,
                  bool lockable);

    std::string name;
    std::string description;
    std::string completionKey;
    std::string rewardedKey;
    std::string unlockedKey;
    bool countsForAdvent = false;
    std::string activeKey;
    std::string countKey;
    int progressTotal = 1;
    RewardFunction getReward;
    // Stands for "no challenge day".
    DateTime defaultTimestamp;
    bool unlockWithAd = false;

    bool hasCompleted() const;
    bool isRewardNeeded() const;
    bool isLocked() const;
    bool isActiveToday() const;
    // Today's count, capped at the total; a slot not yet active today starts its day at 0.
    int getProgressCount();
    bool hasReachedTotalProgress() { return getProgressCount() >= progressTotal; }
    // Raises the count to newProgress (never lowers it).
    void setProgress(int newProgress);
    // Adds to the count; the stored count may pass the total.
    void incrementProgress(int newProgress);
    void setCompleted(bool completed);
    void setRewarded(bool rewarded);
    void setLocked(bool locked);
    void resetProgress();
    void setActive();
    void rolloverDay();
    void updateDay();
    void reset();
    Analytics::Parameters generateAnalyticsParams() const;

private:
    DateTime readTime(const std::string& key) const;
    void writeTime(const std::string& key, DateTime time) const;
    bool onChallengeDay(const std::string& key) const;
};
