/*
 * Throws bursts of pooled elements outward and draws streams of them into a point. spawnBalls()
 * picks the ranges for the mode and size and hands them to spawnBallExplosion(), which places,
 * scales and launches each element through its 2D body. spawnImplosion() works the other way: it
 * makes the bodies kinematic and starts one animateImplode() routine per element, which moves the
 * transform along a straight or an arched path and then deactivates the element. The FX instance
 * supplies the elements for both.
 */
#include "screens/BallExplodeEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "framework/AppModel.h"
#include "framework/DisableFuse.h"
#include "framework/RandomModel.h"
#include "framework/TimeModel.h"
#include "screens/FX.h"
#include "services/FrameRateWatchdogManager.h"

ENGINE_REGISTER_COMPONENT(BallExplodeEffect);

namespace {

bool paperMode() {
    const AppModel::Mode mode = AppModel::ActiveMode();
    return mode == AppModel::Mode::Paper || mode == AppModel::Mode::PaperEndless;
}

} // namespace

void BallExplodeEffect::spawnBalls(engine::Vec3 position, bool large, bool color) {
    BallExplosionParameters p;
    FX* fx = FX::instance.get();
    // The paper modes use the confetti ranges whatever `large` and `color` say; without a confetti
    // prefab the elements are coloured balls.
    if (paperMode()) {
        p.spawner = [fx]() -> engine::GameObject* {
            if (!fx)
                return nullptr;
            return fx->confettiPrefab ? fx->spawnCustom(fx->confettiPrefab.get()) : fx->spawnBall(true);
        };
        p.number = numBallsConfetti;
        p.forceRange = forceRangeConfetti;
        p.scaleRange = scaleRangeConfetti;
        p.spinRange = spinRangeConfetti;
    } else {
        p.spawner = [fx, color]() -> engine::GameObject* { return fx ? fx->spawnBall(color) : nullptr; };
        p.number = large ? numBalls : numBallsSmall;
        p.forceRange = large ? forceRange : forceRangeSmall;
        p.scaleRange = large ? scaleRange : scaleRangeSmall;
        p.spinRange = {0, 0};
    }
    p.offsetRange = offsetRange;
    // Integer halving: 32 elements become 16.
    if (FrameRateWatchdogManager::Instance().isLowPerfRecordPending())
        p.number /= 2;
    spawnBallExplosion(position, p);
}

void BallExplodeEffect::spawnBallExplosion(engine::Vec3 position, const BallExplosionParameters& parameters) {
    if (!parameters.spawner)
        return;
    for (int i = 0; i < parameters.number; ++i) {
        engine::GameObject* element = parameters.spawner();
        if (!element)
            continue;
        const float r1 = RandomModel::Value();
        const float r2 = RandomModel::Value();
        const float r3 = RandomModel::Value();
        const engine::Vec3 o = parameters.offsetRange;
        // Subtracting 0.5 centres the spread: an offset range of 0.2 places elements up to 0.1 to
        // either side.
        element->transform()->setPosition(
            position + engine::Vec3{o.x * (r1 - 0.5f), o.y * (r2 - 0.5f), o.z * (r3 - 0.5f)});
        const float s = RandomModel::Range(parameters.scaleRange.x, parameters.scaleRange.y);
        element->transform()->setLocalScale({s, s, s});
        // The elements are flat discs: a 2D body carries the burst's motion.
        if (auto* body = element->getComponent<engine::Rigidbody2D>()) {
            // A pooled ball may come back from spawnImplosion() still kinematic, so it is made
            // dynamic before the velocity is set.
            body->setIsKinematic(false);
            body->wakeUp();
            // A random direction over the full circle, with a speed between the two force bounds:
            // for a range of 7 to 14, a draw of 0.5 gives 10.5.
            const float a = RandomModel::Value() * Anim::twoPi;
            const engine::Vec2 f = parameters.forceRange;
            const float speed = f.x + (f.y - f.x) * std::clamp(RandomModel::Value(), 0.0f, 1.0f);
            body->setVelocity({std::sin(a) * speed, std::cos(a) * speed});
            if (parameters.spinRange.x != 0.0f)
                body->addTorque(RandomModel::Range(parameters.spinRange.x, parameters.spinRange.y));
        }
    }
}

void BallExplodeEffect::spawnFireworks(engine::Vec3 startPos) {
    // With a range of (1, 1) the bursts go off at the start, then one unit left and one up, then
    // one unit right and two up.
    const engine::Vec3 points[3] = {startPos, startPos + engine::Vec3{-fireworksRange.x, fireworksRange.y, 0},
                                    startPos + engine::Vec3{fireworksRange.x, 2 * fireworksRange.y, 0}};
    const float delays[3] = {fireworksDelays.x, fireworksDelays.y, fireworksDelays.z};
    for (int i = 0; i < 3; ++i) {
        const engine::Vec3 at = points[i];
        // The position is captured by value because the routine outlives this call, and FX is
        // looked up again when the delay ends.
        startRoutine(Anim::delay(delays[i], [at] {
            if (FX::instance)
                FX::instance->spawnBallsOrConfetti(at, true, true);
        }));
    }
}

