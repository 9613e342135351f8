/*
 * Carries a level element from creation to destruction and passes changes on to everything below
 * it. Enabling enters the item in the shared active list, the fixed-update loop and, a frame
 * later, the partition's tree; disabling takes it out again. The first frame fills the control
 * lists that the speed, colour, alpha, trigger and stepping calls walk, so before that those calls
 * reach no control. The static calls apply a reset, pause or recolour across the active list.
 * Range is decided by the visibility sphere or by the camera's height band, and both stand aside
 * while the partition governs.
 */
#include "levels/LevelItem.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/math/Mathf.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VisibilityGroup.h"
#include "items/ObstacleParent.h"
#include "items/SpatialPartitionManager.h"
#include "levels/Collectible.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimTrigger.h"

ENGINE_REGISTER_COMPONENT(LevelItem);

namespace {

// Every component of type T below the object (inactive ones included), as references.
template <class T> std::vector<engine::Ref<T>> gather(engine::GameObject* root) {
    std::vector<engine::Ref<T>> out;
    for (T* c : root->getComponentsInChildren<T>(true))
        out.emplace_back(c);
    return out;
}

// A record whose data is not a ColorObstacle is passed over. The flag is stored before
// updateRangeControls, so that the call finds the new state.
void eachColorObstacle(const std::vector<Kestrune::Data::DTO>& records, bool inRange) {
    for (const Kestrune::Data::DTO& record : records)
        if (auto* part = record.GetData<ColorObstacle>()) {
            part->rangeEnabled = inRange;
            part->updateRangeControls();
        }
}

} // namespace

LevelItem::LevelItem() = default;

// ActiveItems holds raw pointers, so an entry must not outlive its item. When onDisable has
// already removed it, this finds nothing and returns.
LevelItem::~LevelItem() {
    leaveActiveItems();
}

// ---- life cycle ----

void LevelItem::awake() {
    levelItemDTO = Kestrune::Data::DTO(gameObject(), this);
    levelItemDTO.levelItem = this;
    mTransform = transform();
    gatherCollectibles();
}

// The item joins the active list before enableInstance, so a subclass hook already finds it there.
void LevelItem::onEnable() {
    startRoutine(joinPartition());
    ManagedUpdateController::RegisterFixedUpdate(this);
    joinActiveItems();
    enableInstance();
}

// Takes back what onEnable set up, and also the colour-obstacle records that
// QuadTreeOnBecameVisible may have inserted. The item has left the active list by the time
// disableInstance runs.
void LevelItem::onDisable() {
    if (QuadTreeManager* tree = SpatialPartitionManager::treeOf(QuadTreeType::LevelItem))
        tree->Remove(levelItemDTO);
    if (QuadTreeManager* tree = SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle))
        for (const Kestrune::Data::DTO& record : ColorObstacleDTOs)
            tree->Remove(record);
    ManagedUpdateController::UnregisterFixedUpdate(this);
    leaveActiveItems();
    disableInstance();
    // A group the culling keeps hidden stays in the culling's list only while its item is in play.
    for (ObstacleParent* group : gameObject()->getComponentsInChildren<ObstacleParent>(true))
        group->OnItemLeftPlay();
}

void LevelItem::start() {
    // Something for the renderer to report visibility through, even on an item without artwork.
    if (!getComponent<engine::SpriteRenderer>())
        gameObject()->addComponent<engine::SpriteRenderer>();
    // applyDifficulty searches the subtree itself and can run first. setSpeed and updateColors
    // walk lists that gatherControls fills, so they must come after it, or the stored speed and
    // the colours would reach nothing.
    applyDifficulty(difficulty, localRandom);
    gatherControls();
    setSpeed(speed);
    updateColors();
    startInstance();
}

