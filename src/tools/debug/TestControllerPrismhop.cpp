/*
 * Runs a game mode in a loop for testing. At start a mode is made from the scene's templates,
 * input is wired to it and the first run begins; from then on taps, drags, hits and pick-ups
 * arrive here, are checked against the controller's state and are passed to the active mode. The
 * mode decides what kills or can be collected, while this class adds sound, effects and pausing. A
 * run's end sets gameDone, which holds off further endings until beginGame clears it after the
 * restart delay.
 */
#include "tools/debug/TestControllerPrismhop.h"

#include "audio/AudioModel.h"
#include "audio/AudioPanel.h"
#include "audio/PrismhopAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "items/TriggerBoostPower.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutModel.h"
#include "play/ColorBall.h"
#include "play/DragDropInputController.h"
#include "play/GameModeController.h"
#include "play/GameTimerView.h"
#include "play/ModeTemplates.h"
#include "play/TapInputController.h"
#include "screens/FX.h"
#include "stage/PrismhopCamera.h"
#include "stage/TransitionView.h"
#include "tools/debug/BallTestController.h"

ENGINE_REGISTER_COMPONENT(TestControllerPrismhop);
ENGINE_REGISTER_UI_ACTION(TestControllerPrismhop, requestPauseGame);
ENGINE_REGISTER_UI_ACTION(TestControllerPrismhop, requestUnpauseGame);
ENGINE_REGISTER_UI_ACTION(TestControllerPrismhop, togglePause);
ENGINE_REGISTER_UI_ACTION(TestControllerPrismhop, stepPause);
ENGINE_REGISTER_UI_ACTION(TestControllerPrismhop, exitGame);

namespace {

using Channel = TimeModel::Channel;
// Guards the call, not its arguments: those are evaluated first, so callers test audioModel
// themselves before reading a source from it.
void play(PrismhopAudioModel* audio, engine::AudioSource* source) {
    if (audio && source)
        audio->Play(source);
}
} // namespace

void TestControllerPrismhop::awake() {
    GameController::awake();
    instance = this;
    Collectible::sceneDelegate = static_cast<ICollectibleDelegate*>(this);
    if (FX::instance)
        FX::instance->warmup();
    if (audioPanel)
        audioPanel->init(nullptr, true);
}

void TestControllerPrismhop::onDestroy() {
    // Only the controller that is still current clears the shared pointers; one destroyed after a
    // successor's awake must not disconnect that successor.
    if (instance.get() == this) {
        instance = nullptr;
        Collectible::sceneDelegate = nullptr;
    }
}

void TestControllerPrismhop::start() {
    if (ballParent)
        if (auto* ball = ballParent->getComponentInChildren<ColorBall>(false))
            ball->gameObject()->setActive(false);
    // The order matters: input wiring and the start item use the mode made here, and beginGame
    // resets it.
    setupMode();
    setupInputController();
    if (activeMode)
        activeMode->setupStartItem(obstacleParent.get());
    beginGame();
}

void TestControllerPrismhop::setupMode() {
    // The scene names mode templates, in priority order; the first that plays the active mode is made.
    const engine::LazyTemplate* fitting = ModeTemplates::find(allModeControllers, AppModel::ActiveMode());
    engine::GameObject* chosen = fitting ? fitting->get() : nullptr;
    // Without a fitting template the first one is played instead; with an empty list chosen stays
    // null.
    if (!fitting) {
        engine::Log::info("Unable to load mode controller for mode " +
                          AppModel::ModeName(AppModel::ActiveMode()));
        if (!allModeControllers.empty())
            chosen = allModeControllers.front().get();
    }
    // Returning here leaves activeMode unset. The scene still starts, but beginGame then stops
    // early and counts no run.
    if (!ModeTemplates::controllerOf(chosen)) {
        engine::Log::error("The test scene has no mode controller to play");
        return;
    }
    engine::GameObject* modeObject = engine::instantiate(chosen, nullptr, false);
    activeMode = modeObject->getComponentInChildren<GameModeController>(true);
    modeObject->setActive(true);
    activeMode->activate(this, gameCamera.get());
    activeMode->prepareTimer(timerView.get());
    if (LevelLayoutModel::Instance)
        LevelLayoutModel::Instance->updateColors();
    else
        LevelItem::updateAllColors();
}

void TestControllerPrismhop::setupInputController() {
    wireInput(activeMode.get(), this, this);
}

