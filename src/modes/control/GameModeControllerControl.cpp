#include "modes/control/GameModeControllerControl.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "modes/control/LevelItemControl.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerControl);

void GameModeControllerControl::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (activeBall)
        activeBall->setSlideSpeed({0.0f, 1.0f}, ballSpeed);
}

void GameModeControllerControl::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    // Records the first play of the mode; the mode has no tutorial.
    SettingsModel::checkCheckpoint(AppModel::Mode::Control, true);
}

void GameModeControllerControl::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->rayOffsets = engine::Vec3(0.0f, cameraLead, 0.0f);
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongRay);
    const engine::Vec3 origin = activeBall ? activeBall->getPosition() : engine::Vec3{};
    camera->setTrackingRay(origin, engine::Vec3(0.0f, 1.0f, 0.0f));
}

void GameModeControllerControl::beginGame() {
    GameModeController::beginGame();
    hideFirstSwitcher();
}

void GameModeControllerControl::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
}

void GameModeControllerControl::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerControl::itemCollected(Collectible* item, ColorBall* ball,
                                              engine::GameObject* paddle) {
    if (item && item->type == Collectible::Type::Star && IGameEffects::active)
        IGameEffects::active->spawnStars(item, IGameEffects::StarCollectType::Standard);
    itemCollectedSafeSwitchers(item, audioModel.get(), audioModel ? audioModel->collectStar.get() : nullptr);
}

bool GameModeControllerControl::tapStart(engine::Vec2) {
    if (!activeBall)
        return false;
    // Resting at a run start and after a continue: the tap starts the cruise again.
    if (activeBall->state == ColorBall::BallState::Resting)
        activeBall->cruiseTo({0.0f, 1.0f});
    LevelItemControl::setUpdateTicks(framesPerTap);
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

void GameModeControllerControl::continueGame(LevelItem*) {
    continueFromLastSafeSwitcher();
}

engine::AudioSource* GameModeControllerControl::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}
