/*
 * Supplies the run start, taps, sounds and continues shared by the freedom family, mostly by
 * choosing among helpers of the base controller.
 */
#include "modes/freedom/GameModeControllerFreedomFamily.h"

#include "audio/ModeAudioModel.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"

void GameModeControllerFreedomFamily::beginGame() {
    GameModeController::beginGame();
    // Enabling comes before hiding, or the first switcher would be brought back again.
    enableItemSwitchers();
    hideFirstSwitcher();
}

void GameModeControllerFreedomFamily::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertNoGap>();
}

void GameModeControllerFreedomFamily::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerFreedomFamily::itemCollected(Collectible* item, ColorBall* ball,
                                                    engine::GameObject* paddle) {
    // Without an audio model the star sound is passed as null.
    itemCollectedSafeSwitchers(item, audioModel.get(), audioModel ? audioModel->collectStar.get() : nullptr);
}

bool GameModeControllerFreedomFamily::tapStart(engine::Vec2 screenPos) {
    // A refused tap returns here, before the sound.
    if (!GameModeController::tapStart(screenPos))
        return false;
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

void GameModeControllerFreedomFamily::continueGame(LevelItem* hitObstacle) {
    // Clearing runs last because the enabling before it can bring back the switcher where the ball
    // reappears.
    continueFromLastSafeSwitcher();
    enableItemSwitchers();
    clearNearestSwitcher(switcherClearing);
}

engine::AudioSource* GameModeControllerFreedomFamily::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}