void TestControllerPrismhop::beginGame() {
    // Cleared before anything else, since canDrag refuses while it is set.
    gameDone = false;
    inputStart();
    unpauseLevel(false);
    if (!activeMode)
        return;
    activeMode->reset();
    // The items and obstacles are put back before the mode begins, so a run does not start among
    // the leftovers of the last one.
    Collectible::respawnAll();
    TriggerBoostPower::resetAll();
    LevelItem::resetAll();
    activeMode->beginGame();
    ++mRunsBegun;
    // Asked for after the mode has begun, so the tester follows the ball of the new run.
    if (ballTester)
        ballTester->setBall(activeMode->getActiveBall());
}

void TestControllerPrismhop::restartGame() {
    // Input stops and the balls are reset at once, while the layout and the new run wait one
    // second. This method does not set gameDone; the endings in this class set it before calling,
    // so a second ending during the wait schedules no second restart.
    inputPause();
    if (activeMode)
        activeMode->resetBalls();
    startRoutine(Anim::delay(1.0f, [this] {
        if (LevelLayoutModel::Instance)
            LevelLayoutModel::Instance->Reset();
        beginGame();
    }));
}

void TestControllerPrismhop::confirmEndGame(int) {
    // The first ending wins: if the goal is reached at 0.0 s, a death at 0.3 s is ignored and the
    // next run begins at about 1.0 s. The reason code is not used.
    if (gameDone)
        return;
    gameDone = true;
    restartGame();
}

void TestControllerPrismhop::levelComplete(IColorBall*, float, TriggerEndGoal*) {
    confirmEndGame(0);
}

void TestControllerPrismhop::levelFailed() {
    confirmEndGame(0);
}

void TestControllerPrismhop::exitGame(bool returnToLevels) {
    // TimeModel is shared, so the pause is lifted before leaving and not left behind on its
    // channels.
    unpauseLevel(false);
    GameController::exitGame(returnToLevels);
}

// ---- hits ----

void TestControllerPrismhop::hitObstacle(IColorBall* hit, ILevelItem* part) {
    ColorBall* ball = ColorBall::of(hit);
    LevelItem* obstacle = LevelItem::of(part);
    // The null tests must stay in front, because the later conditions use the ball and the mode.
    if (!ball || !activeMode || ball->isInvincible() || !ball->gameObject()->activeInHierarchy() ||
        !activeMode->shouldObstacleKill(ball, obstacle))
        return;
    die(ball);
}

void TestControllerPrismhop::hitKill(IColorBall* hit, engine::GameObject*) {
    ColorBall* ball = ColorBall::of(hit);
    // Unlike hitObstacle, this asks neither for invincibility nor for the mode's opinion: an
    // invincible ball dies here too.
    if (ball && activeMode)
        die(ball);
}