engine::Routine BallExplodeEffect::spawnImplosion(engine::Vec3 pos, engine::Camera* cam, bool starEffect,
                                                  bool invert) {
    FX* fx = FX::instance.get();
    for (int i = 1; i <= numBalls && fx; ++i) {
        engine::GameObject* element = starEffect && fx->starContinueImplodePrefab
                                          ? fx->spawnCustom(fx->starContinueImplodePrefab.get())
                                          : fx->spawnBall(true);
        if (!element)
            continue;
        engine::Vec3 start = pos;
        if (cam) {
            // Viewport y runs from 0 at the bottom to 1 at the top, so -1 starts the flight a full
            // screen height below the view; x from -0.5 to 1.5 reaches half a width past either
            // side.
            const float x = RandomModel::Range(implodeRangeHoriz.x, implodeRangeHoriz.y);
            const float depth = (pos.z - cam->transform()->position().z) * 0.5f;
            start = cam->viewportToWorldPoint({x, -1.0f, depth});
        }
        element->transform()->setPosition(start);
        const float s = RandomModel::Range(scaleRange.x, scaleRange.y);
        element->transform()->setLocalScale({s, s, s});
        if (auto* fuse = element->getComponent<DisableFuse>())
            fuse->stopFuse();
        // The flight moves the element itself; its body must not fall meanwhile.
        if (auto* body = element->getComponent<engine::Rigidbody2D>()) {
            body->setIsKinematic(true);
            body->setVelocity({});
        }
        // Not awaited, so the elements fly at the same time; the single wait below covers them
        // together.
        startRoutine(animateImplode(element->transform(), pos));
    }
    co_await engine::wait(implodeTimeMax);
    if (starEffect && fx) {
        engine::GameObject* prefab =
            invert ? fx->starContinueInvertedPrefab.get() : fx->starContinueExplodePrefab.get();
        if (prefab) {
            if (engine::GameObject* burst = fx->spawnCustom(prefab))
                burst->transform()->setPosition(pos);
        }
    }
}

engine::Routine BallExplodeEffect::animateImplode(engine::Ref<engine::Transform> xform, engine::Vec3 toPos) {
    if (!xform)
        co_return;
    // An element at the target's height or below takes the arched path; one above it flies
    // straight.
    if (xform->position().y > toPos.y)
        co_await animateImplodeDown(xform, toPos);
    else
        co_await animateImplodeUp(xform, toPos);
    if (xform)
        xform->gameObject()->setActive(false);
}

engine::Routine BallExplodeEffect::animateImplodeDown(engine::Ref<engine::Transform> xform,
                                                      engine::Vec3 toPos) {
    const engine::Vec3 start = xform->position();
    float remaining = implodeTimeMax;
    while (remaining > 0.0f && xform) {
        co_await engine::nextFrame();
        if (!xform)
            co_return;
        remaining -= TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
        // The time left counts down: with 2 s in total and 0.5 s left, t is 0.75.
        const float t = std::clamp(1.0f - remaining / implodeTimeMax, 0.0f, 1.0f);
        const float px = std::clamp(Anim::getPct(t, 1.0f, implodeXMode), 0.0f, 1.0f);
        xform->setPosition(start + (toPos - start) * px);
    }
}

engine::Routine BallExplodeEffect::animateImplodeUp(engine::Ref<engine::Transform> xform,
                                                    engine::Vec3 toPos) {
    const engine::Vec3 start = xform->position();
    const float peakShare = std::clamp(1.0f - implodeTimePeak / implodeTimeMax, 0.0f, 1.0f);
    const engine::Vec3 p2{start.x + (toPos.x - start.x) * peakShare,
                          toPos.y + RandomModel::Range(implodeRangeVert.x, implodeRangeVert.y), toPos.z};
    // The climb takes what the final fall leaves of the flight: 2.0 - 0.3 = 1.7 s.
    const float rise = implodeTimeMax - implodeTimePeak;
    float remaining = implodeTimeMax;
    while (remaining > 0.0f && xform) {
        co_await engine::nextFrame();
        if (!xform)
            co_return;
        remaining -= TimeModel::Instance().deltaTime(TimeModel::Channel::Player);
        const float t = std::clamp(1.0f - remaining / implodeTimeMax, 0.0f, 1.0f);
        const float px = std::clamp(Anim::getPct(t, 1.0f, implodeXMode), 0.0f, 1.0f);
        // Gives x and z for the whole flight; its y is replaced below by the climb or the fall.
        engine::Vec3 p = start + (toPos - start) * px;
        // With the default times the climb's k is 0.5 at 1.15 s left (1 - 0.85 / 1.7) and the
        // fall's k is 0.5 at 0.15 s left. Both parts meet at p2.y when implodeTimePeak remains, so
        // the path has no jump there.
        if (remaining > implodeTimePeak) {
            const float k = std::clamp(1.0f - (remaining - implodeTimePeak) / rise, 0.0f, 1.0f);
            p.y = start.y + (p2.y - start.y) * std::clamp(Anim::getPct(k, 1.0f, implodeRiseMode), 0.0f, 1.0f);
        } else {
            const float k = std::clamp(1.0f - remaining / implodeTimePeak, 0.0f, 1.0f);
            p.y = p2.y + (toPos.y - p2.y) * std::clamp(Anim::getPct(k, 1.0f, implodeFallMode), 0.0f, 1.0f);
        }
        xform->setPosition(p);
    }
}
