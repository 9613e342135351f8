/*
 * Runs the dive: touches switch the ball's thrust on and off, while a per-frame update fits the
 * overlay, propeller and submarine to the ball. Activation looks up the overlay sprite once, and
 * the overlay steps run only if it was found. Collected items leave their mark in shared state: a
 * star raises a flag that the next sight update consumes, and a safe switcher records the place
 * and colour for a continue. The submarine is a separate object that follows the ball, so it is
 * hidden when the ball is untracked and shown again by a reset or a continue.
 */
#include "modes/deepocean/GameModeControllerDeepOcean.h"

#include <algorithm>

#include "audio/ModeAudioModel.h"
#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModel.h"
#include "framework/FollowTrackedObject.h"
#include "framework/PrefabPool.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutModel.h"
#include "obstacles/SpriteRecolor.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerDeepOcean);

using engine::Vec2;
using engine::Vec3;

namespace {

// Bubbles rise behind a diving ball: a standing or rising ball still points them up.
Vec2 bubbleVelocity(const ColorBall* ball) {
    // Only the vertical part is capped: a rise of 3 becomes -0.1, while a dive of -4 stays -4. The
    // sideways part passes through unchanged.
    Vec2 v = ball->getVelocity();
    v.y = std::min(v.y, -0.1f);
    return v;
}

} // namespace

// ---- set-up ----

bool GameModeControllerDeepOcean::checkEffects() {
    // The first call settles the answer, and later calls return it without searching or logging
    // again. The answer covers the overlay alone, since playBubbles tests for its effect itself.
    if (mEffectsChecked)
        return mHasOverlay;
    mEffectsChecked = true;
    mOverlaySprite =
        backgroundOverlay ? backgroundOverlay->getComponentInChildren<engine::SpriteRenderer>(true) : nullptr;
    mHasOverlay = mOverlaySprite != nullptr;
    // Said once: every frame would read and write the missing overlay.
    if (!mHasOverlay)
        engine::Log::warning(
            "DeepOcean: the mode template has no sight overlay with a sprite; playing without "
            "the sight and the darkness");
    if (!jumpFXDefault)
        engine::Log::warning("DeepOcean: the mode template has no bubbles effect; playing without bubbles");
    return mHasOverlay;
}

void GameModeControllerDeepOcean::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerGravityOcean::activate(delegate, camera);
    checkEffects();
}

void GameModeControllerDeepOcean::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateOceanInvert>();
    // The surface stands in the upper part of the first view, the ball just below it.
    layoutDelegate->setStartPosition(3.0f);
}

void GameModeControllerDeepOcean::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->setMoveDirection({cameraDir.x, cameraDir.y, 0.0f});
    camera->moveThreshold = cameraMoveThreshold;
    // The sea has no walls: leaving the view is a death.
    camera->enableBoundary(false);
    camera->enableKill();
}

// Endless play has a single title, the level one.
void GameModeControllerDeepOcean::updateModeTitles() {
    if (!GameModeModel::isPlayingEndless()) {
        GameModeController::updateModeTitles();
        return;
    }
    // The endless title is taken away while the base method runs, so the base finds none to use,
    // and is put back afterwards. Leaving it empty would lose the template's setting for later
    // calls.
    engine::Ref<engine::GameObject> endlessTitle = endlessTitlePrefab;
    endlessTitlePrefab = nullptr;
    GameModeController::updateModeTitles();
    endlessTitlePrefab = endlessTitle;
}

void GameModeControllerDeepOcean::beginGame() {
    GameModeController::beginGame();
    subColors.clear();
    if (submarine)
        for (SpriteRecolor* r : submarine->getComponentsInChildren<SpriteRecolor>(true))
            subColors.emplace_back(r);
    // Forgetting the last colour makes the next updateSubmarine repaint the newly gathered parts,
    // even if the ball's colour is the same as in the previous game.
    lastSubColor = ColorModel::Preset::None;
}

// ---- run ----

void GameModeControllerDeepOcean::reset() {
    // A star flag left over from the last attempt would widen the sight of the new one, so it is
    // cleared along with the bubble count.
    GameModeControllerGravityOcean::reset();
    starPickedUpThisFrame = false;
    playBubblesFrame = 0;
    // Every attempt starts with the widest sight.
    if (backgroundOverlay)
        backgroundOverlay->transform()->setLocalScale({minMaxSightRadius.y, minMaxSightRadius.y, 1.0f});
    showSubmarine(true);
}

void GameModeControllerDeepOcean::trackBall(bool firstBall) {
    // The base call comes first, because activeBall is read only after it has done its tracking.
    GameModeController::trackBall(firstBall);
    if (activeBall)
        activeBall->setResting();
}

