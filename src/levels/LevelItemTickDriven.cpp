/*
 * Returns a clockwork obstacle to its designed pose and ties the first active Prismhop collectible
 * among its children to the hiding of its switcher. A startFrame read by updateFromEntry shows at
 * the next reset, which startInstance runs before it looks for the collectible.
 */
#include "levels/LevelItemTickDriven.h"

#include "framework/Tools.h"
#include "levels/Collectible.h"

void LevelItemTickDriven::startInstance() {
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

void LevelItemTickDriven::hideSwitcher() {
    LevelItemBottomPivot::hideSwitcher();
    if (collectSwitch)
        collectSwitch->consumeItem();
}

void LevelItemTickDriven::reset() {
    LevelItemBottomPivot::reset();
    updateTicks = 0;
    setAnimationsActive(false);
    for (auto& control : speedControls) {
        if (!control)
            continue;
        // Rewinding first keeps the offset from adding up: a startFrame of 30 means 0.5 seconds
        // from the beginning, however often reset runs.
        control->reset();
        if (startFrame != 0)
            control->advanceByTime(static_cast<float>(startFrame) / 60.0f);
    }
}

void LevelItemTickDriven::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItemBottomPivot::updateFromEntry(entry);
    if (entry->customParams)
        startFrame = Tools::getInt("startFrame", *entry->customParams, startFrame);
}
