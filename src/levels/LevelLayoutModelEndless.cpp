// Endless play: the course grows one item per frame above the view and is cleared below it.
#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelDebugLog.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ObstacleCatalog.h"
#include "stage/PrismhopCamera.h"

using Preset = ColorModel::Preset;

// Builds the opening of an endless run in one go. The obstacle list comes first because spawning
// draws from it, and the layout and composer are initialised before the start piece is placed
// through the layout. The last two calls make a first clear-and-spawn pass. A layout delegate must
// be set beforehand.
void LevelLayoutModel::startEndless() {
    activeItems.clear();
    prepareObstacles();
    layout->init(false);
    if (composer)
        composer->init(layout.get(), false);
    if (engine::GameObject* start = findPrefabStart())
        spawnPrefabIntoLevel(start);
    layout->updateStartPos();
    // spawnItemSwitcher later writes the run's first forced colour into this item.
    startItem = activeItems.empty() ? nullptr : activeItems.front();
    cleanupEndlessObstacles(false);
    spawnNewEndlessObstacles();
}

// Never finishes by itself. It waits before working, so its first pass falls on the frame after it
// starts, and old items are cleared before a new one is spawned.
engine::Routine LevelLayoutModel::endlessRoutine() {
    while (true) {
        co_await engine::nextFrame();
        cleanupEndlessObstacles(false);
        spawnNewEndlessObstacles();
    }
}

void LevelLayoutModel::nudgeEndlessObstacles() {
    if (isEndless && mBuilt)
        spawnNewEndlessObstacles();
}

// Collects the templates marked for endless play, not spawned instances; randomObstacle reads
// their settings and hands back their objects.
void LevelLayoutModel::prepareObstacles() {
    sortedObstacles.clear();
    for (const auto& catalog : catalogs) {
        if (!catalog)
            continue;
        for (const CatalogEntry& entry : catalog->obstacles) {
            if (!entry.prefab) {
                engine::Log::warning("prefab is null, " + entry.name);
                continue;
            }
            if (auto* item = entry.prefab->getComponent<LevelItem>(); item && item->endlessAvailable)
                sortedObstacles.push_back(item);
        }
    }
    // randomObstacle treats the eligible items as a prefix of this list, so the order matters. The
    // stable sort keeps items that compare equal in catalogue order.
    std::stable_sort(
        sortedObstacles.begin(), sortedObstacles.end(),
        [](const LevelItem* a, const LevelItem* b) { return LevelItem::CompareItemSpawnLevel(a, b) < 0; });
}

