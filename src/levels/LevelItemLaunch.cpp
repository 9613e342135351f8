/*
 * Runs one aimed stretch from set-up through the star countdown to the ball's arrival. Set-up
 * gathers the obstacles and finds the star and switcher; beginStarTimer then starts the blinking,
 * and consumeObstacle ends it and removes the obstacles. Blinking and fading both run as routines
 * of this item and are stopped together, so a stop must come before the start of a new routine.
 * Reset brings obstacles and stars back to full view.
 */
#include "levels/LevelItemLaunch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "framework/Anim.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(LevelItemLaunch);

using engine::Vec3;

void LevelItemLaunch::startInstance() {
    // Emptied first, so that starting the item again does not list its obstacles twice.
    obstacles.clear();
    obstacleColliders.clear();
    if (obstacleParent) {
        for (ColorObstacle* o : obstacleParent->getComponentsInChildren<ColorObstacle>(false))
            obstacles.emplace_back(o);
        for (engine::Collider2D* c : obstacleParent->getComponentsInChildren<engine::Collider2D>(false))
            obstacleColliders.emplace_back(c);
    }
    // The marker is made only once; later starts keep the one already there.
    if (!targetVisibleNode && targetNodePrefab && targetNode) {
        targetVisibleNode = engine::instantiate(targetNodePrefab.get(), targetNode.get());
        targetVisibleNode->transform()->setLocalPosition({});
        targetVisibleNode->transform()->setLocalRotation(engine::Quat::identity());
    }
    // The search is only a fallback: an assigned star or a filled star list wins, and otherwise
    // the first star found is taken.
    if (collectStars.empty() && !collectStar) {
        for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false))
            if (c->type == Collectible::Type::Star) {
                collectStar = c;
                break;
            }
    }
    if (!collectSwitch) {
        for (Collectible* c : gameObject()->getComponentsInChildren<Collectible>(false))
            if (c->type == Collectible::Type::Prismhop) {
                collectSwitch = c;
                break;
            }
    }
    if (useEndlessSwitchColor && collectSwitch)
        collectSwitch->colorTypes = PivotGeometry::switcherColors(endlessForceSwitch);
}

Vec3 LevelItemLaunch::getPositionEnd(Vec3) const {
    return PivotGeometry::bottomEnd(*this);
}

Vec3 LevelItemLaunch::setPosition(Vec3 start, Vec3) {
    transform()->setPosition(start);
    return start;
}

void LevelItemLaunch::getEndlessBounds(engine::Vec2& boundMin, engine::Vec2& boundMax) const {
    PivotGeometry::bottomBounds(*this, boundMin, boundMax);
}

void LevelItemLaunch::setObstaclesDangerous(bool dangerous) {
    // Both the obstacle components and their colliders are switched, while the objects stay
    // visible for the fade.
    for (auto& o : obstacles)
        if (o)
            o->setEnabled(dangerous);
    for (auto& c : obstacleColliders)
        if (c)
            c->setEnabled(dangerous);
}

void LevelItemLaunch::reset() {
    LevelItem::reset();
    _nodesCollected = 0;
    setObstaclesDangerous(true);
    if (obstacleParent) {
        obstacleParent->setActive(true);
        // Undoes the shrinking, which ends at scale 0.
        obstacleParent->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
        setAlpha(1.0f);
    }
    if (!collectStars.empty()) {
        stopStarFade(nullptr);
        for (auto& s : collectStars)
            if (s)
                s->setItemAlpha(1.0f);
    } else if (collectStar) {
        stopStarFade(nullptr);
        collectStar->setItemAlpha(1.0f);
    }
}

void LevelItemLaunch::consumeObstacle() {
    ++_nodesCollected;
    // With nodesToCollectBeforeFade at 2, the first arrival only counts and the second consumes
    // the item.
    if (_nodesCollected < nodesToCollectBeforeFade)
        return;
    // Has to come before startRoutine below, since it stops every routine of the item and would
    // end the fade too.
    stopStarFade(nullptr);
    setObstaclesDangerous(false);
    if ((fadeOnCollect || scaleOnCollect) && gameObject()->activeInHierarchy())
        startRoutine(consumeRoutine());
}

