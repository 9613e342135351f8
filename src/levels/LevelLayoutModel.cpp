/*
 * Builds the course of a level or an endless run and answers questions about it for the rest of
 * the game. Building waits for two sides: an outside call to spawnLevel, and an internal one met
 * by a catalogue or, in endless play, by the model's own start. A level file's entries are
 * resolved to prefabs, checked as a whole, then taken from the pool, adjusted, and handed one by
 * one to the layout delegate, which moves them into place. The placed items gather in activeItems,
 * the list behind the neighbour, colour, progress and safe-place queries. Queries that depend on
 * course order sort that list first, so whatever adds to it must clear activeItemsSorted.
 */
#include "levels/LevelLayoutModel.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "framework/RandomModel.h"
#include "items/ActiveModeHandler.h"
#include "items/ObstacleParent.h"
#include "levels/Collectible.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/ILevelLayoutModeDelegate.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelDebugLog.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelPlayRecord.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(LevelLayoutModel);

using engine::Vec3;
using Preset = ColorModel::Preset;

// ---- creation and the build handshake ----

void LevelLayoutModel::awake() {
    Instance = this;
    mTransform = transform();
    prefabPool = std::make_unique<PrefabPool>(gameObject());
    mCam = PrismhopCamera::instance;
}

void LevelLayoutModel::onDestroy() {
    // A newer model may already have taken the shared pointer in its awake, so it is cleared only
    // while it still points here.
    if (Instance.get() == this)
        Instance = nullptr;
}

// The camera is looked up again because it may not have existed yet when awake ran; beginBuild
// makes a last attempt for the same reason.
void LevelLayoutModel::start() {
    if (PrismhopCamera::instance)
        mCam = PrismhopCamera::instance;
    isEndless = GameModeModel::isEndless(AppModel::ActiveMode());
    if (ColorModel::instance)
        ColorModel::instance->randomize();
    if (isEndless)
        takeEndlessSide();
}

void LevelLayoutModel::takeEndlessSide() {
    // In endless play no catalogue needs to arrive, so the model meets the internal side itself. A
    // side that is already met returns here, so the best score is not read again and no second
    // build is asked for.
    if (readyInternal)
        return;
    modeHighScore = bestScore();
    readyInternal = true;
    if (readyExternal)
        beginBuild();
}

int LevelLayoutModel::bestScore() const {
    // Rounds to the nearest whole number, halves going to the even neighbour in the default
    // rounding mode: 2.5 gives 2 and 3.5 gives 4.
    return static_cast<int>(std::nearbyint(ProgressModel::Instance().getTopScore(AppModel::ActiveMode())));
}

// Meets the internal side for a level. A call after the build still swaps the catalogue, but
// mBuilt keeps it from building a second course.
void LevelLayoutModel::setLevelCatalog(ModeLevelCatalog* newCat) {
    activeLevelCatalog = newCat;
    readyInternal = true;
    if (readyExternal)
        beginBuild();
}

// The outside half of the handshake. Whichever half comes second starts the build, so the two may
// arrive in either order.
void LevelLayoutModel::spawnLevel() {
    readyExternal = true;
    if (readyInternal)
        beginBuild();
}

void LevelLayoutModel::beginBuild() {
    // Both halves can be signalled again after the build; without this guard a repeated spawnLevel
    // would place a second course and start the routines twice.
    if (mBuilt)
        return;
    mBuilt = true;
    if (!mCam)
        mCam = PrismhopCamera::instance;
    isEndless = GameModeModel::isEndless(AppModel::ActiveMode());
    // The layout must be set before this point to have a say, since everything below uses it
    // unchecked; with none given, the classic vertical stack takes over.
    if (!layout)
        layout = std::make_shared<LevelLayoutDelegateStackVert>();
    if (!isEndless) {
        spawnLevelObstacles();
        return;
    }
    startEndless();
    startRoutine(endlessRoutine());
    // mRangeRunning is shared with spawnLevelObstacles, so whichever path asks first starts the
    // single range routine.
    if (layout->updateInRangeEndless() && !mRangeRunning) {
        mRangeRunning = true;
        startRoutine(rangeRoutine());
    }
}

