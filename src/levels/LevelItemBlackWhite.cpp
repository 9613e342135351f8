/*
 * Exchanges Blue and Gold on an item according to the parity its mode hands it. gatherCollectibles
 * lists the switchers and captures the authored colours once; setOdd stores a parity, and
 * updateOddColors repaints obstacles, switchers and forced colour from that capture, at once or
 * when startInstance runs. Because repainting starts from the captured lists and not from the
 * current colours, it can be repeated with either parity. The remaining methods take switchers
 * away and bring them back.
 */
#include "levels/LevelItemBlackWhite.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Tools.h"
#include "levels/Collectible.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(LevelItemBlackWhite);

using Preset = ColorModel::Preset;

void LevelItemBlackWhite::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    LevelItem::updateFromEntry(entry);
    // The present flag is the fallback for an entry without the key; with it, 1 turns the flag on
    // and another number, 0 or 2 alike, turns it off.
    if (entry->customParams)
        advanceOdd = Tools::getInt("advanceOdd", *entry->customParams, advanceOdd ? 1 : 0) == 1;
}

void LevelItemBlackWhite::gatherCollectibles() {
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        if (c->type == Collectible::Type::Star) {
            collectStars.emplace_back(c);
        } else if (c->type == Collectible::Type::Prismhop) {
            collectSwitchers.emplace_back(c);
            if (!collectSwitch)
                collectSwitch = c;
        }
    }
    collectStartObstacles();
}

// Runs once per object: a second capture after a repaint would take the exchanged colours for the
// authored ones.
void LevelItemBlackWhite::collectStartObstacles() {
    if (endlessSwitchSaved)
        return;
    endlessSwitchSaved = true;
    // Captured at creation: the template's forced colour, not a level entry's applied later.
    startEndlessSwitch = endlessForceSwitch;
    if (!startBlueObstacles || !startGoldObstacles) {
        startBlueObstacles.emplace();
        startGoldObstacles.emplace();
        for (ColorObstacle* part : gameObject()->getComponentsInChildren<ColorObstacle>(true)) {
            if (part->colorType == Preset::Gold)
                startGoldObstacles->emplace_back(part);
            else if (part->colorType == Preset::Blue)
                startBlueObstacles->emplace_back(part);
        }
    }
    if (!startBlueSwitchers || !startGoldSwitchers) {
        startBlueSwitchers.emplace();
        startGoldSwitchers.emplace();
        for (auto& sw : collectSwitchers) {
            if (!sw)
                continue;
            // Only a switcher with exactly one colour is captured. One that lists both Blue and
            // Gold lands in neither list and keeps its colours through a repaint.
            if (sw->colorTypes == std::vector<Preset>{Preset::Blue})
                startBlueSwitchers->push_back(sw);
            else if (sw->colorTypes == std::vector<Preset>{Preset::Gold})
                startGoldSwitchers->push_back(sw);
        }
    }
}

void LevelItemBlackWhite::setOdd(bool newOdd) {
    if (!flipColorsBySpawnLocation)
        return;
    isOdd = newOdd;
    needsOddFlip = true;
    if (isStarted)
        updateOddColors();
}

void LevelItemBlackWhite::updateOddColors() {
    needsOddFlip = false;
    // Even parity gives a = Gold and b = Blue: a part captured as Blue turns Gold, while a
    // switcher captured as Blue gets b and so shows Blue.
    const Preset a = isOdd ? Preset::Blue : Preset::Gold;
    const Preset b = isOdd ? Preset::Gold : Preset::Blue;
    if (startEndlessSwitch == Preset::Blue)
        endlessForceSwitch = a;
    else if (startEndlessSwitch == Preset::Gold)
        endlessForceSwitch = b;
    // The four lists are dereferenced below, so they must exist by now.
    collectStartObstacles();
    for (auto& part : *startBlueObstacles)
        if (part)
            part->setColor(a);
    for (auto& part : *startGoldObstacles)
        if (part)
            part->setColor(b);
    // The switchers show the colour opposite to the obstacles' phase.
    for (auto& sw : *startBlueSwitchers)
        if (sw)
            sw->colorTypes = {b};
    for (auto& sw : *startGoldSwitchers)
        if (sw)
            sw->colorTypes = {a};
}

void LevelItemBlackWhite::startInstance() {
    LevelItemBottomPivot::startInstance();
    isStarted = true;
    if (flipColorsBySpawnLocation && needsOddFlip)
        updateOddColors();
}

void LevelItemBlackWhite::copyParams(const LevelItemBottomPivot& other) {
    copyFrom(other);
    useEndlessSwitchColor = other.useEndlessSwitchColor;
}

void LevelItemBlackWhite::disableSwitchers() {
    for (auto& sw : collectSwitchers) {
        if (!sw)
            continue;
        sw->despawnItem();
        sw->autoSpawn = false;
    }
}

// Also brings back the switchers that disableSwitcherNear cleared, since both walk the same list.
void LevelItemBlackWhite::enableSwitchers() {
    for (auto& sw : collectSwitchers) {
        if (!sw)
            continue;
        sw->autoSpawn = true;
        sw->spawnItem(false);
    }
}

void LevelItemBlackWhite::disableSwitcherNear(engine::Vec3 pos, float dist) {
    for (auto& sw : collectSwitchers) {
        if (!sw || engine::Vec3::distance(sw->getPosition(), pos) > dist)
            continue;
        sw->despawnItem();
        sw->autoSpawn = false;
    }
}