// Repeats the tree removals of onDisable, so that no tree keeps a record of a destroyed item. The
// culling group is released here and not in onDisable, so it lasts while the item is merely
// switched off.
void LevelItem::onDestroy() {
    if (QuadTreeManager* tree = SpatialPartitionManager::treeOf(QuadTreeType::LevelItem))
        tree->Remove(levelItemDTO);
    for (const Kestrune::Data::DTO& record : ColorObstacleDTOs)
        if (QuadTreeManager* tree = SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle))
            tree->Remove(record);
    disposeCullingGroup();
}

engine::Routine LevelItem::joinPartition() {
    // The tree is looked up after the wait, so the item joins whichever one exists by then.
    co_await engine::nextFrame();
    if (QuadTreeManager* tree = SpatialPartitionManager::treeOf(QuadTreeType::LevelItem))
        tree->Insert(levelItemDTO);
}

// ---- animation stepping ----

void LevelItem::gatherControls() {
    // The search below also returns the controls of nested items. Without clearing their flag,
    // those controls would be stepped twice in each physics step, once by the nested item and once
    // by this one.
    for (LevelItem* nested : gameObject()->getComponentsInChildren<LevelItem>(true))
        if (nested != this)
            nested->speedControlUpdateAllowed = false;

    speedControls = gather<ISpeedControl>(gameObject());
    std::vector<std::pair<float, engine::Ref<ISpeedControl>>> scored;
    scored.reserve(speedControls.size());
    for (auto& control : speedControls) {
        control->enableManualUpdate(transform());
        scored.emplace_back(control->getHierarchyScore(), control);
    }
    // Stable, so controls with equal scores keep the order in which the search found them: scores
    // 2, 0, 1, 0 become 0, 0, 1, 2 with the earlier 0 still first.
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < scored.size(); ++i)
        speedControls[i] = scored[i].second;

    // A range change before the first frame may already have filled this list through
    // gatherRangeControls; it is searched again only if that found nothing.
    if (rangeControls.empty())
        rangeControls = gather<IRangeControl>(gameObject());
    mRangeControlsGathered = true;
    colorControls = gather<IColorControl>(gameObject());
    fadeControls = gather<IFadeControl>(gameObject());
    triggers = gather<ObstacleAnimTrigger>(gameObject());
}

// The flag serves two purposes: setAnimationsActive pauses an item with it, and gatherControls
// silences nested items with it. Switching it on for a nested item makes that item step controls
// its outer item already steps.
void LevelItem::ManagedFixedUpdate() {
    if (!speedControlUpdateAllowed)
        return;
    // Counted once: a control that gathers nothing new cannot grow the list mid-step.
    const size_t n = speedControls.size();
    for (size_t i = 0; i < n; ++i)
        if (ISpeedControl* control = speedControls[i].get())
            control->performManualUpdate();
}

// Reaches every animation in the subtree, nested items' included, but changes the difficulty and
// localRandom fields of this item only. Both values are stored in an animation before its cycle
// time is updated.
void LevelItem::applyDifficulty(ObstacleAnimBase::Difficulty diff, float randomVal) {
    difficulty = diff;
    localRandom = randomVal;
    for (ObstacleAnimBase* anim : gameObject()->getComponentsInChildren<ObstacleAnimBase>(true)) {
        anim->instDifficulty = diff;
        anim->instRandom = randomVal;
        anim->updateCycleTime();
    }
}

// Before the first frame the list is empty and only the field changes; start then hands the stored
// speed to the controls.
void LevelItem::setSpeed(float newSpeed) {
    speed = newSpeed;
    for (auto& control : speedControls)
        if (control)
            control->setSpeed(newSpeed);
}

void LevelItem::updateColors() {
    for (auto& control : colorControls)
        if (control)
            control->updateColor();
}

// ---- the active list ----

void LevelItem::joinActiveItems() {
    // Keeps each item in the list once. A duplicate would be reset twice per call, and
    // leaveActiveItems, which erases a single entry, would leave a pointer behind.
    if (std::find(ActiveItems.begin(), ActiveItems.end(), this) != ActiveItems.end())
        return;
    ActiveItems.push_back(this);
    ActiveItemsSorted = false;
}

