/*
 * Lets obstacles move on a budget of physics steps. Taps add to the budget of the items listed in
 * ActiveControlItems, and an unpaused item spends one step per fixed update.
 */
#include "modes/control/LevelItemControl.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"

ENGINE_REGISTER_COMPONENT(LevelItemControl);

void LevelItemControl::setUpdateTicks(int32_t ticks) {
    for (LevelItemControl* item : ActiveControlItems)
        item->updateTicks += ticks;
}

void LevelItemControl::respawnAll() {
    // A reset may change the list (an item's subtree toggling), so walk a copy.
    const std::vector<LevelItemControl*> items = ActiveControlItems;
    for (LevelItemControl* item : items)
        item->reset();
}

void LevelItemControl::ManagedFixedUpdate() {
    // Decided before the count drops, so the last step still runs: with 2 left, two updates
    // animate and the third stands still. A paused item keeps its steps.
    const bool allowed = updateTicks > 0 && !paused;
    if (allowed)
        --updateTicks;
    // Comes before the base update, so that update already works with this step's decision.
    setAnimationsActive(allowed);
    LevelItemTickDriven::ManagedFixedUpdate();
}

void LevelItemControl::enableInstance() {
    LevelItemTickDriven::enableInstance();
    ActiveControlItems.push_back(this);
}

void LevelItemControl::disableInstance() {
    LevelItemTickDriven::disableInstance();
    auto it = std::find(ActiveControlItems.begin(), ActiveControlItems.end(), this);
    if (it != ActiveControlItems.end())
        ActiveControlItems.erase(it);
}

ENGINE_RESET_EACH_RUN(LevelItemControl) {
    // The list is static and holds raw pointers, so entries must not carry over into another run.
    LevelItemControl::ActiveControlItems.clear();
}