void LevelLayoutModel::addCatalogPrefabs(const std::vector<engine::Ref<engine::GameObject>>& prefabs) {
    // A null entry is logged with its index and skipped, so the remaining prefabs still load. The
    // catalogue is looked for on inactive children too, and the order of the list becomes the
    // search order of the look-ups.
    for (size_t i = 0; i < prefabs.size(); ++i) {
        if (!prefabs[i]) {
            engine::Log::error("null entry #" + std::to_string(i) + " in catalog ");
            continue;
        }
        engine::GameObject* made = engine::instantiate(prefabs[i].get(), transform());
        if (auto* catalog = made->getComponentInChildren<ObstacleCatalog>(true))
            catalogs.emplace_back(catalog);
    }
}

void LevelLayoutModel::addCatalog(ObstacleCatalog* catalog) {
    if (!catalog)
        return;
    // The same catalogue registered twice is kept once, at its first place, so its search priority
    // does not change.
    for (const auto& c : catalogs)
        if (c.get() == catalog)
            return;
    catalogs.emplace_back(catalog);
}

void LevelLayoutModel::blockItemsWithColor(Preset colorType) {
    // Only the four play colours can be blocked. Any other value, None and Random included, lifts
    // the block.
    const bool play = colorType == Preset::Blue || colorType == Preset::Gold || colorType == Preset::Pink ||
                      colorType == Preset::Purple;
    blockSpawningColor = play ? colorType : Preset::None;
}

// ---- look-ups ----

engine::GameObject* LevelLayoutModel::findPrefab(const std::string& name) const {
    return ObstacleCatalog::findPrefab(catalogs, name);
}

engine::GameObject* LevelLayoutModel::findSpecial(engine::GameObject* (ObstacleCatalog::*which)()
                                                      const) const {
    // Asks the catalogues in the order they were added and takes the first prefab found, so an
    // earlier catalogue overrides a later one. The getter is passed as a member pointer, which
    // lets all the named look-ups below share this loop; null means no catalogue has the prefab.
    for (const auto& c : catalogs)
        if (c)
            if (engine::GameObject* prefab = (c.get()->*which)())
                return prefab;
    return nullptr;
}

// clang-format off
engine::GameObject* LevelLayoutModel::findPrefabStart() const { return findSpecial(&ObstacleCatalog::findPrefabStart); }
engine::GameObject* LevelLayoutModel::findPrefabEnd() const { return findSpecial(&ObstacleCatalog::findPrefabEnd); }
engine::GameObject* LevelLayoutModel::findPrefabStar() const { return findSpecial(&ObstacleCatalog::findPrefabCollectStar); }
engine::GameObject* LevelLayoutModel::findPrefabHighScore() const { return findSpecial(&ObstacleCatalog::findPrefabHighScore); }
engine::GameObject* LevelLayoutModel::findPrefabSwitch4() const { return findSpecial(&ObstacleCatalog::findPrefabSwitch4); }
engine::GameObject* LevelLayoutModel::findPrefabSwitch3() const { return findSpecial(&ObstacleCatalog::findPrefabSwitch3); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchBlueGold() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchBlueGold); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchBluePink() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchBluePink); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchBluePurple() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchBluePurple); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchGoldPurple() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchGoldPurple); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchPinkGold() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchPinkGold); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchPinkPurple() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchPinkPurple); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchBlue() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchBlue); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchGold() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchGold); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchPurple() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchPurple); }
engine::GameObject* LevelLayoutModel::findPrefabSwitchPink() const { return findSpecial(&ObstacleCatalog::findPrefabSwitchPink); }
// clang-format on

// ---- placing ----

