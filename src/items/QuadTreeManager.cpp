/*
 * Files level objects in a quadtree and, on each physics step, switches on the ones nearest the
 * ball. Waking claims the tree type and builds the tree; inserting and removing keep a flat list
 * of records in step with it, and that list refills the tree whenever its root changes. A step
 * settles the bounds offset shared by all trees, queries around the start position, and compares
 * the result with the previous set before replacing it, so this order must hold.
 */
#include "items/QuadTreeManager.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/GameplayEvents.h"
#include "items/KNN.h"
#include "items/SpatialPartitionManager.h"
#include "obstacles/IColorBall.h"
#include "obstacles/ILevelItem.h"

ENGINE_REGISTER_COMPONENT(LevelItemQuadTreeManager);
ENGINE_REGISTER_COMPONENT(ColorObstacleQuadTreeManager);

using Kestrune::Data::DTO;
using Kestrune::Optimizations::QuadTree;

namespace {
// Records without an object all share id 0, so Insert() files only the first of them.
int32_t identity(const DTO& dto) {
    return dto.gameObject ? dto.gameObject->instanceId() : 0;
}
// Compares the object alone; two records of one object count as the same whatever their other
// fields hold.
bool sameRecord(const DTO& a, const DTO& b) {
    return a.gameObject == b.gameObject;
}
} // namespace

std::map<QuadTreeType, bool>& QuadTreeManager::isSingleInstance() {
    static engine::RunScoped<std::map<QuadTreeType, bool>> marks;
    return marks.get();
}

namespace {
std::map<QuadTreeType, engine::Ref<QuadTreeManager>>& liveManagers() {
    static engine::RunScoped<std::map<QuadTreeType, engine::Ref<QuadTreeManager>>> live;
    return live.get();
}
} // namespace

// Looks up with find() rather than operator[], so asking for a type that has not woken adds no
// empty entry.
QuadTreeManager* QuadTreeManager::liveOf(QuadTreeType type) {
    auto& live = liveManagers();
    auto it = live.find(type);
    return it == live.end() ? nullptr : it->second.get();
}

void QuadTreeManager::awake() {
    auto& marks = isSingleInstance();
    // operator[] creates a missing mark as false, so the first manager of a type passes. A
    // duplicate leaves here before it gets a tree, which is why the other methods test QuadTree
    // for null.
    if (marks[quadTreeType]) {
        engine::destroy(this);
        return;
    }
    marks[quadTreeType] = true;
    mOwnsType = true;
    liveManagers()[quadTreeType] = this;
    // The mode was picked before the game scene loaded.
    CurrentMode = AppModel::ActiveMode();
    engine::dontDestroyOnLoad(gameObject());
    QuadTree = std::make_unique<Kestrune::Optimizations::QuadTree>(maxNumberOfDTOsPerQuadrantUntilSplit,
                                                                   quadTreeRect);
    // A manager that replaces a destroyed one takes its place in the live partition manager.
    if (SpatialPartitionManager::Singleton) {
        // Done after the tree is built, so whoever reaches this manager through the mapping finds
        // a tree to file into.
        SpatialPartitionManager::Singleton->TypeToQuadTreeMapping[quadTreeType] = this;
    }
}

void QuadTreeManager::onEnable() {
    GameplayEvents::OnGameStart.add<&QuadTreeManager::OnGameStart>(this);
    GameplayEvents::OnGameEnd.add<&QuadTreeManager::OnGameEnd>(this);
    GameplayEvents::OnLevelComplete.add<&QuadTreeManager::OnLevelComplete>(this);
    GameplayEvents::OnGameLevelExit.add<&QuadTreeManager::OnGameLevelExit>(this);
    GameplayEvents::OnModeChange.add<&QuadTreeManager::OnModeChange>(this);
}

// Mirrors onEnable() entry for entry; a handler added there needs its removal here, or the event
// would go on calling a disabled manager.
void QuadTreeManager::onDisable() {
    GameplayEvents::OnGameStart.remove<&QuadTreeManager::OnGameStart>(this);
    GameplayEvents::OnGameEnd.remove<&QuadTreeManager::OnGameEnd>(this);
    GameplayEvents::OnLevelComplete.remove<&QuadTreeManager::OnLevelComplete>(this);
    GameplayEvents::OnGameLevelExit.remove<&QuadTreeManager::OnGameLevelExit>(this);
    GameplayEvents::OnModeChange.remove<&QuadTreeManager::OnModeChange>(this);
}