void LevelItem::leaveActiveItems() {
    auto it = std::find(ActiveItems.begin(), ActiveItems.end(), this);
    if (it == ActiveItems.end())
        return;
    ActiveItems.erase(it);
    ActiveItemsSorted = false;
}

// The count is read once: an item enabled by the loop waits for the next call, and one that leaves
// cannot send the walk past the end.
void LevelItem::resetAll() {
    const size_t n = ActiveItems.size();
    for (size_t i = 0; i < n && i < ActiveItems.size(); ++i)
        ActiveItems[i]->reset();
}

void LevelItem::resetAllOnContinue() {
    const size_t n = ActiveItems.size();
    for (size_t i = 0; i < n && i < ActiveItems.size(); ++i)
        ActiveItems[i]->resetFromContinue();
}

void LevelItem::updateAllColors() {
    const size_t n = ActiveItems.size();
    for (size_t i = 0; i < n && i < ActiveItems.size(); ++i)
        ActiveItems[i]->updateColors();
}

// By index, so that an item switching itself off while pausing cannot break the walk.
void LevelItem::pauseAll() {
    // Unlike in resetAll, the size is read again at each step, so an item that joins during the
    // walk is paused too.
    for (size_t i = 0; i < ActiveItems.size(); ++i)
        ActiveItems[i]->pauseItem();
}

void LevelItem::unpauseAll() {
    for (size_t i = 0; i < ActiveItems.size(); ++i)
        ActiveItems[i]->unpauseItem();
}

// The flag follows items joining and leaving, not moving: after a sort, changed heights do not
// cause a new one until the membership changes.
void LevelItem::SortItems() {
    if (ActiveItemsSorted)
        return;
    std::stable_sort(ActiveItems.begin(), ActiveItems.end(),
                     [](const LevelItem* a, const LevelItem* b) { return CompareItemHeight(a, b) < 0; });
    ActiveItemsSorted = true;
}

int LevelItem::CompareItemHeight(const LevelItem* a, const LevelItem* b) {
    if (a == b)
        return 0;
    const float d = a->getPosition().y - b->getPosition().y;
    // The tolerance is the smallest positive float, so practically only identical heights count as
    // equal. A wider one could make a equal b and b equal c while a and c differ, which breaks the
    // ordering that sorting relies on.
    if (std::fabs(d) <= std::numeric_limits<float>::denorm_min())
        return 0;
    return d > 0.0f ? 1 : -1;
}

int LevelItem::CompareItemHeightInverted(const LevelItem* a, const LevelItem* b) {
    return -CompareItemHeight(a, b);
}

int LevelItem::CompareItemSpawnLevel(const LevelItem* a, const LevelItem* b) {
    if (a == b)
        return 0;
    // In the default rounding mode halves go to the even number: starts of 2.5 and 2 both become 2
    // and compare equal, while 3.5 becomes 4.
    const float sa = std::nearbyint(a->endlessStartEnd.x), sb = std::nearbyint(b->endlessStartEnd.x);
    return sa < sb ? -1 : sa > sb ? 1 : 0;
}

// ---- placement ----

engine::Vec3 LevelItem::getPosition() const {
    return transform()->position();
}

// For a layoutDir of length one, an item of size 6 centred at height 10 ends at 13 going up, and
// getPositionStart gives 7.
engine::Vec3 LevelItem::getPositionEnd(engine::Vec3 layoutDir) const {
    return getPosition() + layoutDir * (size * 0.5f);
}

engine::Vec3 LevelItem::getPositionStart(engine::Vec3 layoutDir) const {
    return getPosition() - layoutDir * (size * 0.5f);
}

// The inverse of getPositionStart for the same direction: a start at height 7 with size 6 puts the
// centre at 10.
engine::Vec3 LevelItem::setPosition(engine::Vec3 start, engine::Vec3 layoutDir) {
    transform()->setPosition(start + layoutDir * (size * 0.5f));
    return getPosition();
}

