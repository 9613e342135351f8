/*
 * Keeps an obstacle in the controller's registry while it is enabled, and switches on its 2D
 * colliders slot by slot. Waking sizes the slots and looks up the collider behind each listed
 * transform. The controller then calls FindClosestColliders on the nearest obstacle, and
 * KClosestObstacle fills its slots through ToggleColliders. The two slot lists, closestColliders
 * and closestColliders2D, run in parallel and have to change together.
 */
#include "items/Obstacle.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider2D.h"
#include "items/ObstacleController.h"

ENGINE_REGISTER_COMPONENT(KClosestObstacle);
ENGINE_REGISTER_COMPONENT(BruteForceObstacle);
ENGINE_REGISTER_COMPONENT(ManhattanObstacle);
ENGINE_REGISTER_COMPONENT(QuadTreeObstacle);
ENGINE_REGISTER_COMPONENT(ColorObstacleActivationBoundary);

using engine::Vec3;

float Obstacle::getDistance(Vec3 p1, Vec3 p2) {
    const float dx = p1.x - p2.x, dy = p1.y - p2.y;
    return dx * dx + dy * dy;
}

// An empty transform still gets a null entry, so that one index fits both colliders and
// colliders2D.
void Obstacle::cache2DColliders() {
    colliderModel.colliders2D.clear();
    for (const auto& t : colliderModel.colliders) {
        engine::Collider2D* c = nullptr;
        if (t) {
            engine::GameObject* go = t->gameObject();
            if (isUsingColliderChildren && t->parent())
                go = t->parent()->gameObject();
            c = go->getComponent<engine::Collider2D>();
        }
        colliderModel.colliders2D.emplace_back(c);
    }
}

void Obstacle::awake() {
    // A negative collidersToEnable is taken as zero, which leaves no slots to fill.
    const auto k = static_cast<size_t>(std::max(0, collidersToEnable));
    closestColliders.assign(k, nullptr);
    closestColliders2D.assign(k, nullptr);
    cache2DColliders();
}

void Obstacle::onEnable() {
    ObstacleEventPublisher::OnIndexChange().add<&Obstacle::OnIndexChange>(this);
    if (ObstacleController* c = ObstacleController::Singleton.get()) {
        registryIndex = c->Registry->AddObstacle(this);
        mRegistered = true;
    }
}

void Obstacle::onDisable() {
    ObstacleEventPublisher::OnIndexChange().remove<&Obstacle::OnIndexChange>(this);
    // Only an obstacle in the list may take an entry out of it.
    if (mRegistered)
        if (ObstacleController* c = ObstacleController::Singleton.get())
            c->Registry->RemoveObstacle(registryIndex);
    mRegistered = false;
}

// Entries behind a removed one move up a place: with registryIndex 5, a removal at 3 makes it 4
// and a removal at 7 leaves it alone.
void Obstacle::OnIndexChange(int32_t i) {
    if (mRegistered && registryIndex > i)
        --registryIndex;
}

bool Obstacle::isColliderAllReadyToggled(const engine::Transform* collider) const {
    if (!collider)
        return false;
    return std::any_of(closestColliders.begin(), closestColliders.end(),
                       [collider](const auto& t) { return t && t->gameObject() == collider->gameObject(); });
}

// Neither index is checked here: slot must lie within the slot lists and colliderIndex within
// colliders2D.
void Obstacle::EnableCollider(int slot, engine::Transform* collider, int colliderIndex) {
    const auto s = static_cast<size_t>(slot);
    closestColliders[s] = collider;
    closestColliders2D[s] = colliderModel.colliders2D[static_cast<size_t>(colliderIndex)];
    if (closestColliders2D[s])
        closestColliders2D[s]->setEnabled(true);
    ObstacleEventPublisher::PublishClosestColliderChange(slot);
}

void Obstacle::DisableCollider(int slot, int) {
    if (auto& c = closestColliders2D[static_cast<size_t>(slot)])
        c->setEnabled(false);
}

// A collider already held by some slot is left there, so a mere swap of order changes nothing.
// With slots A, B and nearest B, C, slot 0 keeps A and slot 1 turns from B to C; the next call
// finds B in no slot and puts it in slot 0.
void Obstacle::ToggleColliders(int slot, engine::Transform* collider, int colliderIndex) {
    if (closestColliders[static_cast<size_t>(slot)]) {
        if (isColliderAllReadyToggled(collider))
            return;
        DisableCollider(slot, colliderIndex);
    }
    EnableCollider(slot, collider, colliderIndex);
}

// The slots are emptied as well, because FindClosestColliders skips a slot that already holds the
// wanted object and would otherwise leave its collider off when this obstacle is nearest again.
void Obstacle::DisableAllColliders() {
    for (auto& c : closestColliders2D)
        if (c)
            c->setEnabled(false);
    std::fill(closestColliders.begin(), closestColliders.end(), nullptr);
    std::fill(closestColliders2D.begin(), closestColliders2D.end(), nullptr);
}

void KClosestObstacle::FindClosestColliders() {
    ObstacleController* controller = ObstacleController::Singleton.get();
    if (!controller || !controller->player)
        return;
    const Vec3 p = controller->player->position();
    const auto& colliders = colliderModel.colliders;
    const size_t n = colliders.size();
    // More slots than colliders cannot be filled.
    const size_t k = std::min({n, closestColliders.size(), colliderModel.colliders2D.size()});
    std::vector<float> d(n);
    // An empty transform gets the largest distance, so it sorts behind the real ones.
    for (size_t i = 0; i < n; ++i)
        d[i] = colliders[i] ? getDistance(colliders[i]->position(), p) : std::numeric_limits<float>::max();
    std::vector<float> sorted = d;
    std::sort(sorted.begin(), sorted.end());
    for (size_t s = 0; s < k; ++s) {
        // The sorted copy gives the rank and d gives the index back: with d = {9, 1, 4} and two
        // slots, slot 0 gets collider 1 and slot 1 gets collider 2.
        const size_t c = static_cast<size_t>(std::find(d.begin(), d.end(), sorted[s]) - d.begin());
        engine::Transform* t = colliders[c].get();
        if (!t)
            continue;
        const auto& slot = closestColliders[s];
        if (!slot || slot->gameObject() != t->gameObject())
            ToggleColliders(static_cast<int>(s), t, static_cast<int>(c));
    }
}
