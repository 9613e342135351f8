#pragma once
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/ManagedUpdateController.h"
#include "items/ICameraTrackingGameDelegate.h"
#include "items/ICurrentFlowGameDelegate.h"
#include "items/IGravityGameDelegate.h"
#include "play/GameModeController.h"

class AlertDialog;
class LevelItemStartSummer;
class ModeAudioModelSummer;

// The summer mode, an underwater course: a touch left or right of the ball kicks it up and toward
// that side while it sinks slowly. Zones along the course turn gravity (and set a new current), push
// the ball with a current while it is inside them, and turn the line the camera follows; the
// background turns with gravity. Leaving the view at a side kills.
class GameModeControllerSummer : public GameModeController,
                                 public IGravityGameDelegate,
                                 public ICurrentFlowGameDelegate,
                                 public ICameraTrackingGameDelegate,
                                 public IManagedUpdate {
public:
    static inline engine::Ref<GameModeControllerSummer> instance;

    // A kick set: upward kick, side kick, side decay time; side friction; gravity rising, falling.
    struct KickSet {
        engine::Vec3 jumpUpSideDecay;
        float sideFriction;
        engine::Vec2 gravityUpDown;
    };

    engine::Ref<ModeAudioModelSummer> audioModel;
    engine::Ref<LevelItemStartSummer> startItemSummer;
    engine::Vec2 cameraDir{0.0f, 1.0f};
    engine::Vec2 gravityDir{0.0f, -1.0f};
    engine::Vec2 slideDir{1.0f, 0.0f};
    float gravityScale = 1.0f;
    float slideSpeed = 0.0f;
    engine::Ref<TriggerSwitchCurrent> activeFlow;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    // Where the camera's ray starts after a continue: the ball's start, then the last gravity zone.
    engine::Vec3 lastMoveToPos;
    engine::Ref<engine::Transform> backgroundFXParent;
    float backgroundFXAngleTarget = 0.0f;
    float backgroundFXAngleSpeed = 0.0f;
    float backgroundFXAngleTime = 0.1f;
    engine::Ref<engine::GameObject> jumpFXDefault;
    bool sideJumpUseScreenSpace = false;
    float ballDefaultSideFriction = 1.0f;
    engine::Vec3 ballDefaultJumpUpSideDecay{8.0f, 11.0f, 0.1667f};
    engine::Vec2 ballGravityDefault{3.0f, 1.0f};
    float ballHorizSideFriction = 1.0f;
    engine::Vec3 ballHorizJumpUpSideDecay{8.0f, 11.0f, 0.1667f};
    engine::Vec2 ballGravityHoriz{3.0f, 1.0f};
    // Endless play: a tunnel each time the course has climbed a drawn distance in this range, and the
    // bands past a tunnel (and past the start) where walled and open-water stretches may come.
    engine::Ref<engine::GameObject> endlessTunnelPrefab;
    engine::Vec2 endlessTunnelDistance{40.0f, 60.0f};
    engine::Vec3 endlessTunnelSafeRange{3.0f, 30.0f, 33.0f};
    engine::Vec3 endlessStartSafeRange{3.0f, 30.0f, 33.0f};
    // The camera keeps close behind the ball: a kick sideways on a leaning stretch must not leave the
    // view, whose sides kill.
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.15f;
    // After the finish the ball kicks by itself and may leave the view.
    bool ignoreKillTriggers = false;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerSummer::audioModel);
        f("forceTutorial", &GameModeControllerSummer::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerSummer::modeTutorialPrefab);
        f("backgroundFXAngleTime", &GameModeControllerSummer::backgroundFXAngleTime);
        f("jumpFXDefault", &GameModeControllerSummer::jumpFXDefault);
        f("sideJumpUseScreenSpace", &GameModeControllerSummer::sideJumpUseScreenSpace);
        f("ballDefaultSideFriction", &GameModeControllerSummer::ballDefaultSideFriction);
        f("ballDefaultJumpUpSideDecay", &GameModeControllerSummer::ballDefaultJumpUpSideDecay);
        f("ballGravityDefault", &GameModeControllerSummer::ballGravityDefault);
        f("ballHorizSideFriction", &GameModeControllerSummer::ballHorizSideFriction);
        f("ballHorizJumpUpSideDecay", &GameModeControllerSummer::ballHorizJumpUpSideDecay);
        f("ballGravityHoriz", &GameModeControllerSummer::ballGravityHoriz);
        f("endlessTunnelPrefab", &GameModeControllerSummer::endlessTunnelPrefab);
        f("endlessTunnelDistance", &GameModeControllerSummer::endlessTunnelDistance);
        f("endlessTunnelSafeRange", &GameModeControllerSummer::endlessTunnelSafeRange);
        f("endlessStartSafeRange", &GameModeControllerSummer::endlessStartSafeRange);
        f("cameraMoveThreshold", &GameModeControllerSummer::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerSummer::cameraMoveSmoothTime);
    }

    void onEnable() override;
    void onDisable() override;

    // ---- mode controller slots ----
    void trackBall(bool firstBall) override;
    void autoTapBall() override;
    engine::Routine autoTapRepeat(engine::Ref<ColorBall> ball) override;
    void reset() override;
    void activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) override;
    void assignCamera(PrismhopCamera* camera) override;
    void spawnFXPrefabs() override;
    void setupLayoutDelegate() override;
    void setupCompositionDelegate() override;
    void setupStartItem(engine::GameObject* obstacleParent) override;
    void warmupPrefabs() override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool tapStart(engine::Vec2 screenPos) override;
    using GameModeController::tapStart;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    bool shouldKillTriggerDeath(ColorBall* ball, engine::GameObject* killObject) override {
        return !ignoreKillTriggers;
    }
    engine::AudioSource* getModeMusic() override;

    // ---- zones ----
    void ballEnteredGravity(IColorBall* ball, TriggerSwitchGravity* grav) override;
    void ballEnteredCurrentFlow(IColorBall* ball, TriggerSwitchCurrent* flow) override;
    void ballExitedCurrentFlow(IColorBall* ball, TriggerSwitchCurrent* flow) override;
    void ballEnteredCameraTracking(IColorBall* ball, TriggerCameraTracking* trigger) override;
    void ballExitedCameraTracking(IColorBall*, TriggerCameraTracking*) override {}
    void ManagedUpdate() override { updateBackgroundFX(); }

    // The kick toward one side: false when the ball refuses it.
    bool tapStartSided(bool sideRight);
    // Whether a touch at this screen point kicks to the right.
    bool kicksRight(engine::Vec2 screenPos) const;
    void setBallJumpParams();
    // The kick set for a course going along cameraDir: the vertical one unless it runs sideways.
    KickSet kickSetFor(engine::Vec2 cameraDirection) const;
    void viewTutorial();
    void clearNearestSwitcher(LevelItem* fromItem);
    LevelItem* findNextItem(LevelItem* fromItem);
    void resetGravity();
    void setDefaultCurrent();
    void setDefaultCamera();
    void updateBackgroundTargetAngle();
    void updateBackgroundFX();

private:
    void setCameraRay(engine::Vec3 origin);
    void applyFloatingCurrent();
    void spawnJumpFX();
    engine::Ref<AlertDialog> mTutorialDialog;
};
