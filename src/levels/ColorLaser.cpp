/*
 * Grows one or two thin boxes from a common centre in a coroutine and sends what they overlap
 * through ColorBomb::reportHits. Both directions share one length, one ignore list and one result
 * buffer, and explode resets the length and the list before each new routine.
 */
#include "levels/ColorLaser.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "levels/ColorBomb.h"
#include "obstacles/ObstacleDamageModel.h"

ENGINE_REGISTER_COMPONENT(ColorLaser);

void ColorLaser::onDisable() {
    // Back in the pool mid-beam: the routine stops here, so the next explode starts from nothing.
    resetComponents();
}

void ColorLaser::resetComponents() {
    laserLength = 0.0f;
    ignoredBricks.clear();
}

void ColorLaser::explode(ICollideGameDelegate* newDel) {
    gameDelegate = newDel;
    // With neither direction set no routine starts, and passes() keeps its earlier value.
    if (!horizontalExplosion && !verticalExplosion)
        return;
    stopAllRoutines();
    resetComponents();
    mPasses = 0;
    // The directions go in by value, so changing the flags later does not alter a beam already
    // running.
    startRoutine(laserRoutine(horizontalExplosion, verticalExplosion));
}

engine::Routine ColorLaser::laserRoutine(bool horizontal, bool vertical) {
    co_await engine::wait(laserDelay);
    // With the default step of 0.5 the lengths run 0, 0.5 and so on to 16 inclusive, which makes
    // 33 passes.
    while (laserLength <= kMaxLength) {
        engine::Vec2 at =
            mRB ? mRB->position() : engine::Vec2(transform()->position().x, transform()->position().y);
        if (horizontal) {
            const int hits = engine::Physics2D::overlapBox(at, {laserLength, 0.01f}, 0.0f, explodeResults,
                                                           engine::Physics2D::AllLayers);
            ColorBomb::reportHits(explodeResults.data(), hits, gameDelegate, damageModel.get(),
                                  ignoredBricks);
        }
        if (vertical) {
            // This query overwrites explodeResults, so the horizontal hits must have been reported
            // by now. The common ignore list keeps a shielded brick at the crossing from being
            // reported by both beams.
            const int hits = engine::Physics2D::overlapBox(at, {0.01f, laserLength}, 0.0f, explodeResults,
                                                           engine::Physics2D::AllLayers);
            ColorBomb::reportHits(explodeResults.data(), hits, gameDelegate, damageModel.get(),
                                  ignoredBricks);
        }
        ++mPasses;
        laserLength += laserSpeed;
        co_await engine::nextFrame();
        co_await engine::nextFrame();
    }
    resetComponents();
}
