/*
 * Runs a breakable block from entering play to being hidden and respawned. Enabling a block hooks
 * up its child colliders and sprites and puts it in the shared ActiveBlocks list, through which
 * the mode hands out its delegate and respawns blocks. A ball contact is only reported to that
 * delegate; damage comes back through addHit, and a true answer is to be followed by forceKill. A
 * reset undoes both the hit count and the hiding.
 */
#include "levels/LevelItemPlatformerBlock.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collision2D.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/IColorBall.h"
#include "obstacles/LevelItemCollider.h"

ENGINE_REGISTER_COMPONENT(LevelItemPlatformerBlock);

namespace {

// Rests on the enum's order: the values from Blue to Purple must be the concrete colours, with the
// random choices outside that range.
bool playColor(ColorModel::Preset c) {
    return c >= ColorModel::Preset::Blue && c <= ColorModel::Preset::Purple;
}

} // namespace

LevelItemPlatformerBlock::~LevelItemPlatformerBlock() {
    // The list holds raw pointers, so a block still listed after its destruction would be
    // dereferenced by the next walk.
    leaveActiveBlocks();
}

// Not the level item's activation: a block stays out of the level's active items and spatial index.
void LevelItemPlatformerBlock::onEnable() {
    if (playColor(endlessForceSwitch))
        colorType = endlessForceSwitch;
    // The colliders may sit on child objects, so each is told which block it belongs to.
    for (LevelItemCollider* c : gameObject()->getComponentsInChildren<LevelItemCollider>(true)) {
        c->parent = this;
        c->overrideBallTriggers = true;
    }
    setupSprites();
    ManagedUpdateController::RegisterFixedUpdate(this);
    // A block must be listed once: leaving erases a single entry, so a duplicate would remain
    // behind as a stale pointer.
    if (std::find(ActiveBlocks.begin(), ActiveBlocks.end(), this) == ActiveBlocks.end())
        ActiveBlocks.push_back(this);
}

void LevelItemPlatformerBlock::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
    leaveActiveBlocks();
}

void LevelItemPlatformerBlock::leaveActiveBlocks() {
    auto it = std::find(ActiveBlocks.begin(), ActiveBlocks.end(), this);
    if (it != ActiveBlocks.end())
        ActiveBlocks.erase(it);
}

void LevelItemPlatformerBlock::setAllDelegates(IInteractableBlockGameDelegate* newDel) {
    // Reaches only the blocks in play now; one enabled later has to be given its delegate
    // separately.
    for (LevelItemPlatformerBlock* b : ActiveBlocks)
        b->setupDelegate(newDel);
}

void LevelItemPlatformerBlock::respawnAll() {
    // A reset never enables or disables a block, so the list stays as it is during the walk.
    for (LevelItemPlatformerBlock* b : ActiveBlocks)
        b->reset();
}

bool LevelItemPlatformerBlock::isActiveBlock(const LevelItemPlatformerBlock* block) {
    // Compares addresses without touching the block, so the question may be asked about a pointer
    // whose block could be gone.
    return std::find(ActiveBlocks.begin(), ActiveBlocks.end(), block) != ActiveBlocks.end();
}

void LevelItemPlatformerBlock::setupDelegate(IInteractableBlockGameDelegate* newDel) {
    if (newDel)
        gameDelegate = newDel;
}

void LevelItemPlatformerBlock::setupSprites() {
    // The search runs only when nothing was assigned, so sprites set up by hand are kept.
    if (!sprite && sprites.empty()) {
        sprite = getComponent<engine::SpriteRenderer>();
        if (!sprite)
            sprite = gameObject()->getComponentInChildren<engine::SpriteRenderer>(true);
    }
    updateSpriteColor();
}

void LevelItemPlatformerBlock::startInstance() {
    if (!isUnbreakable)
        resetContacts();
}

void LevelItemPlatformerBlock::reset() {
    LevelItem::reset();
    resetContacts();
    resetAnimations();
}