LevelItem* LevelLayoutModel::takeItem(engine::GameObject* prefab, std::optional<float> size) {
    // Null from here on means that nothing can be placed, and the build loop then skips the entry.
    // The caller still has to apply the entry's values, spawn the collectibles and run the
    // layout's own placement; the position set below is a first one.
    engine::GameObject* instance = prefabPool->takeInstance(prefab);
    if (!instance)
        return nullptr;
    // The item of the instance as it will be once active: one on an object switched off in the
    // template does not count.
    LevelItem* item = nullptr;
    for (LevelItem* candidate : instance->getComponentsInChildren<LevelItem>(true))
        if (candidate->gameObject() == instance || candidate->gameObject()->activeSelf()) {
            item = candidate;
            break;
        }
    if (!item) {
        engine::Log::error("ERROR: spawning prefab without Level Item " + instance->name());
        return nullptr;
    }
    // Placed before its parts wake (an item below the instance's root wakes as it joins the model):
    // followers and chasers take their home where they wake.
    item->transform()->setPosition(
        mTransform->transformPoint(layout->nextItemPosition(size.value_or(item->size))));
    item->transform()->setParent(mTransform.get(), true);
    item->transform()->setAsLastSibling();
    // A group the culling hid while the instance was last in play comes back with it.
    for (ObstacleParent* group : instance->getComponentsInChildren<ObstacleParent>(true))
        if (group->hiddenByCulling) {
            group->hiddenByCulling = false;
            group->gameObject()->setActive(true);
        }
    // Switched on last, once position, parent and hidden groups are settled, so that parts waking
    // now find the item where it belongs.
    instance->setActive(true);
    return item;
}

void LevelLayoutModel::spawnCollectibles(LevelItem* item) {
    for (Collectible* c : item->returnCollectibles()) {
        // Each collectible is spawned before its type and count are read. The star total adds up
        // over the whole course, and a star with a collectCount of zero does not raise it.
        c->spawnItem(false);
        if (c->type == Collectible::Type::Star && c->collectCount > 0)
            ++spawnedStars;
    }
}

void LevelLayoutModel::reverseItem(LevelItem* item) {
    // A toggle: a speed of 2 becomes -2, and a second call brings back 2 and clears the flag.
    // Speed and flag must change together, or reversed would no longer tell which way the item
    // runs.
    item->setSpeed(-item->speed);
    item->reversed = !item->reversed;
}

void LevelLayoutModel::doFlip(LevelItem* item) {
    // Also a toggle. Without scaling, the item is turned half round its y axis, so 30 degrees
    // becomes 210, and a second flip gives 390, the same heading as 30.
    item->flipped = !item->flipped;
    engine::Transform* t = item->transform();
    if (!useScaleToFlip) {
        Vec3 e = t->localEulerAngles();
        e.y += 180.0f;
        t->setLocalEulerAngles(e);
        return;
    }
    Vec3 s = t->localScale();
    // An item held by its left end is mirrored top to bottom, since mirroring x would swing it
    // back over the item before it. Its collectibles are mirrored once more to stay upright: the
    // parent's -1 times their own -1 gives 1. The item may itself be among its collectibles and is
    // skipped, as its scale is set from s below.
    if (layoutLeftPivot(item)) {
        s.y = -s.y;
        for (Collectible* c : item->returnCollectibles()) {
            if (c == item)
                continue;
            Vec3 cs = c->transform()->localScale();
            cs.y = -cs.y;
            c->transform()->setLocalScale(cs);
        }
    } else {
        s.x = -s.x;
    }
    t->setLocalScale(s);
}