bool LevelItem::containsPosition(engine::Vec3 pos) const {
    // A round region with its edge excluded: with size 6, a point exactly 3 away is outside.
    return (getPosition() - pos).magnitude() < size * 0.5f;
}

void LevelItem::getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const {
    const engine::Vec3 p = getPosition();
    const float h = size * 0.5f;
    boundMin = {p.x - h, p.y - h};
    boundMax = {p.x + h, p.y + h};
}

// Only appends to collectStars, so a second call would list the same stars again; awake calls it
// once. Of several switchers the first found is kept.
void LevelItem::gatherCollectibles() {
    for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false)) {
        if (c->type == Collectible::Type::Star)
            collectStars.emplace_back(c);
        else if (c->type == Collectible::Type::Prismhop && !collectSwitch)
            collectSwitch = c;
    }
}

// The collectible is despawned while its object is still active, and the object is switched off
// last. An item without a switcher leaves switcherDisabled as it was.
void LevelItem::hideSwitcher() {
    if (!collectSwitch)
        return;
    collectSwitch->despawnItem();
    switcherDisabled = true;
    collectSwitch->gameObject()->setActive(false);
}

void LevelItem::resetSwitcher() {
    if (!collectSwitch)
        return;
    collectSwitch->refreshItem();
    switcherDisabled = false;
    collectSwitch->gameObject()->setActive(true);
}

// Members the entry does not give keep their current value. The speed is only stored here, and
// reaches the controls through setSpeed, which start calls.
void LevelItem::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    if (!entry)
        return;
    if (entry->size)
        size = *entry->size;
    if (entry->speed)
        speed = *entry->speed;
    if (entry->difficulty) {
        const auto tier = *entry->difficulty == 2   ? ObstacleAnimBase::Difficulty::Hard
                          : *entry->difficulty == 1 ? ObstacleAnimBase::Difficulty::Medium
                                                    : ObstacleAnimBase::Difficulty::Easy;
        // An unchanged tier is skipped, which also keeps the present localRandom; a changed one
        // sets it to 0.
        if (tier != difficulty)
            applyDifficulty(tier, 0.0f);
    }
    if (entry->customDiff)
        customDifficulty = *entry->customDiff;
    if (entry->pos) {
        startPos = *entry->pos;
        // The position is used as the centre directly, without the half-size shift that
        // setPosition adds.
        transform()->setPosition(startPos);
    }
    if (entry->rot) {
        startAngles = *entry->rot;
        transform()->setEulerAngles(startAngles);
    }
    if (entry->scale) {
        startScale = *entry->scale;
        transform()->setLocalScale(startScale);
    }
    if (entry->forceColor)
        endlessForceSwitch = *entry->forceColor;
}

// Writes fields only: the transform does not move, and the animations learn of the copied
// difficulty and speed when start applies them, so the copy belongs before the first frame.
void LevelItem::copyFrom(const LevelItem& other) {
    spawnName = other.spawnName;
    catalogGroup = other.catalogGroup;
    endlessForceSwitch = other.endlessForceSwitch;
    endlessForceStar = other.endlessForceStar;
    endlessStartEnd = other.endlessStartEnd;
    endlessMediumHard = other.endlessMediumHard;
    endlessAvailable = other.endlessAvailable;
    endlessCanReverse = other.endlessCanReverse;
    endlessCanFlip = other.endlessCanFlip;
    isSafe = other.isSafe;
    size = other.size;
    speed = other.speed;
    cullingBuffer = other.cullingBuffer;
    difficulty = other.difficulty;
    customDifficulty = other.customDifficulty;
    startPos = other.startPos;
    startAngles = other.startAngles;
    startScale = other.startScale;
}

// ---- range ----

bool LevelItem::isPartitioned() {
    // The order matters: the first test keeps the other two from dereferencing a null manager.
    return SpatialPartitionManager::Singleton &&
           SpatialPartitionManager::Singleton->isSpatialPartitioningOn &&
           !SpatialPartitionManager::Singleton->ModeParamaters.bDefaultToOriginalSettings;
}

