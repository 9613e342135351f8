#pragma once
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "playerdata/RewardDef.h"

// One dated holiday calendar: from its start, each day pays its entry of the schedule through the
// daily challenge; a teaser period comes before it and one grace day after the last reward day.
// Days begin at 00:00 UTC of the challenge reference time.
class AdventEvent {
public:
    using DateTime = std::chrono::system_clock::time_point;

    AdventEvent(std::string id, std::chrono::sys_days start, std::vector<RewardDef> schedule,
                int teaserAdvance, int sandboxAdvance);

    std::string adventId;
    std::chrono::sys_days startDate;
    std::vector<RewardDef> rewardSchedule;
    // Stars paid in place of an item of the schedule that the player owns by the time it is asked for.
    std::map<std::string, int32_t> itemReplacements;
    int teaserAdvanceDays = 0;
    int sandboxAdvanceDays = 0;
    int graceDays = 1;

    // The start, earlier outside production builds.
    std::chrono::sys_days actualStart() const;
    // Exclusive.
    std::chrono::sys_days actualEnd() const;
    std::chrono::sys_days teaserStart() const;

    int getRewardCount() const { return static_cast<int>(rewardSchedule.size()); }
    // "advent.{id}.{day}": the checkpoint of a completed day.
    std::string adventKey(int adventDay) const;
    bool isTeaser(DateTime t) const;
    bool isCurrent(DateTime t) const;
    // -1 outside the event; the grace day is the day after the last reward.
    int getAdventDay(DateTime t) const;
    RewardDef getReward(int adventDay) const;
};
