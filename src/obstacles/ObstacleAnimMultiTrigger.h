#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "obstacles/ObstacleAnimBase.h"

// One entry of a multi-trigger's table: what fires when the eased cycle value passes `offset`.
struct TriggerTableEntry {
    engine::Ref<ObstacleAnimBase> obstacle;
    engine::Ref<engine::Animator> animator;
    std::string idleState;
    std::string triggerState;
    float offset = 0.0f;

    template <class F> static void fields(F& f) {
        f("obstacle", &TriggerTableEntry::obstacle);
        f("animator", &TriggerTableEntry::animator);
        f("idleState", &TriggerTableEntry::idleState);
        f("triggerState", &TriggerTableEntry::triggerState);
        f("offset", &TriggerTableEntry::offset);
    }
};

// An animation whose cycle position fires a table of triggers, each at its own point of the cycle,
// once per pass.
class ObstacleAnimMultiTrigger : public ObstacleAnimBase {
public:
    enum class TriggerLatch : int32_t { Ready = 0, Fired = 1 };

    std::vector<TriggerTableEntry> triggers;
    std::vector<TriggerLatch> triggerLatch;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("triggers", &ObstacleAnimMultiTrigger::triggers);
    }

    const char* typeName() const override { return "trigger"; }
    void init() override;
    void reset() override;
    void performManualUpdate() override;
    void pauseAnimators() override;
    void unpauseAnimators() override;
    void collectResetTargets(std::vector<engine::Ref<ObstacleAnimBase>*>& out) override;
    void fireTrigger(TriggerTableEntry& entry);
};