void LevelItem::setCullingGroup(engine::Camera* camera) {
    if (isPartitioned())
        return;
    // A repeated call replaces the earlier group instead of leaving two to report on the same
    // item.
    disposeCullingGroup();
    cullGroup = std::make_unique<engine::VisibilityGroup>();
    cullGroup->setTargetCamera(camera);
    const engine::Vec3 up{0.0f, 1.0f, 0.0f};
    const engine::Vec3 s = getPositionStart(up), e = getPositionEnd(up);
    cullPos = (s + e) * 0.5f;
    // With size 6, cullingBuffer 1 and a centre at height 10, the ends are 7 and 13, so the sphere
    // sits at 10 with radius 1 + 3 = 4.
    cullRad = cullingBuffer + (e - s).magnitude() * 0.5f;
    std::vector<engine::BoundingSphere> spheres(4);
    spheres[0] = {cullPos, cullRad};
    cullGroup->setBoundingSpheres(std::move(spheres));
    // Four spheres are handed over but just the first is filled in; the count of 1 keeps the blank
    // ones out of the visibility test.
    cullGroup->setBoundingSphereCount(1);
    // The callback holds a reference rather than a bare this, so an event arriving after the item
    // is gone is dropped. It also checks the partition at each event, since that may have taken
    // over since the group was made.
    engine::Ref<LevelItem> self(this);
    cullGroup->onStateChanged = [self](const engine::VisibilityEvent& ev) {
        LevelItem* item = self.get();
        if (!item || isPartitioned())
            return;
        if (ev.hasBecomeInvisible())
            item->setOutOfRange();
        else if (ev.hasBecomeVisible())
            item->setInRange();
    };
    setOutOfRange();
}

void LevelItem::disposeCullingGroup() {
    if (!cullGroup)
        return;
    cullGroup->dispose();
    cullGroup.reset();
}

void LevelItem::checkVisibleBounds(engine::Camera* camera, engine::Vec2 camBounds, float tolerance) {
    if (isPartitioned())
        return;
    const float y = getPosition().y;
    // The band extends the full size, not half of it, to each side: height 10, size 6 and
    // tolerance 1 give 3 to 17.
    const float reach = size + tolerance;
    const float low = y - reach, high = y + reach;
    // Three overlap cases, shown for a band of 3 to 17: a camera at 0 to 20 covers it, one at 15
    // to 30 has its bottom inside, one at -5 to 5 its top. A camera at 18 to 30 meets none and the
    // item goes out of range.
    const bool covers = camBounds.x <= low && camBounds.y >= high;
    const bool bottomInside = camBounds.x >= low && camBounds.x <= high;
    const bool topInside = camBounds.y >= low && camBounds.y <= high;
    if (covers || bottomInside || topInside)
        setInRange();
    else
        setOutOfRange();
}

void LevelItem::gatherRangeControls() {
    // Once: an item without range controls would otherwise search its whole tree every frame.
    if (mRangeControlsGathered)
        return;
    mRangeControlsGathered = true;
    rangeControls = gather<IRangeControl>(gameObject());
}

// The old state is not compared, so every call passes through to all range controls and colour
// obstacles, even when the item is already in range.
void LevelItem::setInRange() {
    if (isPartitioned())
        return;
    inRange = true;
    gatherRangeControls();
    for (auto& control : rangeControls)
        if (control)
            control->setInRange();
    eachColorObstacle(ColorObstacleDTOs, true);
}

void LevelItem::setOutOfRange() {
    if (isPartitioned())
        return;
    inRange = false;
    gatherRangeControls();
    for (auto& control : rangeControls)
        if (control)
            control->setOutOfRange();
    eachColorObstacle(ColorObstacleDTOs, false);
}

