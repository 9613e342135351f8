/*
 * Tracks which group and which obstacle lie nearest the player and acts on the result every frame.
 * Update first moves the nearest group, then the nearest obstacle, then lets that obstacle choose
 * its colliders. Both searches normally step through the registry's lists from the last known
 * index, so that index has to follow every removal, which the index events see to. A change of
 * group is published and comes back through OnClosestParentChange to the registry, which shows and
 * hides groups. The game mode sets the metric, the step width and the hiding range at game start.
 */
#include "items/ObstacleController.h"

#include <cmath>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "items/Obstacle.h"
#include "items/ObstacleParent.h"
#include "items/PlayerBeacon.h"

ENGINE_REGISTER_COMPONENT(ObstacleController);

using engine::Vec3;

namespace {
// The search fields go to the controller and the last two to the registry: hide switches the
// hiding on, and offset is how many places on either side of the nearest group stay shown.
struct ModeSearch {
    const char* name;
    int32_t searchType, searchOffset;
    bool hide;
    int32_t offset;
};
// By the mode's display name; every other mode searches vertically and hides beyond two places.
constexpr ModeSearch kModeSearch[] = {
    {"CLASSIC", 0, 3, true, 3}, {"MAGMA", 1, 3, true, 7},   {"GHOST", 1, 1, true, 2},
    {"TRACK", 1, 1, true, 2},   {"COMPASS", 1, 1, true, 2}, {"MINI GOLF", 1, 1, true, 2},
    {"LAUNCH", 1, 1, false, 2}, {"KITE", 2, 1, true, 2},    {"FIREWORKS", 3, 1, true, 2},
    {"GOAL", 4, 1, false, 2},
};
// An object under a hidden parent counts as inactive too, as does an empty reference.
bool activeObject(const engine::Transform* t) {
    return t && t->gameObject()->activeInHierarchy();
}
} // namespace

// A second controller is turned away before Init, so it neither takes over Singleton nor gets a
// registry of its own.
void ObstacleController::awake() {
    if (Singleton && Singleton.get() != this) {
        engine::destroy(this);
        return;
    }
    Init();
}

// Obstacles and groups that find Singleton set use its Registry without a check, so the two have
// to be set up together.
void ObstacleController::Init() {
    Singleton = this;
    Registry = std::make_unique<ObstacleRegistry>();
    EventPublisher = std::make_unique<ObstacleEventPublisher>();
    transform()->setPosition({0, 0, 0});
    engine::dontDestroyOnLoad(gameObject());
}

void ObstacleController::onEnable() {
    GameplayEvents::OnGameStart.add<&ObstacleController::OnGameStart>(this);
    // The returned handle is kept because onDisable needs it to remove this listener.
    mSceneListener =
        engine::SceneManager::addSceneLoadedListener([this](engine::Scene&) { OnSceneLoaded(); });
    ObstacleEventPublisher::OnParentIndexChange().add<&ObstacleController::OnParentIndexChange>(this);
    ObstacleEventPublisher::OnIndexChange().add<&ObstacleController::OnIndexChange>(this);
    ObstacleEventPublisher::OnClosestParentChange().add<&ObstacleController::OnClosestParentChange>(this);
}

void ObstacleController::onDisable() {
    GameplayEvents::OnGameStart.remove<&ObstacleController::OnGameStart>(this);
    engine::SceneManager::removeSceneLoadedListener(mSceneListener);
    ObstacleEventPublisher::OnParentIndexChange().remove<&ObstacleController::OnParentIndexChange>(this);
    ObstacleEventPublisher::OnIndexChange().remove<&ObstacleController::OnIndexChange>(this);
    ObstacleEventPublisher::OnClosestParentChange().remove<&ObstacleController::OnClosestParentChange>(this);
}

// Only the holder clears Singleton; the end of a rejected duplicate leaves the running controller
// in place.
void ObstacleController::onDestroy() {
    if (Singleton.get() == this)
        Singleton = nullptr;
}

// Looks for the beacon only while player is empty. It is called at start, at game start and after
// scene loads, since the beacon may appear later than the controller.
void ObstacleController::PlayerCheck() {
    if (!player && PlayerBeacon::Singleton)
        player = PlayerBeacon::Singleton->transform();
}