void LevelLayoutModel::spawnLevelObstacles() {
    // The layout must be initialised before the first takeItem, which asks it for a position.
    layout->init(false);
    if (composer)
        composer->init(layout.get(), false);
    activeItems.clear();
    if (!activeLevelCatalog) {
        engine::Log::error("The level layout has no level catalogue to build from");
        return;
    }
    // Both start as the requested level and are handed to getLayout, which may answer with another
    // level's file; comparing them afterwards shows whether it did.
    GameModeModel::LevelDifficulty playedTier = AppModel::ActiveDifficulty;
    int playedLevel = AppModel::ActiveLevel;
    engine::TextAsset* file = activeLevelCatalog->getLayout(
        AppModel::ActiveMode(), AppModel::ActiveDifficulty, AppModel::ActiveLevel, playedTier, playedLevel);
    if (file && (playedTier != AppModel::ActiveDifficulty || playedLevel != AppModel::ActiveLevel)) {
        // Progress, stars and the next level follow the file that is played.
        AppModel::ActiveDifficulty = playedTier;
        AppModel::ActiveLevel = playedLevel;
        AppModel::ActiveDisplayLevel =
            GameModeModel::getDisplayLevel(AppModel::ActiveMode(), playedTier, playedLevel);
    }
    const auto entries = LevelLayoutLoader::Instance().loadObstacles(file);
    // Filled in before the early returns below, so the record describes an attempt that failed as
    // well as a level that was built. With no file at all the path is empty, and the delegate is
    // not told because there is no file to name.
    LevelPlayRecord& record = LevelPlayRecord::last();
    record.file = file ? file->path() : std::string();
    record.fileRead = entries.has_value();
    record.playedTier = playedTier;
    record.playedLevel = playedLevel;
    if (!entries) {
        if (file && gameDelegate)
            gameDelegate->levelFileUnreadable(file->path());
        return;
    }
    const int total = static_cast<int>(entries->size());
    const std::string fileName = file ? file->path() : std::string("(none)");
    // All prefabs are resolved before anything is placed, so a file can be refused without leaving
    // half a course behind. An entry without a prefab keeps a null in its slot, so prefabs and
    // entries share the same indices.
    std::vector<engine::GameObject*> prefabs;
    prefabs.reserve(entries->size());
    for (int index = 0; index < total; ++index)
        prefabs.push_back(ObstacleCatalog::findEntryPrefab(catalogs, (*entries)[static_cast<size_t>(index)],
                                                           index, fileName));
    // Without its start the ball has nowhere to begin, and without its end the level cannot be won:
    // such a file goes back to the grid as an unreadable one does.
    const auto* mode = dynamic_cast<const ILevelLayoutModeDelegate*>(ActiveModeHandler::mode.get());
    // When the active mode does not implement the level interface, the end item is required as
    // well.
    if (const std::string missing =
            ObstacleCatalog::missingStartOrEnd(prefabs, *entries, !mode || mode->levelsEndAtAnEndItem());
        !missing.empty()) {
        engine::Log::error("Level file " + fileName + ": " + missing + ", so it is not played");
        // The file did parse, so the true recorded above is taken back: the level counts as not
        // read.
        record.fileRead = false;
        if (file && gameDelegate)
            gameDelegate->levelFileUnreadable(file->path());
        return;
    }
    for (int index = 0; index < total; ++index) {
        // A quit (a logout's SIGTERM) is honoured even while a large level is being built.
        if (engine::Application::quitSignalled())
            return;
        const LevelLayoutLoader::ObstacleEntry& entry = (*entries)[static_cast<size_t>(index)];
        engine::GameObject* prefab = prefabs[static_cast<size_t>(index)];
        if (!prefab)
            continue;
        LevelItem* item = takeItem(prefab, entry.size);
        if (!item)
            continue;
        // The entry's values go in before the reversal, so that the speed being negated is the one
        // the level file asks for.
        item->updateFromEntry(&entry);
        // Items marked endless-only for reversing are left alone in a level. A forced reversal
        // skips the random draw, so forcing also changes how many random numbers the build uses;
        // flipping below follows the same pattern.
        if (item->endlessCanReverse && !item->canReverseEndlessOnly && (forceReverse || RandomModel::Bool()))
            reverseItem(item);
        if (item->endlessCanFlip && !item->canFlipEndlessOnly && (forceItemFlip || RandomModel::Bool()))
            doFlip(item);
        spawnCollectibles(item);
        // The item joins activeItems after its placement, so the layout sees just the items before
        // it. index and total count file entries, including those skipped above, and so may run
        // ahead of the list's size.
        layout->placeNextItem(item, activeItems, index, total);
        activeItems.push_back(item);
        activeItemsSorted = false;
        if (gameDelegate)
            gameDelegate->levelItemSpawned(item);
    }
    if (!layout->checkOutOfRangeObstacles())
        return;
    // Visibility comes from one of two sources: the camera's culling groups, set once per item, or
    // the per-frame routine. Without a camera the routine is chosen, as it can wait for one to
    // appear.
    if (mode && mode->rangeByVisibilityGroups() && mCam && mCam->mCam) {
        for (LevelItem* item : activeItems)
            item->setCullingGroup(mCam->mCam.get());
    } else if (!mRangeRunning) {
        mRangeRunning = true;
        startRoutine(rangeRoutine());
    }
}

