#include "modes/flux/LevelItemFlux.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "framework/Tools.h"
#include "levels/Collectible.h"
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
    if (!_isRotation)
        updateTicks += ticks;
}

void LevelItemFlux::PerformRotation(float degrees) {
    for (LevelItemSmoothRotation* part : rotationItems)
        part->PerformRotation(degrees);
}

void LevelItemFlux::UpdateReverseSpeedValue(bool reverse) {
    const int direction = reverse ? -1 : 1;
    if (direction == runningDirection)
        return;
    runningDirection = direction;
    for (auto& control : speedControls)
        if (control)
            control->setReverseSpeed(reverse);
}

void LevelItemFlux::ManagedFixedUpdate() {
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
    LevelItemBottomPivot::ManagedFixedUpdate();
}

void LevelItemFlux::enableInstance() {
    LevelItemBottomPivot::enableInstance();
    if (std::find(ActiveFluxItems.begin(), ActiveFluxItems.end(), this) == ActiveFluxItems.end())
        ActiveFluxItems.push_back(this);
    rotationItems = gameObject()->getComponentsInChildren<LevelItemSmoothRotation>(true);
}

void LevelItemFlux::disableInstance() {
    LevelItemBottomPivot::disableInstance();
    auto it = std::find(ActiveFluxItems.begin(), ActiveFluxItems.end(), this);
    if (it != ActiveFluxItems.end())
        ActiveFluxItems.erase(it);
    rotationItems.clear();
}

void LevelItemFlux::startInstance() {
    LevelItemBottomPivot::startInstance();
    reset();
    if (collectSwitch)
        return;
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false))
        if (c->type == Collectible::Type::Prismhop) {
            collectSwitch = c;
            break;
        }
}

void LevelItemFlux::hideSwitcher() {
    LevelItemBottomPivot::hideSwitcher();
    if (collectSwitch)
        collectSwitch->consumeItem();
}

void LevelItemFlux::reset() {
    LevelItemBottomPivot::reset();
    updateTicks = 0;
    setAnimationsActive(false);
    for (auto& control : speedControls) {
        if (!control)
            continue;
        control->reset();
        if (startFrame != 0)
            control->advanceByTime(static_cast<float>(startFrame) / 60.0f);
    }
}

void LevelItemFlux::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItemBottomPivot::updateFromEntry(entry);
    if (entry->customParams)
        startFrame = Tools::getInt("startFrame", *entry->customParams, startFrame);
}