// With restart set, puts the whole run away except its start and resets counters, colours and
// delegates. Otherwise it retires items that have left the view and drops them from activeItems.
// Items are deactivated rather than destroyed, since they belong to the pool.
void LevelLayoutModel::cleanupEndlessObstacles(bool restart) {
    if (restart) {
        LevelItem* first = activeItems.empty() ? nullptr : activeItems.front();
        for (auto it = activeItems.rbegin(); it != activeItems.rend(); ++it) {
            LevelItem* item = *it;
            if (item->getComponent<LevelItemStart>())
                continue;
            // The delegate hears of the item while it is still active.
            if (gameDelegate)
                gameDelegate->endlessItemDespawned(item);
            item->gameObject()->setActive(false);
        }
        activeItems.clear();
        if (first)
            activeItems.push_back(first);
        activeItemsSorted = false;
        startColor = blockSpawningColor = lastSwitcher = Preset::None;
        modeHighScore = bestScore();
        spawnedItems = spawnedStars = 0;
        spawnedHighScoreLine = false;
        // Difficulties start at 0, so -1 makes the next randomObstacle call count the eligible
        // items afresh.
        lastDifficulty = -1;
        obstaclesForDifficulty = 0;
        layout->resetToStart();
        if (composer)
            composer->resetToStart();
        if (gameDelegate)
            gameDelegate->endlessLevelReset();
        return;
    }
    int count = 0;
    // A layout may take over the removal decision. Its count only opens the way to the erase
    // below, which picks items by their being inactive.
    if (layout->controlEndlessRemove()) {
        count = layout->countEndlessItemsToRemove(mCam.get(), activeItems, gameDelegate.get());
    } else {
        if (activeItems.size() < 2 || !mCam)
            return;
        const engine::Vec2 band = mCam->getVisibleBounds();
        // Index 0 is left alone, and the scan ends at the first active item still within the band,
        // so later items are not looked at in this pass.
        for (size_t i = 1; i < activeItems.size(); ++i) {
            LevelItem* item = activeItems[i];
            if (!item->gameObject()->activeSelf())
                continue;
            engine::Vec2 lo, hi;
            item->getEndlessBounds(lo, hi);
            // With a band of 10 to 30 and a buffer of 5, an item whose top is at 4.9 goes and one
            // whose top is at 5 stays.
            if (lo.y > band.y + obstacleBuffer || hi.y < band.x - obstacleBuffer) {
                if (gameDelegate)
                    gameDelegate->endlessItemDespawned(item);
                item->gameObject()->setActive(false);
                ++count;
                continue;
            }
            break;
        }
    }
    if (count <= 0)
        return;
    // Going backwards keeps the indexes still to be visited valid after an erase. A start piece
    // stays listed even when inactive.
    for (size_t i = activeItems.size(); i-- > 0;) {
        LevelItem* item = activeItems[i];
        if (!item->gameObject()->activeInHierarchy() && !item->getComponent<LevelItemStart>())
            activeItems.erase(activeItems.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Adds at most one obstacle per call, along with the switcher, gap or star that goes with it, and
// only when the layout says there is room.
void LevelLayoutModel::spawnNewEndlessObstacles() {
    if (!layout || !layout->readyForNewEndlessItem(mCam.get()))
        return;
    // With a best score of 12, the line goes in ahead of the next obstacle once 12 stars have been
    // spawned. A best score of 0 gives no line.
    if (showHighScore && modeHighScore > 0 && spawnedStars >= modeHighScore && !spawnedHighScoreLine) {
        if (engine::GameObject* line = findPrefabHighScore())
            spawnPrefabIntoLevel(line);
        // Set even when no catalogue has a line, so the look-up is not repeated on later calls.
        spawnedHighScoreLine = true;
    }
    engine::GameObject* prefab = nullptr;
    if (composer)
        prefab = composer->getEndlessCompositionItem(spawnedStars, spawnedItems, modeHighScore);
    // The composer has first say, and null from it leaves the choice to the random draw.
    // Difficulty is the larger count: 7 stars and 9 items give 9.
    if (!prefab)
        prefab = randomObstacle(std::max(spawnedStars, spawnedItems));
    if (prefab)
        spawnEndlessPrefab(prefab, true);
}

// Draws until a candidate passes the composer's filter, the colour rule and its own end limit.
// After 100 failed tries it gives null, and the caller spawns no obstacle this time.
engine::GameObject* LevelLayoutModel::randomObstacle(int difficulty) {
    if (sortedObstacles.empty())
        return nullptr;
    // The count only moves forward and stops at the first item that starts later. Start values of
    // 0, 0, 5 and 12 at difficulty 5 give 3.
    if (lastDifficulty < difficulty) {
        lastDifficulty = difficulty;
        while (obstaclesForDifficulty < static_cast<int>(sortedObstacles.size()) &&
               sortedObstacles[static_cast<size_t>(obstaclesForDifficulty)]->endlessStartEnd.x <=
                   static_cast<float>(difficulty))
            ++obstaclesForDifficulty;
    }
    for (int tries = 0; tries < 100; ++tries) {
        // With nothing eligible yet, the first item in the list is the candidate, although its
        // start value is above the difficulty.
        const int index = obstaclesForDifficulty > 0 ? RandomModel::Range(0, obstaclesForDifficulty) : 0;
        LevelItem* candidate = sortedObstacles[static_cast<size_t>(index)];
        if (composer && !composer->checkEndlessItemFilter(candidate))
            continue;
        const Preset c = candidate->endlessForceSwitch;
        // The end is exclusive, and zero or less means no end: an end of 20 allows difficulty 19
        // but not 20.
        const bool withinEnd = candidate->endlessStartEnd.y <= 0.0f ||
                               static_cast<float>(difficulty) < candidate->endlessStartEnd.y;
        // A piece that forces a colour is passed over when that colour is blocked or is the one
        // the last single-colour switcher gave.
        if (c == Preset::None || (c != blockSpawningColor && c != lastSwitcher)) {
            if (withinEnd)
                return candidate->gameObject();
            continue;
        }
        if (c == lastSwitcher)
            continue;
        if (withinEnd && levelDebugLogging())
            levelDebugLog("Skipping " + candidate->gameObject()->name() + " due to color " +
                          std::to_string(static_cast<int>(c)));
    }
    return nullptr;
}

// Places supporting pieces such as the start, switchers, gaps and stars. They do not raise
// spawnedItems, so they affect neither difficulty nor the gap size. The item joins activeItems
// only after placement, so the layout sees just the earlier items.
LevelItem* LevelLayoutModel::spawnPrefabIntoLevel(engine::GameObject* prefab) {
    LevelItem* item = takeItem(prefab);
    if (!item)
        return nullptr;
    spawnCollectibles(item);
    layout->placeNextItem(item, activeItems, 0, 0);
    activeItems.push_back(item);
    activeItemsSorted = false;
    if (gameDelegate)
        gameDelegate->levelItemSpawned(item);
    return item;
}

// Prepares and places one obstacle. Its switcher or gap, then its star, are spawned before it is
// placed itself, so they come ahead of it in activeItems.
LevelItem* LevelLayoutModel::spawnEndlessPrefab(engine::GameObject* prefab, bool addStar) {
    LevelItem* item = takeItem(prefab);
    if (!item)
        return nullptr;
    item->reset();
    restoreNestedItems(item);
    item->resetSwitcher();
    item->setDifficulty(std::max(spawnedStars, spawnedItems), RandomModel::Value(), minEndlessEasySetting);
    // A pooled instance comes back as it was last used; it first returns to its designed direction,
    // so that only the count decides which items run reversed.
    if (item->reversed)
        reverseItem(item);
    // spawnedItems still counts only the earlier obstacles here, so the second, fourth and sixth
    // obstacles run reversed if they allow it.
    if ((item->endlessCanReverse || item->canReverseEndlessOnly) && (forceReverse || spawnedItems % 2 == 1))
        reverseItem(item);
    if ((item->endlessCanFlip || item->canFlipEndlessOnly) && (forceItemFlip || RandomModel::Bool()))
        doFlip(item);
    spawnCollectibles(item);
    spawnItemSwitcher(item);
    if (addStar && item->endlessForceStar && layout->autoSpawnStar())
        if (engine::GameObject* star = findPrefabStar())
            spawnPrefabIntoLevel(star);
    layout->placeNextItem(item, activeItems, 0, 0);
    ++spawnedItems;
    activeItems.push_back(item);
    activeItemsSorted = false;
    if (gameDelegate)
        gameDelegate->endlessItemSpawned(item);
    return item;
}

void LevelLayoutModel::restoreNestedItems(LevelItem* item) {
    // A pooled piece drawn again comes back whole: the bricks broken, blocks knocked out, enemies beaten
    // and pick-ups taken in it last time are as they were designed.
    for (LevelItem* nested : item->gameObject()->getComponentsInChildren<LevelItem>(true))
        if (nested != item)
            nested->reset();
}

// Puts a colour switcher, or failing that a gap, ahead of the item about to be placed.
void LevelLayoutModel::spawnItemSwitcher(LevelItem* item) {
    if (!isEndless || !item || activeItems.empty())
        return;
    const Preset forced = item->endlessForceSwitch;
    // The first forced colour of a run needs no switcher: the start piece takes it on instead, and
    // no gap is added either.
    if (startColor == Preset::None && forced != Preset::None) {
        startColor = forced;
        if (startItem)
            startItem->endlessForceSwitch = forced;
        return;
    }
    engine::GameObject* switcher = nullptr;
    bool single = false;
    switch (forced) {
    case Preset::Blue:
        switcher = findPrefabSwitchBlue();
        single = true;
        break;
    case Preset::Gold:
        switcher = findPrefabSwitchGold();
        single = true;
        break;
    case Preset::Pink:
        switcher = findPrefabSwitchPink();
        single = true;
        break;
    case Preset::Purple:
        switcher = findPrefabSwitchPurple();
        single = true;
        break;
    case Preset::Random:
        switcher = findPrefabSwitch4();
        break;
    case Preset::Random3:
        switcher = findPrefabSwitch3();
        break;
    case Preset::RandomBlueGold:
        switcher = findPrefabSwitchBlueGold();
        break;
    case Preset::RandomBluePink:
        switcher = findPrefabSwitchBluePink();
        break;
    case Preset::RandomBluePurple:
        switcher = findPrefabSwitchBluePurple();
        break;
    case Preset::RandomGoldPurple:
        switcher = findPrefabSwitchGoldPurple();
        break;
    case Preset::RandomPinkGold:
        switcher = findPrefabSwitchPinkGold();
        break;
    case Preset::RandomPinkPurple:
        switcher = findPrefabSwitchPinkPurple();
        break;
    default:
        break;
    }
    if (switcher) {
        // A switcher with several colours clears the memory, so randomObstacle then rules out no
        // colour on its account. This is kept up even when the layout does not want switchers
        // spawned.
        lastSwitcher = single ? forced : Preset::None;
        if (layout->autoSpawnSwitcher())
            spawnPrefabIntoLevel(switcher);
        return;
    }
    if (!layout->autoSpawnGaps())
        return;
    // Gaps shrink as the run goes on. With the default limits, 0 to 2 earlier obstacles give the
    // large gap, 3 to 5 the medium, 6 to 10 the small, and from 11 on there is none.
    const std::string* gapName = spawnedItems <= gapLargeLevel   ? &catalogNameGapLG
                                 : spawnedItems <= gapMedLevel   ? &catalogNameGapMD
                                 : spawnedItems <= gapSmallLevel ? &catalogNameGapSM
                                                                 : nullptr;
    if (gapName)
        if (engine::GameObject* gap = findPrefab(*gapName))
            spawnPrefabIntoLevel(gap);
}
