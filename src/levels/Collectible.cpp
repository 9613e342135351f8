/*
 * Runs the life of a level pick-up: shown on spawning, reported on touch, hidden on consumption
 * and brought back by a timer or a respawn call. A touch doesn't consume anything by itself:
 * triggerEntered hands it to gameDelegate, and the consumed flag set by consumeItem or despawnItem
 * stops further reports. An override object can stand in for the item, and may supply the collect
 * count and effect, until it is cleared. Enabled collectibles that suit the current mode sit in
 * ActiveSpawners, which the static respawn and clear calls walk.
 */
#include "levels/Collectible.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/LayerModel.h"
#include "framework/TimeModel.h"
#include "framework/Tools.h"
#include "items/ICollectibleDelegate.h"
#include "items/PhysicalObstacle.h"
#include "levels/UnlockableCollectible.h"
#include "obstacles/IColorBall.h"
#include "obstacles/IGameEffects.h"
#include "playerdata/GameModeModel.h"

ENGINE_REGISTER_COMPONENT(Collectible);
ENGINE_REGISTER_COMPONENT(CollectibleTrigger);
ENGINE_REGISTER_COMPONENT(CollectiblePowerup);

// ---- life cycle ----

void Collectible::onEnable() {
    mTransform = transform();
    ManagedUpdateController::RegisterFixedUpdate(this);
    setupTriggers(gameObject());
    setupUnlockables(gameObject());
    setupDelegate();
    if (item) {
        showItem(true);
        consumed = false;
    }
    playParticles(true);
    consumed = false;
    // The mode is checked after the item is shown, so a collectible that doesn't belong in this
    // mode is hidden again here and stays off the list.
    if (isActive()) {
        // An entry can survive a disable made under isOverriding, so the list is searched first; a
        // second entry would make respawnAll spawn the item twice.
        if (!isOverriding &&
            std::find(ActiveSpawners.begin(), ActiveSpawners.end(), this) == ActiveSpawners.end())
            ActiveSpawners.push_back(this);
    } else if (item && item->activeSelf()) {
        showItem(false);
        playParticles(false);
    }
}

void Collectible::onDisable() {
    if (!isOverriding)
        std::erase(ActiveSpawners, this);
    ManagedUpdateController::UnregisterFixedUpdate(this);
}

void Collectible::startInstance() {
    mCol = getComponent<engine::Collider2D>();
    // Swaps the placed item for an instance of the replacement prefab, once per collectible. The
    // old item's parent, local position, scale and shown state are read before it is destroyed.
    if (!itemPrefabSpawned && itemPrefabReplacement && item) {
        itemPrefabSpawned = true;
        const bool shown = item->activeSelf();
        engine::Transform* old = item->transform();
        engine::GameObject* made = engine::instantiate(itemPrefabReplacement.get(), old->parent());
        made->transform()->setLocalPosition(old->localPosition());
        made->transform()->setLocalScale(old->localScale());
        engine::destroy(item.get());
        item = made;
        item->setActive(shown);
    }
    setupSprites();
    setupDelegate();
    // Without autoSpawn the item waits hidden until something calls spawnItem or refreshItem.
    if (autoSpawn)
        spawnItem(false);
    else
        showItem(false);
    if (IGameEffects::active && collectFx)
        IGameEffects::warmupCustom(collectFx.get(), 2);
}

void Collectible::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    if (!entry || !entry->customParams)
        return;
    // The present value goes in as the fallback, so a level that doesn't name the key keeps the
    // component's own setting.
    respawnAfterCollect = Tools::getBool("respawnOnCollect", *entry->customParams, respawnAfterCollect);
    timeToRespawn = Tools::getFloat("respawnTime", *entry->customParams, timeToRespawn);
}

// ---- the set of active collectibles ----

void Collectible::respawnAll() {
    // Walks a copy, because spawnItem switches objects on and calls the delegate, and either may
    // change ActiveSpawners during the loop.
    const std::vector<Collectible*> all = ActiveSpawners;
    for (Collectible* c : all)
        c->spawnItem(false);
}

void Collectible::respawnAllType(Type kind) {
    const std::vector<Collectible*> all = ActiveSpawners;
    // Compares the collectible's own type; a typeOverride in force makes no difference.
    for (Collectible* c : all)
        if (c->type == kind)
            c->spawnItem(false);
}

