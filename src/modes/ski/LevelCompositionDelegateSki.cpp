/*
 * Chooses what endless skiing places next: a colour switcher when one is due, otherwise a random
 * obstacle. approveItemSwitcher collects the schedule rows that may spawn in viableEntries, and
 * getSwitcher draws from them and empties the list. The preset of the chosen switcher is kept in
 * currColorPreset, which randomObstacle uses to pass over obstacles that need another colour.
 * Without a schedule nothing is placed at all.
 */
#include "modes/ski/LevelCompositionDelegateSki.h"

#include <algorithm>
#include <cmath>

#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/ObstacleCatalog.h"

namespace {
int whole(float v) {
    return static_cast<int>(std::lround(v));
}
// Outside the endless window of the item at that progress.
bool outsideWindow(const LevelItem* item, float progress) {
    // An end of 0 or less leaves the window open. Both ends count as inside: a window of 10 to 20
    // accepts 10 and 20 but not 21.
    return item->endlessStartEnd.x > progress ||
           (item->endlessStartEnd.y > 0.0f && item->endlessStartEnd.y < progress);
}
} // namespace

void LevelCompositionDelegateSki::setObstacles(
    const std::vector<engine::Ref<engine::GameObject>>& catalogTemplates) {
    obstacleCatalogs.clear();
    for (const auto& t : catalogTemplates)
        if (t)
            if (auto* catalog = t->getComponent<ObstacleCatalog>())
                obstacleCatalogs.push_back(catalog);
}

void LevelCompositionDelegateSki::resetToStart() {
    if (switchers)
        for (auto& row : *switchers)
            row.refresh();
    // Below any real difficulty, so that difficulty 0 still gets past the early return in
    // updateSortedObstacles.
    lastDifficulty = -1;
    obstaclesForDifficulty = 0;
    starProgress = 0;
    itemProgress = 0;
    viableEntries.clear();
    prepareObstacles();
    if (whole(switcherItemModulusRange.x) <= 0)
        switcherItemModulusRange.x = 1.0f;
    if (whole(switcherItemModulusRange.y) <= 0)
        switcherItemModulusRange.y = 1.0f;
    if (obstaclesUntilSwitcher < 0)
        obstaclesUntilSwitcher =
            RandomModel::Range(whole(switcherItemModulusRange.x), whole(switcherItemModulusRange.y));
}

engine::GameObject* LevelCompositionDelegateSki::getEndlessCompositionItem(int spawnedStars, int spawnedItems,
                                                                           int) {
    if (sortedObstacles.empty())
        prepareObstacles();
    if (!switchers)
        return nullptr;
    viableEntries.clear();
    checkSwitchers(spawnedItems, spawnedStars);
    // getSwitcher measures its windows against starProgress, so the new count has to be stored
    // before it runs.
    starProgress = spawnedStars;
    itemProgress = spawnedItems;
    if (engine::GameObject* sw = getSwitcher()) {
        // The added 1 lets the upper end be drawn, as Range leaves out its second argument: a
        // range of 3 to 5 gives 3, 4 or 5.
        obstaclesUntilSwitcher =
            RandomModel::Range(whole(switcherItemModulusRange.x), whole(switcherItemModulusRange.y) + 1);
        return sw;
    }
    return randomObstacle(spawnedItems);
}

void LevelCompositionDelegateSki::checkSwitchersItemMod(int startCount, int newCount) {
    if (newCount == 0)
        approveItemSwitcher(0);
    // Steps through every item since the last count, so a jump of several cannot skip the moment
    // the countdown reaches 0. From 4 to 6 items with 2 left, item 5 brings it to 1 and item 6 to
    // 0, which makes a switcher due.
    for (int n = startCount + 1; n <= newCount; ++n) {
        --obstaclesUntilSwitcher;
        approveItemSwitcher(n);
    }
}

