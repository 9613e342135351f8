/*
 * Launches pooled instances of one prefab, either from the spawner itself or from a point at a
 * view edge. The edge shots first work out a fire position, derive the target from it, and pass
 * both to fireFromPosition, which moves the instance and sets its velocity. The pool is warmed in
 * awake, and nothing is launched when there is no prefab or the pool gives no instance.
 */
#include "items/PhysicalObstacleSpawner.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/RandomModel.h"
#include "items/ZoneContact.h"

ENGINE_REGISTER_COMPONENT(PhysicalObstacleSpawner);

using engine::Vec2;
using engine::Vec3;

void PhysicalObstacleSpawner::awake() {
    mTransform = transform();
    if (prefab)
        pool().warmup(prefab.get(), 1);
}

void PhysicalObstacleSpawner::reset() {
    lastCameraUpdate = 0;
    if (prefab)
        pool().deactivateAll(prefab.get());
}

void PhysicalObstacleSpawner::spawn() {
    if (!prefab)
        return;
    if (engine::GameObject* instance = pool().getInstance(prefab.get()))
        placeAndLaunch(instance);
}

void PhysicalObstacleSpawner::spawnFromScreenTop() {
    const Vec3 firePos = getFirePositionAngle(fireTopAngles, RandomModel::Bool());
    fireFromPosition(firePos, getFireTargetPosition(firePos, fireTopTarget), fireTopSpeed);
}

void PhysicalObstacleSpawner::spawnFromScreenBot() {
    const Vec3 firePos = getFirePositionAngle(fireBottomAngles, RandomModel::Bool());
    fireFromPosition(firePos, getFireTargetPosition(firePos, fireBottomTarget), fireBottomSpeed);
}

// The caller's flag takes the place of the random one used for top and bottom.
void PhysicalObstacleSpawner::spawnFromScreenSide(bool fromLeft) {
    const Vec3 firePos = getFirePositionAngle(fireSideAngles, fromLeft);
    fireFromPosition(firePos, getFireTargetPosition(firePos, fireSideTarget), fireSideSpeed);
}

void PhysicalObstacleSpawner::fireFromPosition(Vec3 firePos, Vec3 targetPos, Vec2 speedRange) {
    if (!prefab)
        return;
    engine::GameObject* instance = pool().getInstance(prefab.get());
    if (!instance)
        return;
    instance->transform()->setPosition(firePos);
    lastFirePos = firePos;
    lastFireTarget = targetPos;
    auto* body = instance->getComponentInChildren<engine::Rigidbody2D>();
    // Without a body the instance stays placed but unlaunched, and lastFireVel keeps the value of
    // the shot before.
    if (!body)
        return;
    body->setPosition({firePos.x, firePos.y});
    body->setVelocity({0.0f, 0.0f});
    const Vec3 dir = ZoneContact::normalized(targetPos - firePos);
    body->wakeUp();
    const float speed = RandomModel::Range(speedRange.x, speedRange.y);
    // Direction (0.6, 0.8) at speed 5 gives (3, 4).
    body->setVelocity({dir.x * speed, dir.y * speed});
    body->setAngularVelocity(startSpin);
    lastFireVel = {dir.x * speed, dir.y * speed, 0.0f};
}
