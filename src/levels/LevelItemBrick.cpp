/*
 * Passes ball contacts on a brick to the game delegate and keeps the brick's hit count, images,
 * shield and colour cycle. Contacts arrive as collisions or through ballHitTrigger, and both only
 * report; the count changes in addHit, whose true result says the brick is broken, while forceKill
 * hides the sprites. reset brings count, shield, cycle and colliders back for a new attempt. The
 * last two methods convert power-up kinds from and to a four-number vector.
 */
#include "levels/LevelItemBrick.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "obstacles/IColorBall.h"
#include "obstacles/LevelItemCollider.h"
#include "obstacles/ObstacleDamageModel.h"

ENGINE_REGISTER_COMPONENT(LevelItemBrick);

void LevelItemBrick::onEnable() {
    LevelItem::onEnable();
    if (colorCycler) {
        cyclerDefaultBlendTime = colorCycler->blendTime;
        cyclerDefaultSolidTime = colorCycler->solidTime;
    }
}

void LevelItemBrick::startInstance() {
    setupDelegate(nullptr);
    if (!isBoundary)
        resetContacts();
}

// A given delegate wins, then BrickModeDelegate; with neither set, the brick keeps the one it has.
void LevelItemBrick::setupDelegate(ICollideGameDelegate* newDel) {
    if (newDel)
        gameDelegate = newDel;
    else if (BrickModeDelegate)
        gameDelegate = BrickModeDelegate;
}

// Reaches only bricks enabled at this moment, as ActiveItems holds no others. Null sends them back
// to BrickModeDelegate if one is set.
void LevelItemBrick::setAllDelegates(ICollideGameDelegate* newDel) {
    for (size_t i = 0; i < ActiveItems.size(); ++i)
        if (auto* brick = dynamic_cast<LevelItemBrick*>(ActiveItems[i]))
            brick->setupDelegate(newDel);
}

void LevelItemBrick::onCollisionEnter2D(const engine::Collision2D& collision) {
    collisionEnter(collision, gameObject());
}

void LevelItemBrick::collisionEnter(const engine::Collision2D& coll, engine::GameObject*) {
    // The body that touched the brick carries the ball, whichever of its colliders met it.
    engine::GameObject* other = coll.rigidbody() ? coll.rigidbody()->gameObject() : coll.gameObject();
    auto* ball = other ? other->getComponent<IColorBall>() : nullptr;
    ICollideGameDelegate* del = gameDelegate.get();
    if (!ball || !del)
        return;
    if (isBoundary || isInternalBoundary)
        del->ballHitBoundary(ball, this);
    else
        del->ballHitBrick(ball, this);
}

// An outer boundary stops at the boundary report. An internal one goes on, unlike in
// collisionEnter: a ball with a damage model yields ballHitBoundary, brickDamaged and
// ballHitBrick, in that order.
void LevelItemBrick::ballHitTrigger(IColorBall* ball) {
    ICollideGameDelegate* del = gameDelegate.get();
    if (!del)
        return;
    if (isBoundary) {
        del->ballHitBoundary(ball, this);
        return;
    }
    if (isInternalBoundary)
        del->ballHitBoundary(ball, this);
    if (auto* dmg = ball ? ball->getComponent<ObstacleDamageModel>() : nullptr)
        del->brickDamaged(this, dmg);
    del->ballHitBrick(ball, this);
}

// Answers true when the brick is broken. With hitsMax 3, a first hit of 1 leaves hitsTaken at 1
// and shows breakSprites[1] if there is one; a next hit of 5 makes 6, which is cut back to 3, and
// answers true. A shield refuses even a kill, and a boundary counts hits but never breaks.
bool LevelItemBrick::addHit(bool kill, int32_t damage) {
    if (isShielded())
        return false;
    hitsTaken += damage;
    if (isBoundary)
        return false;
    if (hitsTaken >= hitsMax || kill) {
        hitsTaken = hitsMax;
        return true;
    }
    if (hitsTaken >= 0 && hitsTaken < static_cast<int32_t>(breakSprites.size()))
        setAllSpriteImages(breakSprites[static_cast<size_t>(hitsTaken)]);
    return false;
}

void LevelItemBrick::breakShield() {
    shieldBroken = true;
    if (shield)
        shield->gameObject()->setActive(false);
}

void LevelItemBrick::resetShield() {
    shieldBroken = false;
    if (shield)
        shield->gameObject()->setActive(true);
}

void LevelItemBrick::resetCycler() {
    restartCycler(cyclerDefaultSolidTime, cyclerDefaultBlendTime);
}

// The short times last until resetCycler puts back the pair that onEnable saved.
void LevelItemBrick::bombBrickBrokenByBall() {
    if (isBombBrick)
        restartCycler(0.05f, 0.1f);
}

