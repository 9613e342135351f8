#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/LazyTemplate.h"
#include "framework/ColorModel.h"
#include "items/ICollectibleDelegate.h"
#include "play/GameController.h"
#include "play/IDragDropGameController.h"
#include "play/ITapGameController.h"

class AlertDialog;
class BallTestController;
class Collectible;
class ColorBall;
class GameModeController;
class GameTimerView;
class PrismhopAudioModel;
class PrismhopCamera;

// The slim game controller of the physics test scene: it plays a mode's ball physics and the scene's
// hand-placed level items without scoring, continues, analytics or saving. A death flashes the screen
// white and restarts the run after a second; reaching the goal restarts it too.
class TestControllerPrismhop : public GameController,
                               public ITapGameController,
                               public IDragDropGameController,
                               public ICollectibleDelegate {
public:
    static inline engine::Ref<TestControllerPrismhop> instance;

    engine::Ref<PrismhopAudioModel> audioModel;
    engine::Ref<PrismhopCamera> gameCamera;
    engine::Ref<AlertDialog> pauseMenu;
    engine::Ref<GameTimerView> timerView;
    engine::Ref<BallTestController> ballTester;
    engine::Ref<engine::GameObject> obstacleParent;
    engine::Ref<GameModeController> activeMode;
    // Built only for the mode the scene plays.
    std::vector<engine::LazyTemplate> allModeControllers;
    engine::Ref<engine::GameObject> ballParent;
    bool gameDone = false;

    template <class F> static void fields(F& f) {
        GameController::fields(f);
        f("audioModel", &TestControllerPrismhop::audioModel);
        f("gameCamera", &TestControllerPrismhop::gameCamera);
        f("pauseMenu", &TestControllerPrismhop::pauseMenu);
        f("timerView", &TestControllerPrismhop::timerView);
        f("ballTester", &TestControllerPrismhop::ballTester);
        f("obstacleParent", &TestControllerPrismhop::obstacleParent);
        f("allModeControllers", &TestControllerPrismhop::allModeControllers);
        f("ballParent", &TestControllerPrismhop::ballParent);
    }

    void awake() override;
    void start() override;
    void onDestroy() override;

    void setupMode();
    void setupInputController();
    void beginGame();
    void restartGame() override;
    void confirmEndGame(int reasonCode);
    void levelComplete(IColorBall* ball, float delayTime, TriggerEndGoal* trigger) override;
    void levelFailed() override;
    void exitGame(bool returnToLevels) override;

    void hitObstacle(IColorBall* ball, ILevelItem* obstacle) override;
    void hitKill(IColorBall* ball, engine::GameObject* killObject) override;
    void ballSwitchedColor(IColorBall* ball) override;

    void pauseLevel(bool backgroundPause);
    void unpauseLevel(bool backgroundResume);
    void appPaused() override;
    void appResumed() override;
    void requestPauseGame();
    void requestUnpauseGame();
    void togglePause();
    void stepPause();

    // Tap and drag input.
    bool canTap() override { return true; }
    bool isTapInputActive() override;
    bool allowInputResume() override { return canDrag(); }
    bool tapStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 inputPos) override;
    bool tapStart(engine::Vec2 inputPos) override;
    bool canDrag() override;
    bool isDragInputActive() override { return isTapInputActive(); }
    bool startDrag(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool updateDrag(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    void stopDrag(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;

    // Pick-ups: shown and heard, never counted.
    void collectItem(Collectible* item, IColorBall* withBall, engine::GameObject* withPaddle) override;
    void itemSpawning(Collectible* item) override;
    void collectStar(Collectible* item, int num, bool playFX) override;
    void collectSwitcher(Collectible* item, bool playFX);
    void switchColor(ColorModel::Preset colorType, bool playFX);

    // Runs begun since the scene started (each death or goal begins one more).
    int runsBegun() const { return mRunsBegun; }

private:
    void die(ColorBall* ball);
    int mRunsBegun = 0;
};
