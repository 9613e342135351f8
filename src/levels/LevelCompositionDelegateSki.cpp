/*
 * Chooses between a colour switcher and a random obstacle for each endless request. Newly spawned
 * items run down a countdown that makes switcher rows due; a placed switcher sets the current
 * colours and draws a new countdown. When no switcher is placed, an obstacle is drawn from a list
 * sorted by spawn level, of which a growing front part is open, and tested against the current
 * colours. resetToStart rebuilds that list and its counters together.
 */
#include "levels/LevelCompositionDelegateSki.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/ObstacleCatalog.h"

namespace {
int lowEnd(engine::Vec2 range) {
    return static_cast<int>(std::lround(range.x));
}
int highEnd(engine::Vec2 range) {
    return static_cast<int>(std::lround(range.y));
}
ColorModel::Preset presetOf(const Collectible* c) {
    return ColorModel::constructPresetFromColors(c->colorTypes);
}
} // namespace

// Templates that are null or carry no catalog are skipped. The sorted list is not rebuilt here;
// that happens in resetToStart, or on the next request if the list is empty.
void LevelCompositionDelegateSki::setObstacles(const std::vector<engine::GameObject*>& catalogTemplates) {
    obstacleCatalogs.clear();
    for (engine::GameObject* t : catalogTemplates)
        if (auto* catalog = t ? t->getComponent<ObstacleCatalog>() : nullptr)
            obstacleCatalogs.push_back(catalog);
}

void LevelCompositionDelegateSki::resetToStart() {
    if (switchers)
        for (auto& row : *switchers)
            row.refresh();
    // Below the first possible difficulty of 0, so that the first update is not skipped. It is
    // reset with obstaclesForDifficulty, which counts entries of the list rebuilt below.
    lastDifficulty = -1;
    obstaclesForDifficulty = 0;
    starProgress = 0;
    itemProgress = 0;
    viableEntries.clear();
    prepareObstacles();
    engine::Vec2& range = switcherItemModulusRange;
    // An end that rounds to 0 or less is raised to 1 and written back: (0.4, 6) becomes (1, 6).
    range = {lowEnd(range) <= 0 ? 1.0f : range.x, highEnd(range) <= 0 ? 1.0f : range.y};
    // Only a negative countdown is drawn anew; one already running carries over the reset.
    if (obstaclesUntilSwitcher < 0)
        obstaclesUntilSwitcher = RandomModel::Range(lowEnd(range), highEnd(range));
}

// Writes both flags outright for each row, so nothing is left over from an earlier item. The
// caller must have checked that switchers is set.
void LevelCompositionDelegateSki::approveItemSwitcher(int itemNumber) {
    // Exactly 0: a countdown passed below stays there until a switcher is placed.
    const bool due = itemNumber == 0 || obstaclesUntilSwitcher == 0;
    for (auto& row : *switchers) {
        row.starModMetOrExceeded = due;
        row.itemModMetOrExceeded = due;
        if (row.canSpawn()) {
            viableEntries.push_back(&row);
            row.starModMetOrExceeded = false;
            row.itemModMetOrExceeded = false;
        }
    }
}

// Steps through each item since the last call. With a countdown of 2 and items going from 3 to 5,
// item 4 brings it to 1 and item 5 to 0, which makes the rows due. Before the first item, rows are
// due whatever the countdown.
void LevelCompositionDelegateSki::checkSwitchersItemMod(int from, int to) {
    if (to == 0)
        approveItemSwitcher(0);
    for (int n = from + 1; n <= to; ++n) {
        --obstaclesUntilSwitcher;
        approveItemSwitcher(n);
    }
}

