#include "modes/flux/GameModeControllerFlux.h"

#include <cmath>
#include <string>

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "framework/AlertDialog.h"
#include "levels/Collectible.h"
#include "levels/LevelDebugLog.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "modes/flux/LevelItemFlux.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerFlux);

void GameModeControllerFlux::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (activeBall)
        activeBall->setSlideSpeed({0.0f, 1.0f}, ballSpeed);
}

void GameModeControllerFlux::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
}

void GameModeControllerFlux::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->rayOffsets = engine::Vec3(0.0f, cameraLead, 0.0f);
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    const engine::Vec3 origin = activeBall ? activeBall->getPosition() : engine::Vec3{};
    camera->setTrackingRay(origin, engine::Vec3(0.0f, 1.0f, 0.0f));
}

void GameModeControllerFlux::beginGame() {
    GameModeController::beginGame();
    hideFirstSwitcher();
}

void GameModeControllerFlux::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
    setupDragFactors(static_cast<float>(engine::Screen::width()));
}

void GameModeControllerFlux::setupDragFactors(float screenWidth) {
    _fullDragWidth = 0.75f * screenWidth;
    _quarterDragWidth = _fullDragWidth / 4.0f;
    _dragPerPixel = _quarterDragWidth > 0.0f ? static_cast<float>(framesPerTap) / _quarterDragWidth : 0.0f;
    _degreePerPixel = _fullDragWidth > 0.0f ? 360.0f / _fullDragWidth : 0.0f;
    levelDebugLog("DPI drag frames " + std::to_string(_dragPerPixel) + " ");
}

int32_t GameModeControllerFlux::stepsForDrag(float pixels) const {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int32_t>(std::nearbyint(pixels * _dragPerPixel));
}

void GameModeControllerFlux::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerFlux::itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) {
    if (item && item->type == Collectible::Type::Star && IGameEffects::active)
        IGameEffects::active->spawnStars(item, IGameEffects::StarCollectType::Standard);
    itemCollectedSafeSwitchers(item, audioModel.get(), audioModel ? audioModel->collectStar.get() : nullptr);
}

bool GameModeControllerFlux::dragStart(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    _currentDragLength2D = 0.0f;
    _dragStartPos2D = screenPos.x;
    // The first touch only puts the tutorial away.
    if (modeTutorial && modeTutorial->isShown()) {
        modeTutorial->hide(true);
        return false;
    }
    if (!activeBall)
        return false;
    // Resting at a run start and after a continue: the drag starts the cruise again.
    if (activeBall->state == ColorBall::BallState::Resting)
        activeBall->cruiseTo({0.0f, 1.0f});
    levelDebugLog("framesPerTap " + std::to_string(framesPerTap));
    // A soft click as the finger takes hold of the obstacles.
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

bool GameModeControllerFlux::dragUpdate(engine::GameObject*, engine::Vec3, engine::Vec2 screenPos) {
    // Positive when the finger moved left.
    const float d = _dragStartPos2D - screenPos.x;
    _dragStartPos2D = screenPos.x;
    _currentDragLength2D = d;
    const int32_t steps = stepsForDrag(d);
    if (steps != 0) {
        levelDebugLog("total frames " + std::to_string(steps));
        for (LevelItemFlux* item : LevelItemFlux::ActiveFluxItems)
            item->setUpdateTicks(-steps);
    }
    if (d != 0.0f)
        for (LevelItemFlux* item : LevelItemFlux::ActiveFluxItems)
            item->PerformRotation(d * _degreePerPixel);
    return true;
}

void GameModeControllerFlux::continueGame(LevelItem*) {
    continueFromLastSafeSwitcher();
}

engine::AudioSource* GameModeControllerFlux::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}