engine::Routine LevelLayoutModel::rangeRoutine() {
    while (true) {
        if (mCam && mCam->mCam) {
            const engine::Vec2 band = mCam->getVisibleBounds();
            // Checking an item may change the list. The count taken here leaves items added
            // meanwhile for the next frame, and the second test in the loop stops the index from
            // running past a list that has shrunk.
            const size_t n = activeItems.size();
            for (size_t i = 0; i < n && i < activeItems.size(); ++i)
                activeItems[i]->checkVisibleBounds(mCam->mCam.get(), band, inRangeBuffer);
        }
        co_await engine::nextFrame();
    }
}

// ---- queries ----

void LevelLayoutModel::sortActiveItems() {
    // Without a layout the items are sorted upward by height; a layout that declines sorting keeps
    // its placement order, the right one for a path that bends or doubles back. The stable sort
    // leaves items of equal height in the order they were placed. The flag is set in either case,
    // so later queries cost nothing until an item is added.
    if ((!layout || layout->shouldSortItemsByHeight()) && !activeItemsSorted) {
        const bool inverted = layout && layout->shouldSortItemsInverted();
        std::stable_sort(activeItems.begin(), activeItems.end(),
                         [inverted](const LevelItem* a, const LevelItem* b) {
                             return inverted ? LevelItem::CompareItemHeight(a, b) > 0
                                             : LevelItem::CompareItemHeight(a, b) < 0;
                         });
    }
    activeItemsSorted = true;
}

// Hands out the live list, not a copy: adding items or sorting again changes it under the caller,
// so iterators should not be kept across a build step.
const std::vector<LevelItem*>& LevelLayoutModel::getAllItems() {
    sortActiveItems();
    return activeItems;
}

LevelItem* LevelLayoutModel::getNextItem(LevelItem* after) {
    sortActiveItems();
    // Null and an item not in the list are both treated as standing on the first item. With A, B,
    // C in the list, null gives B, an unknown item gives B, B gives C, and C gives null.
    if (!after)
        return activeItems.size() >= 2 ? activeItems[1] : nullptr;
    auto it = std::find(activeItems.begin(), activeItems.end(), after);
    const size_t next = it == activeItems.end() ? 1 : static_cast<size_t>(it - activeItems.begin()) + 1;
    return next < activeItems.size() ? activeItems[next] : nullptr;
}

LevelItem* LevelLayoutModel::getPrevItem(LevelItem* after) {
    sortActiveItems();
    if (!after)
        return nullptr;
    auto it = std::find(activeItems.begin(), activeItems.end(), after);
    // Unlike getNextItem, an unknown item has no neighbour here; it gets null, as the first item
    // does.
    if (it == activeItems.end() || it == activeItems.begin())
        return nullptr;
    return *(it - 1);
}