void Collectible::clearAllOverrides(const CollectiblePredicate& predicate) {
    const std::vector<Collectible*> all = ActiveSpawners;
    // An empty predicate selects every listed collectible.
    for (Collectible* c : all)
        if (!predicate || predicate(c))
            c->clearOverrideItem();
}

bool Collectible::isActive() const {
    // Worked out afresh on each call, so the answer follows a change of mode; the list, though, is
    // only brought up to date on enabling and disabling.
    const bool endless = GameModeModel::isEndless(AppModel::ActiveMode());
    switch (spawnMode) {
    case SpawnMode::EndlessOnly:
        return endless;
    case SpawnMode::NotEndless:
        return !endless;
    default:
        return true;
    }
}

// ---- touches ----

namespace {

// The paddle object a collider belongs to: the one on the paddles' layer, itself or above it.
engine::GameObject* paddleOf(engine::Collider2D* other) {
    // Climbs toward the root and stops at the nearest match, so a collider on a paddle's child
    // still finds its paddle.
    for (engine::Transform* t = other->transform(); t; t = t->parent())
        if (t->gameObject()->layer() == LayerModel::GamePaddles)
            return t->gameObject();
    return nullptr;
}

} // namespace

void Collectible::onTriggerEnter2D(engine::Collider2D* other) {
    triggerEntered(other, mCol.get());
}

// Tries ball, paddle and physical obstacle in that order and reports at most once per touch. With
// BothBallAndPaddle, a collider that isn't a ball goes on to the paddle test.
void Collectible::triggerEntered(engine::Collider2D* other, engine::Collider2D* triggerObj) {
    if (consumed || !other)
        return;
    if (collectMode == CollectMode::Ball || collectMode == CollectMode::BothBallAndPaddle)
        if (auto* ball = other->getComponent<IColorBall>(); ball && gameDelegate) {
            gameDelegate->collectItem(this, ball, nullptr);
            return;
        }
    if (collectMode == CollectMode::Paddle || collectMode == CollectMode::BothBallAndPaddle)
        if (engine::GameObject* pad = paddleOf(other); pad && gameDelegate) {
            gameDelegate->collectItem(this, nullptr, pad);
            return;
        }
    // An obstacle is reported with neither ball nor paddle, so the delegate gets the same two
    // nulls as from autoCollect.
    if (allowPhysicalObstacleCollects && gameDelegate && other->getComponent<PhysicalObstacle>())
        gameDelegate->collectItem(this, nullptr, nullptr);
}

// Goes straight to the delegate, without the consumed check that triggerEntered makes.
void Collectible::autoCollect() {
    if (gameDelegate)
        gameDelegate->collectItem(this, nullptr, nullptr);
}

// ---- spawning and consuming ----

void Collectible::showItem(bool shown) {
    if (item && item->activeSelf() != shown)
        item->setActive(shown);
}

void Collectible::playParticles(bool play) {
    for (auto& p : activeParticles)
        if (p) {
            if (play)
                p->play();
            else
                p->stop();
        }
}

void Collectible::setExtraSpritesAlpha(float alpha) {
    for (auto& s : sprites)
        if (s) {
            engine::Color c = s->color;
            c.a = alpha;
            s->color = c;
        }
}

void Collectible::spawnItem(bool animated) {
    clearOverrideItem();
    consumed = false;
    // A spawn from elsewhere ends a pending wait, so the timer can't spawn the item a second time.
    cancelRespawn();
    playParticles(true);
    // A collectible without an item ends here, and the delegate isn't told.
    if (!item)
        return;
    // Fades left from the last consumption would go on lowering the alpha after it is restored, so
    // they are stopped first.
    for (auto& fade : mFades)
        stopRoutine(fade);
    mFades.clear();
    setExtraSpritesAlpha(1.0f);
    // Outside its mode the delegate still hears of the spawn, but the item ends up hidden.
    if (!isActive()) {
        if (gameDelegate)
            gameDelegate->itemSpawning(this);
        showItem(false);
        return;
    }
    // The reset and the scale animation are for an item that was hidden; one already in view keeps
    // its place and size.
    if (!item->activeSelf()) {
        showItem(true);
        // Brings back an item that was moved or hung under another parent while in use.
        if (resetItemOnSpawn) {
            item->transform()->setParent(transform(), false);
            item->transform()->setLocalPosition({});
            item->transform()->setLocalRotation({});
            item->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
        }
        if (animated && gameObject()->activeInHierarchy())
            startRoutine(Anim::scale(item->transform(), 0.0f, 1.0f, 0.7f, 0.0f, Anim::Modes::Spring));
    }
    // Comes after the override is cleared and the item reset, so what the delegate sets up in
    // itemSpawning isn't undone by this spawn.
    if (gameDelegate)
        gameDelegate->itemSpawning(this);
}