bool GameModeControllerDeepOcean::unTrackBall(ColorBall* ball) {
    showSubmarine(false);
    return GameModeController::unTrackBall(ball);
}

void GameModeControllerDeepOcean::showSubmarine(bool shown) {
    if (submarine)
        submarine->setActive(shown);
}

engine::Routine GameModeControllerDeepOcean::autoTapRepeat(engine::Ref<ColorBall> ball) {
    // The routine holds the ball by a plain pointer across its waits; the handle stays with the caller.
    ColorBall* sub = ball.get();
    autoTapActive = true;
    if (gameCamera)
        gameCamera->disableKill();
    // Any speed left from the finish is dropped, so the first pulse starts from rest after the
    // half-second pause.
    if (sub)
        sub->mRB->setVelocity({});
    co_await engine::wait(0.5);
    // Past the finish the submarine dives on by itself, in pulses.
    while (autoTapActive && activeBall.get() == sub && sub) {
        sub->setThrustActive(true);
        spawnTapFX(sub);
        sub->startSimulation();
        co_await engine::wait(0.5);
        // The ball may have been replaced or removed during the wait, so it is compared again
        // before sub is touched. Each pulse is half a second of thrust and half a second without.
        if (!autoTapActive || activeBall.get() != sub)
            break;
        sub->setThrustActive(false);
        co_await engine::wait(0.5);
    }
}

// ---- input ----

bool GameModeControllerDeepOcean::dragStart(engine::GameObject*, Vec3, Vec2) {
    hideTutorial();
    if (!activeBall)
        return true;
    // Thrust is set before the simulation starts, so a resting ball already has it when it begins
    // to move.
    activeBall->setThrustActive(true);
    spawnTapFX(activeBall.get());
    activeBall->startSimulation();
    playBubbles();
    return true;
}

bool GameModeControllerDeepOcean::dragUpdate(engine::GameObject*, Vec3, Vec2) {
    // With a frequency of 6, five updates pass quietly and the sixth plays the effects. The lower
    // bound of 1 makes a setting of 0 or less play on every update. The count runs on from one
    // drag to the next.
    if (++playBubblesFrame < std::max(1, bubblesFrequency))
        return true;
    playBubblesFrame = 0;
    playBubbles();
    if (activeBall)
        spawnTapFX(activeBall.get());
    return true;
}

bool GameModeControllerDeepOcean::dragEnd(engine::GameObject*, Vec3, Vec2) {
    if (activeBall)
        activeBall->setThrustActive(false);
    return true;
}

void GameModeControllerDeepOcean::playBubbles() {
    if (!jumpFXDefault || !activeBall || !prefabPool)
        return;
    engine::GameObject* fx = prefabPool->getInstance(jumpFXDefault.get());
    if (!fx)
        return;
    FollowTrackedObject::attach(fx, activeBall->mRB.get(), activeBall->transform(),
                                bubbleVelocity(activeBall.get()), bubbleOffset);
    if (!updateBubbleColors)
        return;
    const engine::Color c = ColorModel::getColor(activeBall->colorType);
    for (engine::ParticleSystem* p : fx->getComponentsInChildren<engine::ParticleSystem>(true)) {
        // The instance comes from a pool and may still show an earlier colour. The colour is set
        // first, then the old particles are cleared and one is emitted at once, so the change
        // shows without delay.
        p->main.startColor = engine::MinMaxGradient(c);
        p->stop();
        p->clear();
        p->play();
        p->emit(1);
    }
}

// ---- collectibles ----

void GameModeControllerDeepOcean::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item)
        return;
    if (item->type == Collectible::Type::Star) {
        // Only a flag is set here, so two stars taken before the next sight update widen the view
        // once.
        starPickedUpThisFrame = true;
        return;
    }
    if (item->type != Collectible::Type::Prismhop)
        return;
    // A switcher placed on its own has no parent item and then stands as its own owner. An owner
    // that is not safe leaves the earlier safe place in force.
    LevelItem* owner = item->itemParent ? item->itemParent.get() : item;
    if (!owner->isSafe)
        return;
    lastCollectedItem = owner;
    if (activeBall)
        lastSafeColor = activeBall->colorType;
    // The place is the switcher's own position, not that of the owner, which may be a larger item
    // around it.
    lastSafePos = item->transform()->position();
}

// ---- continues ----

Vec3 GameModeControllerDeepOcean::getSafeLocation(LevelItem*) {
    return lastCollectedItem ? lastSafePos : getBallStartPosition();
}

