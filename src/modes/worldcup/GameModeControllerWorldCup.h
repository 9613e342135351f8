#pragma once
#include <array>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/physics/RaycastHit2D.h"
#include "framework/Anim.h"
#include "framework/ManagedUpdateController.h"
#include "items/IBoostGameDelegate.h"
#include "items/IGoalGameDelegate.h"
#include "items/IPhysicalObstacleDelegate.h"
#include "items/ITeleportGameDelegate.h"
#include "levels/LevelItemStartModes.h"
#include "play/ColorBallDelegates.h"
#include "play/GameModeController.h"

namespace engine {
class LineRenderer;
} // namespace engine
class LevelItemWorldCup;
class ModeAudioModelWorldCup;
class PhysicalObstacle;

// The kicking mode: the ball rests on a node and the player aims and kicks it up the course, where it
// rolls with friction and small bounces. Reaching the next node stops it there in the next target's
// colour; coming to rest anywhere else fails the shot. A goal, scored by the ball or by a soccer ball
// it kicked, completes the level.
//
// Two control schemes: TapHold (the aim swings by itself, a touch freezes it and a power gauge swings
// until release) and Drag (the aim follows the finger, always at full power).
class GameModeControllerWorldCup : public GameModeController,
                                   public IBallMoveDelegate,
                                   public IBallStateDelegate,
                                   public IBoostGameDelegate,
                                   public ITeleportGameDelegate,
                                   public IGoalGameDelegate,
                                   public IPhysicalObstacleDelegate,
                                   public IManagedLateUpdate {
public:
    enum class State : int32_t { Ready = 0, Aiming = 1, ShotActive = 2, ShotFailed = 3, LevelComplete = 4 };
    using ControlMode = WorldCupControlMode;

    // ---- aiming and kicking ----
    engine::Ref<ModeAudioModelWorldCup> audioModel;
    engine::Ref<engine::GameObject> aimLinePrefab;
    engine::Ref<engine::GameObject> ballAimLinePrefab;
    engine::Ref<engine::LineRenderer> aimLine;
    engine::Ref<engine::LineRenderer> ballAimLine;
    engine::Color lastAimLineColor = engine::Color::black();
    std::vector<engine::GradientColorKey> aimLineColors;
    float aimFXOffset = 0.666f;
    engine::Vec2 aimFXMinMax{0.0f, 3.0f};
    float aimFXRampTimeDrag = 0.5f;
    float aimFXRampTime = 0.5f;
    float aimReadyCycleTime = 1.0f;
    Anim::Modes aimReadyCycleMode = Anim::Modes::Linear;
    engine::AnimationCurve aimReadyCycleCurve;
    engine::Vec2 aimReadyAngleMinMax{-30.0f, 30.0f};
    float aimBiasAngleMax = 10.0f;
    float aimBiasAngle = 0.0f;
    float aimPowerCycleTime = 2.0f;
    Anim::Modes aimPowerCycleMode = Anim::Modes::Linear;
    engine::AnimationCurve aimPowerCurve;
    bool aimAhead = false;
    engine::Ref<engine::GameObject> jumpFXDefault;
    engine::Vec2 ballShootSpeed{5.0f, 20.0f};
    float ballFrictionShoot = 1.0f;
    float rollingBounceStart = 2.0f;
    float rollingBounceVelMin = 0.1f;
    float rollingBounceGrav = -10.0f;
    float rollingBounciness = 0.7f;
    bool applyRollingBounce = true;
    bool canCollectNearbyNodes = false;
    float boostSpeedMin = 10.0f;
    float boostSpeedAdd = 5.0f;
    bool hitGoal = false;
    bool hitSoccerBall = false;
    float timeToLiveAfterStop = 1.0f;
    float timeToDie = 0.0f;
    engine::Vec2 dragPosEnd;
    float aimPower = 0.0f;
    engine::Vec2 aimDir{0.0f, 1.0f};
    bool stickToObstacles = false;
    State state = State::Ready;
    float stateTime = 0.0f;
    std::array<engine::RaycastHit2D, 8> rayCastResults;
    ControlMode controlMode = ControlMode::TapHold;

    // ---- targets, goals, continues ----
    ColorModel::Preset nextSafeColor = ColorModel::Preset::Random;
    engine::Ref<LevelItem> lastTarget;
    bool forceTutorial = false;
    engine::Ref<engine::GameObject> modeTutorialPrefab;
    engine::Ref<engine::GameObject> tutorialParent;
    engine::Ref<AlertDialog> modeTutorial;
    float cameraFieldWidth = 6.0f;
    float cameraMoveThreshold = 0.5f;
    float cameraMoveSmoothTime = 0.1f;
    float cameraAngSmoothTime = 0.5f;
    engine::Ref<engine::GameObject> kickBallFXDefault;
    float soccerKickVelMin = 5.0f;
    float soccerKickVelAdd = 5.0f;
    float autoTapMoveToSpeed = 10.0f;
    Anim::Modes autoTapMoveToMode = Anim::Modes::EaseOut;
    float autoTapDelay = 0.3f;
    bool autoTapCanCollect = false;
    engine::Ref<LevelItemStartWorldCup> startItemWorldCup;
    std::vector<engine::Ref<PhysicalObstacle>> hitPhysObs;

    template <class F> static void fields(F& f) {
        GameModeController::fields(f);
        f("audioModel", &GameModeControllerWorldCup::audioModel);
        f("aimLinePrefab", &GameModeControllerWorldCup::aimLinePrefab);
        f("ballAimLinePrefab", &GameModeControllerWorldCup::ballAimLinePrefab);
        f("aimFXOffset", &GameModeControllerWorldCup::aimFXOffset);
        f("aimFXMinMax", &GameModeControllerWorldCup::aimFXMinMax);
        f("aimFXRampTimeDrag", &GameModeControllerWorldCup::aimFXRampTimeDrag);
        f("aimFXRampTime", &GameModeControllerWorldCup::aimFXRampTime);
        f("aimReadyCycleTime", &GameModeControllerWorldCup::aimReadyCycleTime);
        f("aimReadyCycleMode", &GameModeControllerWorldCup::aimReadyCycleMode);
        f("aimReadyCycleCurve", &GameModeControllerWorldCup::aimReadyCycleCurve);
        f("aimReadyAngleMinMax", &GameModeControllerWorldCup::aimReadyAngleMinMax);
        f("aimBiasAngleMax", &GameModeControllerWorldCup::aimBiasAngleMax);
        f("aimPowerCycleTime", &GameModeControllerWorldCup::aimPowerCycleTime);
        f("aimPowerCycleMode", &GameModeControllerWorldCup::aimPowerCycleMode);
        f("aimPowerCurve", &GameModeControllerWorldCup::aimPowerCurve);
        f("aimAhead", &GameModeControllerWorldCup::aimAhead);
        f("jumpFXDefault", &GameModeControllerWorldCup::jumpFXDefault);
        f("ballShootSpeed", &GameModeControllerWorldCup::ballShootSpeed);
        f("ballFrictionShoot", &GameModeControllerWorldCup::ballFrictionShoot);
        f("rollingBounceStart", &GameModeControllerWorldCup::rollingBounceStart);
        f("rollingBounceVelMin", &GameModeControllerWorldCup::rollingBounceVelMin);
        f("rollingBounceGrav", &GameModeControllerWorldCup::rollingBounceGrav);
        f("rollingBounciness", &GameModeControllerWorldCup::rollingBounciness);
        f("applyRollingBounce", &GameModeControllerWorldCup::applyRollingBounce);
        f("canCollectNearbyNodes", &GameModeControllerWorldCup::canCollectNearbyNodes);
        f("boostSpeedMin", &GameModeControllerWorldCup::boostSpeedMin);
        f("boostSpeedAdd", &GameModeControllerWorldCup::boostSpeedAdd);
        f("timeToLiveAfterStop", &GameModeControllerWorldCup::timeToLiveAfterStop);
        f("forceTutorial", &GameModeControllerWorldCup::forceTutorial);
        f("modeTutorialPrefab", &GameModeControllerWorldCup::modeTutorialPrefab);
        f("cameraFieldWidth", &GameModeControllerWorldCup::cameraFieldWidth);
        f("cameraMoveThreshold", &GameModeControllerWorldCup::cameraMoveThreshold);
        f("cameraMoveSmoothTime", &GameModeControllerWorldCup::cameraMoveSmoothTime);
        f("cameraAngSmoothTime", &GameModeControllerWorldCup::cameraAngSmoothTime);
        f("kickBallFXDefault", &GameModeControllerWorldCup::kickBallFXDefault);
        f("soccerKickVelMin", &GameModeControllerWorldCup::soccerKickVelMin);
        f("soccerKickVelAdd", &GameModeControllerWorldCup::soccerKickVelAdd);
        f("autoTapMoveToSpeed", &GameModeControllerWorldCup::autoTapMoveToSpeed);
        f("autoTapMoveToMode", &GameModeControllerWorldCup::autoTapMoveToMode);
        f("autoTapDelay", &GameModeControllerWorldCup::autoTapDelay);
        f("autoTapCanCollect", &GameModeControllerWorldCup::autoTapCanCollect);
    }

    void onEnable() override;
    void onDisable() override;

    // ---- mode controller slots ----
    void init() override;
    void trackBall(bool firstBall) override;
    bool unTrackBall(ColorBall* ball) override;
    void autoTapBall() override;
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
    bool canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                        engine::GameObject* paddle) override;
    void itemCollected(Collectible* item, ColorBall* ball, engine::GameObject* paddle) override;
    bool dragStart(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragUpdate(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool dragEnd(engine::GameObject* object, engine::Vec3 dragPos, engine::Vec2 screenPos) override;
    bool shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) override;
    void continueGame(LevelItem* hitObstacle) override;
    engine::GameObject* gameContinued(bool backgroundContinue) override;
    bool ballActiveFromContinue() override { return true; }
    engine::AudioSource* getModeMusic() override;

    // ---- what the ball, the zones, the goals and the soccer balls report ----
    void ballChangedState(ColorBall* ball, ColorBall::BallState fromState,
                          ColorBall::BallState toState) override;
    void moveComplete(ColorBall* ball) override {}
    bool updateSafeDistance(ColorBall* ball, engine::Vec3& targetPos) override { return true; }
    void ballEnteredBoost(IColorBall* ball, engine::GameObject* zone) override;
    void ballEnteredTeleport(IColorBall* ball, engine::GameObject* zone) override;
    void ballEnteredGoal(IColorBall* ball, engine::GameObject* goal, bool goalPlayer, bool goalAI) override;
    void obstacleEnteredGoal(PhysicalObstacle* ob, engine::GameObject* goal) override;
    void ballHitPhysicalObstacle(IColorBall* ball, PhysicalObstacle* ob) override;
    void ManagedLateUpdate() override;

    // ---- own operations ----
    // Unless forced, setting the current state again changes nothing; Ready clears the power.
    bool setState(State newState, bool forced = false);
    void updateState();
    void updateStateReady();
    void updateStateAiming();
    void updateStateShotActive();
    // Aims from the touch point (a screen point); the distance from the ball to it in world units.
    float computeDragAim(engine::Vec2 point);
    void tapRelease();
    void dragRelease();
    void resetAimLine();
    void updateAimLine();
    // The distance to the obstacle the kick would push, or -1.
    float updateBallAimLine();
    void setAimLineColor(engine::Color color);
    void disableBallAimLine();
    void setupAimLine();
    void spawnJumpFX();
    void viewTutorial();
    engine::Routine trackFirstItem();
    LevelItem* findNextItem();
    void trackNextItem(LevelItem* fromItem);
    void trackItem(LevelItem* item);
    void setAimBias(LevelItem* item);
    // Takes the node of the kicking item above `node`; with trackNext the ball stops there, turns to
    // the next target's colour and the next target becomes the aim.
    void consumeObstacle(engine::Component* node, bool trackNext);
    bool findNearbyNodes(ColorBall* ball);
    void getSafeParameters(LevelItem* item);

    // The kick speed at a power (clamped to 0..1).
    float shotSpeed(float power) const;
    // The swing's direction at a time of the Ready state: 0 degrees is straight up, positive leans right.
    engine::Vec2 readyAimAt(float time) const;
    // The gauge at a time of the Aiming state: up from 0 to 1, then back down.
    float powerAt(float time) const;
    // The aim line's points from start to end: two points are the ends; n points stand at i / n of
    // the way, so the last stops one step short of the end.
    static void aimLinePoints(engine::Vec3 start, engine::Vec3 end, int count,
                              std::vector<engine::Vec3>& out);
    // The rolling hop's start speed and gravity in the ball's depth convention.
    struct HopStart {
        float velocity, gravity;
    };
    HopStart hopStart() const;
    // The aim bias toward a point from the ball, in degrees, clamped to the bias limit.
    float biasToward(engine::Vec3 from, engine::Vec3 to) const;

private:
    void kick();
    void failShot();
    bool tutorialUp() const;
    void restoreBallCollider();
    // The dribble changed the ball's collider, which is to be put back.
    bool mDribbleCollider = false;
    std::array<engine::Ref<engine::Collider2D>, 8> mNearby;
    std::vector<engine::Vec3> mLinePoints;
};