// The item vanishes at once while the extra sprites fade. Their handles are kept in mFades so that
// a later spawnItem or refreshItem can stop them.
void Collectible::consumeItem() {
    consumed = true;
    overrideType = false;
    showItem(false);
    playParticles(false);
    if (gameObject()->activeInHierarchy())
        for (auto& s : sprites)
            if (s)
                mFades.push_back(startRoutine(Anim::fadeOut(s.get(), 1.0f, 0.0f, Anim::Modes::EaseInOut)));
    clearOverrideItem();
    // An older wait is stopped before a new one starts, so one respawn at most is pending. An
    // object inactive in the hierarchy gets no timer.
    if (respawnAfterCollect && gameObject()->activeInHierarchy()) {
        cancelRespawn();
        mRespawn = startRoutine(respawnRoutine());
    }
}

// Hides the item as consumeItem does, but starts neither fades nor a respawn timer.
void Collectible::despawnItem() {
    consumed = true;
    overrideType = false;
    showItem(false);
    playParticles(false);
    clearOverrideItem();
}

// Makes the item available at once. Unlike spawnItem it checks no mode, plays no animation,
// doesn't tell the delegate and stops the particles instead of playing them.
void Collectible::refreshItem() {
    consumed = false;
    showItem(true);
    playParticles(false);
    for (auto& fade : mFades)
        stopRoutine(fade);
    mFades.clear();
    setExtraSpritesAlpha(1.0f);
    clearOverrideItem();
    cancelRespawn();
}

void Collectible::cancelRespawn() {
    if (mRespawn)
        stopRoutine(mRespawn);
    mRespawn = {};
}

engine::Routine Collectible::respawnRoutine() {
    // The level time at which the item is due: with 20 seconds to wait at level time 50 it is 70.
    respawnTime = timeToRespawn + TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
    co_await engine::wait(timeToRespawn);
    // Checked after the wait: an item made available meanwhile, or a respawnTime set to zero or
    // below, calls the respawn off. spawnItem cancels through this routine's own handle, so it
    // should stay the last step.
    if (respawnTime > 0.0f && consumed)
        spawnItem(true);
}

// ---- override objects ----

bool Collectible::setOverrideItem(engine::GameObject* newItem, bool forced, float overrideItemAlpha) {
    if (!newItem)
        return false;
    // The override already in place wins unless forced, and the refused object is switched off, so
    // the caller needn't hide it.
    if (itemOverride) {
        if (!forced) {
            newItem->setActive(false);
            return false;
        }
        clearOverrideItem();
    }
    newItem->setActive(true);
    itemOverride = newItem;
    for (auto& s : sprites)
        if (s)
            s->setEnabled(false);
    if (sprite)
        sprite->setEnabled(false);
    // With an item, the override becomes its sibling at the same local position; without one, it
    // is placed beside the collectible itself in the same way.
    engine::Transform* anchor = item ? item->transform() : transform();
    engine::Transform* parent = item ? anchor->parent() : transform()->parent();
    newItem->transform()->setParent(parent, false);
    newItem->transform()->setLocalPosition(anchor->localPosition());
    newItem->transform()->setLocalRotation({});
    // A renderer on the object itself is preferred, then one below it. With neither, the alpha is
    // not applied.
    itemOverrideSprite = newItem->getComponent<engine::SpriteRenderer>();
    if (!itemOverrideSprite)
        itemOverrideSprite = newItem->getComponentInChildren<engine::SpriteRenderer>(false);
    if (itemOverrideSprite) {
        engine::Color c = itemOverrideSprite->color;
        c.a = overrideItemAlpha;
        itemOverrideSprite->color = c;
    }
    return true;
}

// The override is switched off and unparented, not destroyed, so it can be used again. The type
// override ends here too, even when no object was set.
void Collectible::clearOverrideItem() {
    if (itemOverride) {
        itemOverride->setActive(false);
        itemOverride->transform()->setParent(nullptr, true);
        itemOverride = nullptr;
        itemOverrideSprite = nullptr;
        if (sprite)
            sprite->setEnabled(true);
    }
    overrideType = false;
}

// ---- queries and helpers ----

