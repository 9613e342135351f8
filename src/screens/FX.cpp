/*
 * Spawns visual effects from a pool that awake creates, so the spawning methods may run only after
 * it. Collect, poof and confetti effects pass through spawnAt, which places an instance and resets
 * its scale. Death and finish effects follow the active mode's settings and go to ballExplode, to
 * confetti, to delayed custom bursts, or to pooled finish pieces that activeFinishFx remembers
 * until a timed routine hides them. spawnBallExplosion, spawnLevelDone and spawnImplosion first
 * refresh the camera's boundaries. Score text is carried from the 3D camera's view onto the UI
 * plane.
 */
#include "screens/FX.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Plane.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/ColorModel.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "obstacles/SpriteRecolor.h"
#include "play/GameControllerPrismhop.h"
#include "play/GameModeController.h"
#include "screens/BallExplodeEffect.h"
#include "screens/ScoreEffect.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(FX);

namespace {

// The mode whose finish settings the effects follow; none outside a run.
GameModeController* activeMode() {
    GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
    return game ? game->activeMode.get() : nullptr;
}

} // namespace

void FX::warmupPooled(const engine::GameObject* prefab, int count) {
    prefabPool->warmup(prefab, count);
}

engine::GameObject* FX::spawnPooled(const engine::GameObject* prefab) {
    return prefab ? prefabPool->getInstance(prefab) : spawnBall(true);
}

void FX::awake() {
    instance = this;
    prefabPool = std::make_unique<PrefabPool>(fxParent ? fxParent->gameObject() : gameObject());
    active = this;
}

void FX::onDestroy() {
    // Cleared only while it still names this object, so destroying an old FX does not drop one
    // that woke later.
    if (instance.get() == this)
        instance = nullptr;
    if (active.get() == this)
        active = nullptr;
}

void FX::warmup() {
    prefabPool->warmup(starsPrefab.get(), 2);
    prefabPool->warmup(starsInvertedPrefab.get(), 2);
    prefabPool->warmup(starPoofPrefab.get(), 1);
    prefabPool->warmup(scorePrefab.get(), 4);
    prefabPool->warmup(colorBallPrefab.get(), numBalls);
    prefabPool->warmup(continuePrefab.get(), 1);
    prefabPool->warmup(scoreFireworkPrefab.get(), 4);
}

void FX::warmup(const engine::GameObject* prefab, int count) {
    // Fills the pool only when it counts none of this prefab, unlike warmupPooled, which passes
    // each call on.
    if (prefab && prefabPool->getCount(prefab) == 0)
        prefabPool->warmup(prefab, count);
}

engine::GameObject* FX::spawnBall(bool colored) {
    engine::GameObject* ball =
        prefabPool->getInstance(colored ? colorBallPrefab.get() : whiteBallPrefab.get());
    if (ball && colored) {
        // Each ball of a burst takes one of the four play colours.
        const auto preset = static_cast<ColorModel::Preset>(1 + RandomModel::Range(0, 4));
        // Set at each spawn, because a ball reused from the pool would still wear its last colour.
        // SpriteRecolor, when present, takes the preset itself; a plain sprite gets the looked-up
        // colour.
        if (auto* recolor = ball->getComponent<SpriteRecolor>())
            recolor->adoptColor(preset);
        else if (auto* sprite = ball->getComponent<engine::SpriteRenderer>())
            sprite->color = ColorModel::getColor(preset);
    }
    return ball;
}

engine::GameObject* FX::spawnAt(const engine::GameObject* prefab, engine::Vec3 point) {
    if (!prefab)
        return nullptr;
    engine::GameObject* made = prefabPool->getInstance(prefab);
    made->transform()->setPosition(point);
    // A reused instance can carry an old scale, such as the confetti's, so it is reset; callers
    // that want another scale set it after this returns.
    made->transform()->setLocalScale({1, 1, 1});
    return made;
}

void FX::spawnStars(Collectible* item, StarCollectType collectType) {
    if (!item)
        return;
    engine::GameObject* prefab = item->getCollectFx();
    if (!prefab)
        prefab = starsPrefab.get();
    // collectType swaps the default stars only; an item with a different effect of its own keeps
    // it.
    if (prefab == starsPrefab.get()) {
        if (collectType == StarCollectType::BWNormal)
            prefab = starsNormalPrefab.get();
        else if (collectType == StarCollectType::BWInverted)
            prefab = starsInvertedPrefab.get();
    }
    spawnAt(prefab, item->getCollectPosition());
}

void FX::spawnCustomCollectFX(Collectible* item) {
    if (!item)
        return;
    engine::GameObject* prefab = item->getCollectFx();
    spawnAt(prefab ? prefab : starsPrefab.get(), item->getCollectPosition());
}