void ObstacleController::OnGameStart() {
    PlayerCheck();
    SetObstacleSearchType(false);
}

void ObstacleController::OnSceneLoaded() {
    PlayerCheck();
}

// Keeps the index on the same obstacle when an earlier one leaves: 6 becomes 5 after a removal at
// 2. If the nearest one itself leaves, the index stays, and InactiveObstacleCheck starts over once
// its transform is empty or inactive.
void ObstacleController::OnIndexChange(int32_t i) {
    if (closestObstacleIndex > i)
        --closestObstacleIndex;
}

void ObstacleController::OnParentIndexChange(int32_t i) {
    if (closestParentIndex > i)
        --closestParentIndex;
}

// The event is raised synchronously, so the registry has finished showing and hiding before
// UpdateClosestParentReference returns.
void ObstacleController::OnClosestParentChange(int32_t i) {
    if (Registry)
        Registry->OnClosestParentChange(i);
}

void ObstacleController::SetObstacleSearchType(bool debug) {
    if (debug) {
        ObstacleSearchType = 1;
        return;
    }
    // The step width goes back to one first, so that a mode outside the table does not inherit the
    // previous mode's value.
    obstacleSearchOffset = 1;
    const std::string name = AppModel::ModeName(AppModel::ActiveMode());
    for (const ModeSearch& m : kModeSearch)
        if (name == m.name) {
            ObstacleSearchType = m.searchType;
            obstacleSearchOffset = m.searchOffset;
            Registry->setDeactivateRoutine(m.hide, m.offset);
            return;
        }
    ObstacleSearchType = 0;
    Registry->setDeactivateRoutine(true, 2);
}

float ObstacleController::getXDistance(Vec3 p1, Vec3 p2) {
    return std::fabs(p1.x - p2.x);
}
float ObstacleController::getYDistance(Vec3 p1, Vec3 p2) {
    return std::fabs(p1.y - p2.y);
}
// The root is left out because the values are only compared with each other: points 3 and 4 apart
// on the axes give 25. Depth is ignored.
float ObstacleController::getEuclideanDistance(Vec3 p1, Vec3 p2) {
    const float dx = p1.x - p2.x, dy = p1.y - p2.y;
    return dx * dx + dy * dy;
}

// Types 3 and 4 change only the obstacle search; the group search still runs under them and falls
// to the vertical distance here.
float ObstacleController::getDistance(Vec3 p1, Vec3 p2) const {
    switch (ObstacleSearchType) {
    case 2:
        return getXDistance(p1, p2);
    case 1:
        return getEuclideanDistance(p1, p2);
    default:
        return getYDistance(p1, p2);
    }
}

void ObstacleController::update() {
    if (!player || !Registry)
        return;
    // The group goes first: the search within a group reads closestParent, and showing or hiding
    // groups can add or remove obstacles before they are searched.
    FindClosestParent();
    FindClosestObstacle();
    ClosestObstacleUpdateLoop();
}

// A nearest group that is gone or hidden is no starting point, so the search begins again at the
// head of the list.
void ObstacleController::InactiveParentCheck() {
    if (!activeObject(closestParentTransform.get()))
        UpdateClosestParentReference(0);
}

void ObstacleController::InactiveObstacleCheck() {
    if (!activeObject(closestObstacleTransform.get()))
        UpdateClosestObstacleReference(0);
}

// All three fields are set before the event goes out, so handlers see the new group.
void ObstacleController::UpdateClosestParentReference(int32_t index) {
    closestParentIndex = index;
    closestParent = Registry->GetParent(index);
    closestParentTransform = Registry->GetParentTransform(index);
    ObstacleEventPublisher::PublishClosestParentChange(index);
}

// The obstacle being left gets no more FindClosestColliders calls, so its colliders are switched
// off here before the reference moves on.
void ObstacleController::UpdateClosestObstacleReference(int32_t index) {
    if (closestObstacle)
        closestObstacle->DisableAllColliders();
    closestObstacleIndex = index;
    closestObstacle = Registry->GetObstacle(index);
    closestObstacleTransform = Registry->GetObstacleTransform(index);
    ObstacleEventPublisher::PublishClosestObstacleChange(index);
}

