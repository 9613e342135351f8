#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"
#include "items/LiveSet.h"
#include "items/PhysicalObstacleSpawner.h"
#include "obstacles/AnimAutoBase.h"

namespace engine {
class Collider2D;
}

// A zone that fires when the ball jumps (at each tap), by default only while the ball is inside it.
// Firing restarts its linked self-running animations and activates its linked objects, at most once
// per engine frame.
class JumpTrigger : public engine::Behaviour {
public:
    // Jump triggers that have been enabled and not destroyed; inactive ones stay in the set.
    using ActiveJumpTriggerSet = LiveSet<JumpTrigger>;
    static std::vector<engine::Ref<JumpTrigger>>& ActiveJumpTriggers() {
        return ActiveJumpTriggerSet::items();
    }

    int32_t lastTriggerFrame = 0;
    std::vector<engine::Ref<PhysicalObstacleSpawner>> spawners;
    // Self-running animations restarted at each firing.
    std::vector<engine::Ref<AnimAutoBase>> animObjs;
    std::vector<engine::Ref<engine::GameObject>> activateObjects;
    bool inTriggerOnly = true;
    bool inTrigger = false;

    template <class F> static void fields(F& f) {
        f("spawners", &JumpTrigger::spawners);
        f("animObjs", &JumpTrigger::animObjs);
        f("activateObjects", &JumpTrigger::activateObjects);
        f("inTriggerOnly", &JumpTrigger::inTriggerOnly);
    }

    // Plays every jump trigger of the set.
    static void triggerAll();
    void play();

    void onEnable() override { ActiveJumpTriggerSet::join(this); }
    void onDestroy() override { ActiveJumpTriggerSet::leave(this); }
    void onTriggerEnter2D(engine::Collider2D* other) override;
    void onTriggerExit2D(engine::Collider2D* other) override;
};
