/*
 * Works out a calendar's periods from its start date, its schedule length and its day counts, and
 * looks up what each day pays. The teaser start and the end both derive from actualStart, so the
 * shift used outside production moves the whole calendar together. Each period includes its first
 * instant and excludes its last, so teaser and event never overlap.
 */
#include "meta/AdventEvent.h"

#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "playerdata/Inventory.h"

using namespace std::chrono;

AdventEvent::AdventEvent(std::string id, sys_days start, std::vector<RewardDef> schedule, int teaserAdvance,
                         int sandboxAdvance)
    : adventId(std::move(id)), startDate(start), rewardSchedule(std::move(schedule)),
      teaserAdvanceDays(teaserAdvance), sandboxAdvanceDays(sandboxAdvance) {}

sys_days AdventEvent::actualStart() const {
    return AppModel::isProduction() ? startDate : startDate - days{sandboxAdvanceDays};
}

// With 12 rewards, one grace day and a start on 1 December, the end is 14 December at 00:00; 13
// December is the grace day.
sys_days AdventEvent::actualEnd() const {
    return actualStart() + days{graceDays + getRewardCount()};
}

sys_days AdventEvent::teaserStart() const {
    return actualStart() - days{teaserAdvanceDays};
}

std::string AdventEvent::adventKey(int adventDay) const {
    return "advent." + adventId + "." + std::to_string(adventDay);
}

bool AdventEvent::isTeaser(DateTime t) const {
    return teaserStart() <= t && t < actualStart();
}

bool AdventEvent::isCurrent(DateTime t) const {
    return actualStart() <= t && t < actualEnd();
}

int AdventEvent::getAdventDay(DateTime t) const {
    if (!isCurrent(t))
        return -1;
    // isCurrent has ruled out times before the start, so the truncating cast counts whole days: 30
    // hours in is day 1.
    return static_cast<int>(duration_cast<days>(t - actualStart()).count());
}

RewardDef AdventEvent::getReward(int adventDay) const {
    // The grace day's index equals the reward count, so asking for its reward ends here too.
    if (adventDay < 0 || adventDay >= getRewardCount()) {
        engine::Log::warning("wait what? adventDay " + std::to_string(adventDay) + " out of range");
        return RewardDef(Inventory::Currency::Stars, 50);
    }
    const RewardDef& reward = rewardSchedule[static_cast<size_t>(adventDay)];
    // The schedule's owned-item test is made once at start-up; an item won since (the prize wheel, an
    // earlier day of another calendar) pays its stars instead of a second copy of the item.
    if (reward.rewardKind == RewardDef::RewardKind::Item &&
        Inventory::Instance().checkItemOwned(reward.rewardId))
        if (auto it = itemReplacements.find(reward.rewardId); it != itemReplacements.end())
            return RewardDef(Inventory::Currency::Stars, it->second);
    return reward;
}