void LevelCompositionDelegateSki::approveItemSwitcher(int itemNumber) {
    if (!switchers)
        return;
    // Exactly 0: a countdown that passed below stays there until a switcher is placed.
    const bool due = itemNumber == 0 || obstaclesUntilSwitcher == 0;
    for (auto& row : *switchers) {
        // Both flags get the same answer, so the one shared countdown decides for every row.
        row.starModMetOrExceeded = due;
        row.itemModMetOrExceeded = due;
        if (row.canSpawn()) {
            // Points into the schedule itself, so its rows must not be added or removed until
            // getSwitcher has emptied the list.
            viableEntries.push_back(&row);
            row.starModMetOrExceeded = false;
            row.itemModMetOrExceeded = false;
        }
    }
}

engine::GameObject* LevelCompositionDelegateSki::getSwitcher() {
    bool found = false;
    for (EndlessObstacleScheduleEntry* row : viableEntries) {
        for (const auto& prefab : row->prefabs)
            if (prefab)
                if (auto* c = prefab->getComponent<Collectible>())
                    sortedSwitchers.push_back(c);
        if (!sortedSwitchers.empty()) {
            found = true;
            break;
        }
    }
    viableEntries.clear();
    if (!found)
        return nullptr;
    // Switcher windows are measured in stars, while randomObstacle measures obstacle windows in
    // spawned items.
    const float p = static_cast<float>(starProgress);
    std::erase_if(sortedSwitchers, [p](const Collectible* c) { return outsideWindow(c, p); });
    if (sortedSwitchers.empty())
        return nullptr;
    // A switcher that changes the colour; the rows are designer data, so the draws are bounded.
    for (int tries = 0; tries < 100; ++tries) {
        Collectible* sw = Extensions::Choice(sortedSwitchers);
        const ColorModel::Preset preset = ColorModel::constructPresetFromColors(sw->colorTypes);
        if (preset == ColorModel::Preset::None || preset == currColorPreset)
            continue;
        currColorPreset = preset;
        return sw->gameObject();
    }
    return nullptr;
}

void LevelCompositionDelegateSki::prepareObstacles() {
    sortedObstacles.clear();
    for (ObstacleCatalog* catalog : obstacleCatalogs)
        for (const auto& entry : catalog->obstacles)
            if (entry.prefab)
                if (auto* item = entry.prefab->getComponent<LevelItem>(); item && item->endlessAvailable)
                    sortedObstacles.push_back(item);
    // updateSortedObstacles stops at the first obstacle whose start is not yet reached, so it
    // depends on this order. Obstacles that compare equal keep their catalog order.
    std::stable_sort(
        sortedObstacles.begin(), sortedObstacles.end(),
        [](const LevelItem* a, const LevelItem* b) { return LevelItem::CompareItemSpawnLevel(a, b) < 0; });
}

void LevelCompositionDelegateSki::updateSortedObstacles(int difficulty) {
    if (lastDifficulty >= difficulty)
        return;
    lastDifficulty = difficulty;
    // Counts how many obstacles at the front of the list are open. With starts of 0, 0, 5 and 10,
    // difficulty 6 gives 3. The count only grows until resetToStart.
    while (obstaclesForDifficulty < static_cast<int>(sortedObstacles.size()) &&
           static_cast<float>(difficulty) >= sortedObstacles[obstaclesForDifficulty]->endlessStartEnd.x)
        ++obstaclesForDifficulty;
}

engine::GameObject* LevelCompositionDelegateSki::randomObstacle(int difficulty) {
    if (sortedObstacles.empty())
        return nullptr;
    updateSortedObstacles(difficulty);
    for (int tries = 0; tries < 100; ++tries) {
        // While no obstacle has reached its start, the first one in the list is tried.
        LevelItem* c =
            sortedObstacles[obstaclesForDifficulty > 0 ? RandomModel::Range(0, obstaclesForDifficulty) : 0];
        const bool colourFits = c->endlessForceSwitch == ColorModel::Preset::None ||
                                ColorModel::presetContainsColor(c->endlessForceSwitch, currColorPreset);
        // The end itself is excluded here: an obstacle ending at 20 is last offered at 19.
        const bool inWindow =
            c->endlessStartEnd.y <= 0.0f || static_cast<float>(difficulty) < c->endlessStartEnd.y;
        if (colourFits && inWindow)
            return c->gameObject();
    }
    // After 100 draws without a fit the caller gets null and nothing to place.
    return nullptr;
}
