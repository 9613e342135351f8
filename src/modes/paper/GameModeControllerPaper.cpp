/*
 * Stacks the mode's background sheets into a vertical chain and keeps it ahead of the rising
 * camera, and swaps in the mode's pause picture and sounds. Activation and reset lay the chain
 * from height zero. After that the per-frame update compares the lowest sheet's top edge with the
 * view's bottom and, when they come close, lays the chain again starting one sheet later. The
 * sound getters fall back to the caller's default, or to null for the music, when the mode has no
 * clip.
 */
#include "modes/paper/GameModeControllerPaper.h"

#include <algorithm>

#include "audio/ModeAudioModel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "framework/SpriteByMode.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerPaper);

void GameModeControllerPaper::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
}

void GameModeControllerPaper::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void GameModeControllerPaper::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    setupBackgrounds();
    setupUI();
}

void GameModeControllerPaper::reset() {
    GameModeController::reset();
    setupBackgrounds();
}

// The shorter list decides, so three sheets with two heights make a chain of two and the third
// sheet is left where it is.
int GameModeControllerPaper::sheetCount() const {
    return static_cast<int>(std::min(activeBackgrounds.size(), backgroundSizes.size()));
}

void GameModeControllerPaper::setupBackgrounds() {
    if (backgroundSizes.size() != activeBackgrounds.size() && !mMismatchLogged) {
        // Said once: the chain goes on with the sheets that have a height.
        mMismatchLogged = true;
        engine::Log::error("ERROR: Mismatches background sizes Background[" +
                           std::to_string(activeBackgrounds.size()) + "] vs Sizes[" +
                           std::to_string(backgroundSizes.size()) + "]");
    }
    // Starting again from sheet 0 at height 0 also drops whatever recycling the last run had done.
    activeBG = 0;
    placeBackgrounds(0, 0.0f);
}

void GameModeControllerPaper::placeBackgrounds(int startIndex, float startPos) {
    const int n = sheetCount();
    if (n == 0)
        return;
    // The double modulo brings a negative index into range as well: -1 with three sheets becomes
    // 2.
    startIndex = ((startIndex % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        const int index = (startIndex + i) % n;
        if (engine::GameObject* sheet = activeBackgrounds[static_cast<size_t>(index)].get())
            sheet->transform()->setPosition({0.0f, startPos, 0.0f});
        startPos += backgroundSizes[static_cast<size_t>(index)];
    }
    // With heights 10 and 12, a start at sheet 1 and height 10 puts sheet 1 at 10 and sheet 0 at
    // 22; the lowest top edge is then 10 + 12 = 22.
    activeBGSize = backgroundSizes[static_cast<size_t>(startIndex)];
    engine::GameObject* lowest = activeBackgrounds[static_cast<size_t>(startIndex)].get();
    activeBGPos = (lowest ? lowest->transform()->position().y : startPos) + activeBGSize;
}

void GameModeControllerPaper::updateBackgrounds() {
    if (gameCamera)
        recycleBackgrounds(gameCamera->getVisibleBounds().x);
}

void GameModeControllerPaper::recycleBackgrounds(float viewBottom) {
    const int n = sheetCount();
    if (n == 0)
        return;
    // A sheet of no height would be re-laid every frame without ever moving up: at most once a frame.
    if (activeBGPos <= viewBottom + backgroundBuffer) {
        // The old lowest sheet wraps round to the top of the chain, and the new lowest starts
        // exactly at the old top edge, which leaves no gap. With a top edge at 10 and a buffer of
        // 5, this happens once the view's bottom reaches 5.
        activeBG = (activeBG + 1) % n;
        placeBackgrounds(activeBG, activeBGPos);
    }
}

void GameModeControllerPaper::ManagedUpdate() {
    updateBackgrounds();
}

void GameModeControllerPaper::setupUI() {
    if (!pauseBtnSprite)
        return;
    engine::GameObject* ui = getUIParent(false);
    if (!ui)
        return;
    if (auto* marker = ui->getComponentInChildren<SpriteByMode>(true))
        marker->updateSprite(pauseBtnSprite);
}

bool GameModeControllerPaper::tapStart(engine::Vec2 screenPos) {
    // The base class decides first, so a refused tap makes no sound.
    if (!GameModeController::tapStart(screenPos))
        return false;
    if (audioModel && audioModel->tapBall)
        audioModel->Play(audioModel->tapBall.get());
    return true;
}

engine::AudioSource* GameModeControllerPaper::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}

engine::AudioSource* GameModeControllerPaper::getModeFinishSound(engine::AudioSource* defaultSound) {
    return audioModel && audioModel->musicBoxFinishLine ? audioModel->musicBoxFinishLine.get() : defaultSound;
}

engine::AudioSource* GameModeControllerPaper::getModeHitObstacleSound(engine::AudioSource* defaultSound) {
    return audioModel && audioModel->musicBoxDeath ? audioModel->musicBoxDeath.get() : defaultSound;
}