Collectible* LevelLayoutModel::getNextSwitcher(LevelItem* after) {
    sortActiveItems();
    auto it = std::find(activeItems.begin(), activeItems.end(), after);
    // An unknown or null item starts the search at index 1, as in getNextItem, so a switcher
    // standing first in the list is passed over.
    const size_t from = it == activeItems.end() ? 1 : static_cast<size_t>(it - activeItems.begin()) + 1;
    for (size_t i = from; i < activeItems.size(); ++i)
        if (auto* c = dynamic_cast<Collectible*>(activeItems[i]); c && c->type == Collectible::Type::Prismhop)
            return c;
    return nullptr;
}

Preset LevelLayoutModel::getNextColor(LevelItem* after) {
    if (activeItems.empty() || !after)
        return Preset::None;
    sortActiveItems();
    auto it = std::find(activeItems.begin(), activeItems.end(), after);
    if (it == activeItems.end())
        return Preset::None;
    // The nearest later item that settles the colour wins: a switcher by its own colours, or an
    // item that is not a collectible by its forced switch. Other collectibles are stepped over,
    // and None means that nothing ahead changes the colour.
    for (++it; it != activeItems.end(); ++it) {
        LevelItem* item = *it;
        if (auto* c = dynamic_cast<Collectible*>(item)) {
            if (c->type != Collectible::Type::Prismhop)
                continue;
            if (c->colorTypes.size() > 3)
                return Preset::Random;
            if (c->colorTypes.empty())
                return Preset::Random;
            // With one to three colours, one is drawn at random, so asking twice about the same
            // switcher may give two answers; a caller that needs a steady colour must keep the
            // first.
            return c->colorTypes[static_cast<size_t>(
                RandomModel::Range(0, static_cast<int>(c->colorTypes.size())))];
        }
        if (item->endlessForceSwitch != Preset::None) {
            if (levelDebugLogging())
                levelDebugLog("NEXT COLOR from " + after->gameObject()->name() + " to " +
                              item->gameObject()->name() + " gives " +
                              std::to_string(static_cast<int>(item->endlessForceSwitch)));
            return item->endlessForceSwitch;
        }
    }
    return Preset::None;
}

float LevelLayoutModel::calculateItemProgress(LevelItem* item) const {
    if (activeItems.empty())
        return 0.0f;
    auto it = std::find(activeItems.begin(), activeItems.end(), item);
    if (it == activeItems.end())
        return 0.0f;
    // The item's place in the list as a fraction: of four items the first gives 0, the third 0.5
    // and the last 0.75, so the result stays below 1. An unknown item gives 0, just like the
    // first.
    return static_cast<float>(it - activeItems.begin()) / static_cast<float>(activeItems.size());
}

bool LevelLayoutModel::layoutBottomPivot(LevelItem* item) const {
    return layout && layout->usesBottomPivot(item);
}

bool LevelLayoutModel::layoutLeftPivot(LevelItem* item) const {
    return layout && layout->usesLeftPivot(item);
}

LevelItem* LevelLayoutModel::getSafeItemUnder(Vec3 target) const {
    LevelItem* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    for (LevelItem* item : activeItems) {
        if (!item->isSafe)
            continue;
        // The signed distance of the target past the item's centre along layoutDir, which must
        // have unit length to be compared with sizes. Half a size below the centre still counts,
        // so an item the target stands in qualifies. For a target at 10, centres at 4 and 9 give 6
        // and 1, and the one at 9 wins.
        const float d = Vec3::dot(target - item->getPosition(), layoutDir);
        if (d >= -item->size * 0.5f && d < bestD) {
            bestD = d;
            best = item;
        }
    }
    return best;
}