// The flag keeps repeated notices from inserting the records twice. A record added while the flag
// is set is not inserted until the item has gone invisible and become visible again.
void LevelItem::QuadTreeOnBecameVisible() {
    if (switcher)
        return;
    switcher = true;
    if (QuadTreeManager* tree = SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle))
        for (const Kestrune::Data::DTO& record : ColorObstacleDTOs)
            tree->Insert(record);
}

void LevelItem::QuadTreeOnBecameInvisible() {
    switcher = false;
    if (QuadTreeManager* tree = SpatialPartitionManager::treeOf(QuadTreeType::ColorObstacle))
        for (const Kestrune::Data::DTO& record : ColorObstacleDTOs)
            tree->Remove(record);
}

// ---- difficulty and restarts ----

void LevelItem::setDifficulty(int difficultyLevel, float randomVal, float minEasyRange) {
    using Difficulty = ObstacleAnimBase::Difficulty;
    Difficulty tier;
    float value = randomVal;
    // With the default thresholds 10 and 20, counters up to 10 are Easy, 11 to 20 Medium and 21
    // onwards Hard. Only this branch scales the random value: 0.5 with a minEasyRange of 0.4
    // becomes 0.2.
    if (endlessMediumHard.x >= static_cast<float>(difficultyLevel)) {
        tier = Difficulty::Easy;
        value = std::clamp(randomVal, 0.0f, 1.0f) * minEasyRange;
    } else if (endlessMediumHard.y >= static_cast<float>(difficultyLevel)) {
        // Reached only past the Easy threshold. A y of zero or less means there are no higher
        // tiers: with thresholds 10 and -1, a counter of 15 falls through to Easy and keeps its
        // random value unscaled.
        tier = Difficulty::Medium;
    } else if (endlessMediumHard.y <= 0.0f) {
        tier = Difficulty::Easy;
    } else {
        tier = Difficulty::Hard;
    }
    // applyDifficulty searches the whole subtree, so an unchanged result is not applied again.
    if (tier != difficulty || value != localRandom)
        applyDifficulty(tier, value);
}

void LevelItem::setDifficultyTier(int difficultyTier, float randomVal) {
    using Difficulty = ObstacleAnimBase::Difficulty;
    const Difficulty tier = difficultyTier == 2   ? Difficulty::Hard
                            : difficultyTier == 1 ? Difficulty::Medium
                                                  : Difficulty::Easy;
    if (tier != difficulty)
        applyDifficulty(tier, 0.0f);
}

void LevelItem::reset() {
    setAlpha(1.0f);
    updateColors();
    // An item with a visibility sphere keeps its present range state, because forcing it in range
    // would contradict the sphere until the next visibility change.
    if (!cullGroup)
        setInRange();
    for (auto& trigger : triggers)
        if (trigger)
            trigger->reset();
}

void LevelItem::setAlpha(float newAlpha) {
    for (auto& control : fadeControls)
        if (control)
            control->setAlpha(newAlpha);
}

void LevelItem::resetFromContinue() {
    for (auto& control : speedControls)
        if (control)
            control->resetFromContinue();
    for (auto& trigger : triggers)
        if (trigger && trigger->resetOnContinue)
            trigger->reset();
}

// Separate from reset, which leaves the speed controls alone; a caller that wants the animations
// restarted must ask for it here.
void LevelItem::resetAnimations() {
    for (auto& control : speedControls)
        if (control)
            control->reset();
}

std::vector<Collectible*> LevelItem::returnCollectibles() const {
    return gameObject()->getComponentsInChildren<Collectible>(false);
}

bool LevelItem::useBottomPivot() {
    ILevelItemManager* items = ILevelItemManager::current();
    return items && items->layoutBottomPivot(this);
}

// Static members live as long as the process, so without this a new run would begin with pointers
// to the items of the previous one.
ENGINE_RESET_EACH_RUN(LevelItem) {
    LevelItem::ActiveItems.clear();
    LevelItem::ActiveItemsSorted = false;
}
