/*
 * Counts collisions up to hitsMax, then turns off the collider and the visuals and starts a
 * routine that restores the brick later. The game object itself stays active meanwhile, so its
 * routine can go on running.
 */
#include "screens/HomeBrickSimpleBrick.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collision2D.h"

ENGINE_REGISTER_COMPONENT(HomeBrickSimpleBrick);

void HomeBrickSimpleBrick::start() {
    mCol = getComponent<engine::Collider2D>();
    resetBrick();
    if (brickBreakPrefab) {
        brickBreakObj =
            engine::instantiate(brickBreakPrefab.get(), transform()->position(), transform()->rotation());
        // Made once and kept inactive, so a break has only to switch it on.
        brickBreakObj->setActive(false);
    }
}

void HomeBrickSimpleBrick::resetBrick() {
    hitsTaken = 0;
    setShown(true);
    showDamage();
}

void HomeBrickSimpleBrick::setShown(bool shown) {
    if (mCol)
        mCol->setEnabled(shown);
    if (image)
        image->setEnabled(shown);
    if (sprite)
        sprite->setEnabled(shown);
}

void HomeBrickSimpleBrick::showDamage() {
    if (breakSprites.empty())
        return;
    const int last = static_cast<int>(breakSprites.size()) - 1;
    // Hits beyond the last stage keep the last sprite: with three sprites, hits 0, 1 and 2 show
    // their own and hit 3 shows the third again.
    const auto& stage = breakSprites[static_cast<size_t>(std::clamp(hitsTaken, 0, last))];
    if (sprite)
        sprite->sprite = stage;
    if (image)
        image->sprite = stage;
}

void HomeBrickSimpleBrick::onCollisionEnter2D(const engine::Collision2D&) {
    // A broken brick ignores further contacts, so just one return routine is started per break.
    if (hitsTaken >= hitsMax)
        return;
    ++hitsTaken;
    showDamage();
    if (hitsTaken < hitsMax)
        return;
    if (brickBreakObj)
        brickBreakObj->setActive(true);
    setShown(false);
    startRoutine(returnLater());
}

engine::Routine HomeBrickSimpleBrick::returnLater() {
    co_await engine::wait(hideUntil);
    resetBrick();
}
