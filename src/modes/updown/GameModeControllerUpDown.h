#pragma once
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "items/IBoostGameDelegate.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

class AlertDialog;
class LevelItemEndHorizontal;
class LevelItemStartLeftPivot;
class ModeAudioModelClassic;

// The floor-and-ceiling walk: the course runs to the right and the ball walks along it without ever
// jumping. The first tap sets it walking with gravity reversed, so it falls to the ceiling; every
// later tap flips gravity again, but only while the ball stands on a surface. Zones boost the walk,
// flip gravity or suspend it for a while. A death puts the ball back at the spawn point of the item it
// died in, resting, with the gravity that item allows.
class GameModeControllerUpDown : public GameModeController,
                                 public IBoostGameDelegate,
                                 public IBallWalkingDelegate {
public:
    static inline engine::Ref<GameModeControllerUpDown> instance;

    engine::Ref<ModeAudioModelClassic> audioModel;
    engine::Ref<LevelItemStartLeftPivot> startItemUpDown;
    engine::Vec2 cameraDir{1.0f, 0.0f};
    float cameraFitWidth = 6.0f;
    engine::Vec2 cameraOffsets{0.0f, 0.0f};
    engine::Vec2 cameraMargins{0.0f, 0.0f};
    float obstacleCameraBuffer = 0.0f;
    // The camera keeps close behind the walking ball, which dies at the view's edges.
    float cameraMoveThreshold = 0.0f;
    float cameraMoveSmoothTime = 0.15f;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    bool firstLevel = false;
    // The gravity the ball walks with, or will start walking with on the next tap.
    bool gravityReverse = true;
    bool ignoreKillTriggers = false;
    int starsChecked = 0;
    engine::Ref<engine::GameObject> replaceSecretLevelStars;
    std::vector<engine::Ref<engine::GameObject>> prefabsToWarmup;
    engine::Ref<LevelItemEndHorizontal> endItemHorizontal;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerUpDown::audioModel);
        f("cameraDir", &GameModeControllerUpDown::cameraDir);
        f("cameraFitWidth", &GameModeControllerUpDown::cameraFitWidth);
        f("cameraOffsets", &GameModeControllerUpDown::cameraOffsets);
        f("cameraMargins", &GameModeControllerUpDown::cameraMargins);
        f("obstacleCameraBuffer", &GameModeControllerUpDown::obstacleCameraBuffer);
        f("cameraMoveThreshold", &GameModeControllerUpDown::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerUpDown::cameraMoveSmoothTime);
        f("forceTutorial", &GameModeControllerUpDown::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerUpDown::modeTutorialPrefab);
        f("replaceSecretLevelStars", &GameModeControllerUpDown::replaceSecretLevelStars);
        f("prefabsToWarmup", &GameModeControllerUpDown::prefabsToWarmup);
    }

    void ballEnteredModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void ballExitedModeTrigger(IColorBall* ball, TriggerModeEvent* trigger) override;
    void trackBall(bool firstBall) override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void updateModeTitles() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    bool collectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                     engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* newItem) override;
    void endlessLevelReset() override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    // The course runs to the right: a safe point further along is one further right.
    bool isNewPositionFurther(engine::Vec3 oldPos, engine::Vec3 newPos) override {
        return newPos.x > oldPos.x;
    }
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }

    void ballDidJump(ColorBall* ball) override {}
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* obj) override;

    void setupCameraBuffer();
    void viewTutorial();
    // The item before this one along the course that is a sideways item, or none.
    LevelItem* findPreviousItem(LevelItem* item);
    void addSpeedBoost(float speed);
    void toggleAirJump(bool on);
    void applyGravityFlip();
    void disableGravity(float time);
    // Where a continue after a death in hit puts the ball, and the gravity it then starts with.
    struct Respawn {
        engine::Vec3 point;
        bool gravityReverse = true;
    };
    Respawn respawnFor(LevelItem* hit);

private:
    engine::Ref<AlertDialog> mTutorialDialog;
    // The kill edges come on a frame after the camera has framed the course.
    engine::Routine updateCamera();
    void playTap();
};