// A duplicate turned away in awake() never set mOwnsType, so its destruction leaves the first
// manager's mark standing.
void QuadTreeManager::onDestroy() {
    // The mark goes with its owner, so that a later manager of the type can take over.
    if (mOwnsType)
        isSingleInstance()[quadTreeType] = false;
}

void QuadTreeManager::Insert(const DTO& dto) {
    if (!QuadTree)
        return;
    const int32_t id = identity(dto);
    if (std::find(DTOIDS.begin(), DTOIDS.end(), id) != DTOIDS.end())
        return;
    // Both lists are extended together, because Remove() uses a position in one as the position in
    // the other. This also comes before any growing, since refile() fills the new tree from
    // storedDTOs.
    DTOIDS.push_back(id);
    storedDTOs.push_back(dto);
    if (dto.gameObject) {
        const engine::Vec3 p = dto.gameObject->transform()->position();
        if (!QuadTree->bounds.contains({p.x, p.y})) {
            growToHold({p.x, p.y});
            // The re-filing has already put this record in the tree; going on to the insert below
            // would file it twice.
            return;
        }
    }
    QuadTree->Insert(dto);
}

void QuadTreeManager::growToHold(engine::Vec2 p) {
    refile(grown(QuadTree->bounds, p));
}

engine::Rect QuadTreeManager::grown(engine::Rect r, engine::Vec2 p) {
    // Doubling about the old root keeps re-filing rare on a course that runs on for ever.
    while (!r.contains(p)) {
        const float w = std::max(r.width, 1.0f), h = std::max(r.height, 1.0f);
        // Each pass doubles both sides and moves the origin only toward a point lying below it.
        // From x = -75, y = -75 and side 150, the point (100, 0) gives x and y from -75 to 225,
        // while (0, -100) gives y from -225 to 75. The minimum side of 1 lets an empty rectangle
        // grow too.
        r = {p.x < r.x ? r.x - w : r.x, p.y < r.y ? r.y - h : r.y, 2.0f * w, 2.0f * h};
    }
    return r;
}

void QuadTreeManager::refile(engine::Rect r) {
    // Objects may have moved since they were filed, so the root is first widened to their present
    // positions. Records without an object have no position and do not affect the size.
    for (const DTO& d : storedDTOs)
        if (d.gameObject) {
            const engine::Vec3 p = d.gameObject->transform()->position();
            r = grown(r, {p.x, p.y});
        }
    // This empties the tree, so the loop after it must file every stored record again.
    QuadTree->InjectDependencies(maxNumberOfDTOsPerQuadrantUntilSplit, r);
    for (const DTO& d : storedDTOs)
        QuadTree->Insert(d);
}

void QuadTreeManager::Remove(const DTO& dto) {
    if (!QuadTree)
        return;
    const int32_t id = identity(dto);
    if (auto it = std::find(DTOIDS.begin(), DTOIDS.end(), id); it != DTOIDS.end()) {
        // The index is worked out from the iterator before DTOIDS.erase() invalidates it; swapping
        // these two lines would break that.
        storedDTOs.erase(storedDTOs.begin() + (it - DTOIDS.begin()));
        DTOIDS.erase(it);
    }
    QuadTree->Remove(dto);
}

// Forgets only the results of the queries; the tree and the filed records stay for the next run.
void QuadTreeManager::ResetQuadTreeData() {
    currenttEnabledDTOs.clear();
    nearbyDTOs.clear();
}

void QuadTreeManager::OnGameStart() {
    IColorBall* ball = IColorBall::realTimeBall.get();
    // The tree is centred on the ball once in the manager's life; later starts only clear the
    // picked sets and take a new start position.
    if (ball && !onGameStartSwitch && QuadTree) {
        onGameStartSwitch = true;
        const engine::Vec3 p = ball->transform()->position();
        // A square of side 150 with the ball in the middle: a ball at (10, 20) gives x from -65 to
        // 85 and y from -55 to 95.
        quadTreeRect = {p.x - 75.0f, p.y - 75.0f, 150.0f, 150.0f};
        // The records filed before the first start are filed again in the new tree.
        refile(quadTreeRect);
    }
    ResetQuadTreeData();
    if (ball)
        startPosition = ball->transform()->position();
}