void GameModeControllerDeepOcean::continueGame(LevelItem* hitObstacle) {
    // The base continue runs first; the ball is then put to rest, so it waits for the next touch,
    // whose dragStart starts the simulation.
    GameModeController::continueGame(hitObstacle);
    if (activeBall)
        activeBall->setResting();
    // The ball comes back next to the switcher it took: it must not change colour again at once.
    clearNearestSwitcher(lastCollectedItem ? lastCollectedItem.get() : hitObstacle);
    showSubmarine(true);
}

// ---- each frame ----

void GameModeControllerDeepOcean::ManagedUpdate() {
    if (mHasOverlay) {
        placeOverlay();
        updateSightRadius();
        updateDarkness();
    }
    updatePropeller();
    updateSubmarine();
}

void GameModeControllerDeepOcean::placeOverlay() {
    if (backgroundOverlay && activeBall) {
        const Vec3 at = activeBall->getPosition();
        // The overlay follows the ball in x and y but keeps its own z, and with it its place in
        // depth.
        const float z = backgroundOverlay->transform()->position().z;
        backgroundOverlay->transform()->setPosition({at.x, at.y, z});
    }
}

float GameModeControllerDeepOcean::sightRadius() const {
    // The overlay's scale is the only store of the radius: updateSightRadius reads it here and
    // writes the new value back, so anything else that scales the overlay changes the sight.
    return backgroundOverlay ? backgroundOverlay->transform()->localScale().x : 0.0f;
}

void GameModeControllerDeepOcean::updateSightRadius() {
    if (!backgroundOverlay)
        return;
    float r = sightRadius();
    if (starPickedUpThisFrame) {
        // With the default values a radius of 12 grows to 17 and one of 28 stops at 30. A star
        // replaces that frame's shrink instead of adding to it.
        r = std::min(r + starScaleIncrease, minMaxSightRadius.y);
        starPickedUpThisFrame = false;
    } else {
        // The shrink is a fixed step per update, not scaled by time: at 0.1 the sight goes from 30
        // to 5 in about 250 updates.
        r = std::max(r - scaleFadeSpeed, minMaxSightRadius.x);
    }
    backgroundOverlay->transform()->setLocalScale({r, r, 1.0f});
    // A hole wider than the view leaves nothing dark to draw, and a ring that large costs the most.
    if (mOverlaySprite && gameCamera)
        mOverlaySprite->setEnabled(r < gameCamera->getVisibleRadius());
}

float GameModeControllerDeepOcean::darknessAt(float depth) const {
    // With the defaults, depth 0 gives 0.6, depth 20 gives 0.8, and from depth 40 on the overlay
    // is fully opaque.
    return std::min(std::max(depth, 0.0f) * darknessAlphaScaleRate + caveDarknessPercentageStart, 1.0f);
}

void GameModeControllerDeepOcean::updateDarkness() {
    if (!activeBall || !mOverlaySprite)
        return;
    const float y = activeBall->getPosition().y;
    // Depth is measured down from y = 0, so a ball above that line gets the starting darkness.
    // Only the alpha changes; the overlay keeps its tint.
    caveDarknessPercentage = darknessAt(y < 0.0f ? -y : 0.0f);
    engine::Color c = mOverlaySprite->color;
    c.a = caveDarknessPercentage;
    mOverlaySprite->setColor(c);
}

float GameModeControllerDeepOcean::propellerSpeedFor(float verticalSpeed) const {
    const float min = activeBall ? activeBall->thrustSpeedMin : 0.0f;
    // The ratio to thrustSpeedMin sets the spin. If that is -10, a fall of -5 gives 0.5 and, with
    // the defaults, a speed of 2.75, while a rise clamps to 0 and gives 0.5. A zero thrustSpeedMin
    // skips the division and also gives the slowest spin.
    const float f = min != 0.0f ? std::clamp(verticalSpeed / min, 0.0f, 1.0f) : 0.0f;
    return std::max(minAnimSpeed, minAnimSpeed + (maxAnimSpeed - minAnimSpeed) * f);
}

void GameModeControllerDeepOcean::updatePropeller() {
    if (!activeBall || !propAnimator)
        return;
    currPropellorAnimSpeed = propellerSpeedFor(activeBall->getVelocity().y);
    propAnimator->setFloat("PropSpeed", currPropellorAnimSpeed);
}

void GameModeControllerDeepOcean::updateSubmarine() {
    if (!activeBall || !submarine)
        return;
    submarine->transform()->setPosition(activeBall->getPosition() + submarineOffsets);
    // The position is written every frame, but the parts are recoloured only when the ball's
    // colour has changed.
    if (!updateSubColor || activeBall->colorType == lastSubColor)
        return;
    lastSubColor = activeBall->colorType;
    for (auto& r : subColors)
        if (r)
            r->adoptColor(lastSubColor);
}
