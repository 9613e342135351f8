/*
 * Fires pooled projectiles from the view's edges. A shot takes an instance into currentObject,
 * picks its edge, chooses angle, target and speed ranges from the projectile or the spawner, turns
 * these into a fire position and target, and ends in fireFromPosition, which sets the body moving.
 * currentObject is the link between the steps, so it must hold the instance before an edge method
 * is called. Bursts repeat this path with a new instance for each shot.
 */
#include "items/ProjectileSpawner.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "items/Projectile.h"
#include "items/ZoneContact.h"

ENGINE_REGISTER_COMPONENT(ProjectileSpawner);

using engine::Vec2;
using engine::Vec3;

namespace {
float draw(Vec2 range) {
    return RandomModel::Range(range.x, range.y);
}
} // namespace

void ProjectileSpawner::awake() {
    mTransform = transform();
    for (const auto& prefab : prefabs)
        if (prefab)
            pool().warmup(prefab.get(), 1);
}

void ProjectileSpawner::reset() {
    lastCameraUpdate = 0;
    for (const auto& prefab : prefabs)
        if (prefab)
            pool().deactivateAll(prefab.get());
}

void ProjectileSpawner::spawn() {
    if (prefabs.empty())
        return;
    const auto prefab = Extensions::Choice(prefabs);
    if (!prefab)
        return;
    currentObject = pool().getInstance(prefab.get());
    if (currentObject)
        placeAndLaunch(currentObject.get());
}

void ProjectileSpawner::spawnFromScreen(FireAngle fireAngle, engine::GameObject* obj) {
    // The list must not be empty even when obj supplies the template.
    if (prefabs.empty())
        return;
    engine::GameObject* prefab = obj ? obj : Extensions::Choice(prefabs).get();
    if (!prefab)
        return;
    currentObject = pool().getInstance(prefab);
    if (!currentObject)
        return;
    Projectile* proj = currentObject->getComponentInChildren<Projectile>();
    if (!proj) {
        engine::Log::warning("Please add Projectile component to prefab " + currentObject->name());
        // Back to the pool: an instance that cannot be fired must not stay taken and in view.
        Extensions::Deactivate(currentObject.get());
        currentObject = nullptr;
        return;
    }
    int shots = 1;
    // Without burst fire it is one shot. A range of (2, 4) draws between 2 and 5 and rounds down,
    // so 4.6 gives 4 shots.
    if (proj->useBurstFire)
        shots = static_cast<int>(
            std::floor(RandomModel::Range(proj->burstFireRange.x, proj->burstFireRange.y + 1.0f)));
    // A range that allows 0 can end here; the instance was already taken to read its settings, so
    // it goes back to the pool.
    if (shots <= 0) {
        Extensions::Deactivate(currentObject.get());
        currentObject = nullptr;
        return;
    }
    for (int shot = 0; shot < shots; ++shot) {
        // The draw replaces the parameter, so the rest of the burst keeps the edge drawn for the
        // first shot.
        if (fireAngle == FireAngle::Random)
            fireAngle = static_cast<FireAngle>(RandomModel::Range(3));
        switch (fireAngle) {
        case FireAngle::Top:
            spawnFromScreenTop(proj);
            break;
        case FireAngle::Bottom:
            spawnFromScreenBot(proj);
            break;
        case FireAngle::Left:
            spawnFromScreenSide(true, proj);
            break;
        default:
            spawnFromScreenSide(false, proj);
            break;
        }
        if (shot + 1 < shots) {
            // The last instance is already fired, so the next shot needs its own; if the pool
            // gives none, the burst ends early.
            currentObject = pool().getInstance(prefab);
            proj = currentObject ? currentObject->getComponentInChildren<Projectile>() : nullptr;
            if (!proj)
                return;
        }
    }
}

void ProjectileSpawner::fireFrom(Vec2 angles, Vec2 target, Vec2 speed, FireAngle edge) {
    const bool flip = RandomModel::Bool();
    // The position is needed first, because the target is worked out from it.
    const Vec3 firePos = getFirePositionAngle(angles, flip);
    fireFromPosition(firePos, getFireTargetPosition(firePos, target), speed, edge);
}

