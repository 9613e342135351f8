#include "modes/fireworks/GameModeControllerFireworks.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/math/Quat.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "framework/FollowTrackedObject.h"
#include "levels/Collectible.h"
#include "levels/LevelItemGravity.h"
#include "levels/LevelItemOcean.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerFireworks);

using engine::Vec2;
using engine::Vec3;

namespace {

bool endlessPlay() {
    return GameModeModel::isEndless(AppModel::ActiveMode());
}

} // namespace

// ---- set-up ----

void GameModeControllerFireworks::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateOcean>();
}

void GameModeControllerFireworks::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    // The base activation warms the pools through this mode's warmupPrefabs.
    GameModeController::activate(delegate, camera);
    viewTutorial();
}

void GameModeControllerFireworks::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
    updateTutorialHeader();
}

void GameModeControllerFireworks::updateTutorialHeader() {
    const auto index = static_cast<size_t>(controlMode);
    if (!tutorialParent || index >= tutorialHeaders.size())
        return;
    if (engine::Transform* header = tutorialParent->transform()->find("Panel/Header"))
        if (auto* text = header->gameObject()->getComponent<engine::Text>())
            text->setText(tutorialHeaders[index]);
}

void GameModeControllerFireworks::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (jumpFXDefault && prefabPool)
        prefabPool->warmup(jumpFXDefault.get(), 2);
}

void GameModeControllerFireworks::setupStartItem(engine::GameObject* obstacleParent) {
    GameModeController::setupStartItem(obstacleParent);
    startItemFireworks = dynamic_cast<LevelItemStartFireworks*>(startItem.get());
}

void GameModeControllerFireworks::assignCamera(PrismhopCamera* camera) {
    // The base turns the kill edges off and the boundary edges on: the view's sides stop the ball.
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    camera->setTrackingRay({}, {0.0f, 1.0f, 0.0f});
}

void GameModeControllerFireworks::spawnFXPrefabs() {
    // The night sky goes along with the camera, centred on the view at its own depth.
    for (const auto& prefab : fxPrefabs) {
        if (!prefab)
            continue;
        engine::GameObject* fx = engine::instantiate(prefab.get(), transform());
        if (!gameCamera)
            continue;
        fx->transform()->setParent(gameCamera->transform(), true);
        fx->transform()->setLocalPosition({0.0f, 0.0f, fx->transform()->localPosition().z});
    }
}

// ---- run ----

void GameModeControllerFireworks::reset() {
    GameModeController::reset();
    if (startItemFireworks) {
        startItemFireworks->gameObject()->setActive(true);
        controlMode = startItemFireworks->controlMode;
    }
    updateTutorialHeader();
    ignoreKillTriggers = false;
    setBallJumpParams();
}

void GameModeControllerFireworks::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (!activeBall)
        return;
    activeBall->setCustomGravity({0.0f, -1.0f}, 1.0f, {1.0f, 0.0f}, 0.0f, true);
    activeBall->setResting();
    setBallJumpParams();
}

float GameModeControllerFireworks::dragSlideSpeedFor(int difficulty) const {
    if (difficulty == 1)
        return dragSlideSpeedEasyMedHard.y;
    if (difficulty == 2)
        return dragSlideSpeedEasyMedHard.z;
    return dragSlideSpeedEasyMedHard.x;
}

void GameModeControllerFireworks::setBallJumpParams() {
    if (!activeBall)
        return;
    switch (controlMode) {
    case ControlMode::Tap:
        activeBall->setCustomJumpParams(ballDefaultJumpUpSideDecay.x, ballDefaultJumpUpSideDecay.y,
                                        ballDefaultJumpUpSideDecay.z, ballDefaultSideFriction,
                                        ballGravityDefault.x, ballGravityDefault.y);
        break;
    case ControlMode::Thrust:
        activeBall->thrustUpPerFrame = holdThrustBoost;
        activeBall->thrustSpeedMax = holdThrustSpeedMinMax.y;
        activeBall->thrustSpeedMin = holdThrustSpeedMinMax.x;
        activeBall->customGravityDir = {0.0f, 1.0f};
        activeBall->gravityUp = holdThrustGravityUpDown.x;
        activeBall->gravityDown = holdThrustGravityUpDown.y;
        break;
    case ControlMode::Drag: {
        activeBall->maxSidewaysSpeed = dragSidewaysSpeedMax;
        const int difficulty = startItemFireworks ? static_cast<int>(startItemFireworks->difficulty) : 0;
        activeBall->setSlideSpeed(dragSlideSpeedFor(difficulty));
        break;
    }
    }
}

// ---- input ----

bool GameModeControllerFireworks::kicksRight(Vec2 inputPos) const {
    float line = static_cast<float>(engine::Screen::width()) * 0.5f;
    if (!sideJumpUseScreenSpace && gameCamera && activeBall)
        line = gameCamera->WorldToScreen(activeBall->getPosition()).x;
    return inputPos.x >= line;
}

