#pragma once
#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"
#include "obstacles/IGameControllerDelegate.h"

class AudioPanel;
class Collectible;
class ColorBall;
class GameModeController;
class IDragDropGameController;
class ITapGameController;

// Base of the scene controllers that run play: the input gate every input component asks, the
// application leaving for the background and coming back, and the outside links of scene buttons.
class GameController : public engine::Behaviour, public IGameControllerDelegate {
public:
    engine::Ref<AudioPanel> audioPanel;
    bool inputActive = false;
    // Input counts as active only from this time since the scene was loaded.
    float inputDelayTime = 0.0f;
    bool inputResumeOnForeground = false;
    bool didLeaveApp = false;

    template <class F> static void fields(F& f) { f("audioPanel", &GameController::audioPanel); }

    void awake() override;
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focused) override;

    // IGameControllerDelegate.
    void exitGame(bool returnToLevels) override;
    void newGame() override {}
    void saveGame() override {}
    void restartGame() override {}
    void ReloadGame() override {}
    void levelComplete(IColorBall* ball, float summaryDelayTime, TriggerEndGoal* trigger) override {}
    void levelFailed() override {}
    void hitObstacle(IColorBall* ball, ILevelItem* obstacle) override {}
    void hitKill(IColorBall* ball, engine::GameObject* killObject) override {}
    void ballSwitchedColor(IColorBall* ball) override {}
    void requestInputPause() override { inputPause(); }
    void requestInputResume() override { inputStart(); }

    // Sent to the background: remembers whether input was on, turns it off and saves everything.
    virtual void appPaused();
    // Back from the background: rechecks the device clock and, after a real stay in the background,
    // turns input back on when it was on. Subclasses give the time channels back their remembered
    // state only when resumedFromBackground() holds.
    virtual void appResumed();
    // Focus lost without leaving the foreground (a system dialog over the game). Only the clock is
    // rechecked: nothing was paused for the background, so nothing may be resumed, least of all the
    // channels a pause menu holds. Subclasses that pause play here call the base first.
    virtual void appFocusLost();
    virtual void inputDelay(float time);
    virtual void inputPause() { inputActive = false; }
    virtual void inputStart();
    virtual void setupAudio();
    virtual void newSolvableGame() {}
    virtual void nextLevel() {}

    bool isInputActive() const;
    void requestInputDelay(float time) { inputDelay(time); }
    // True during and after an appResumed that ended a stay in the background, until the next one.
    bool resumedFromBackground() const { return mResumedFromBackground; }

    // Scene buttons.
    void rateApp();
    void viewSocial();
    void viewMerch();
    engine::Routine openInstagramPage();
    engine::Routine openFacebookPage();

protected:
    // The colour a collected switcher gives the ball: one the next switcher of the level allows too.
    static ColorModel::Preset switcherColor(Collectible* item, ColorBall* ball);
    // Gives the ball its new colour and lets through the level's parts of that colour.
    static void giveColor(ColorModel::Preset colorType, ColorBall* ball);
    // Hands the mode's tap input, or else its drag input, to the run controller.
    static void wireInput(GameModeController* mode, ITapGameController* tap, IDragDropGameController* drag);

private:
    bool mResumedFromBackground = false;
};
