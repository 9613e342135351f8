/*
 * Counts down level time and releases pooled obstacles from the spawner's position. awake() builds
 * the pool, start() arms the timer, and ManagedUpdate() both triggers spawn() and hides obstacles
 * that have strayed too far. spawn() places each object under the spawner's parent and remembers
 * it in mReleased, the list that the distance check, reset() and releasedCount() work from.
 */
#include "levels/ObstacleSpawner.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Extensions.h"
#include "framework/TimeModel.h"
#include "levels/Collectible.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleMover.h"

[[maybe_unused]] static const bool obstacleSpawnerRegistered =
    engine::ComponentRegistry::registerType<Tavora::ObstacleSpawner>("ObstacleSpawner");

namespace Tavora {

void ObstacleSpawner::awake() {
    mTransform = transform();
    prefabPool = std::make_unique<PrefabPool>(gameObject());
    if (prefab)
        prefabPool->warmup(prefab.get(), 1);
}

void ObstacleSpawner::onEnable() {
    mTransform = transform();
    ManagedUpdateController::RegisterUpdate(this);
    if (!Collectible::isOverriding)
        ActiveSpawners::join(this);
}

void ObstacleSpawner::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
    if (!Collectible::isOverriding)
        ActiveSpawners::leave(this);
}

void ObstacleSpawner::start() {
    resetTimer();
}

void ObstacleSpawner::ManagedUpdate() {
    timeToSpawn -= TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
    // At most one obstacle leaves per update, and spawn() restarts a full interval: with
    // spawnSpeed 1, a timer at -0.3 goes back to 1, not 0.7.
    if (timeToSpawn < 0.0f)
        spawn();
    const engine::Vec3 at = transform()->position();
    for (auto& ref : mReleased) {
        engine::GameObject* go = ref.get();
        if (!go || !go->activeSelf())
            continue;
        const engine::Vec3 d = go->transform()->position() - at;
        // Squared lengths avoid a square root; at the default 14 the limit is 196, so an offset of
        // (10, 10), giving 200, is hidden.
        if (d.x * d.x + d.y * d.y > despawnDistance * despawnDistance)
            Extensions::Deactivate(go);
    }
}

void ObstacleSpawner::reset() {
    const std::vector<engine::Transform*> children = transform()->children();
    for (engine::Transform* child : children)
        Extensions::Deactivate(child->gameObject());
    // Released obstacles live under the spawner's parent; a restart takes them back too.
    for (auto& ref : mReleased)
        Extensions::Deactivate(ref.get());
    resetTimer();
}

int ObstacleSpawner::releasedCount() const {
    int n = 0;
    for (const auto& ref : mReleased)
        if (ref && ref->activeSelf())
            ++n;
    return n;
}

void ObstacleSpawner::spawn() {
    resetTimer();
    if (!prefab || !prefabPool)
        return;
    engine::GameObject* go = prefabPool->takeInstance(prefab.get());
    if (!go)
        return;
    engine::Transform* t = go->transform();
    // Under the parent the obstacle does not follow the spawner's own movement. Position, scale
    // and rotation are set anew because a reused object may still carry those of its last flight.
    t->setParent(transform()->parent(), false);
    t->setPosition(transform()->position());
    t->setLocalScale({1.0f, 1.0f, 1.0f});
    t->setRotation(transform()->rotation());
    if (auto* colored = go->getComponentInChildren<ColorObstacle>(true)) {
        ColorModel::Preset c = spawnColor == ColorModel::Preset::Random ? ColorModel::random() : spawnColor;
        if (c != colored->colorType) {
            colored->colorType = c;
            colored->updateColor();
        }
    }
    go->setActive(true);
    if (auto* mover = go->getComponentInChildren<ObstacleMover>(true))
        mover->launch();
    // The pool can hand out the same object again, so it is listed once and releasedCount() does
    // not count it twice.
    bool known = false;
    for (const auto& ref : mReleased)
        known = known || ref.get() == go;
    if (!known)
        mReleased.emplace_back(go);
}

} // namespace Tavora
