/*
 * Runs a blast as a coroutine that repeats an overlap query with a growing radius and gives the
 * hits to reportHits, which passes the bricks on to the delegate. Radius and ignore list carry
 * over from pass to pass, so explode stops an older routine and clears both before it starts a new
 * one. reportHits works only on its arguments, so another kind of blast can call it with its own
 * list.
 */
#include "levels/ColorBomb.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "levels/ICollideGameDelegate.h"
#include "levels/LevelItemBrick.h"
#include "obstacles/ObstacleDamageModel.h"

ENGINE_REGISTER_COMPONENT(ColorBomb);

void ColorBomb::reportHits(const engine::Ref<engine::Collider2D>* results, int hits,
                           ICollideGameDelegate* del, ObstacleDamageModel* dmg,
                           std::vector<LevelItemBrick*>& ignored) {
    if (!del)
        return;
    for (int i = 0; i < hits; ++i) {
        engine::Collider2D* hit = results[i].get();
        LevelItemBrick* brick = hit ? LevelItemBrick::getBrick(hit->gameObject()) : nullptr;
        if (!brick || std::find(ignored.begin(), ignored.end(), brick) != ignored.end())
            continue;
        del->brickDamaged(brick, dmg);
        // Added inside the loop, so a shielded brick found through two colliders of one query is
        // still reported once.
        if (brick->isShieldedBrick)
            ignored.push_back(brick);
    }
}

void ColorBomb::onDisable() {
    // Back in the pool mid-blast: the routine stops here, so the next explode starts from nothing.
    resetComponents();
}

void ColorBomb::resetComponents() {
    explosionRad = 0.0f;
    ignoredBricks.clear();
}

void ColorBomb::explode(ICollideGameDelegate* newDel) {
    gameDelegate = newDel;
    stopAllRoutines();
    resetComponents();
    // Cleared here and not in resetComponents, so passes() keeps its count after the blast has
    // ended.
    mPasses = 0;
    startRoutine(bombRoutine());
}

engine::Routine ColorBomb::bombRoutine() {
    co_await engine::wait(explosionDelay);
    // The first pass has radius 0. With the defaults it grows by 0.05 up to 2, about 40 passes two
    // frames apart.
    while (explosionRad <= explodeRadius) {
        engine::Vec2 at =
            mRB ? mRB->position() : engine::Vec2(transform()->position().x, transform()->position().y);
        const int hits =
            engine::Physics2D::overlapCircle(at, explosionRad, explodeResults, engine::Physics2D::AllLayers);
        reportHits(explodeResults.data(), hits, gameDelegate, damageModel.get(), ignoredBricks);
        ++mPasses;
        explosionRad += explosionSpeed;
        co_await engine::nextFrame();
        co_await engine::nextFrame();
    }
    resetComponents();
}
