/*
 * Keeps the shared list of live projectiles and carries out their reset, pause, teleport and
 * turning. onEnable and onDisable put a projectile on the list and take it off, together with its
 * fixed update registration, and the group calls walk that list. awake must run first, since the
 * body and start position it stores are what reset and pause work with.
 */
#include "items/Projectile.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/Extensions.h"
#include "items/ZoneContact.h"

ENGINE_REGISTER_COMPONENT(Projectile);
ENGINE_REGISTER_COMPONENT(BackgroundProjectile);

using engine::Vec2;
using engine::Vec3;

std::vector<engine::Ref<Projectile>>& Projectile::ActiveItems() {
    static engine::RunScoped<std::vector<engine::Ref<Projectile>>> list;
    return list.get();
}

void Projectile::resetAll() {
    // From the end: a reset may deactivate the projectile and take it off the list.
    auto& list = ActiveItems();
    for (size_t i = list.size(); i-- > 0;) {
        // One reset can remove several entries, because onDisable also drops dead references, so i
        // may now lie past the end.
        if (i >= list.size())
            continue;
        if (Projectile* p = list[i].get())
            p->reset();
    }
}

void Projectile::pauseAll() {
    // Loops over a copy, so that a change to the live list cannot invalidate the iteration.
    const auto all = ActiveItems();
    for (const auto& p : all)
        if (p)
            p->pause();
}

void Projectile::unpauseAll() {
    const auto all = ActiveItems();
    for (const auto& p : all)
        if (p)
            p->unpause();
}

void Projectile::awake() {
    mRB = getComponent<engine::Rigidbody2D>();
    mTransform = transform();
    startPos = transform()->localPosition();
    paused = false;
}

void Projectile::onEnable() {
    ActiveItems().emplace_back(this);
    ManagedUpdateController::RegisterFixedUpdate(this);
}

void Projectile::onDisable() {
    std::erase_if(ActiveItems(), [this](const engine::Ref<Projectile>& p) { return !p || p.get() == this; });
    ManagedUpdateController::UnregisterFixedUpdate(this);
}

void Projectile::ManagedFixedUpdate() {
    // Counts down even without auto rotation and runs on below zero; canTeleport only asks for
    // zero or less.
    --blockTeleportFrames;
    if (!useAutoRotation)
        return;
    auto* body = getComponent<engine::Rigidbody2D>();
    dir = body ? body->velocity() : Vec2{};
    if (dir.x != 0.0f || dir.y != 0.0f) {
        // atan2 measures from the x axis, so taking off 90 points the object's up axis along its
        // flight: (0, 1) gives 0 and (1, 0) gives -90. At rest the last rotation stays.
        angle = std::atan2(dir.y, dir.x) * engine::Mathf::Rad2Deg - 90.0f;
        transform()->setRotation(engine::Quat::euler({0.0f, 0.0f, angle}));
    }
}

void Projectile::reset() {
    transform()->setLocalPosition(startPos);
    if (mRB) {
        mRB->setAngularVelocity(0.0f);
        mRB->setVelocity({0.0f, 0.0f});
    }
    if (disableOnReset)
        Extensions::Deactivate(gameObject());
}

void Projectile::pause() {
    if (paused)
        return;
    paused = true;
    if (!mRB)
        return;
    // Saved before the body is stilled. The check on paused keeps a second pause from overwriting
    // these values with zeros.
    pauseVelocity = mRB->velocity();
    pauseAngular = mRB->angularVelocity();
    pauseKinematic = mRB->isKinematic();
    mRB->setIsKinematic(true);
    mRB->setVelocity({0.0f, 0.0f});
    mRB->setAngularVelocity(0.0f);
}

void Projectile::unpause() {
    if (!paused)
        return;
    paused = false;
    if (!mRB)
        return;
    mRB->setIsKinematic(pauseKinematic);
    mRB->setVelocity(pauseVelocity);
    mRB->setAngularVelocity(pauseAngular);
    mRB->wakeUp();
}

void Projectile::teleportAndContinue(Vec3 newPos, Vec3 newDir) {
    blockTeleportFrames = blockTeleportFrameMax;
    transform()->setPosition(newPos);
    if (mRB) {
        mRB->setPosition({newPos.x, newPos.y});
        // Only the direction changes: speed 5 sent towards (0, 1) gives (0, 5). The overload
        // without a direction leaves the velocity alone.
        const float speed = mRB->velocity().magnitude();
        const Vec3 n = ZoneContact::normalized(newDir);
        mRB->setVelocity({speed * n.x, speed * n.y});
    }
}

void Projectile::teleportAndContinue(Vec3 newPos) {
    blockTeleportFrames = blockTeleportFrameMax;
    transform()->setPosition(newPos);
    if (mRB)
        mRB->setPosition({newPos.x, newPos.y});
}

Vec2 Projectile::getVelocity() const {
    return mRB ? mRB->velocity() : Vec2{};
}

void Projectile::setVelocity(Vec2 newVel) {
    if (mRB)
        mRB->setVelocity(newVel);
}