engine::Routine LevelItemLaunch::consumeRoutine() {
    // The awaited step holds a plain pointer only: this compiler releases what an awaited temporary
    // captures twice. The routine is this item's, so it is stopped before the item goes.
    LevelItemLaunch* item = this;
    // Read once, so that changing the flags midway cannot leave a fade half done.
    const bool fade = fadeOnCollect, shrink = scaleOnCollect;
    co_await Anim::interp(
        [item, fade, shrink](float e) {
            if (fade)
                item->setAlpha(1.0f - e);
            if (shrink && item->obstacleParent) {
                const float s = 1.0f - e;
                item->obstacleParent->transform()->setLocalScale({s, s, s});
            }
        },
        nullptr, consumeTime, 0.0f, Anim::Modes::EaseIn);
    // Reached only when the animation has run to its end; reset makes the parent active again.
    if (obstacleParent)
        obstacleParent->setActive(false);
}

void LevelItemLaunch::beginStarTimer() {
    if (!gameObject()->activeInHierarchy())
        return;
    if (!collectStars.empty()) {
        // A repeated call restarts the countdown instead of running two at once.
        stopStarFade(nullptr);
        startRoutine(starListRoutine());
    } else if (collectStar) {
        stopStarFade(nullptr);
        startRoutine(starRoutine(collectStar.get(), 0));
    }
}

void LevelItemLaunch::stopStarFade(Collectible* star) {
    // Only the single star is compared, so a star from the list that is not also collectStar stops
    // nothing.
    if (star && star != collectStar.get())
        return;
    stopAllRoutines();
}

int LevelItemLaunch::firstBlinkStep(int sequence) {
    // Later stars blink fewer times: sequence 0 starts at step 0 for nine blinks, 1 at step 3 for
    // six, and 2 or more at step 6 for three. Negative numbers count as 0.
    return std::min(3 * std::max(sequence, 0), 6);
}

float LevelItemLaunch::blinkTime(int step) {
    // The cast keeps the division fractional: step 4 of 8 gives 0.5, where whole numbers would
    // give 0 until the last step.
    return 0.3f + (0.1f - 0.3f) *
                      Anim::getPct(static_cast<float>(step) / lastBlinkStep, 1.0f, Anim::Modes::EaseInOut);
}

float LevelItemLaunch::blinkAlpha(float p) {
    // Each half is stretched to a full 0 to 1 range before easing: p = 0.25 feeds 0.5 into the way
    // down, p = 0.75 feeds 0.5 into the way up.
    if (p < 0.5f)
        return Anim::getPct(1.0f - 2.0f * p, 1.0f, Anim::Modes::EaseIn);
    return Anim::getPct(2.0f * p - 1.0f, 1.0f, Anim::Modes::EaseOut);
}

engine::Routine LevelItemLaunch::starListRoutine() {
    // A copy, so the loop keeps its footing if the item's list changes while the routine is
    // suspended.
    const std::vector<engine::Ref<Collectible>> stars = collectStars;
    for (auto& s : stars)
        if (s)
            s->setItemAlpha(1.0f);
    // Stars go one after another: each routine, with its opening wait and miss delay, finishes
    // before the next begins.
    for (size_t i = 0; i < stars.size(); ++i)
        co_await starRoutine(stars[i].get(), static_cast<int>(i));
}

engine::Routine LevelItemLaunch::starRoutine(Collectible* starToBlink, int sequence) {
    // Taken as a plain pointer: a handle made for an awaited call would be released twice.
    const engine::Ref<Collectible> star(starToBlink);
    co_await engine::wait(starWaitTime);
    for (int step = firstBlinkStep(sequence); step <= lastBlinkStep; ++step) {
        const float t = blinkTime(step);
        float elapsed = 0.0f;
        for (;;) {
            elapsed += engine::Time::deltaTime();
            // The clamp makes the last frame of a blink land on exactly 1, so the star ends it
            // fully visible even after a long frame.
            const float p = std::clamp(elapsed / t, 0.0f, 1.0f);
            if (star)
                star->setItemAlpha(blinkAlpha(p));
            if (p >= 1.0f)
                break;
            co_await engine::nextFrame();
        }
        // Without this frame between blinks, the next one would add the same frame's delta time
        // again.
        co_await engine::nextFrame();
    }
    co_await engine::wait(starMissDelay);
    // Reached only if nothing stopped the routine first; an arrival or a reset that stops it means
    // no miss is reported.
    if (starDelegate && star)
        starDelegate->starMissed(this, star.get());
}
