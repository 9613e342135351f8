/*
 * Keeps a static list of enabled flux items and spends the steps drags grant them. setUpdateTicks
 * adds to a signed balance, and ManagedFixedUpdate uses up one unit per physics step, setting the
 * direction and switching the animations on or off to match. Rotation bypasses the balance and
 * goes straight to the child parts.
 */
#include "modes/flux/LevelItemFlux.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "modes/flux/LevelItemSmoothRotation.h"

ENGINE_REGISTER_COMPONENT(LevelItemFlux);

ENGINE_RESET_EACH_RUN(LevelItemFlux) {
    LevelItemFlux::ActiveFluxItems.clear();
}

void LevelItemFlux::respawnAll() {
    // A reset may change the list (an item's subtree toggling), so walk a copy.
    const std::vector<LevelItemFlux*> items = ActiveFluxItems;
    for (LevelItemFlux* item : items)
        item->reset();
}

void LevelItemFlux::setUpdateTicks(int32_t ticks) {
    // Grants add up with their signs: 5 forward and then 2 backward leave 3 forward steps.
    if (!_isRotation)
        updateTicks += ticks;
}

void LevelItemFlux::PerformRotation(float degrees) {
    for (LevelItemSmoothRotation* part : rotationItems)
        part->PerformRotation(degrees);
}

void LevelItemFlux::UpdateReverseSpeedValue(bool reverse) {
    const int direction = reverse ? -1 : 1;
    // runningDirection starts at 0, which matches neither direction, so the first call gets
    // through to the controls.
    if (direction == runningDirection)
        return;
    runningDirection = direction;
    for (auto& control : speedControls)
        if (control)
            control->setReverseSpeed(reverse);
}

void LevelItemFlux::ManagedFixedUpdate() {
    // While paused the balance is kept, but no step is allowed.
    bool allowed = false;
    if (!paused && updateTicks > 0) {
        UpdateReverseSpeedValue(false);
        --updateTicks;
        allowed = true;
    } else if (!paused && updateTicks < 0) {
        UpdateReverseSpeedValue(true);
        ++updateTicks;
        allowed = true;
    }
    setAnimationsActive(allowed);
    LevelItemTickDriven::ManagedFixedUpdate();
}

void LevelItemFlux::enableInstance() {
    LevelItemTickDriven::enableInstance();
    // An item listed twice would receive every drag twice.
    if (std::find(ActiveFluxItems.begin(), ActiveFluxItems.end(), this) == ActiveFluxItems.end())
        ActiveFluxItems.push_back(this);
    rotationItems = gameObject()->getComponentsInChildren<LevelItemSmoothRotation>(true);
}

void LevelItemFlux::disableInstance() {
    LevelItemTickDriven::disableInstance();
    auto it = std::find(ActiveFluxItems.begin(), ActiveFluxItems.end(), this);
    if (it != ActiveFluxItems.end())
        ActiveFluxItems.erase(it);
    rotationItems.clear();
}
