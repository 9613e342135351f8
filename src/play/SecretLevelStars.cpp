/*
 * Decides how a star looks when it spawns and counts the secret ones taken. spawnStar filters out
 * other items and endless play, then spawnLevelStar looks for a replacement: first the item's own
 * taken look, then the secret look. showReplaced applies it, while a star without one has its
 * colliders and sprites switched back on. The caller keeps starsChecked across the stars of a run.
 */
#include "play/SecretLevelStars.h"

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModel.h"
#include "framework/PrefabPool.h"
#include "items/TriggerEndGoal.h"
#include "levels/Collectible.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"

bool SecretLevelStars::isSecretStar(const Collectible* item) {
    return AppModel::ActiveDifficulty == GameModeModelTypes::LevelDifficulty::Secret && item &&
           item->type == Collectible::Type::Star && item->collectCount == 2;
}

engine::GameObject* SecretLevelStars::replaceThis(Collectible* item) {
    if (!item || item->levelFlag == 0)
        return nullptr;
    // A level flag of 0 means the item has none; any other is looked up for the active mode,
    // difficulty and level.
    if (!ProgressModel::Instance().getLevelFlag(AppModel::ActiveMode(), AppModel::ActiveDifficulty,
                                                AppModel::ActiveLevel, item->levelFlag))
        return nullptr;
    return item->replaceIfCollected.get();
}

bool SecretLevelStars::suppress(Collectible* item, int& starsChecked) {
    if (!isSecretStar(item))
        return false;
    // Counted before comparing: with two stars found, the first and second tested are suppressed
    // (2 >= 1, 2 >= 2) and the third stays (2 < 3).
    ++starsChecked;
    return ProgressModel::Instance().getCookieCount(AppModel::ActiveMode()) >= starsChecked;
}

bool SecretLevelStars::spawnLevelStar(Collectible* item, bool replacementEnabled,
                                      engine::GameObject* secretLook, int& starsChecked, PrefabPool* pool) {
    engine::GameObject* look = nullptr;
    if (replacementEnabled) {
        look = replaceThis(item);
        // The order matters: a star that already has its own taken look never reaches suppress, so
        // it does not use up a place in starsChecked.
        if (!look && suppress(item, starsChecked))
            look = secretLook;
    }
    if (look && pool) {
        showReplaced(item, look, pool);
        return true;
    }
    // A star left worth nothing by an earlier replacement is a secret star again.
    const bool restored = item->collectCount == 0;
    if (restored)
        item->collectCount = 2;
    // An earlier replacement of the same object may have switched these off.
    setCollidersEnabled(item, true);
    setSpritesEnabled(item, true);
    return restored;
}

bool SecretLevelStars::spawnStar(Collectible* item, bool replacementEnabled, engine::GameObject* secretLook,
                                 int& starsChecked, PrefabPool* pool) {
    if (!item || item->type != Collectible::Type::Star)
        return true;
    return !GameModeModel::isPlayingEndless() &&
           spawnLevelStar(item, replacementEnabled, secretLook, starsChecked, pool);
}

void SecretLevelStars::countCollected(const Collectible* item) {
    if (!isSecretStar(item))
        return;
    ProgressModel& progress = ProgressModel::Instance();
    progress.setCookieCount(AppModel::ActiveMode(), progress.getCookieCount(AppModel::ActiveMode()) + 1);
}

void SecretLevelStars::showReplaced(Collectible* item, engine::GameObject* look, PrefabPool* pool) {
    // The flag is static and stays raised while the look is fetched and attached, so any way out
    // of this method has to lower it again.
    Collectible::isOverriding = true;
    // setCollidersEnabled reaches the colliders of children too, which would include any the goal
    // uses, so a finish star loses its worth instead of its colliders.
    if (item->gameObject()->getComponentInChildren<TriggerEndGoal>(true))
        item->collectCount = 0;
    else
        setCollidersEnabled(item, false);
    setSpritesEnabled(item, false);
    engine::GameObject* shown = pool->getInstance(look);
    item->setOverrideItem(shown, true, 0.25f);
    // A look that is itself a Collectible gets its sprites switched on, whatever state the pool
    // returned it in.
    if (auto* own = shown ? shown->getComponent<Collectible>() : nullptr)
        setSpritesEnabled(own, true);
    Collectible::isOverriding = false;
}

void SecretLevelStars::setCollidersEnabled(Collectible* item, bool enabled) {
    for (engine::Collider2D* c : item->gameObject()->getComponentsInChildren<engine::Collider2D>(true))
        c->setEnabled(enabled);
}

void SecretLevelStars::setSpritesEnabled(Collectible* item, bool enabled) {
    for (auto& s : item->sprites)
        if (s)
            s->setEnabled(enabled);
    if (item->sprite)
        item->sprite->setEnabled(enabled);
}