bool GameModeControllerFireworks::tapStart(Vec2 inputPos) {
    if (!activeBall)
        return false;
    if (!tapStartSided(kicksRight(inputPos)))
        return false;
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

bool GameModeControllerFireworks::tapStartSided(bool sideRight) {
    if (!activeBall || !activeBall->addForceFloating(sideRight))
        return false;
    spawnTapFX(activeBall.get());
    spawnJumpFX();
    return true;
}

void GameModeControllerFireworks::spawnJumpFX() {
    if (!jumpFXDefault || !prefabPool)
        return;
    engine::GameObject* fx = prefabPool->getInstance(jumpFXDefault.get());
    if (!fx)
        return;
    const Vec2 velocity = activeBall->getVelocity();
    if (auto* follow = fx->getComponent<FollowTrackedObject>()) {
        follow->setParent(activeBall->mRB.get(), velocity);
        return;
    }
    fx->transform()->setParent(activeBall->transform(), false);
    fx->transform()->setLocalPosition({});
    // Turned to where the kick sends the ball; at rest it stands upright.
    const float angle = velocity.sqrMagnitude() > 0.0f ? Vec2::signedAngle({0.0f, 1.0f}, velocity) : 0.0f;
    fx->transform()->setRotation(engine::Quat::euler({0.0f, 0.0f, angle}));
}

bool GameModeControllerFireworks::dragStart(engine::GameObject*, Vec3, Vec2 dragPos2D) {
    switch (controlMode) {
    case ControlMode::Drag:
        if (!activeBall)
            return false;
        if (activeBall->getState() == ColorBall::BallState::Resting)
            activeBall->setInvincible(0.0f);
        activeBall->startDragSlide();
        activeBall->dragStart(dragPos2D);
        hideTutorial();
        return true;
    case ControlMode::Thrust:
        if (!activeBall)
            return false;
        activeBall->setThrustActive(true);
        hideTutorial();
        return true;
    case ControlMode::Tap:
        if (activeBall)
            activeBall->tapState = ColorBall::BallState::Floating;
        if (!tapStart(dragPos2D))
            return false;
        hideTutorial();
        return true;
    }
    return false;
}

void GameModeControllerFireworks::hideTutorial() {
    // Whichever the control, the first touch has done what the tutorial asks.
    if (modeTutorial && modeTutorial->isShown())
        modeTutorial->hide(true);
}

bool GameModeControllerFireworks::dragUpdate(engine::GameObject*, Vec3, Vec2 dragPos2D) {
    if (!activeBall)
        return true;
    if (controlMode == ControlMode::Thrust)
        activeBall->setThrustActive(true);
    else if (controlMode == ControlMode::Drag)
        return activeBall->dragUpdate(dragPos2D);
    return true;
}

bool GameModeControllerFireworks::dragEnd(engine::GameObject*, Vec3, Vec2) {
    if (controlMode == ControlMode::Thrust && activeBall)
        activeBall->setThrustActive(false);
    return true;
}

// ---- the finish ----

void GameModeControllerFireworks::autoTapBall() {
    GameModeController::autoTapBall();
    ignoreKillTriggers = true;
}

engine::Routine GameModeControllerFireworks::autoTapRepeat(engine::Ref<ColorBall>) {
    autoTapActive = true;
    bool right = true;
    while (autoTapActive && activeBall) {
        tapStartSided(right);
        right = !right;
        co_await engine::wait(autoKickInterval);
    }
}

engine::AudioSource* GameModeControllerFireworks::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}

// ---- collectibles ----

void GameModeControllerFireworks::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerFireworks::itemCollected(Collectible* item, ColorBall* ball,
                                                engine::GameObject* paddle) {
    GameModeController::itemCollected(item, ball, paddle);
    if (!item)
        return;
    LevelItem* owner = item->itemParent ? item->itemParent.get() : item;
    if (item->type == Collectible::Type::Prismhop) {
        lastCollectedItem = owner;
        if (activeBall)
            lastSafeColor = activeBall->colorType;
    } else if (item->type == Collectible::Type::Star) {
        lastCollectedItem = owner;
        if (item->isSafe)
            lastSafePos = item->transform()->position();
    }
}

void GameModeControllerFireworks::endlessItemSpawned(LevelItem* item) {
    if (item)
        item->reset();
}

// ---- continues ----

bool GameModeControllerFireworks::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    if (!game)
        return false;
    const float score = game->score;
    if (endlessPlay()) {
        const float best = ProgressModel::Instance().getTopScore(AppModel::ActiveMode());
        return score >= endlessContinueMinScore && score >= best * endlessContinueScoreTarget * 0.01f;
    }
    // Nothing need have been collected: the ball comes back at its start.
    LevelItem* from = lastCollectedItem ? lastCollectedItem.get() : fromObstacle;
    const float progress =
        LevelLayoutModel::Instance ? LevelLayoutModel::Instance->calculateItemProgress(from) : 0.0f;
    return score >= levelContinueMinScore && progress >= levelContinueScoreTarget * 0.01f;
}

void GameModeControllerFireworks::continueGame(LevelItem* hitObstacle) {
    continueAt(lastSafePos);
    if (!activeBall)
        return;
    activeBall->setResting();
    clearNearestSwitcher(lastCollectedItem ? lastCollectedItem.get() : hitObstacle);
    if (gameCamera)
        gameCamera->setTrackingRay(getBallStartPosition(), {0.0f, 1.0f, 0.0f});
}

void GameModeControllerFireworks::clearNearestSwitcher(LevelItem* fromItem) {
    GameModeController::clearNearestSwitcher(SwitcherClearing::Overlap, continueClearRadius);
    if (!activeBall)
        return;
    const Vec3 pos = activeBall->getPosition();
    const float dist = activeBall->getSize() + 0.5f;
    if (auto* ocean = dynamic_cast<LevelItemOcean*>(fromItem))
        ocean->disableSwitcherNear(pos, dist);
    else if (auto* g = dynamic_cast<LevelItemGravity*>(fromItem))
        g->disableSwitcherNear(pos, dist);
}