engine::Vec3 Collectible::getCollectPosition() const {
    return item ? item->transform()->position() : transform()->position();
}

int Collectible::getCollectCount() const {
    if (itemOverride)
        if (auto* other = itemOverride->getComponent<Collectible>())
            return other->collectCount;
    return collectCount;
}

engine::GameObject* Collectible::getCollectFx() const {
    if (itemOverride)
        if (auto* other = itemOverride->getComponent<Collectible>(); other && other->collectFx)
            return other->collectFx.get();
    return collectFx.get();
}

void Collectible::setItemAlpha(float alpha) {
    auto apply = [alpha](engine::SpriteRenderer* s) {
        if (s) {
            engine::Color c = s->color;
            c.a = alpha;
            s->color = c;
        }
    };
    apply(itemOverrideSprite.get());
    apply(sprite.get());
    for (auto& s : sprites)
        apply(s.get());
}

// Each sprite keeps its own alpha, so recolouring doesn't undo a fade or the alpha given to an
// override.
void Collectible::setItemColor(engine::Color colour) {
    auto apply = [colour](engine::SpriteRenderer* s) {
        if (s) {
            engine::Color c = colour;
            c.a = s->color.a;
            s->color = c;
        }
    };
    apply(itemOverrideSprite.get());
    apply(sprite.get());
    for (auto& s : sprites)
        apply(s.get());
}

namespace {

// Switches the components, not their objects, so what is active in the subtree stays as it was.
template <class T> void eachDepthFirst(engine::Transform* node, bool state) {
    for (engine::Transform* child : node->children())
        eachDepthFirst<T>(child, state);
    for (T* c : node->gameObject()->template getComponents<T>())
        c->setEnabled(state);
}

} // namespace

void Collectible::enableColliders(bool state, engine::GameObject* node) {
    eachDepthFirst<engine::Collider2D>((node ? node : gameObject())->transform(), state);
}

void Collectible::enableRenderers(bool state, engine::GameObject* node) {
    eachDepthFirst<engine::SpriteRenderer>((node ? node : gameObject())->transform(), state);
}

void Collectible::setupTriggers(engine::GameObject* parent) {
    if (!parent)
        return;
    // The last call wins: a trigger found below two collectibles answers to whichever was set up
    // later.
    for (CollectibleTrigger* t : parent->getComponentsInChildren<CollectibleTrigger>(false))
        t->parent = this;
}

void Collectible::setupUnlockables(engine::GameObject* parent) {
    if (!parent)
        return;
    for (UnlockableCollectible* u : parent->getComponentsInChildren<UnlockableCollectible>(false)) {
        // Linked once: a locked pick-up's count is 0 by then, and a pooled one is enabled again.
        if (u->parent.get() == this)
            continue;
        u->parent = this;
        u->originalCollectCount = collectCount;
    }
}

// The run's delegate comes before the scene's, and with neither the present one is kept. Called on
// enabling and again in startInstance, so a delegate that appears in between is picked up.
void Collectible::setupDelegate() {
    if (ICollectibleDelegate::runDelegate)
        gameDelegate = ICollectibleDelegate::runDelegate.get();
    else if (sceneDelegate)
        gameDelegate = sceneDelegate;
}

void Collectible::setupSprites() {
    // A sprite already assigned is kept; the lookup only fills a gap.
    if (!sprite)
        sprite = getComponent<engine::SpriteRenderer>();
    if (setColor && sprite)
        sprite->color = engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// ---- trigger and power-up ----

void CollectibleTrigger::start() {
    mCol = getComponent<engine::Collider2D>();
}

void CollectibleTrigger::onTriggerEnter2D(engine::Collider2D* other) {
    // Hands on its own collider, from which BallisticSpawner learns the thrown item that was hit.
    // Without a parent the touch is dropped.
    if (parent)
        parent->triggerEntered(other, mCol.get());
}

void CollectiblePowerup::setPowerup(Type newType, std::shared_ptr<engine::Sprite> newSprite) {
    type = newType;
    // Changes the renderer on this very object, which needn't be the one in the sprite field;
    // without one only the type changes.
    if (auto* own = getComponent<engine::SpriteRenderer>())
        own->sprite = std::move(newSprite);
}

// Both are static and would otherwise carry over into the next run, with pointers to the last
// run's collectibles.
ENGINE_RESET_EACH_RUN(Collectible) {
    Collectible::ActiveSpawners.clear();
    Collectible::isOverriding = false;
}