// Compares only the neighbours k places away, from the widest step down to one, each time from the
// index just reached. With groups at heights 0, 10, 20 and so on, the ball at 78, index 4 and
// offset 3, it jumps to 7, stays at step two and ends at 8. This relies on the list following the
// course's order.
void ObstacleController::FindClosestParent() {
    if (Registry->ParentCount == 0)
        return;
    InactiveParentCheck();
    const Vec3 p = player->position();
    for (int32_t k = obstacleSearchOffset; k >= 1; --k) {
        const int32_t c = closestParentIndex;
        if (!closestParentTransform)
            return;
        const float current = getDistance(p, closestParentTransform->position());
        engine::Transform* lower = Registry->GetParentTransform(c - k);
        engine::Transform* upper = Registry->GetParentTransform(c + k);
        if (c - k >= 0 && lower && getDistance(p, lower->position()) < current)
            UpdateClosestParentReference(c - k);
        else if (c + k <= Registry->ParentCount - 1 && upper && getDistance(p, upper->position()) < current)
            UpdateClosestParentReference(c + k);
    }
}

void ObstacleController::FindClosestObstacle() {
    if (Registry->ObstacleCount == 0)
        return;
    InactiveObstacleCheck();
    // These two kinds compare candidates directly and do not use obstacleSearchOffset.
    if (ObstacleSearchType == 4) {
        BruteSearchObstacle();
        return;
    }
    if (ObstacleSearchType == 3) {
        FindClosestObstacleWithinParent();
        return;
    }
    const Vec3 p = player->position();
    for (int32_t k = obstacleSearchOffset; k >= 1; --k) {
        const int32_t c = closestObstacleIndex;
        if (!closestObstacleTransform)
            return;
        const float current = getDistance(p, closestObstacleTransform->position());
        engine::Transform* lower = Registry->GetObstacleTransform(c - k);
        engine::Transform* upper = Registry->GetObstacleTransform(c + k);
        if (c - k >= 0 && lower && getDistance(p, lower->position()) < current)
            UpdateClosestObstacleReference(c - k);
        else if (c + k <= Registry->ObstacleCount - 1 && upper && getDistance(p, upper->position()) < current)
            UpdateClosestObstacleReference(c + k);
    }
}

// Each nearer obstacle becomes the reference at once, so later ones are measured against the best
// so far and one pass may publish several changes. On a tie the current one stays.
void ObstacleController::BruteSearchObstacle() {
    const Vec3 p = player->position();
    for (int32_t i = 0; i < Registry->ObstacleCount; ++i) {
        engine::Transform* t = Registry->GetObstacleTransform(i);
        if (t &&
            (!closestObstacleTransform || getEuclideanDistance(p, t->position()) <
                                              getEuclideanDistance(p, closestObstacleTransform->position())))
            UpdateClosestObstacleReference(i);
    }
}

void ObstacleController::FindClosestObstacleWithinParent() {
    // Nothing to search before a nearest group is known.
    if (!closestParent)
        return;
    const Vec3 p = player->position();
    for (const auto& t : closestParent->ObstacleTransforms) {
        if (!t)
            continue;
        auto* ob = t->gameObject()->getComponent<Obstacle>();
        // An unregistered obstacle has no valid registryIndex, and the index is what turns this
        // transform into a registry entry below.
        if (!ob || !ob->isRegistered())
            continue;
        if (!closestObstacleTransform || getEuclideanDistance(p, t->position()) <
                                             getEuclideanDistance(p, closestObstacleTransform->position()))
            UpdateClosestObstacleReference(ob->registryIndex);
    }
}

void ObstacleController::ClosestObstacleUpdateLoop() {
    // The obstacle at index 0 may itself be inactive after a fallback, in which case no colliders
    // are chosen this frame.
    if (activeObject(closestObstacleTransform.get()) && closestObstacle)
        closestObstacle->FindClosestColliders();
}
