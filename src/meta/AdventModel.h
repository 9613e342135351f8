#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "meta/AdventEvent.h"

class AdventController;

// The holiday calendars: the events of the designer's schedule document, the one that is current
// (else the one in its teaser period) and which of its days the player completed, kept as dated
// checkpoints of the settings.
class AdventModel {
public:
    static constexpr const char* scheduleDocument = "data/advent-events.json";

    // Created on first use in each run of the engine, then initialised.
    static AdventModel& Instance();
    // Whether this run has made the model yet.
    static bool exists();

    // In registration order.
    std::vector<AdventEvent> adventEvents;
    std::vector<std::pair<std::string, engine::Ref<AdventController>>> adventControllers;
    std::optional<AdventEvent> currentAdvent;

    void init();
    // An item reward, or the stars when the inventory owns the item already.
    static RewardDef CheckForOwnedItem(const std::string& itemId, int currencyReplace);
    void registerEvent(const AdventEvent& ae);
    void unregisterEvent(const AdventEvent& ae);
    void registerController(AdventController* ac);
    void unregisterController(AdventController* ac);

    void updateAdvent();
    std::optional<AdventEvent> getCurrentAdvent() const;
    int getAdventDay() const;
    RewardDef getAdventReward(int adventDay) const;
    RewardDef getReward(int adventDay) const;
    int getRewardCount() const;
    void setAdventCompleted(int adventDay, bool completed);
    bool isAdventCompleted(int adventDay) const;
    void resetAdvent();
    // Hides the layouts of the other events' controllers and readies this event's one; none when
    // the scene has no controller for it.
    AdventController* findControllerForAdvent(const AdventEvent& advent);

private:
    void loadEvents();
};