engine::GameObject* QuadTreeManager::stepBall() const {
    IColorBall* ball = IColorBall::realTimeBall.get();
    const SpatialPartitionManager* partition = SpatialPartitionManager::Singleton.get();
    if (!ball || !partition || !QuadTree || partition->ModeParamaters.bDefaultToOriginalSettings)
        return nullptr;
    return ball->gameObject();
}

std::vector<DTO> QuadTreeManager::nearestInArea(engine::GameObject* ball, float halfSide) {
    // The area stays at the start position while the offset shifts the keys. With the start at (0,
    // 0) and the ball at (0, 40), a record at (3, 50) has the key (3, 10) and falls within a half
    // side of 25.
    const engine::Rect area{startPosition.x - halfSide, startPosition.y - halfSide, 2.0f * halfSide,
                            2.0f * halfSide};
    if (auto found = QuadTree->RetrieveObjectsInArea(area))
        nearbyDTOs = std::move(*found);
    return Kestrune::ML::Clustering::KNN::GetKNearestNeighbors(ball, nearbyDTOs, maximumNumberOfDTOsToEnable);
}

void LevelItemQuadTreeManager::fixedUpdate() {
    engine::GameObject* ball = stepBall();
    if (!ball)
        return;
    // The key frame follows the ball: keys are positions relative to the ball, seen from the start.
    offset = ball->transform()->position() - startPosition;
    const auto& config = SpatialPartitionManager::Singleton->QuadTreeConfig;
    const auto& entries = config.ModeParamaters;
    const bool listed = std::any_of(entries.begin(), entries.end(),
                                    [this](const ModeParamaters& m) { return m.Mode == CurrentMode; });
    if (listed) {
        if (std::any_of(entries.begin(), entries.end(),
                        [](const ModeParamaters& m) { return m.bInjectBoundsOffset; }))
            QuadTree::InjectBoundsOffset(offset);
    } else {
        QuadTree::InjectBoundsOffset(config.bDefaultInjectBoundsOffset ? offset : engine::Vec3{});
    }
    std::vector<DTO> nearest = nearestInArea(ball, 25.0f);
    // Needs both the old and the new set, so it runs before the move below empties nearest. Only
    // records that dropped out are told they are invisible; those that stay are told again that
    // they are visible.
    for (const DTO& old : currenttEnabledDTOs) {
        const bool stays =
            std::any_of(nearest.begin(), nearest.end(), [&](const DTO& n) { return sameRecord(n, old); });
        if (!stays && old.levelItem)
            old.levelItem->QuadTreeOnBecameInvisible();
    }
    currenttEnabledDTOs = std::move(nearest);
    for (const DTO& dto : currenttEnabledDTOs)
        if (dto.levelItem)
            dto.levelItem->QuadTreeOnBecameVisible();
}

void ColorObstacleQuadTreeManager::fixedUpdate() {
    engine::GameObject* ball = stepBall();
    if (!ball)
        return;
    offset = ball->transform()->position() - startPosition;
    // Set on every step before the query, because the level item manager writes the same shared
    // offset.
    QuadTree::InjectBoundsOffset(offset);
    std::vector<DTO> nearest = nearestInArea(ball, 35.0f);
    for (const DTO& old : currenttEnabledDTOs) {
        // A part that stays in the set keeps its collider: switching it off and on rebuilt its
        // fixtures, contacts and broad-phase proxy every step. Its effect still starts over.
        const bool stays =
            std::any_of(nearest.begin(), nearest.end(), [&](const DTO& n) { return sameRecord(n, old); });
        if (old.localCollider && !stays)
            old.localCollider->setEnabled(false);
        if (old.particles && old.particles->isPlaying())
            old.particles->stop();
    }
    currenttEnabledDTOs = std::move(nearest);
    for (const DTO& dto : currenttEnabledDTOs) {
        // A record without a collider is passed over entirely, its effect and sprite included.
        if (!dto.localCollider)
            continue;
        dto.localCollider->setEnabled(true);
        if (dto.particles && !dto.particles->isPlaying())
            dto.particles->play();
        if (dto.sprite)
            dto.sprite->setEnabled(true);
    }
}
