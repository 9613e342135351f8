/*
 * Adds darkness, pulsing lights and endless scenery to the freedom family's run, mostly from one
 * fixed-step callback. Each step recycles the tile chains against the camera's lower edge, moves
 * the light range up or down, and then steps the overlay. Taking a star only sets a flag, which
 * the next step consumes, so the light values change in one place. The scenery is laid out again
 * on activation and on reset, while the light range carries over.
 */
#include "modes/firefly/GameModeControllerFirefly.h"

#include <algorithm>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/ObstacleAnimScale.h"
#include "obstacles/ObstacleSpriteRandomizer.h"
#include "obstacles/ObstacleTargetFollow.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerFirefly);

void GameModeControllerFirefly::onEnable() {
    // Paired with onDisable: a disabled controller gets no fixed steps, so lights, tiles and
    // overlay all stand still.
    ManagedUpdateController::RegisterFixedUpdate(this);
}

void GameModeControllerFirefly::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
}

void GameModeControllerFirefly::reset() {
    GameModeController::reset();
    setupBackgrounds();
    if (backgroundOverlay)
        backgroundOverlay->reset();
}

void GameModeControllerFirefly::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    setupBackgrounds();
}

void GameModeControllerFirefly::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->enableSpriteLighting(true);
    if (backgroundOverlay) {
        // The overlay needs the camera's object as its target before it can chase, so it is bound
        // again for each camera assigned.
        backgroundOverlay->targetObject = camera->gameObject();
        backgroundOverlay->chasing = true;
    }
}

void GameModeControllerFirefly::itemCollected(Collectible* item, ColorBall* ball,
                                              engine::GameObject* paddle) {
    GameModeControllerFreedomFamily::itemCollected(item, ball, paddle);
    if (item && item->type == Collectible::Type::Star)
        starPickedUpThisFrame = true;
}

bool GameModeControllerFirefly::tapStart(engine::Vec2 screenPos) {
    if (!activeBall)
        return false;
    // The dark falls with the first tap of a run.
    if (activeBall->getState() == ColorBall::BallState::Resting && backgroundOverlay &&
        !backgroundOverlay->gameObject()->activeSelf())
        backgroundOverlay->gameObject()->setActive(true);
    return GameModeControllerFreedomFamily::tapStart(screenPos);
}

void GameModeControllerFirefly::continueGame(LevelItem* hitObstacle) {
    GameModeControllerFreedomFamily::continueGame(hitObstacle);
    if (backgroundOverlay)
        backgroundOverlay->reset();
}

void GameModeControllerFirefly::ManagedFixedUpdate() {
    updateBackgroundsAndForegrounds();
    updateFireflyIntensity();
    // The overlay has no level item to step it.
    if (backgroundOverlay && backgroundOverlay->gameObject()->activeInHierarchy())
        backgroundOverlay->performManualUpdate();
}

// ---- light ----

void GameModeControllerFirefly::updateFireflyIntensity() {
    // A step with a star only grows the range and a step without one only shrinks it. With the
    // defaults a star lifts (1, 2) to (1.03, 2.03), and at 0.005 a step it takes about six steps
    // to fade back.
    if (starPickedUpThisFrame) {
        increaseFireflyIntensity();
        starPickedUpThisFrame = false;
    } else {
        reduceFireflyIntensity();
    }
}

void GameModeControllerFirefly::increaseFireflyIntensity() {
    // Each end has its own cap, so one may stop while the other still grows. With the defaults
    // both reach their caps together, at (2, 3).
    currScaleValues.x = std::min(currScaleValues.x + starScaleIncrease, maxScaleValues.x);
    currScaleValues.y = std::min(currScaleValues.y + starScaleIncrease, maxScaleValues.y);
    applyLightScale();
}

void GameModeControllerFirefly::reduceFireflyIntensity() {
    // The floor is the base range, so fading can go on every step without the lights shrinking
    // away.
    currScaleValues.x = std::max(currScaleValues.x - scaleFadeSpeed, baseScaleValues.x);
    currScaleValues.y = std::max(currScaleValues.y - scaleFadeSpeed, baseScaleValues.y);
    applyLightScale();
}

