#include "modes/control/LevelItemControl.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "framework/Tools.h"
#include "levels/Collectible.h"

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
    const bool allowed = updateTicks > 0 && !paused;
    if (allowed)
        --updateTicks;
    setAnimationsActive(allowed);
    LevelItemBottomPivot::ManagedFixedUpdate();
}

void LevelItemControl::enableInstance() {
    LevelItemBottomPivot::enableInstance();
    ActiveControlItems.push_back(this);
}

void LevelItemControl::disableInstance() {
    LevelItemBottomPivot::disableInstance();
    auto it = std::find(ActiveControlItems.begin(), ActiveControlItems.end(), this);
    if (it != ActiveControlItems.end())
        ActiveControlItems.erase(it);
}

void LevelItemControl::startInstance() {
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

void LevelItemControl::hideSwitcher() {
    LevelItemBottomPivot::hideSwitcher();
    if (collectSwitch)
        collectSwitch->consumeItem();
}

void LevelItemControl::reset() {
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

void LevelItemControl::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItemBottomPivot::updateFromEntry(entry);
    if (entry->customParams)
        startFrame = Tools::getInt("startFrame", *entry->customParams, startFrame);
}

ENGINE_RESET_EACH_RUN(LevelItemControl) {
    LevelItemControl::ActiveControlItems.clear();
}