// Each flag is checked on its own, and a null proj falls back to the spawner's ranges throughout.
void ProjectileSpawner::spawnFromScreenTop(Projectile* proj) {
    fireFrom(proj && proj->useObjectAnglesRange ? proj->fireTopAngles : fireTopAngles,
             proj && proj->useObjectTargetRange ? proj->fireTopTarget : fireTopTarget,
             proj && proj->useObjectSpeedRange ? proj->fireTopSpeed : fireTopSpeed, FireAngle::Top);
}

void ProjectileSpawner::spawnFromScreenBot(Projectile* proj) {
    fireFrom(proj && proj->useObjectAnglesRange ? proj->fireBottomAngles : fireBottomAngles,
             proj && proj->useObjectTargetRange ? proj->fireBottomTarget : fireBottomTarget,
             proj && proj->useObjectSpeedRange ? proj->fireBottomSpeed : fireBottomSpeed, FireAngle::Bottom);
}

void ProjectileSpawner::spawnFromScreenSide(bool fromLeft, Projectile* proj) {
    // The side is drawn like the other edges; fromLeft only names the shot.
    fireFrom(proj && proj->useObjectAnglesRange ? proj->fireSideAngles : fireSideAngles,
             proj && proj->useObjectTargetRange ? proj->fireSideTarget : fireSideTarget,
             proj && proj->useObjectSpeedRange ? proj->fireSideSpeed : fireSideSpeed,
             fromLeft ? FireAngle::Left : FireAngle::Right);
}

void ProjectileSpawner::fireFromPosition(Vec3 firePos, Vec3 targetPos, Vec2 speedRange, FireAngle fireAngle) {
    if (!currentObject)
        return;
    currentObject->transform()->setPosition(firePos);
    lastFirePos = firePos;
    lastFireTarget = targetPos;
    auto* body = currentObject->getComponentInChildren<engine::Rigidbody2D>();
    Projectile* proj = currentObject->getComponentInChildren<Projectile>();
    // A shot without a body stops after placement, before lastFireVel changes.
    if (!body)
        return;
    // The body is moved along with the transform, so the two agree at once.
    body->setPosition({firePos.x, firePos.y});
    body->setVelocity({0.0f, 0.0f});
    const Vec3 dir = ZoneContact::normalized(targetPos - firePos);
    body->wakeUp();
    float speed, gravity, spin;
    if (proj) {
        Vec2 range = speedRange;
        // Chosen again here, so the flag also holds for a direct call that passes other speeds;
        // edges other than top and bottom use the side range.
        if (proj->useObjectSpeedRange)
            range = fireAngle == FireAngle::Top      ? proj->fireTopSpeed
                    : fireAngle == FireAngle::Bottom ? proj->fireBottomSpeed
                                                     : proj->fireSideSpeed;
        speed = draw(range);
        const Vec2 gravities = proj->useObjectGravityRange ? proj->gravityRange : gravityRange;
        // Starting the draw at 0 keeps out negative scales as long as the upper end is not
        // negative.
        if (proj->onlyUseNegativeGravityOnFireAngleBottom)
            gravity = RandomModel::Range(0.0f, gravities.y);
        else
            gravity = draw(gravities);
        // ManagedFixedUpdate sets the rotation itself, so a spin would work against it.
        if (proj->useAutoRotation)
            spin = 0.0f;
        else if (proj->useObjectSpinRange)
            spin = draw(proj->spinRange);
        else
            spin = startSpin;
    } else {
        speed = draw(speedRange);
        gravity = draw(gravityRange);
        spin = startSpin;
    }
    // Set on every shot with a body, since a pooled one may still carry the values of an earlier
    // flight.
    body->setAngularVelocity(spin);
    body->setVelocity({dir.x * speed, dir.y * speed});
    body->setGravityScale(gravity);
    lastFireVel = {dir.x * speed, dir.y * speed, 0.0f};
}
