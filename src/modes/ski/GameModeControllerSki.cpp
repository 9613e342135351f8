/*
 * Runs the downhill mode around a ball that rests until it is dragged. dragStart sets it skiing
 * and passes the touch on as steering, while ManagedFixedUpdate moves the snow tiles on and, in
 * scaled endless play, updates the speeds. itemCollected remembers the last switcher, its position
 * and the ball's colour; in a level shouldContinue judges the run partly by that item, and
 * gameContinued sends the ball off again without waiting for a drag.
 */
#include "modes/ski/GameModeControllerSki.h"

#include <cmath>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/TrailRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/ManagedUpdateController.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegateSki.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerSki);

void GameModeControllerSki::onEnable() {
    ManagedUpdateController::RegisterFixedUpdate(this);
}

void GameModeControllerSki::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
}

engine::Routine GameModeControllerSki::autoTapRepeat(engine::Ref<ColorBall> ball) {
    autoTapActive = true;
    if (gameCamera)
        gameCamera->disableKill();
    if (ball)
        ball->mRB->setVelocity({});
    // The ball rolls on past the finish, simulated again every half second.
    while (autoTapActive && ball) {
        // The flag and the ball can both change during the wait, so they are checked again before
        // the ball is started. Clearing autoTapActive ends the loop.
        co_await engine::wait(0.5);
        if (autoTapActive && ball)
            ball->startSimulation();
    }
}

void GameModeControllerSki::straightenIndicator() {
    if (!activeBall || !activeBall->ballDirectionIndicator)
        return;
    // The trails are cleared after the turn so that no points laid at the earlier angle stay
    // drawn.
    activeBall->ballDirectionIndicator->transform()->setLocalEulerAngles({});
    for (engine::TrailRenderer* trail :
         activeBall->ballDirectionIndicator->getComponentsInChildren<engine::TrailRenderer>(true))
        trail->clear();
}

void GameModeControllerSki::reset() {
    GameModeControllerVerticalConstantMotion::reset();
    straightenIndicator();
    // The index and the tile positions must be reset together. Three tiles 10 high are put at 7,
    // -3 and -13, and activeFGPos becomes -3.
    activeFG = 0;
    placeForegrounds(0, 7.0f);
}

void GameModeControllerSki::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerVerticalConstantMotion::activate(delegate, camera);
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
}

void GameModeControllerSki::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertConstantMotionInvertedNoSwitch>();
    // Has to follow the creation of the delegate, because setupCameraBuffer writes the buffer into
    // it.
    setupCameraBuffer();
    layoutDelegate->setStartPosition(3.0f);
}

void GameModeControllerSki::setupCameraBuffer() {
    if (auto* down =
            dynamic_cast<LevelLayoutDelegateStackVertConstantMotionInvertedNoSwitch*>(layoutDelegate.get()))
        down->endlessObstacleBuffer = obstacleCameraBuffer;
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->inRangeBuffer = obstacleCameraBuffer;
}

void GameModeControllerSki::setupCompositionDelegate() {
    auto ski = std::make_shared<LevelCompositionDelegateSki>();
    // The schedule goes over by address, so it must stay in place while the delegate uses it.
    ski->setSwitchers(&endlessSwitcherSchedule);
    ski->setSwitcherModulusRange(switcherItemModulusRange);
    std::vector<engine::GameObject*> catalogs;
    for (const auto& prefab : obstacleCatalogPrefabs)
        catalogs.push_back(prefab.get());
    ski->setObstacles(catalogs);
    compositionDelegate = ski;
}

void GameModeControllerSki::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerSki::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    // Only switchers move the continue point; stars change nothing.
    if (!item || item->type != Collectible::Type::Prismhop)
        return;
    // shouldContinue later asks for this item's progress; a switcher that belongs to a parent item
    // is counted as that parent.
    lastCollectedItem = item->itemParent ? item->itemParent.get() : static_cast<LevelItem*>(item);
    if (activeBall)
        lastSafeColor = activeBall->colorType;
    lastSafePos = item->transform()->position();
}

bool GameModeControllerSki::dragStart(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    if (!activeBall)
        return true;
    // Only a resting ball is started; a drag on a moving one just steers. startSki comes before
    // dragUpdate, so the touch that starts the run already steers it.
    if (activeBall->state == ColorBall::BallState::Resting) {
        activeBall->startSki();
        if (modeTutorial && modeTutorial->isShown())
            modeTutorial->hide(true);
    }
    spawnTapFX(activeBall.get());
    activeBall->dragUpdate(screenPos);
    return true;
}