void LevelItemBrick::restartCycler(float solid, float blend) {
    AnimAutoColorCycle* cycler = colorCycler.get();
    if (!cycler)
        return;
    cycler->solidTime = solid;
    cycler->blendTime = blend;
    cycler->resetLocalTime();
    cycler->play();
}

// Skips the shield and boundary checks of addHit and tells no delegate.
void LevelItemBrick::forceKill() {
    hitsTaken = hitsMax;
    disableAllSprites();
}

void LevelItemBrick::resetContacts() {
    hitsTaken = 0;
    if (!isBoundary && !breakSprites.empty())
        setAllSpriteImages(breakSprites[0]);
    enableAllSprites();
}

void LevelItemBrick::updateColors() {
    LevelItem::updateColors();
    if (isBoundary)
        return;
    const engine::Color c = ColorModel::getColor(colorType, false);
    forEachSprite([&](engine::SpriteRenderer& r) { r.color = c; });
}

void LevelItemBrick::reset() {
    LevelItem::reset();
    resetContacts();
    resetAnimations();
    resetShield();
    resetCycler();
    // A broken brick stops being a platform; a reset one is whole again, colliders included.
    if (!isBoundary)
        for (auto* named : gameObject()->getComponentsInChildren<LevelItemCollider>(true))
            if (auto* col = named->getComponent<engine::Collider2D>())
                col->setEnabled(true);
}

void LevelItemBrick::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    if (!entry)
        return;
    // A forced colour outside Blue to Purple is ignored and the brick keeps its colorType.
    if (entry->forceColor && *entry->forceColor >= ColorModel::Preset::Blue &&
        *entry->forceColor <= ColorModel::Preset::Purple)
        colorType = *entry->forceColor;
    if (entry->forcePowerup)
        forcePowerup = *entry->forcePowerup;
    if (entry->powerupArray)
        limitPowerupTypes = decodePowerupVector(*entry->powerupArray);
}

// Searches downward before upward, so both an object that holds a brick and a part inside one lead
// to it; null when neither search finds one.
LevelItemBrick* LevelItemBrick::getBrick(engine::GameObject* go) {
    if (!go)
        return nullptr;
    if (auto* brick = go->getComponentInChildren<LevelItemBrick>(true))
        return brick;
    return go->getComponentInParent<LevelItemBrick>(true);
}

engine::Vec3 LevelItemBrick::getBrickPosition() const {
    if (sprite)
        return sprite->transform()->position();
    return transform()->position();
}

// A renderer that is both sprite and in sprites gets fn twice, so fn should set fixed values, as
// the callers here do, and not add to them.
template <class Fn> void LevelItemBrick::forEachSprite(Fn fn) {
    if (sprite)
        fn(*sprite);
    for (auto& s : sprites)
        if (s)
            fn(*s);
}

void LevelItemBrick::setAllSpriteImages(const std::shared_ptr<engine::Sprite>& image) {
    forEachSprite([&](engine::SpriteRenderer& r) { r.sprite = image; });
}

void LevelItemBrick::enableAllSprites() {
    forEachSprite([](engine::SpriteRenderer& r) { r.setEnabled(true); });
    if (unhideWhenBroken)
        unhideWhenBroken->setActive(false);
}

void LevelItemBrick::disableAllSprites() {
    forEachSprite([](engine::SpriteRenderer& r) { r.setEnabled(false); });
    if (unhideWhenBroken)
        unhideWhenBroken->setActive(true);
}

// A slot holds kind + 1, so 0 means empty. Empty slots at the end are dropped, but one between
// others keeps its place as -1: (3, 0, 5, 0) gives used = 3 and the kinds 2, -1, 4.
std::vector<Collectible::Type> LevelItemBrick::decodePowerupVector(engine::Vec4 v) {
    const float slots[4] = {v.x, v.y, v.z, v.w};
    size_t used = 0;
    for (size_t i = 0; i < 4; ++i)
        if (slots[i] > 0.0f)
            used = i + 1;
    std::vector<Collectible::Type> kinds;
    kinds.reserve(used);
    // Halves round to even; a slot far outside the kinds stays a number that names none.
    for (size_t i = 0; i < used; ++i) {
        // The clamp comes before the cast because converting a float beyond the int32_t range is
        // undefined behaviour.
        const float stored = std::clamp(std::nearbyint(slots[i]), -65536.0f, 65536.0f);
        kinds.push_back(static_cast<Collectible::Type>(static_cast<int32_t>(stored) - 1));
    }
    return kinds;
}

// Inverse of decodePowerupVector: kinds 2 and 4 become (3, 5, 0, 0). Kinds past the fourth are
// dropped.
engine::Vec4 LevelItemBrick::encodePowerupVector(const std::vector<Collectible::Type>& kinds) {
    float slots[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (size_t i = 0; i < kinds.size() && i < 4; ++i)
        slots[i] = static_cast<float>(static_cast<int32_t>(kinds[i]) + 1);
    return {slots[0], slots[1], slots[2], slots[3]};
}
