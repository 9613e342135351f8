/*
 * Holds what game scenes share: input gating, pausing and resuming with the application, audio
 * setup, outside links and the colour switch helpers. Input counts as active only when inputActive
 * is set and the delay has run out. A pause saves inputActive and a resume restores it, with
 * GameSession::appInForeground telling a real return from a resume that had no pause before it.
 */
#include "play/GameController.h"

#include "audio/AudioModel.h"
#include "audio/AudioPanel.h"
#include "audio/MasterAudioModel.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Time.h"
#include "framework/AppModel.h"
#include "levels/Collectible.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/DragDropInputController.h"
#include "play/GameModeController.h"
#include "play/GameSession.h"
#include "play/GameplayStates.h"
#include "play/TapInputController.h"
#include "play/TutorialHelper.h"
#include "playerdata/SystemTimeModel.h"
#include "services/Analytics.h"
#include "stage/TransitionView.h"

void GameController::awake() {
    activeGameController = this;
}

void GameController::onApplicationPause(bool paused) {
    if (paused) {
        appPaused();
        // openFacebookPage() reads this flag to see whether the application was left.
        didLeaveApp = true;
    } else {
        appResumed();
    }
}

void GameController::onApplicationFocus(bool focused) {
    if (!focused)
        appFocusLost();
}

// The early return keeps a second pause from saving inputActive again after inputPause() has run.
void GameController::appPaused() {
    if (!GameSession::appInForeground)
        return;
    GameSession::appInForeground = false;
    inputResumeOnForeground = inputActive;
    inputPause();
    TransitionView::saveIfNeeded();
}

// The time is updated on every resume, but input restarts only after a recorded pause, and only if
// it was active then. inputStart() also cancels a delay that was still running.
void GameController::appResumed() {
    SystemTimeModel::UpdateTime();
    mResumedFromBackground = !GameSession::appInForeground;
    if (!mResumedFromBackground)
        return;
    GameSession::appInForeground = true;
    if (inputResumeOnForeground)
        inputStart();
}

void GameController::appFocusLost() {
    SystemTimeModel::UpdateTime();
    mResumedFromBackground = false;
}

// Stores a moment, not a duration: a delay of 0.5 requested at 12 seconds blocks input until 12.5.
// It does not set inputActive, and a later call replaces the earlier moment.
void GameController::inputDelay(float time) {
    inputDelayTime = engine::Time::timeSinceLevelLoad() + time;
}

void GameController::inputStart() {
    inputDelayTime = 0.0f;
    inputActive = true;
}

bool GameController::isInputActive() const {
    return inputActive && engine::Time::timeSinceLevelLoad() >= inputDelayTime;
}

void GameController::setupAudio() {
    AudioModel::loadSettings();
    // The tag search is a fallback for when no panel is assigned; without any panel the settings
    // are still loaded.
    if (!audioPanel)
        if (auto* tagged = engine::GameObject::findWithTag("audio panel"))
            audioPanel = tagged->getComponentInChildren<AudioPanel>(true);
    if (audioPanel)
        audioPanel->init(nullptr, true);
}

void GameController::exitGame(bool returnToLevels) {
    TransitionView::LoadScene(AppModel::HomeScene(), true);
}

void GameController::rateApp() {
    MasterAudioModel::playButtonTap();
    engine::Application::openUrl(AppModel::AppTrackingLink());
}

void GameController::viewSocial() {
    MasterAudioModel::playButtonTap();
    startRoutine(openInstagramPage());
}

void GameController::viewMerch() {
    MasterAudioModel::playButtonTap();
    Analytics::track("GameViewMerch", Analytics::Level::Minimal);
    engine::Log::info("Event: GameViewMerch");
    engine::Application::openUrl(AppModel::MerchUrl());
}

engine::Routine GameController::openInstagramPage() {
    engine::Application::openUrl(AppModel::InstagramUrl());
    co_await engine::nextFrame();
}

engine::Routine GameController::openFacebookPage() {
    // Cleared first, so that an earlier trip to the background does not pass for the native app
    // opening.
    didLeaveApp = false;
    engine::Application::openUrl(AppModel::FacebookNativeUrl());
    co_await engine::wait(1.0);
    // The native app took over when the application went to the background meanwhile.
    if (!didLeaveApp)
        engine::Application::openUrl(AppModel::FacebookHttpUrl());
}

// These values are shared by the whole program and would carry over into the next run. An
// appInForeground left false, for one, would make appPaused() return without pausing input.
ENGINE_RESET_EACH_RUN(GameplayStates) {
    GameSession::ActiveGame(nullptr);
    GameplayStates::continueInProgress = false;
    GameSession::appInForeground = true;
    TutorialHelper::tutorialRunning = false;
}

// The item must not be null, while the ball may be: its colour then counts as None. The next
// switcher's colours are passed along when there is one. Without a ColorModel the ball's present
// colour comes back, so nothing changes.
ColorModel::Preset GameController::switcherColor(Collectible* item, ColorBall* ball) {
    ILevelItemManager* items = ILevelItemManager::current();
    Collectible* next = items ? items->getNextSwitcher(item) : nullptr;
    const ColorModel::Preset ballColor = ball ? ball->colorType : ColorModel::Preset::None;
    if (!ColorModel::instance)
        return ballColor;
    return ColorModel::instance->getRandomType(item->colorTypes, next ? &next->colorTypes : nullptr,
                                               ballColor);
}

// Items are blocked for the new colour even when there is no ball to switch.
void GameController::giveColor(ColorModel::Preset colorType, ColorBall* ball) {
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->blockItemsWithColor(colorType);
    if (ball)
        ball->switchColor(colorType);
}

// The tap controller takes precedence: if the mode object has both, the drag controller gets no
// delegate here and its fixed update does nothing until one is set.
void GameController::wireInput(GameModeController* mode, ITapGameController* tap,
                               IDragDropGameController* drag) {
    if (!mode)
        return;
    if (auto* input = mode->getComponent<TapInputController>())
        input->setDelegate(tap);
    else if (auto* dragInput = mode->getComponent<DragDropInputController>())
        dragInput->setDelegate(drag);
}