void FX::spawnStarPoof(engine::Vec3 position) {
    spawnAt(starPoofPrefab.get(), position);
}

void FX::spawnConfettiParticles(engine::Vec3 position) {
    if (engine::GameObject* made = spawnAt(confettiParticlePrefab.get(), position))
        made->transform()->setLocalScale(confettiParticleScale);
}

void FX::spawnBallExplosion(engine::Transform* parent, bool large) {
    if (!parent)
        return;
    const engine::Vec3 position = parent->position();
    updateCameraWalls(position);
    GameModeController* mode = activeMode();
    if (mode && mode->finishEffect == GameModeController::FinishEffectType::CustomExplosion &&
        mode->deathEffectAlso) {
        std::vector<CustomEffectParameters> first;
        // A death uses the first entry alone: three entries give one burst. With an empty list
        // nothing is thrown, since the return below also skips the default balls.
        if (!mode->finishEffectParams.empty())
            first.push_back(mode->finishEffectParams.front());
        spawnCustomExplosion(position, first, mode->finishEffectPrefab.get(), large);
        return;
    }
    spawnBallsOrConfetti(position, large, true);
}

void FX::spawnBallsOrConfetti(engine::Vec3 position, bool large, bool color) {
    const AppModel::Mode mode = AppModel::ActiveMode();
    if ((mode == AppModel::Mode::Paper || mode == AppModel::Mode::PaperEndless) && confettiParticlePrefab)
        spawnConfettiParticles(position);
    else if (ballExplode)
        ballExplode->spawnBalls(position, large, color);
}

void FX::spawnLevelDone(engine::Transform* parent) {
    if (!parent)
        return;
    const engine::Vec3 position = parent->position();
    updateCameraWalls(position);
    GameModeController* mode = activeMode();
    // No active mode means BallExplosion, which is what lets the two custom cases below use mode
    // without a null check.
    const auto kind = mode ? mode->finishEffect : GameModeController::FinishEffectType::BallExplosion;
    switch (kind) {
    case GameModeController::FinishEffectType::BallExplosion:
        if (ballExplode)
            ballExplode->spawnFireworks(position);
        break;
    case GameModeController::FinishEffectType::CustomExplosion:
        spawnCustomExplosion(position, mode->finishEffectParams, mode->finishEffectPrefab.get(), true);
        break;
    case GameModeController::FinishEffectType::CustomFx:
        spawnCustomFinishFx(position, mode->finishEffectParams, mode->finishEffectPrefab.get());
        break;
    }
}

BallExplosionParameters FX::customExplosionParameters(const CustomEffectParameters& p,
                                                      engine::GameObject* prefab, bool large) {
    BallExplosionParameters b;
    b.number = large ? p.number : p.number / 2;
    // For a force of 2 a large burst ranges from 14 to 28 and a small one from 8 to 16.
    b.forceRange = large ? engine::Vec2{7 * p.force, 14 * p.force} : engine::Vec2{4 * p.force, 8 * p.force};
    b.scaleRange = large ? engine::Vec2{0.1f * p.scale, 0.25f * p.scale}
                         : engine::Vec2{0.05f * p.scale, 0.15f * p.scale};
    b.spinRange = {-p.spin, p.spin};
    b.offsetRange = {p.spread, p.spread, p.spread};
    // The reference alone cannot tell a template that was never given from one destroyed since, so
    // hasTemplate keeps that fact.
    engine::Ref<engine::GameObject> element = prefab;
    const bool hasTemplate = prefab != nullptr;
    b.spawner = [element, hasTemplate]() -> engine::GameObject* {
        // A template destroyed since gives no elements rather than plain balls.
        if (hasTemplate && !element)
            return nullptr;
        return spawnCustom(element.get());
    };
    return b;
}

void FX::spawnCustomExplosion(engine::Vec3 position, const std::vector<CustomEffectParameters>& parameters,
                              engine::GameObject* prefab, bool large) {
    for (const CustomEffectParameters& p : parameters) {
        BallExplosionParameters burst = customExplosionParameters(p, prefab, large);
        const engine::Vec3 at = position + engine::Vec3{p.centerOffset.x, p.centerOffset.y, 0};
        // The routine outlives the loop, so position and parameters are captured by value. Each
        // entry waits for its own delay, not for the burst before it.
        startRoutine(Anim::delay(p.delay, [at, burst] { BallExplodeEffect::spawnBallExplosion(at, burst); }));
    }
}

