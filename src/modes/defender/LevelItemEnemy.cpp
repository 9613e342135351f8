/*
 * Runs a shooter enemy from activation to destruction: it keeps the shared enemy lists, steps the
 * fire schedules, launches shots and sorts what touches it. A contact is only passed to the bullet
 * delegate, so without one it has no effect; addHit does the counting and reports a destruction
 * through the same delegate. hitsTaken against hitsMax is the one record of being destroyed, and
 * firing, triggering and linked kills all consult it. A reset restores hits, visibility, colours
 * and schedules, so the same object serves again.
 */
#include "modes/defender/LevelItemEnemy.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Extensions.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "modes/defender/ColorProjectile.h"
#include "modes/defender/GameModeControllerDefender.h"
#include "obstacles/LevelItemCollider.h"
#include "obstacles/ObstacleAnimBase.h"
#include "obstacles/ObstacleDamageModel.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(LevelItemEnemy);

// The lists are static and hold raw pointers, so entries left over from one run would otherwise be
// walked in the next.
ENGINE_RESET_EACH_RUN(LevelItemEnemy) {
    LevelItemEnemy::AllEnemies.clear();
    LevelItemEnemy::ActiveEnemies.clear();
}

namespace {
// An enemy can be enabled many times in its life; a second entry would make the static walks visit
// it twice.
template <class T> void addOnce(std::vector<T*>& list, T* item) {
    if (std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}
template <class T> void removeFrom(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
// The signed angle, counter-clockwise positive, from straight down to dir.
float angleFromDown(engine::Vec2 dir) {
    // The arguments are swapped from the usual atan2(y, x) so that zero lies straight down: (0,
    // -1) gives 0, (1, 0) gives 90, (-1, 0) gives -90 and (0, 1) gives 180.
    return std::atan2(dir.x, -dir.y) * engine::Mathf::Rad2Deg;
}
} // namespace

LevelItemEnemy::~LevelItemEnemy() {
    // Both lists must let go here, or setAllDelegates and respawnAll would follow a pointer to a
    // dead enemy.
    removeFrom(AllEnemies, this);
    removeFrom(ActiveEnemies, this);
}

void LevelItemEnemy::enableInstance() {
    // The drawn colour replaces the preset, so the sprite and the shots fired later agree on one
    // colour.
    colorType = ColorModel::getRandomColorFromPreset(colorType);
    // Its colliders name it, so rockets know what they touched.
    for (LevelItemCollider* marker : gameObject()->getComponentsInChildren<LevelItemCollider>(true))
        marker->parent = this;
    if (!sprite)
        sprite = gameObject()->getComponentInChildren<engine::SpriteRenderer>(true);
    updateSpriteColor();
    addOnce(AllEnemies, this);
    addOnce(ActiveEnemies, this);
    if (waitForTrigger)
        canFire = false;
}

void LevelItemEnemy::disableInstance() {
    // The enemy stays in AllEnemies, which lets new delegates and respawns reach it while it is
    // inactive.
    removeFrom(ActiveEnemies, this);
}

void LevelItemEnemy::startInstance() {
    // Settings are corrected first: with hitsMax at 0 a fresh enemy would satisfy 0 >= 0 and count
    // as destroyed.
    checkSettings();
    setupDelegate(nullptr, nullptr);
    resetContacts();
}

void LevelItemEnemy::setupDelegate(IBulletCollideGameDelegate* newDel, IGameControllerDelegate* gameDel) {
    // The two null arguments differ: a null bullet delegate falls back to the running mode, while
    // a null game delegate keeps the present one.
    bulletDelegate = newDel ? newDel : GameModeControllerDefender::instance.get();
    if (gameDel)
        gameDelegate = gameDel;
}

void LevelItemEnemy::setAllDelegates(IBulletCollideGameDelegate* newDel, IGameControllerDelegate* gameDel) {
    for (LevelItemEnemy* e : AllEnemies)
        e->setupDelegate(newDel, gameDel);
}

void LevelItemEnemy::respawnAll() {
    for (LevelItemEnemy* e : AllEnemies)
        e->reset();
}

void LevelItemEnemy::reset() {
    LevelItem::reset();
    resetContacts();
    updateColors();
    // Gives back the fire that addHit took away, except to a waiting enemy, which needs a new
    // trigger after each reset.
    canFire = !waitForTrigger;
    for (BulletSettings& b : bullets)
        b.reset();
}

void LevelItemEnemy::doTrigger() {
    // A destroyed enemy stays silent, yet its triggered objects are still shown below.
    if (!hasBeenDestroyed())
        canFire = true;
    for (auto& shown : unhideWhenTriggered)
        if (shown)
            Extensions::Activate(shown.get());
}

void LevelItemEnemy::enableFiring(bool enabled) {
    // A waiting enemy has canFire false until doTrigger sets it, so a general release must not let
    // it shoot early.
    if (enabled && waitForTrigger && !canFire)
        return;
    canFire = enabled;
}

void LevelItemEnemy::showBrokenStage() {
    if (!unhideWhenBroken)
        return;
    Extensions::Activate(unhideWhenBroken.get());
    for (ObstacleAnimBase* anim : unhideWhenBroken->getComponentsInChildren<ObstacleAnimBase>(true)) {
        anim->reset();
        // Breaking the enemy counts as the trigger for animations that wait for one.
        if (anim->waitToTrigger)
            anim->doTrigger();
    }
    // A second stage takes over the first one's delegates and starts fresh.
    if (auto* next = unhideWhenBroken->getComponent<LevelItemEnemy>(); next && next != this) {
        next->setupDelegate(bulletDelegate, gameDelegate);
        next->reset();
    }
}

void LevelItemEnemy::resetContacts() {
    hitsTaken = 0;
    hiddenForContinue = false;
    setSpriteShown(!dontActivateOnReset);
    // An enemy may name its own object as its broken stage; deactivating that would switch the
    // enemy itself off.
    if (unhideWhenBroken && unhideWhenBroken.get() != gameObject())
        Extensions::Deactivate(unhideWhenBroken.get());
    for (auto& shown : unhideWhenTriggered)
        if (shown)
            Extensions::Deactivate(shown.get());
    for (auto& linked : linkedObjects) {
        if (!linked)
            continue;
        // Undoes addHit, which deactivates linked objects that are not enemies.
        Extensions::Activate(linked.get());
        // Each linked enemy resets its own contacts only: two enemies linked to each other must not
        // reset one another for ever.
        if (auto* enemy = linked->getComponent<LevelItemEnemy>(); enemy && enemy != this) {
            enemy->hitsTaken = 0;
            enemy->canFire = !enemy->waitForTrigger;
            enemy->setSpriteShown(true);
        }
    }
}

// Switches the sprite and the colliders on this very object but leaves the object active, so a
// broken stage placed beneath it can still appear.
void LevelItemEnemy::setSpriteShown(bool shown) {
    if (sprite)
        sprite->setEnabled(shown);
    // A destroyed enemy lets shots and the ball through.
    for (auto* c : gameObject()->getComponents<engine::Collider2D>())
        c->setEnabled(shown);
}

void LevelItemEnemy::updateColors() {
    LevelItem::updateColors();
    updateSpriteColor();
}

void LevelItemEnemy::updateSpriteColor() {
    // The preset None names no colour to show, so the sprite keeps the one it has.
    if (sprite && colorType != ColorModel::Preset::None)
        sprite->setColor(ColorModel::getColor(colorType));
}

float LevelItemEnemy::facingAngleTo(engine::Vec3 target) const {
    const engine::Vec3 d = target - transform()->position();
    // The limit applies to the swing away from straight down, before the sprite's own direction is
    // taken off. With a limit of 75 and a sprite set to Down (90), a ball 3 right and 3 below
    // gives 45 - 90 = -45; one level with the enemy on the right gives 90, held to 75, so -15.
    const float a = std::clamp(angleFromDown({d.x, d.y}), -maxFacingAngle, maxFacingAngle);
    return a - static_cast<float>(spriteFacingDirection);
}

void LevelItemEnemy::ManagedFixedUpdate() {
    LevelItem::ManagedFixedUpdate();
    ColorBall* ball = GameModeControllerDefender::instance
                          ? GameModeControllerDefender::instance->getActiveBall()
                          : nullptr;
    if (shouldFacePlayer && ball)
        transform()->setLocalEulerAngles({0.0f, 0.0f, facingAngleTo(ball->getPosition())});
    if (!shouldFire)
        return;
    const float dt = TimeModel::Instance().fixedDeltaTime(TimeModel::Channel::Player);
    // Only enemies in view shoot; their timers run anyway.
    bool inView = true;
    // With no camera, every enemy counts as in view.
    if (PrismhopCamera::instance) {
        const engine::Vec2 band = PrismhopCamera::instance->getVisibleBounds();
        const float y = transform()->position().y;
        inView = y >= band.x && y <= band.y;
    }
    // timeToFire must stand first in the test: behind inView, the && would skip the call and stop
    // the timers of enemies out of view.
    for (BulletSettings& b : bullets)
        if (b.timeToFire(dt) && inView)
            fire(b);
}

void LevelItemEnemy::fire(BulletSettings& settings) {
    // A refused shot returns before settings.fired(), so the schedule is not told of a shot that
    // never appeared. The same holds when no bullet can be spawned.
    if (!isEnabled() || !canFire || enemyPaused || hiddenForContinue || !settings.bulletPrefab ||
        hasBeenDestroyed())
        return;
    auto* mode = GameModeControllerDefender::instance.get();
    engine::GameObject* bullet = mode ? mode->spawnPooled(settings.bulletPrefab.get()) : nullptr;
    if (!bullet)
        return;
    engine::Transform* t = bullet->transform();
    if (settings.shouldParentUnderSpawner)
        t->setParent(transform(), true);
    const engine::Vec3 from = transform()->position();
    // A tracking shot starts unturned and is aimed in launchShot. Local forward turns the offset
    // with the enemy; the last case turns only the angle. For an enemy turned by 90 with offset
    // (0, -1), local forward puts the shot at (1, 0) from it, the last case at (0, -1).
    if (settings.trackingFire) {
        t->setPosition(from + settings.bulletStartOffset);
        t->setLocalRotation(engine::Quat::identity());
    } else if (settings.fireLocalForward) {
        t->setPosition(from + transform()->rotation() * settings.bulletStartOffset);
        t->setRotation(transform()->rotation() *
                       engine::Quat::euler({0.0f, 0.0f, settings.bulletStartAngle}));
    } else {
        t->setPosition(from + settings.bulletStartOffset);
        t->setLocalRotation(
            engine::Quat::euler({0.0f, 0.0f, settings.bulletStartAngle + transform()->localEulerAngles().z}));
    }
    if (bulletDelegate)
        bulletDelegate->enemyFired(this, settings.bulletType);
    // A bullet can itself be an enemy; it then reports to the same delegates as the one that fired
    // it.
    if (auto* next = bullet->getComponent<LevelItemEnemy>(); next && next != this)
        next->setupDelegate(bulletDelegate, gameDelegate);
    settings.fired();
    auto* shot = bullet->getComponent<ColorProjectile>();
    if (shot) {
        shot->colorType = colorType;
        shot->bulletType = settings.bulletType;
        shot->setColor(colorType);
        // It waits where it appeared, touching nothing, until it is launched.
        shot->firingSpeed = 0.0f;
    }
    setCollidersEnabled(bullet, false);
    // The routine takes its own copy of the settings, since it resumes a frame later and must not
    // depend on an entry of bullets staying in place.
    startRoutine(launchShot(bullet, settings));
}

void LevelItemEnemy::setCollidersEnabled(engine::GameObject* bullet, bool enabled) {
    for (auto* c : bullet->getComponentsInChildren<engine::Collider2D>(true))
        c->setEnabled(enabled);
}

// Example: a ball 3 right and 4 below lies at about 36.9 degrees. A maxLead of 20 spreads that
// over 36.9 to 56.9, and a maxAngle of 45 cuts whatever exceeds it to 45.
float LevelItemEnemy::trackingTurn(engine::Vec3 from, engine::Vec3 to, float maxLead, float maxAngle) {
    const engine::Vec3 d = to - from;
    float a = angleFromDown({d.x, d.y});
    // The lead overshoots the way the ball lies, so a shot does not always come straight at it.
    if (a != 0.0f) {
        // The lead grows away from straight down on the ball's side; an angle of exactly 0 has no
        // side and gets none. A negative maxLead counts as 0.
        const float lead = RandomModel::Range(0.0f, std::max(0.0f, maxLead));
        a += a > 0.0f ? lead : -lead;
    }
    return std::clamp(a, -maxAngle, maxAngle);
}

// A shot is held for one frame with its colliders off, so that it cannot hit what it appeared in,
// then aimed (a tracking shot) and launched.
engine::Routine LevelItemEnemy::launchShot(engine::Ref<engine::GameObject> bullet, BulletSettings settings) {
    co_await engine::nextFrame();
    // The bullet may have been destroyed or switched off during the frame, hence the Ref and this
    // check.
    if (!bullet || !bullet->activeInHierarchy())
        co_return;
    auto* mode = GameModeControllerDefender::instance.get();
    ColorBall* ball = mode ? mode->getActiveBall() : nullptr;
    engine::Transform* t = bullet->transform();
    if (settings.trackingFire && ball) {
        const float c = trackingTurn(t->position(), ball->getPosition(), settings.trackingFireMaxLead,
                                     settings.trackingFireMaxAngle);
        t->setRotation(t->rotation() * engine::Quat::euler({0.0f, 0.0f, c}));
    }
    if (auto* shot = bullet->getComponent<ColorProjectile>())
        shot->fireProjectile(settings.bulletStartDirection, settings.bulletSpeed);
    // Colliders come back last, once the shot is aimed and launched.
    setCollidersEnabled(bullet.get(), true);
}

void LevelItemEnemy::onTriggerEnter2D(engine::Collider2D* other) {
    if (isEnabled() && other)
        contact(other->gameObject());
}

void LevelItemEnemy::onCollisionEnter2D(const engine::Collision2D& collision) {
    collisionEnter(collision, gameObject());
}

// A solid body (a shot or a damage carrier with a real collider) hits as a trigger would.
void LevelItemEnemy::collisionEnter(const engine::Collision2D& coll, engine::GameObject*) {
    if (isEnabled() && coll.collider())
        contact(coll.collider()->gameObject());
}

void LevelItemEnemy::contact(engine::GameObject* go) {
    // A player's shot is settled here whatever else it carries. An enemy projectile goes on and
    // matters only if it has a damage model.
    if (auto* shot = go->getComponent<ColorProjectile>(); shot && !shot->isEnemyProjectile) {
        if (bulletDelegate)
            bulletDelegate->bulletHitEnemy(shot, this, false);
        return;
    }
    auto* dmg = go->getComponentInParent<ObstacleDamageModel>();
    if (!dmg || !bulletDelegate)
        return;
    // Another enemy's damage model hurts this one only when that enemy is scenery and this one not.
    LevelItemEnemy* carrier = go->getComponent<LevelItemEnemy>();
    if (!carrier)
        carrier = go->getComponentInChildren<LevelItemEnemy>();
    if (!carrier)
        carrier = go->getComponentInParent<LevelItemEnemy>();
    // Without a carrier the test passes, so a plain hazard hurts scenery enemies too. With one,
    // the enemy itself, two ordinary enemies and two scenery enemies are all ruled out.
    if (carrier && (carrier == this || isEnvironmentalEnemyObject || !carrier->isEnvironmentalEnemyObject))
        return;
    bulletDelegate->enemyDamaged(this, dmg);
}

bool LevelItemEnemy::addHit(bool kill, int damage) {
    // Invincibility refuses even a forced kill, and a destroyed enemy cannot be counted twice.
    if (isInvincibleEnemyObject || hasBeenDestroyed())
        return false;
    hitsTaken += damage;
    if (hitsTaken < hitsMax && !kill)
        return false;
    canFire = false;
    // Set before the delegate and the links are called, so whatever they call back finds the enemy
    // destroyed. With hitsMax 4 and 3 taken, a damage of 2 makes 5, stored as 4; a forced kill
    // after one hit also ends at 4.
    hitsTaken = hitsMax;
    if (bulletDelegate)
        bulletDelegate->enemyDestroyed(this);
    for (auto& linked : linkedObjects) {
        if (!linked)
            continue;
        // Linked enemies go through the delegate, with no shot, instead of being switched off like
        // plain objects.
        auto* enemy = linked->getComponent<LevelItemEnemy>();
        if (!enemy) {
            Extensions::Deactivate(linked.get());
            continue;
        }
        // Already down (a link back to this enemy included): skipped, so a ring of links ends.
        if (enemy != this && !enemy->hasBeenDestroyed() && bulletDelegate)
            bulletDelegate->bulletHitEnemy(nullptr, enemy, true);
    }
    // The enemy still counts as destroyed and true is returned, though nobody was told.
    if (!bulletDelegate)
        engine::Log::error("No bullet delegate set on object " + gameObject()->name());
    return true;
}

void LevelItemEnemy::setColorType(ColorModel::Preset color, bool overrideEndlessForceSwitch) {
    colorType = color;
    // updateFromEntry draws from this forced colour when the enemy's own colour is None.
    if (overrideEndlessForceSwitch)
        endlessForceSwitch = color;
    updateSpriteColor();
}

void LevelItemEnemy::disableForContinues() {
    // The object itself stays active: its group switches it with the camera band, which would show
    // it again.
    hiddenForContinue = true;
    setSpriteShown(false);
}

void LevelItemEnemy::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    if (!entry)
        return;
    if (colorType == ColorModel::Preset::None)
        colorType = ColorModel::getRandomColorFromPreset(endlessForceSwitch);
    updateSpriteColor();
    // Values the entry leaves out keep what the enemy already has.
    if (entry->forcePowerup)
        forcePowerup = *entry->forcePowerup;
    if (entry->powerupArray)
        limitPowerupTypes = decodePowerupKinds(*entry->powerupArray, gameObject()->name());
}

std::vector<Collectible::Type> LevelItemEnemy::decodePowerupKinds(engine::Vec4 slots,
                                                                  const std::string& owner) {
    // Relies on MultiRocket being the last kind; a kind added after it would be reported as bad
    // until this bound moves.
    constexpr int kinds = static_cast<int>(Collectible::Type::MultiRocket) + 1;
    std::vector<Collectible::Type> out;
    std::string bad;
    for (float slot : {slots.x, slots.y, slots.z, slots.w}) {
        // A slot holds kind + 1; 0 is an empty slot.
        const auto stored = static_cast<int32_t>(std::nearbyint(slot));
        if (stored == 0)
            continue;
        if (stored < 0 || stored > kinds) {
            bad += (bad.empty() ? "" : ", ") + std::to_string(stored);
            continue;
        }
        out.push_back(static_cast<Collectible::Type>(stored - 1));
    }
    if (!bad.empty())
        engine::Log::warning(owner + ": power-up slots name no kind (" + bad + "); left out");
    return out;
}

void LevelItemEnemy::checkSettings() {
    std::string problems;
    if (hitsMax < 1) {
        problems += " hitsMax " + std::to_string(hitsMax) + " is now 1;";
        hitsMax = 1;
    }
    for (size_t i = 0; i < bullets.size(); ++i) {
        engine::Vec2& range = bullets[i].bulletFireRateRange;
        // A zero or negative interval would fire every step.
        if (range.x <= 0.0f || range.y < range.x) {
            problems += " bullets[" + std::to_string(i) + "] fire rate range is now (1, 1);";
            range = {1.0f, 1.0f};
            // The current interval is replaced as well, so none taken from the bad range stays in
            // use. An inverted range such as (0.5, 0.2) is treated like a zero one.
            bullets[i].fireRate = 1.0f;
        }
    }
    if (!problems.empty())
        engine::Log::warning(gameObject()->name() + ":" + problems);
}

// Counts no hit and tells no delegate, as addHit has done both; it only swaps the enemy for its
// broken stage.
void LevelItemEnemy::forceKill() {
    setSpriteShown(false);
    showBrokenStage();
}
