/*
 * Turns the running counts of spawned stars and items into due templates for endless play. Each
 * composer remembers how far it has counted, catches up on each call, spends repeats in the
 * schedule rows and answers with one template or null. The obstacle composers share one algorithm
 * and differ through hooks such as modulusMet, clearFlags, preempt and allowAnswer. Rows are
 * changed in place, so resetToStart has to refresh them before a new run, or it would start with
 * the repeats the last one left.
 */
#include "levels/LevelCompositionDelegate.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelDebugLog.h"
#include "levels/LevelItem.h"

// ---- star composer ----

void LevelCompositionDelegateStar::resetToStart() {
    if (schedule)
        for (auto& row : *schedule)
            row.refresh();
    starProgress = 0;
}

// Stops at the first count that has a due row and resumes after it on the next call. With modulus
// 5 and 12 stars spawned, the calls answer at 5, then at 10, then run through 11 and 12 to null.
// With a high score of 7, the star at 5 takes its replacement and the one at 10 does not.
engine::GameObject* LevelCompositionDelegateStar::getEndlessCompositionItem(int spawnedStars,
                                                                            int spawnedItems, int highScore) {
    if (!schedule || starProgress >= spawnedStars)
        return nullptr;
    ++starProgress;
    while (true) {
        // The first row in schedule order wins a count. canSpawn stands last in the test because
        // it spends a repeat, which a row that is not due must keep.
        for (auto& row : *schedule) {
            // A modulus of 0 never divides a count.
            if (row.starModulus == 0 || starProgress % row.starModulus != 0 || !row.canSpawn())
                continue;
            if (row.prefab && highScore >= starProgress)
                if (auto* star = row.prefab->getComponent<Collectible>(); star && star->replaceIfCollected)
                    return star->replaceIfCollected.get();
            return row.prefab.get();
        }
        if (starProgress >= spawnedStars)
            return nullptr;
        ++starProgress;
    }
}

// ---- obstacle-schedule composers ----

bool LevelCompositionDelegateScheduledObstacles::modulusMet(int modulus, int count) const {
    // Here a modulus of 0 comes due at every count.
    return modulus == 0 || count % modulus == 0;
}

void LevelCompositionDelegateScheduledObstacles::clearFlags(EndlessObstacleScheduleEntry& row) const {
    row.starModMetOrExceeded = false;
    row.itemModMetOrExceeded = false;
}

void LevelCompositionDelegateScheduledObstacles::refreshRows(
    std::vector<EndlessObstacleScheduleEntry>* rows) {
    if (rows)
        for (auto& row : *rows)
            row.refresh();
}

void LevelCompositionDelegateScheduledObstacles::resetToStart() {
    refreshRows(scheduledObstacles);
    starProgress = 0;
    itemProgress = 0;
    viableEntries.clear();
}

// The flags stay set between calls, so the two moduli need not be met together. With star modulus
// 3 and item modulus 4, the third star sets one flag and the fourth item the other; the row then
// comes due, and both are cleared until later counts meet them again.
engine::GameObject* LevelCompositionDelegateScheduledObstacles::getEndlessCompositionItem(int spawnedStars,
                                                                                          int spawnedItems,
                                                                                          int highScore) {
    std::vector<EndlessObstacleScheduleEntry>* rows = activeSchedule();
    if (!rows)
        return nullptr;
    sortedObstacles.clear();
    viableEntries.clear();
    // Stars are counted before items, so that a star modulus met in this call can already make a
    // row due below.
    if (usesStarPass()) {
        for (int c = starProgress + 1; c <= spawnedStars; ++c)
            for (auto& row : *rows)
                if (modulusMet(row.obstacleStarModulus, c))
                    row.starModMetOrExceeded = true;
        starProgress = std::max(starProgress, spawnedStars);
    }
    while (itemProgress < spawnedItems) {
        ++itemProgress;
        for (auto& row : *rows) {
            if (modulusMet(row.obstacleItemModulus, itemProgress))
                markItemModulus(row);
            // The repeat is spent as soon as the row comes due, whether or not one of its
            // templates is placed in the end.
            if (row.canSpawn()) {
                viableEntries.push_back(&row);
                clearFlags(row);
            }
        }
    }
    // The first due row with usable templates supplies all candidates. The window test comes after
    // this choice, so later rows do not step in when it removes them all.
    for (EndlessObstacleScheduleEntry* row : viableEntries) {
        if (engine::GameObject* first = preempt()) {
            viableEntries.clear();
            return first;
        }
        for (const auto& prefab : row->prefabs)
            if (prefab)
                if (auto* item = prefab->getComponent<LevelItem>())
                    sortedObstacles.push_back(item);
        if (!sortedObstacles.empty())
            break;
    }
    const float p = static_cast<float>(starProgress);
    // Both ends of the window are included: (10, 20) is offered at star counts 10 to 20, while
    // (10, 0) has no upper end.
    std::erase_if(sortedObstacles, [p](const LevelItem* item) {
        return item->endlessStartEnd.x > p || (item->endlessStartEnd.y > 0.0f && item->endlessStartEnd.y < p);
    });
    viableEntries.clear();
    // The chance is drawn only when there are candidates left to refuse.
    if (sortedObstacles.empty() || !allowAnswer())
        return nullptr;
    LevelItem* chosen = Extensions::Choice(sortedObstacles);
    return chosen ? chosen->gameObject() : nullptr;
}

// ---- dungeon ----

void LevelCompositionDelegateDungeon::resetToStart() {
    // Refreshes both schedules, since either may have been used, and goes back to the key rows by
    // clearing keyCollected.
    refreshRows(keyObstacles);
    refreshRows(unlockableObstacles);
    starProgress = 0;
    itemProgress = 0;
    viableEntries.clear();
    keyCollected = false;
}

engine::GameObject* LevelCompositionDelegateDungeon::getEndlessCompositionItem(int spawnedStars,
                                                                               int spawnedItems,
                                                                               int highScore) {
    // Both schedules must be set, although activeSchedule picks just one. They share the progress
    // counts, so after a switch the other rows are checked from the current counts on.
    if (!keyObstacles || !unlockableObstacles)
        return nullptr;
    if (levelDebugLogging())
        levelDebugLog(std::string("keyCollected: ") + (keyCollected ? "True" : "False"));
    return LevelCompositionDelegateScheduledObstacles::getEndlessCompositionItem(spawnedStars, spawnedItems,
                                                                                 highScore);
}

// ---- clover ----

void LevelCompositionDelegateLucky::resetToStart() {
    LevelCompositionDelegateScheduledObstacles::resetToStart();
    cloverLeavesProgress = 0;
}

engine::GameObject* LevelCompositionDelegateLucky::preempt() {
    // The test for more than 0 is needed because 0 also divides by 4. At 4 leaves the clover is
    // answered and the count starts again; at 5 it waits for 8.
    if (cloverLeavesProgress > 0 && cloverLeavesProgress % 4 == 0 && fullClover) {
        cloverLeavesProgress = 0;
        return fullClover.get();
    }
    return nullptr;
}

// ---- gaps ----

bool LevelCompositionDelegateCustomGaps::allowAnswer() {
    return RandomModel::Value() < chanceToSpawnGaps;
}