Vec3 LevelLayoutModel::getSafeZoneOver(Vec3 target, bool allowUnderIfInside) const {
    LevelItem* best = nullptr;
    float bestD = std::numeric_limits<float>::infinity();
    for (LevelItem* item : activeItems) {
        if (!item->isSafe)
            continue;
        const float d = Vec3::dot(item->getPosition() - target, layoutDir);
        // The mirror of getSafeItemUnder: items ahead have a positive distance. With the flag set,
        // an item whose centre lies up to half its size behind the target also counts, so a target
        // inside a safe item can get that same item.
        const float floor = allowUnderIfInside ? -item->size * 0.5f : 0.0f;
        if (d >= floor && d < bestD) {
            bestD = d;
            best = item;
        }
    }
    if (!best)
        return target;
    // A point inside the item, short of its centre: a centre at 20 with size 10 gives 17, where
    // the item begins at 15. With no safe item ahead, the target comes back unchanged.
    return best->getPosition() - layoutDir * (best->size * 0.3f);
}

Vec3 LevelLayoutModel::getSafeLocation(Vec3 startPos, Vec3 targetPos, bool allowBuffer) const {
    for (LevelItem* item : activeItems) {
        if (item->isSafe || item->size <= std::numeric_limits<float>::denorm_min())
            continue;
        // Moves a target out of an unsafe item through the nearer edge. With a centre at 10 and
        // size 4, a target at 9 goes to 8 and one at 11 goes to 12. The result lies on the item's
        // own axis, so the target's sideways offset is dropped. Safe items and those without a
        // positive size are skipped, and the first item that contains the target decides.
        const float d = Vec3::dot(targetPos - item->getPosition(), layoutDir);
        const float h = item->size * 0.5f;
        if (d < 0.0f && h > -d)
            return item->getPosition() - layoutDir * h;
        if (d > 0.0f && d < h)
            return item->getPosition() + layoutDir * h;
    }
    return targetPos;
}

Vec3 LevelLayoutModel::getSafeLocation(Vec3 fromPos, LevelItem* fromItem) const {
    LevelItem* a = getSafeItemUnder(fromPos);
    LevelItem* b = fromItem ? getSafeItemUnder(fromItem->getPosition()) : nullptr;
    if (!a && !b)
        return fromItem ? fromItem->getPosition() : fromPos;
    // Of the two safe items, one under the position and one under fromItem, the one further along
    // the course is chosen, so the player loses the least ground. If just one exists it is used;
    // if neither does, the raw position above is returned.
    LevelItem* chosen =
        !a   ? b
        : !b ? a
             : (a != b && Vec3::dot(a->getPosition() - b->getPosition(), layoutDir) > 0.0f ? a : b);
    return getSafeLocationFromItem(chosen);
}

Vec3 LevelLayoutModel::getSafeLocationFromItem(LevelItem* item) const {
    if (!item)
        return {};
    // safeRespawnPosition is a fraction of the item's length: 0 is its beginning, 0.5 its centre
    // and 1 its end. With size 4, a value of 0.25 gives a point 1 before the centre.
    return item->getPosition() + layoutDir * (item->size * (safeRespawnPosition - 0.5f));
}

// ---- restarts ----

void LevelLayoutModel::Reset() {
    if (isEndless) {
        cleanupEndlessObstacles(true);
        return;
    }
    // A level restart keeps the placed items where they are and draws reversal and flip afresh.
    // Both are toggles, so a draw changes the present state and may undo the one from the build.
    for (LevelItem* item : activeItems) {
        if (item->endlessCanReverse && !item->canReverseEndlessOnly && (forceReverse || RandomModel::Bool()))
            reverseItem(item);
        if (item->endlessCanFlip && !item->canFlipEndlessOnly && (forceItemFlip || RandomModel::Bool()))
            doFlip(item);
        item->reset();
        item->resetSwitcher();
    }
}

void LevelLayoutModel::updateColors() {
    // Uses the items' ordinary reset to bring their colours up to date, but leaves out the
    // reversal, the flip and the switcher reset of a restart.
    for (LevelItem* item : activeItems)
        item->reset();
}
