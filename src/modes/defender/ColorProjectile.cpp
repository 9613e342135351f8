/*
 * Gives a shot its colour and moves it in a straight line on the fixed update, which it joins
 * while enabled. Random presets are resolved before painting, and the result goes to both the
 * sprite and any ColorObstacle on the same object. Shots are reused: fireProjectile activates one,
 * restores its look and stores its direction and speed, which each fixed step then applies through
 * the body or, without one, the transform.
 */
#include "modes/defender/ColorProjectile.h"

#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "obstacles/ColorObstacle.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(ColorProjectile);

using P = ColorModel::Preset;

namespace {
P pick(P first, P second) {
    return RandomModel::Bool() ? first : second;
}
float levelDelta() {
    return TimeModel::Instance().fixedDeltaTime(TimeModel::Channel::Level);
}
} // namespace

// The callers store the result in colorType, so RandomBlueGold becomes Blue or Gold once and later
// repaints keep that pick.
P ColorProjectile::resolveColor(P which) {
    switch (which) {
    case P::None:
    case P::Kill:
    case P::Random:
        return static_cast<P>(RandomModel::Range(1, 5));
    case P::Random3:
        return static_cast<P>(RandomModel::Range(2, 5));
    case P::RandomBlueGold:
        return pick(P::Blue, P::Gold);
    case P::RandomBluePink:
        return pick(P::Blue, P::Pink);
    case P::RandomBluePurple:
        return pick(P::Blue, P::Purple);
    case P::RandomGoldPurple:
        return pick(P::Gold, P::Purple);
    case P::RandomPinkGold:
        return pick(P::Pink, P::Gold);
    case P::RandomPinkPurple:
        return pick(P::Pink, P::Purple);
    default:
        return which;
    }
}

void ColorProjectile::findParts() {
    if (!mSprite)
        mSprite = getComponent<engine::SpriteRenderer>();
    // The shot's own sprite is preferred; otherwise one is taken from its children, inactive ones
    // included.
    if (!mSprite)
        mSprite = gameObject()->getComponentInChildren<engine::SpriteRenderer>(true);
    if (!mRB)
        mRB = getComponent<engine::Rigidbody2D>();
}

void ColorProjectile::start() {
    findParts();
    setColor(colorType);
}

void ColorProjectile::onEnable() {
    findParts();
    ManagedUpdateController::RegisterFixedUpdate(this);
    setColor(colorType);
}

void ColorProjectile::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
}

void ColorProjectile::setColor(P which) {
    colorType = resolveColor(which);
    paint(true);
}

void ColorProjectile::switchColor(P which) {
    colorType = resolveColor(which);
    // Unlike setColor, this takes the alpha from the preset colour and drops the sprite's current
    // one.
    paint(false);
}

void ColorProjectile::paint(bool keepAlpha) {
    // An enemy's shot hurts a ball of any other colour.
    if (auto* part = getComponent<ColorObstacle>())
        part->setColor(colorType);
    if (!mSprite)
        return;
    engine::Color c = ColorModel::getColor(colorType, invertColorType);
    if (keepAlpha)
        c.a = mSprite->color.a;
    // Debug invincibility shows through every shot.
    if (SettingsModel::Instance().invincLevel == SettingsModel::InvincibleLevel::On)
        c.a = 0.5f;
    mSprite->setColor(c);
}

engine::Color ColorProjectile::getColor() const {
    if (mSprite)
        return mSprite->color;
    return ColorModel::getColor(colorType, invertColorType);
}

void ColorProjectile::Activate() {
    Extensions::Activate(gameObject());
    invincibleTimer = 0.0f;
    // A pooled shot comes back opaque, however its last flight left it.
    setAlpha(1.0f);
    setColor(colorType);
}

void ColorProjectile::setAlpha(float alpha) {
    if (!mSprite)
        return;
    engine::Color c = ColorModel::getColor(colorType, invertColorType);
    c.a = alpha;
    mSprite->setColor(c);
}

void ColorProjectile::Deactivate() {
    invincibleTimer = 0.0f;
    Extensions::Deactivate(gameObject());
}

void ColorProjectile::stopInvincible() {
    invincibleTimer = 0.0f;
    setColor(colorType);
}

void ColorProjectile::fireProjectile(engine::Vec3 dir, float speed) {
    Activate();
    if (mRB)
        mRB->setSimulated(true);
    // The direction is turned into world space once, at launch, so later turns of the shot do not
    // bend its path.
    firingDirection = transform()->transformDirection(dir);
    firingSpeed = speed;
}

void ColorProjectile::ManagedFixedUpdate() {
    if (invincibleTimer > 0.0f) {
        invincibleTimer -= levelDelta();
        if (invincibleTimer <= 0.0f)
            stopInvincible();
    }
    updateProjectileMovement();
}

void ColorProjectile::updateProjectileMovement() {
    if (!isEnabled())
        return;
    const float dt = levelDelta();
    if (mRB) {
        // A body keeps its velocity between steps, so it is stopped while level time stands still.
        // The next step with time in it sets the full velocity again.
        if (dt < std::numeric_limits<float>::min())
            mRB->setVelocity({});
        else
            mRB->setVelocity(engine::Vec2(firingDirection.x, firingDirection.y) * firingSpeed);
        return;
    }
    // Without a body the step is scaled by time: speed 4 over 0.02 seconds moves a unit direction
    // by 0.08.
    transform()->setPosition(transform()->position() + firingDirection * (firingSpeed * dt));
}