// The hit obstacle does not count here: a level continues only from far enough down the switchers.
bool GameModeControllerSki::shouldContinue(GameSessionPrismhop* game, LevelItem*) {
    if (!game)
        return false;
    const float score = game->score;
    if (GameModeModel::isPlayingEndless()) {
        // The target is a percentage of the best score: with a best of 40 and a target of 50, 20
        // points are needed, and at least endlessContinueMinScore as well. With a best of 0 the
        // minimum alone decides.
        const float best = ProgressModel::Instance().getTopScore(AppModel::ActiveMode());
        return score >= endlessContinueMinScore && score >= best * endlessContinueScoreTarget * 0.01f;
    }
    if (!lastCollectedItem)
        return false;
    const float progress = LevelLayoutModel::Instance
                               ? LevelLayoutModel::Instance->calculateItemProgress(lastCollectedItem.get())
                               : 0.0f;
    return score >= levelContinueMinScore && progress >= levelContinueScoreTarget * 0.01f;
}

engine::GameObject* GameModeControllerSki::gameContinued(bool backgroundContinue) {
    engine::GameObject* effect = GameModeControllerVerticalConstantMotion::gameContinued(backgroundContinue);
    // A background continue leaves the ball as the base class set it.
    if (backgroundContinue || !activeBall)
        return effect;
    // Skiing resumes at once: no drag is awaited.
    activeBall->startSimulation();
    activeBall->startSki();
    activeBall->transform()->setEulerAngles({});
    straightenIndicator();
    return effect;
}

engine::AudioSource* GameModeControllerSki::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}

float GameModeControllerSki::GetScaleFactor() {
    if (!activeBall)
        return 0.0f;
    const float y = activeBall->getPosition().y;
    return y < 0.0f ? -y : 0.0f;
}

void GameModeControllerSki::updateBallAndObstacleSpeedEndless() {
    if (!activeBall)
        return;
    // Scaled from the base values each time, so the steps do not compound: a base of 7 and a
    // factor of 1.2 give 8.4. The lower speed limit is not changed.
    const float speed = rampEndlessSpeed();
    activeBall->skiMoveSpeedMinMax.y = ballSpeedMaxBase * speed;
    activeBall->skiAccelerationRate = ballAccelerationRateBase * speed;
    updateLevelItemSpeeds();
}

void GameModeControllerSki::ManagedFixedUpdate() {
    if (gameCamera)
        recycleForegrounds(gameCamera->getVisibleBounds().y);
    // The endless speed step runs here, with the physics steps the mode is registered for.
    if (useEndlessSpeedScaling && GameModeModel::isPlayingEndless())
        updateBallAndObstacleSpeedEndless();
}

void GameModeControllerSki::placeForegrounds(int startIndex, float startPos) {
    const int n = static_cast<int>(activeSnows.size());
    if (n == 0)
        return;
    // Wraps the index in both directions: with three tiles, 3 becomes 0 and -1 becomes 2.
    startIndex = ((startIndex % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        const BackgroundItem& tile = activeSnows[(startIndex + i) % n];
        if (tile.gameObject)
            tile.gameObject->transform()->setPosition({tile.size.x, startPos, 0.0f});
        startPos -= tile.size.y;
    }
    const BackgroundItem& first = activeSnows[startIndex];
    const float firstY = first.gameObject ? first.gameObject->transform()->position().y : 0.0f;
    // This is also the height at which the next tile hangs, and recycleForegrounds starts the
    // following run from it.
    activeFGPos = firstY - first.size.y;
}

void GameModeControllerSki::recycleForegrounds(float viewTop) {
    const int n = static_cast<int>(activeSnows.size());
    // The view top falls as the ball descends. With activeFGPos at -3 and a buffer of 5, the tiles
    // move on once it is at 2 or lower.
    if (n == 0 || activeFGPos < viewTop - foregroundBuffer)
        return;
    // Starting from the second tile's own height leaves the others in place, so only the old first
    // tile moves: from tiles at 7, -3 and -13, the one at 7 goes to -23. One call moves one tile,
    // so a longer drop takes several steps.
    activeFG = (activeFG + 1) % n;
    placeForegrounds(activeFG, activeFGPos);
}