void GameModeControllerFirefly::applyLightScale() {
    const engine::Vec3 lo(currScaleValues.x, currScaleValues.x, currScaleValues.x);
    const engine::Vec3 hi(currScaleValues.y, currScaleValues.y, currScaleValues.y);
    // The list is shared by all sprite lights, not just those of one item. As this runs every
    // step, a light that joins later takes on the current range at the next step. Lights without a
    // scale animation are passed over.
    for (const auto& light : SpriteLightSource::spriteLightSources) {
        auto* scale = light ? light->getComponent<ObstacleAnimScale>() : nullptr;
        if (!scale)
            continue;
        scale->animMin = lo;
        scale->animMax = hi;
    }
}

// ---- tiles ----

void GameModeControllerFirefly::setupBackgrounds() {
    // This moves only the children inside the foreground tiles, and does nothing while there is no
    // camera.
    for (const BackgroundItem& tile : foregroundItems)
        RepositionForegroundTrees(tile);
    // The background stack starts over with its first tile at height 0, whatever tile was lowest
    // before.
    activeBG = 0;
    placeBackgrounds(0, 0.0f);
}

// Walks the chain once, wrapping past its end, and puts each tile where the one before it stops.
// With three tiles of height 10, index 1 and height 10, tile 1 goes to 10, tile 2 to 20 and tile 0
// to 30, and the answer is 20.
float GameModeControllerFirefly::placeChain(std::vector<BackgroundItem>& chain, int startIndex,
                                            float startPos) {
    const int n = static_cast<int>(chain.size());
    // An empty chain must leave here, before the modulo below would divide by zero. The flag keeps
    // the warning to one per controller.
    if (n == 0) {
        if (!mWarnedEmptyChain)
            engine::Log::warning("Firefly mode: a tile chain is empty, so it is not laid");
        mWarnedEmptyChain = true;
        return startPos;
    }
    float lowestTop = startPos;
    for (int i = 0; i < n; ++i) {
        const BackgroundItem& tile = chain[static_cast<size_t>((startIndex + i) % n)];
        if (i == 0)
            lowestTop = startPos + tile.size.y;
        // A tile without an object still takes up its height, which leaves a gap instead of
        // shifting the tiles above it.
        if (tile.gameObject)
            tile.gameObject->transform()->setPosition({0.0f, startPos, 0.0f});
        startPos += tile.size.y;
    }
    return lowestTop;
}

void GameModeControllerFirefly::placeBackgrounds(int startIndex, float startPos) {
    activeBGPos = placeChain(activeBackgrounds, startIndex, startPos);
}

void GameModeControllerFirefly::placeForegrounds(int startIndex, float startPos) {
    activeFGPos = placeChain(foregroundItems, startIndex, startPos);
}

void GameModeControllerFirefly::updateBackgroundsAndForegrounds() {
    if (!gameCamera)
        return;
    const float bottom = gameCamera->getVisibleBounds().x;
    if (!activeBackgrounds.empty() && activeBGPos <= bottom + backgroundBuffer) {
        // The new lowest tile already stands at activeBGPos, so laying the chain again from there
        // leaves the others in place and only lifts the old lowest tile to the top. At most one
        // tile per chain moves in a step.
        activeBG = (activeBG + 1) % static_cast<int>(activeBackgrounds.size());
        placeBackgrounds(activeBG, activeBGPos);
    }
    if (!foregroundItems.empty() && activeFGPos <= bottom + foregroundBuffer) {
        activeFG = (activeFG + 1) % static_cast<int>(foregroundItems.size());
        placeForegrounds(activeFG, activeFGPos);
    }
}

void GameModeControllerFirefly::RepositionForegroundTrees(const BackgroundItem& tile) {
    if (!tile.manageXPos || !tile.gameObject || !gameCamera || !gameCamera->mCam)
        return;
    engine::Camera* cam = gameCamera->mCam.get();
    engine::Transform* t = tile.gameObject->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->getChild(i);
        const engine::Vec3 world = child->position();
        const engine::Vec3 vp = cam->worldToViewportPoint(world);
        if (vp.x <= 0.1f || vp.x >= 0.9f)
            return;
        // Works in view fractions: a child at 0.3 goes to 0.1, and one at exactly 0.5 goes to 0.9.
        // Its depth vp.z is passed back so the conversion lands at the same distance from the
        // camera; height and world z are kept.
        const float side = vp.x < 0.5f ? 0.1f : 0.9f;
        const engine::Vec3 target = cam->viewportToWorldPoint({side, vp.y, vp.z});
        child->setPosition({target.x, world.y, world.z});
    }
}