void FX::spawnCustomFinishFx(engine::Vec3 position, const std::vector<CustomEffectParameters>& effectParams,
                             engine::GameObject* prefab) {
    if (activeFinishFx)
        clearCustomFinishFx();
    else
        activeFinishFx.emplace();
    GameModeController* mode = activeMode();
    float end = mode ? mode->finishEffectDuration : 1.3f;
    if (effectParams.empty()) {
        // An effect without entries still shows one piece, with no delay and at scale 1.
        spawnOneCustomFinishFx(prefab, position, 0.0f, 1.0f);
    } else {
        for (const CustomEffectParameters& p : effectParams) {
            spawnOneCustomFinishFx(prefab, position + engine::Vec3{p.centerOffset.x, p.centerOffset.y, 0},
                                   p.delay, p.scale);
            // Moves the clean-up past the last piece: a delay of 2 with a duration of 1.3 ends at
            // 2.05, while a delay of 0.5 leaves 1.3.
            end = std::max(end, p.delay + 0.05f);
        }
    }
    startRoutine(Anim::delay(end, [this] { clearCustomFinishFx(); }));
}

void FX::spawnOneCustomFinishFx(engine::GameObject* prefab, engine::Vec3 position, float delay, float scale) {
    if (!prefab)
        return;
    engine::Ref<engine::GameObject> element = prefab;
    startRoutine(Anim::delay(delay, [this, element, position, scale] {
        // The template can be destroyed during the delay, and the piece is then skipped.
        if (!element)
            return;
        engine::GameObject* made = prefabPool->getInstance(element.get());
        made->transform()->setPosition(position);
        made->transform()->setLocalScale({scale, scale, scale});
        // Created only when absent, since emplace on an existing list would forget the pieces
        // already recorded.
        if (!activeFinishFx)
            activeFinishFx.emplace();
        activeFinishFx->push_back(made);
    }));
}

void FX::clearCustomFinishFx() {
    if (!activeFinishFx)
        return;
    // Pieces are switched off, not destroyed, as they came from the pool. The emptied list stays
    // in place for the next finish.
    for (auto& obj : *activeFinishFx)
        if (obj)
            obj->setActive(false);
    activeFinishFx->clear();
}

engine::Routine FX::spawnImplosion(engine::Vec3 toPos, bool starEffect, bool invert) {
    updateCameraWalls(toPos);
    if (!ballExplode)
        co_return;
    engine::Camera* cam = cam3D ? cam3D->getCamera() : nullptr;
    // Awaited, so this routine ends only when the implosion does. cam is null when there is no 3D
    // camera.
    co_await ballExplode->spawnImplosion(toPos, cam, starEffect, invert);
}

engine::GameObject* FX::spawnContinueEffect(engine::Transform* parent) {
    if (!continuePrefab || !parent)
        return nullptr;
    engine::GameObject* effect = prefabPool->getInstance(continuePrefab.get());
    effect->transform()->setParent(parent, false);
    return effect;
}

void FX::releaseContinueEffect(engine::GameObject* obj) {
    if (!obj)
        return;
    // Goes back under the parent the pool was given, or this object without one, so it no longer
    // hangs from the caller's transform.
    obj->transform()->setParent(fxParent ? fxParent.get() : transform(), false);
    obj->setActive(false);
}

void FX::spawnScore(engine::Vec3 position, const std::string& text) {
    if (!scorePrefab || !fxParent2D || !cam3D || !cam3D->getCamera() || !camUI)
        return;
    // Carries the point between cameras: the 3D camera gives its screen pixel, the UI camera sends
    // a ray through that pixel, and the ray's hit on the plane through fxParent2D is where the
    // text goes.
    const engine::Vec3 screen = cam3D->getCamera()->worldToScreenPoint(position);
    const engine::Ray ray = camUI->screenPointToRay({screen.x, screen.y, 0});
    const engine::Plane plane({0, 0, -1}, fxParent2D->position());
    float enter = 0.0f;
    if (!plane.raycast(ray, enter))
        return;
    const engine::Vec3 hit = ray.origin + ray.direction * enter;
    engine::GameObject* made = prefabPool->getInstance(scorePrefab.get());
    // Parent first, then the world position, so the change of parent cannot shift the text off the
    // hit point.
    made->transform()->setParent(fxParent2D.get(), false);
    made->transform()->setPosition(hit);
    if (auto* effect = made->getComponent<ScoreEffect>())
        effect->play(hit, text);
}

void FX::updateCameraWalls(engine::Vec3 /*position*/) {
    const auto frame = static_cast<int64_t>(engine::Time::frameCount());
    // Effects that start in one frame share a single boundary update, whatever their positions.
    if (frame == lastCameraUpdate)
        return;
    lastCameraUpdate = frame;
    if (cam3D)
        cam3D->updateBoundaries();
}