engine::GameObject* LevelCompositionDelegateSki::getSwitcher() {
    // Only this call's due rows are candidates: the list does not keep growing with every row that
    // ever came due, which would weigh old switchers ever more.
    sortedSwitchers.clear();
    for (EndlessObstacleScheduleEntry* row : viableEntries) {
        for (const auto& prefab : row->prefabs)
            if (auto* c = prefab ? prefab->getComponent<Collectible>() : nullptr)
                sortedSwitchers.push_back(c);
        if (!sortedSwitchers.empty())
            break;
    }
    // The rows have already spent their repeats, so they are dropped even if no candidate passes
    // the tests below.
    viableEntries.clear();
    const float p = static_cast<float>(starProgress);
    std::erase_if(sortedSwitchers, [p](const Collectible* c) {
        return c->endlessStartEnd.x > p || (c->endlessStartEnd.y > 0.0f && c->endlessStartEnd.y < p);
    });
    // Candidates that have colours and would change the current ones; these are preferred.
    std::vector<Collectible*> fresh;
    for (Collectible* c : sortedSwitchers) {
        const ColorModel::Preset preset = presetOf(c);
        if (preset != ColorModel::Preset::None && preset != currColorPreset)
            fresh.push_back(c);
    }
    Collectible* chosen = nullptr;
    if (!fresh.empty()) {
        chosen = Extensions::Choice(fresh);
    } else {
        // Every candidate has the current colours or none: drawing again would never end.
        auto coloured =
            std::find_if(sortedSwitchers.begin(), sortedSwitchers.end(),
                         [](const Collectible* c) { return presetOf(c) != ColorModel::Preset::None; });
        chosen = coloured != sortedSwitchers.end() ? *coloured : nullptr;
        // The flag is not cleared by resetToStart, so the warning is logged once per composer and
        // not on each request.
        if (!sortedSwitchers.empty() && !mWarnedSameColors) {
            mWarnedSameColors = true;
            engine::Log::warning(chosen ? "Ski switchers: none brings a new colour; the first is placed"
                                        : "Ski switchers: none has a colour; no switcher is placed");
        }
    }
    if (!chosen)
        return nullptr;
    // Remembered for two later uses: the next switcher should differ from it, and randomObstacle
    // tests obstacles against it.
    currColorPreset = presetOf(chosen);
    return chosen->gameObject();
}

void LevelCompositionDelegateSki::prepareObstacles() {
    sortedObstacles.clear();
    for (ObstacleCatalog* catalog : obstacleCatalogs)
        for (const CatalogEntry& entry : catalog->obstacles)
            if (auto* item = entry.prefab ? entry.prefab->getComponent<LevelItem>() : nullptr;
                item && item->endlessAvailable)
                sortedObstacles.push_back(item);
    // updateSortedObstacles stops at the first entry that starts too late, so it depends on this
    // order. The stable sort keeps catalog order among equals.
    std::stable_sort(
        sortedObstacles.begin(), sortedObstacles.end(),
        [](const LevelItem* a, const LevelItem* b) { return LevelItem::CompareItemSpawnLevel(a, b) < 0; });
}

// The open part of the list only grows. With starts of 0, 0, 10 and 25, difficulty 12 opens three
// entries, and a later call with 8 leaves them open.
void LevelCompositionDelegateSki::updateSortedObstacles(int difficulty) {
    if (lastDifficulty >= difficulty)
        return;
    lastDifficulty = difficulty;
    while (obstaclesForDifficulty < static_cast<int>(sortedObstacles.size()) &&
           static_cast<float>(difficulty) >=
               sortedObstacles[static_cast<size_t>(obstaclesForDifficulty)]->endlessStartEnd.x)
        ++obstaclesForDifficulty;
}

engine::GameObject* LevelCompositionDelegateSki::randomObstacle(int difficulty) {
    if (sortedObstacles.empty())
        return nullptr;
    updateSortedObstacles(difficulty);
    // The limit ends the search when no open obstacle fits the colours and window; the answer is
    // then null.
    for (int tries = 0; tries < 100; ++tries) {
        LevelItem* c = sortedObstacles[static_cast<size_t>(RandomModel::Range(0, obstaclesForDifficulty))];
        const bool colourFits = c->endlessForceSwitch == ColorModel::Preset::None ||
                                ColorModel::presetContainsColor(c->endlessForceSwitch, currColorPreset);
        // Here the end is excluded, unlike for switchers: with an end of 20, difficulty 19 fits
        // and 20 does not. An end of 0 means no limit. The start needs no test, as the open part
        // of the list already covers it.
        const bool inWindow =
            c->endlessStartEnd.y <= 0.0f || static_cast<float>(difficulty) < c->endlessStartEnd.y;
        if (colourFits && inWindow)
            return c->gameObject();
    }
    return nullptr;
}

engine::GameObject* LevelCompositionDelegateSki::getEndlessCompositionItem(int spawnedStars, int spawnedItems,
                                                                           int) {
    if (sortedObstacles.empty())
        prepareObstacles();
    // Without switcher rows the composer answers nothing, not even an obstacle.
    if (!switchers)
        return nullptr;
    viableEntries.clear();
    // Needs the old itemProgress to see which items are new, so it runs before the counts are
    // stored. getSwitcher in turn needs the new starProgress for its window test.
    checkSwitchersItemMod(itemProgress, spawnedItems);
    starProgress = spawnedStars;
    itemProgress = spawnedItems;
    if (engine::GameObject* sw = getSwitcher()) {
        // A new countdown starts only once a switcher is really placed.
        obstaclesUntilSwitcher =
            RandomModel::Range(lowEnd(switcherItemModulusRange), highEnd(switcherItemModulusRange) + 1);
        return sw;
    }
    // The number of spawned items serves as the difficulty.
    return randomObstacle(spawnedItems);
}
