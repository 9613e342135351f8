#pragma once
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/ManagedUpdateController.h"
#include "items/IGravityGameDelegate.h"
#include "play/GameModeController.h"

class AlertDialog;
class LevelItemStartGravity;
class ModeAudioModelGravity;

// The gravity mode: the course winds in every direction and a zone at the start of each stretch turns
// the ball's gravity onto it, so the tap always jumps along the path; the camera follows along the
// new direction and the background turns with gravity. Switchers and zones are handed out one stretch
// ahead of the ball, so that a turn is never taken before its time.
class GameModeControllerGravity : public GameModeController,
                                  public IGravityGameDelegate,
                                  public IManagedUpdate {
public:
    static inline engine::Ref<GameModeControllerGravity> instance;

    engine::Ref<ModeAudioModelGravity> audioModel;
    engine::Ref<LevelItemStartGravity> startItemGravity;
    engine::Vec2 gravityDir{0.0f, -1.0f};
    float gravityScale = 1.0f;
    engine::Vec2 slideDir{1.0f, 0.0f};
    float slideSpeed = 1.0f;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    // The ball's start after a reset, then the centre of the last zone taken: where a continue goes.
    engine::Vec3 lastMoveToPos;
    engine::Ref<engine::Transform> backgroundFXParent;
    float backgroundFXAngleTarget = 0.0f;
    float backgroundFXAngleSpeed = 0.0f;
    float backgroundFXAngleTime = 0.1f;
    // The camera keeps close behind the ball: on a slanted stretch a lag along it is a lag sideways,
    // toward the edges that kill.
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.12f;
    // The finish's hops may leave the view.
    bool ignoreKillTriggers = false;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerGravity::audioModel);
        f("forceTutorial", &GameModeControllerGravity::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerGravity::modeTutorialPrefab);
        f("backgroundFXAngleTime", &GameModeControllerGravity::backgroundFXAngleTime);
        f("cameraMoveThreshold", &GameModeControllerGravity::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerGravity::cameraMoveSmoothTime);
    }

    void onEnable() override;
    void onDisable() override;

    // ---- mode controller slots ----
    void trackBall(bool firstBall) override;
    void autoTapBall() override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void spawnFXPrefabs() override;
    void beginGame() override;
    void setupLayoutDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void itemSpawning(GameSessionPrismhop* game, Collectible* item) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    engine::Vec3 getSafeLocation(LevelItem* hitObstacle) override { return lastMoveToPos; }
    void endlessItemDespawned(LevelItem* item) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }
    engine::AudioSource* getModeMusic() override;

    void ballEnteredGravity(IColorBall* ball, TriggerSwitchGravity* grav) override;
    void ManagedUpdate() override { updateBackgroundFX(); }

    void viewTutorial();
    // Holds back the switchers and zones of the first `limit` gravity items (all for 0 or less).
    void disableSwitchers(int limit);
    // Hands out the switchers and zones of the next gravity item after fromItem, passing over
    // delayItem untilted ones first.
    void enableNextItemSwitchers(LevelItem* fromItem, int delayItem);
    void enableItemSwitchers(LevelItem* fromItem);
    void clearNearestSwitcher(LevelItem* fromItem);
    LevelItem* findNextItem(LevelItem* fromItem);
    void resetGravity();
    void updateBackgroundTargetAngle();
    void updateBackgroundFX();

    // The signed angle from straight down to the gravity direction, in degrees.
    static float backgroundAngleFor(engine::Vec2 gravity);
    // The shortest signed turn from one angle to another, in degrees.
    static float shortestTurn(float from, float to);

private:
    void setCameraRay(engine::Vec3 origin);
    engine::Ref<AlertDialog> mTutorialDialog;
};