void LevelItemPlatformerBlock::resetContacts() {
    hitsTaken = 0;
    // Index 0 is the undamaged image. An unbreakable block, or one without break images, keeps the
    // image it has.
    if (!isUnbreakable && !breakSprites.empty())
        setAllSpriteImages(breakSprites[0]);
    enableAllSprites();
}

void LevelItemPlatformerBlock::updateColors() {
    LevelItem::updateColors();
    updateSpriteColor();
}

void LevelItemPlatformerBlock::updateSpriteColor() {
    // Without a concrete forced colour the sprites keep their own tint.
    if (isUnbreakable || !playColor(endlessForceSwitch))
        return;
    setAllSpriteColors(ColorModel::getColor(endlessForceSwitch));
}

void LevelItemPlatformerBlock::updateFromEntry(const LevelLayoutLoader::ObstacleEntry* entry) {
    LevelItem::updateFromEntry(entry);
    transform()->setPosition(startPos);
    if (playColor(endlessForceSwitch)) {
        colorType = endlessForceSwitch;
        updateSpriteColor();
    }
}

void LevelItemPlatformerBlock::onCollisionEnter2D(const engine::Collision2D& collision) {
    collisionEnter(collision, gameObject());
}

void LevelItemPlatformerBlock::collisionEnter(const engine::Collision2D& coll, engine::GameObject*) {
    engine::GameObject* other = coll.gameObject();
    auto* ball = other ? other->getComponent<IColorBall>() : nullptr;
    // Contacts with something other than a ball, or before a delegate is set, are dropped.
    if (ball && gameDelegate)
        gameDelegate->ballHitBlock(ball, this, coll);
}

bool LevelItemPlatformerBlock::addHit(bool kill, int32_t damage) {
    // The count grows even for an unbreakable block, which then answers false, even to a kill.
    hitsTaken += damage;
    if (isUnbreakable)
        return false;
    if (kill || hitsTaken >= hitsMax)
        return true;
    // With hitsMax 3 and three images, the first hit of damage 1 shows image 1, the second image
    // 2, and the third has already returned true above. The check also covers a block with fewer
    // images than hits, which keeps its last one.
    if (hitsTaken >= 0 && hitsTaken < static_cast<int32_t>(breakSprites.size()))
        setAllSpriteImages(breakSprites[static_cast<size_t>(hitsTaken)]);
    return false;
}

void LevelItemPlatformerBlock::forceKill() {
    disableAllSprites();
}

engine::Vec3 LevelItemPlatformerBlock::getBlockPosition() const {
    // The sprite may be offset from the block's pivot, so its position is the one that matches
    // what the player sees.
    if (sprite)
        return sprite->transform()->position();
    return transform()->position();
}

template <class Fn> void LevelItemPlatformerBlock::forEachSprite(Fn fn) {
    // A renderer set both here and in the list is visited twice, so fn should give the same result
    // when repeated.
    if (sprite)
        fn(*sprite);
    for (auto& s : sprites)
        if (s)
            fn(*s);
}

void LevelItemPlatformerBlock::setAllSpriteImages(const std::shared_ptr<engine::Sprite>& image) {
    forEachSprite([&](engine::SpriteRenderer& r) { r.sprite = image; });
}

void LevelItemPlatformerBlock::setAllSpriteColors(engine::Color color) {
    forEachSprite([&](engine::SpriteRenderer& r) { r.color = color; });
}

// A sprite's whole object goes, so its collider goes with it and the ball passes a broken block; a
// sprite on the block's own object is only switched off, which keeps the block in play.
void LevelItemPlatformerBlock::showSprites(bool on) {
    forEachSprite([&](engine::SpriteRenderer& r) {
        if (r.gameObject() == gameObject())
            r.setEnabled(on);
        else
            r.gameObject()->setActive(on);
    });
    // The replacement object shows exactly when the sprites are hidden, so a respawn puts it away
    // again.
    if (unhideWhenBroken)
        unhideWhenBroken->setActive(!on);
}

void LevelItemPlatformerBlock::enableAllSprites() {
    showSprites(true);
}

void LevelItemPlatformerBlock::disableAllSprites() {
    showSprites(false);
}
