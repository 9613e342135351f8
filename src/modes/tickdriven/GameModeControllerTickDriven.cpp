/*
 * Keeps the ball cruising straight up, with a camera that tracks along a vertical ray. trackBall
 * sets the ball's direction and speed, and takeHold sets a resting ball cruising again once input
 * arrives. Stars get their effect here, while continue points and their restart are left to the
 * inherited safe switcher methods.
 */
#include "modes/tickdriven/GameModeControllerTickDriven.h"

#include "audio/ModeAudioModel.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

void GameModeControllerTickDriven::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    // The direction has length 1, so ballSpeed alone sets the pace.
    if (activeBall)
        activeBall->setSlideSpeed({0.0f, 1.0f}, ballSpeed);
}

void GameModeControllerTickDriven::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->rayOffsets = engine::Vec3(0.0f, cameraLead, 0.0f);
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    // Without a ball the ray starts at the world origin; it points straight up either way.
    const engine::Vec3 origin = activeBall ? activeBall->getPosition() : engine::Vec3{};
    camera->setTrackingRay(origin, engine::Vec3(0.0f, 1.0f, 0.0f));
}

void GameModeControllerTickDriven::beginGame() {
    GameModeController::beginGame();
    hideFirstSwitcher();
}

void GameModeControllerTickDriven::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
}

void GameModeControllerTickDriven::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerTickDriven::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (item && item->type == Collectible::Type::Star && IGameEffects::active)
        IGameEffects::active->spawnStars(item, IGameEffects::StarCollectType::Standard);
    // Runs for whatever was collected, not just stars; without an audio model both sound arguments
    // are null.
    itemCollectedSafeSwitchers(item, audioModel.get(), audioModel ? audioModel->collectStar.get() : nullptr);
}

bool GameModeControllerTickDriven::takeHold() {
    if (!activeBall)
        return false;
    // A ball that is already moving is left alone, but the tap still sounds and the call still
    // returns true.
    if (activeBall->state == ColorBall::BallState::Resting)
        activeBall->cruiseTo({0.0f, 1.0f});
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

void GameModeControllerTickDriven::continueGame(LevelItem*) {
    continueFromLastSafeSwitcher();
}

engine::AudioSource* GameModeControllerTickDriven::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}
