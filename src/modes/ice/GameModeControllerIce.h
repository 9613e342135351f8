#pragma once
#include "framework/ManagedUpdateController.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

class AlertDialog;
class ModeAudioModelClassic;
class LevelItemStartLeftPivot;
class LevelItemEndHorizontal;

// The sled run: the course runs left to right, the first tap sets the sled sliding right and every
// later tap jumps, at most twice before it is back on the ground. Zones named ice-air-jump keep the
// air jump open while the ball is inside, ice-speed-boost zones push the sled faster for half a second.
// The sled under the ball tilts along the ball's path; the camera is rolled and slides along a
// horizontal line with the ball.
class GameModeControllerIce : public GameModeController, public IBallWalkingDelegate, public IManagedUpdate {
public:
    static inline engine::Ref<GameModeControllerIce> instance;

    engine::Ref<ModeAudioModelClassic> audioModel;
    engine::Ref<LevelItemStartLeftPivot> startItemIce;
    engine::Vec2 cameraDir{1.0f, 0.0f};
    float cameraFieldWidth = 6.0f;
    engine::Vec2 cameraOffsets;
    // Degrees about the view axis.
    float cameraRotation = 15.0f;
    engine::Vec2 cameraMargins;
    float obstacleCameraBuffer = 0.0f;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<AlertDialog> modeTutorial;
    bool firstLevel = false;
    int32_t maxNumberOfJumps = 2;
    int32_t currNumJumps = 0;
    // How far the sled turns toward the path's angle.
    float sledRotationFactor = 0.65f;
    float sledNeutralAngle = 0.0f;
    // Kill triggers always kill here.
    bool ignoreKillTriggers = false;
    engine::Ref<LevelItemEndHorizontal> endItemHorizontal;
    // Where the ball was a frame ago; far off after a sled reset, so the next frame makes no turn.
    engine::Vec3 prevBallPosition{-99.0f, -99.0f, -99.0f};

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerIce::audioModel);
        f("cameraDir", &GameModeControllerIce::cameraDir);
        f("cameraFieldWidth", &GameModeControllerIce::cameraFieldWidth);
        f("cameraOffsets", &GameModeControllerIce::cameraOffsets);
        f("cameraRotation", &GameModeControllerIce::cameraRotation);
        f("cameraMargins", &GameModeControllerIce::cameraMargins);
        f("obstacleCameraBuffer", &GameModeControllerIce::obstacleCameraBuffer);
        f("forceTutorial", &GameModeControllerIce::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerIce::modeTutorialPrefab);
        f("maxNumberOfJumps", &GameModeControllerIce::maxNumberOfJumps);
        f("sledRotationFactor", &GameModeControllerIce::sledRotationFactor);
        f("sledNeutralAngle", &GameModeControllerIce::sledNeutralAngle);
    }

    void onEnable() override;
    void onDisable() override;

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
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    void endlessItemSpawned(LevelItem* newItem) override;
    void endlessLevelReset() override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }

    void ManagedUpdate() override;
    void ballDidJump(ColorBall* ball) override;

    void setupCameraBuffer();
    // The view framed on `ballPos` with the offsets, the course a little below its middle.
    void snapCamera(engine::Vec3 ballPos);
    void viewTutorial();
    void resetSled();
    // Turns the sled toward the ball's path; eases it back to rest while the ball rests.
    void ballRotation();
    void toggleAirJump(bool on);
    void addSpeedBoost(float speed);
    // The sled's angle for a move of `d`: the path's signed angle, scaled toward the neutral angle.
    static float sledAngle(engine::Vec3 d, float neutral, float factor);
    // Where a continue puts the ball after it hit `hitObstacle`.
    engine::Vec3 continuePoint(LevelItem* hitObstacle);
};