// Callers have already checked that ball and activeMode are set.
void TestControllerPrismhop::die(ColorBall* ball) {
    if (gameDone)
        return;
    play(audioModel.get(), audioModel ? audioModel->hitObstacle.get() : nullptr);
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
    const bool lastBall = activeMode->unTrackBall(ball);
    if (FX::instance)
        FX::instance->spawnBallExplosion(ball->transform(), lastBall);
    // With three balls in play the first two deaths give only sound, haptics and an explosion; the
    // third also ends the run.
    if (!lastBall)
        return;
    activeMode->levelFailed();
    activeMode->endGame();
    TransitionView::showFlash(engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
    gameDone = true;
    restartGame();
}

void TestControllerPrismhop::ballSwitchedColor(IColorBall*) {
    play(audioModel.get(), audioModel ? audioModel->collectSwitch.get() : nullptr);
}

// ---- pausing ----

void TestControllerPrismhop::pauseLevel(bool backgroundPause) {
    auto& time = TimeModel::Instance();
    // The level and player clocks stop together. A background pause goes through separate
    // TimeModel calls, so it has to be ended by unpauseLevel with the same flag.
    for (Channel c : {Channel::Level, Channel::Player})
        backgroundPause ? time.backgroundPause(c) : time.pause(c);
    if (activeMode)
        activeMode->pause();
}

void TestControllerPrismhop::unpauseLevel(bool backgroundResume) {
    auto& time = TimeModel::Instance();
    for (Channel c : {Channel::Level, Channel::Player})
        backgroundResume ? time.backgroundResume(c) : time.unpause(c);
    if (activeMode)
        activeMode->unpause();
}

void TestControllerPrismhop::appPaused() {
    GameController::appPaused();
    pauseLevel(true);
}

void TestControllerPrismhop::appResumed() {
    GameController::appResumed();
    unpauseLevel(true);
}

void TestControllerPrismhop::requestPauseGame() {
    if (!isInputActive())
        return;
    play(audioModel.get(), audioModel ? audioModel->buttonTap.get() : nullptr);
    pauseLevel(false);
    inputPause();
    if (pauseMenu)
        pauseMenu->show(true);
}

void TestControllerPrismhop::requestUnpauseGame() {
    inputStart();
    unpauseLevel(false);
    if (pauseMenu)
        pauseMenu->hide(true);
}

void TestControllerPrismhop::togglePause() {
    // Judges by the level channel alone and, unlike requestPauseGame, leaves input and the pause
    // menu as they are.
    if (TimeModel::Instance().isPaused(Channel::Level))
        unpauseLevel(false);
    else
        pauseLevel(false);
}

void TestControllerPrismhop::stepPause() {
    unpauseLevel(false);
}

// ---- input ----

bool TestControllerPrismhop::isTapInputActive() {
    // Drags use this test as well, so pausing the player channel blocks both kinds of input.
    return isInputActive() && !TimeModel::Instance().isPaused(Channel::Player);
}

bool TestControllerPrismhop::tapStart(engine::GameObject*, engine::Vec3, engine::Vec2 inputPos) {
    return tapStart(inputPos);
}

bool TestControllerPrismhop::tapStart(engine::Vec2 inputPos) {
    // The mode sees the tap only if input is active, and the ball tester hears only of taps the
    // mode accepted.
    if (!isTapInputActive() || !activeMode || !activeMode->tapStart(inputPos))
        return false;
    if (ballTester)
        ballTester->tapBall(activeMode->getActiveBall());
    return true;
}

bool TestControllerPrismhop::canDrag() {
    // Also answers allowInputResume, so that is refused between a run's end and the next
    // beginGame, and in a mode without a paddle.
    return !gameDone && activeMode && activeMode->activePaddle;
}

bool TestControllerPrismhop::startDrag(engine::GameObject* object, engine::Vec3 dragPos,
                                       engine::Vec2 screenPos) {
    return isDragInputActive() && activeMode && activeMode->dragStart(object, dragPos, screenPos);
}

bool TestControllerPrismhop::updateDrag(engine::GameObject* object, engine::Vec3 dragPos,
                                        engine::Vec2 screenPos) {
    return isDragInputActive() && activeMode && activeMode->dragUpdate(object, dragPos, screenPos);
}

void TestControllerPrismhop::stopDrag(engine::GameObject* object, engine::Vec3 dragPos,
                                      engine::Vec2 screenPos) {
    if (isDragInputActive() && activeMode)
        activeMode->dragEnd(object, dragPos, screenPos);
}

// ---- pick-ups ----

void TestControllerPrismhop::collectItem(Collectible* item, IColorBall* collector,
                                         engine::GameObject* withPaddle) {
    ColorBall* withBall = ColorBall::of(collector);
    // The mode may refuse the item, which then stays in place. The ball may be null here, so the
    // mode has to cope with that.
    if (!item || !activeMode || !activeMode->canCollectItem(nullptr, item, withBall, withPaddle))
        return;
    const bool playFX = activeMode->collectItem(nullptr, item, withBall, withPaddle);
    // Consumed before the effects and before the mode hears of the finished pick-up; types other
    // than the two below get no effect here.
    item->consumeItem();
    if (item->type == Collectible::Type::Prismhop)
        collectSwitcher(item, playFX);
    else if (item->type == Collectible::Type::Star)
        collectStar(item, 0, playFX);
    activeMode->itemCollected(item, withBall, withPaddle);
}

void TestControllerPrismhop::itemSpawning(Collectible* item) {
    if (activeMode)
        activeMode->itemSpawning(nullptr, item);
}

void TestControllerPrismhop::collectStar(Collectible* item, int, bool playFX) {
    if (!playFX)
        return;
    if (FX::instance)
        FX::instance->spawnStars(item, FX::StarCollectType::Standard);
    play(audioModel.get(), audioModel ? audioModel->collectStar.get() : nullptr);
}

void TestControllerPrismhop::collectSwitcher(Collectible* item, bool playFX) {
    // The colour is worked out from the active ball, which also receives it, whichever ball
    // touched the item.
    switchColor(switcherColor(item, activeMode ? activeMode->getActiveBall() : nullptr), playFX);
}

void TestControllerPrismhop::switchColor(ColorModel::Preset colorType, bool playFX) {
    // The colour changes even when playFX is false; the flag silences only the sound.
    giveColor(colorType, activeMode ? activeMode->getActiveBall() : nullptr);
    if (playFX)
        play(audioModel.get(), audioModel ? audioModel->collectSwitch.get() : nullptr);
}
