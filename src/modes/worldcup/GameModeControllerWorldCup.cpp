/*
 * Runs a mode where the player aims a waiting ball and kicks it from node to node toward a goal. A
 * state machine drives it: a touch turns Ready into Aiming, the release kicks and starts
 * ShotActive, and the ball coming to rest leads back to Ready on a node or to a failed shot. The
 * late update advances the state first and then draws the aim line from the aimDir and aimPower
 * the kick uses. lastTarget marks how far the course has been played and steers camera and aim,
 * while the lastSafe values are what a continue restores.
 */
#include "modes/worldcup/GameModeControllerWorldCup.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioModel.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quat.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AlertDialog.h"
#include "framework/FollowTrackedObject.h"
#include "framework/LayerModel.h"
#include "framework/TimeModel.h"
#include "items/PhysicalObstacle.h"
#include "items/Projectile.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerScoreGoal.h"
#include "items/TriggerSpeedBoost.h"
#include "items/TriggerTeleport.h"
#include "levels/Collectible.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutModel.h"
#include "modes/worldcup/LevelItemWorldCup.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/IGameEffects.h"
#include "play/ColorBall.h"
#include "play/GameSessionPrismhop.h"
#include "play/ModeTitleView.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerWorldCup);

using engine::Vec2;
using engine::Vec3;

namespace {

float channelDelta(TimeModel::Channel channel) {
    return TimeModel::Instance().deltaTime(channel);
}

// The easing of a back-and-forth clock: forward in even cycles, mirrored in odd ones.
float swing(float time, float cycle, Anim::Modes mode, const engine::AnimationCurve& curve) {
    // A cycle of zero or less would divide by zero below. It counts as the far end of the swing
    // instead: full power, or the largest ready angle.
    if (cycle <= 0.0f)
        return 1.0f;
    float p = Anim::getPct(std::fmod(time, cycle), cycle, mode, &curve);
    // With a cycle of 2 and a time of 2.5, the remainder is 0.5. If the easing gives 0.25 there,
    // the odd cycle turns it into 0.75, so the swing comes back without a jump.
    if (static_cast<long>(std::floor(time / cycle)) % 2 != 0)
        p = 1.0f - p;
    // An easing that overshoots would otherwise carry the aim or the power past its limits.
    return std::clamp(p, 0.0f, 1.0f);
}

// Keeps the direction of a velocity and gives it at least `least`, plus `add`; no velocity stays none.
Vec2 boosted(Vec2 v, float least, float add) {
    const float speed = v.magnitude();
    if (speed < 1e-5f)
        return v;
    // With a least speed of 5 and 2 to add, a speed of 3 becomes 7 and a speed of 9 becomes 11.
    // The near-zero check above keeps the division valid.
    return v / speed * (std::max(speed, least) + add);
}

} // namespace

void GameModeControllerWorldCup::onEnable() {
    ManagedUpdateController::RegisterLateUpdate(this);
}

void GameModeControllerWorldCup::onDisable() {
    ManagedUpdateController::UnregisterLateUpdate(this);
}

// ---- set-up ----

void GameModeControllerWorldCup::init() {
    GameModeController::init();
    // Forced, because setState otherwise returns early when the state already reads Ready and
    // would leave the clock and the aim power as they were.
    setState(State::Ready, true);
}

void GameModeControllerWorldCup::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeController::activate(delegate, camera);
    warmupPrefabs();
    setupAimLine();
    viewTutorial();
}

void GameModeControllerWorldCup::viewTutorial() {
    showModeTutorial(modeTutorialPrefab.get(), forceTutorial, tutorialParent, modeTutorial);
}

void GameModeControllerWorldCup::warmupPrefabs() {
    GameModeController::warmupPrefabs();
    if (!prefabPool)
        return;
    for (engine::GameObject* prefab : {jumpFXDefault.get(), kickBallFXDefault.get()})
        if (prefab)
            prefabPool->warmup(prefab, 1);
}

void GameModeControllerWorldCup::setupAimLine() {
    // Builds a line once and keeps it as a child of the controller, so activating again adds no
    // second one. It starts disabled; the aim display switches it on when there is something to
    // show.
    auto make = [this](engine::GameObject* prefab, engine::Ref<engine::LineRenderer>& line) {
        if (line || !prefab)
            return;
        engine::GameObject* go = engine::instantiate(prefab);
        go->transform()->setParent(transform(), true);
        line = go->getComponentInChildren<engine::LineRenderer>(true);
        if (line)
            line->setEnabled(false);
    };
    make(aimLinePrefab.get(), aimLine);
    make(ballAimLinePrefab.get(), ballAimLine);
}

void GameModeControllerWorldCup::assignCamera(PrismhopCamera* camera) {
    GameModeController::assignCamera(camera);
    if (!camera)
        return;
    camera->enableBoundary(false);
    camera->setCustomWidth(cameraFieldWidth);
    camera->moveThreshold = cameraMoveThreshold;
    camera->smoothTime = cameraMoveSmoothTime;
    camera->smoothTimeAng = cameraAngSmoothTime;
    camera->setTrackingStyle(PrismhopCamera::TrackingStyle::AlongVector);
}

void GameModeControllerWorldCup::setupLayoutDelegate() {
    layoutDelegate = std::make_shared<LevelLayoutDelegateStackVertMultipath>();
}

void GameModeControllerWorldCup::updateModeTitles() {
    GameModeController::updateModeTitles();
    if (startItem)
        startItem->hideTitle();
}

void GameModeControllerWorldCup::setupStartItem(engine::GameObject* obstacleParent) {
    TriggerForcedBounce::setAllDelegates(this);
    TriggerBoostPower::setAllDelegates(this);
    TriggerSpeedBoost::setAllDelegates(this);
    TriggerTeleport::setAllDelegates(this);
    TriggerScoreGoal::setAllDelegates(this);
    PhysicalObstacle::setAllDelegates(this);
    GameModeController::setupStartItem(obstacleParent);
    startItemWorldCup = dynamic_cast<LevelItemStartWorldCup*>(startItem.get());
    // With a start item of another type the cast gives null, and controlMode and stickToObstacles
    // keep the values they had.
    if (startItemWorldCup) {
        controlMode = startItemWorldCup->controlMode;
        stickToObstacles = startItemWorldCup->stickToObstacles;
    }
}

void GameModeControllerWorldCup::trackBall(bool firstBall) {
    GameModeController::trackBall(firstBall);
    if (!activeBall)
        return;
    // The end of a shot is noticed through this delegate: ballChangedState needs it to learn that
    // the ball has come to rest. The stick setting is copied here, so the start item must have
    // been read before.
    activeBall->stateDelegate = this;
    activeBall->shouldStickToObstacles = stickToObstacles;
}

bool GameModeControllerWorldCup::unTrackBall(ColorBall* ball) {
    // With LevelComplete set first, a rest reported while the base lets the ball go is not taken
    // for the end of a shot.
    setState(State::LevelComplete);
    return GameModeController::unTrackBall(ball);
}

// ---- run ----

void GameModeControllerWorldCup::reset() {
    GameModeController::reset();
    lastTarget = nullptr;
    if (gameCamera) {
        gameCamera->clearSecondaryTargets();
        gameCamera->setTargetAngle(0.0f);
    }
    setState(State::Ready);
    hitGoal = false;
    hitSoccerBall = false;
    timeToDie = 0.0f;
    // Obstacles that went into a goal were switched off, so they are switched on again before the
    // list that remembers them is emptied. Entries whose object is gone are skipped.
    for (auto& ob : hitPhysObs)
        if (ob)
            ob->gameObject()->setActive(true);
    hitPhysObs.clear();
    Projectile::resetAll();
    // Until a node is reached, a continue goes back to this place and colour.
    if (activeBall) {
        lastSafePos = activeBall->getPosition();
        lastSafeColor = activeBall->colorType;
    }
    restoreBallCollider();
}

void GameModeControllerWorldCup::restoreBallCollider() {
    // The last run's dribble may have been cut short with the ball's collider still off or a trigger:
    // without it the ball would reach no spot.
    if (!mDribbleCollider)
        return;
    // A dribble changes either the trigger flag or the enabled flag; both are put back, so it need
    // not be known which one it was.
    if (activeBall && activeBall->mCol) {
        activeBall->mCol->setIsTrigger(false);
        activeBall->mCol->setEnabled(true);
    }
    mDribbleCollider = false;
}

void GameModeControllerWorldCup::beginGame() {
    GameModeController::beginGame();
    // The ball waits on its node for the first kick.
    if (activeBall)
        activeBall->setResting();
    startRoutine(trackFirstItem());
}

engine::Routine GameModeControllerWorldCup::trackFirstItem() {
    lastTarget = nullptr;
    // Looks again each frame until the layout yields a matching item, and gives up after 120
    // tries. The first item found counts as the one already reached, so camera and aim turn to the
    // item after it.
    for (int tries = 0; tries < 120; ++tries) {
        if (LevelItem* first = findNextItem()) {
            trackNextItem(first);
            co_return;
        }
        co_await engine::nextFrame();
    }
}

engine::AudioSource* GameModeControllerWorldCup::getModeMusic() {
    return audioModel ? audioModel->modeMusic.get() : nullptr;
}

// ---- states ----

bool GameModeControllerWorldCup::setState(State newState, bool forced) {
    // Setting the present state again leaves stateTime running, so a repeated Ready does not
    // restart the aim swing. A real change restarts the clock that the swings and the growth of
    // the aim line are timed by.
    if (newState == state && !forced)
        return true;
    if (newState == State::Ready)
        aimPower = 0.0f;
    state = newState;
    stateTime = 0.0f;
    return true;
}

void GameModeControllerWorldCup::ManagedLateUpdate() {
    updateState();
    updateAimLine();
}

void GameModeControllerWorldCup::updateState() {
    switch (state) {
    case State::Ready:
        updateStateReady();
        break;
    case State::Aiming:
        updateStateAiming();
        break;
    case State::ShotActive:
        updateStateShotActive();
        break;
    case State::ShotFailed:
    case State::LevelComplete:
        break;
    }
    // Advanced after the state's own step, so a state entered between two updates is first handled
    // at time 0 and its swing begins at the start of a cycle.
    stateTime += channelDelta(TimeModel::Channel::Player);
}

Vec2 GameModeControllerWorldCup::readyAimAt(float time) const {
    const float p = swing(time, aimReadyCycleTime, aimReadyCycleMode, aimReadyCycleCurve);
    // Degrees measured from straight up, positive to the right. With a bias of 10, a range of -30
    // to 30 and p at 0.75, the angle is 10 - 30 + 45 = 25, which gives a direction of about (0.42,
    // 0.91).
    const float angle =
        (aimBiasAngle + aimReadyAngleMinMax.x + p * (aimReadyAngleMinMax.y - aimReadyAngleMinMax.x)) *
        engine::Mathf::Deg2Rad;
    return {std::sin(angle), std::cos(angle)};
}

float GameModeControllerWorldCup::powerAt(float time) const {
    return swing(time, aimPowerCycleTime, aimPowerCycleMode, aimPowerCurve);
}

void GameModeControllerWorldCup::updateStateReady() {
    if (controlMode != ControlMode::TapHold || !activeBall)
        return;
    // A ball stuck to an obstacle does not swing its aim; it leaves straight off the surface.
    if (activeBall->isStuckToObstacle)
        aimDir = activeBall->getStuckNormal();
    else
        aimDir = readyAimAt(stateTime);
}

void GameModeControllerWorldCup::updateStateAiming() {
    // In drag mode the power is full however far the finger is pulled; the drag sets the direction
    // alone. It is worked out anew on each update because the ball or the camera may have moved
    // under a still finger.
    if (controlMode == ControlMode::Drag) {
        computeDragAim(dragPosEnd);
        aimPower = 1.0f;
        return;
    }
    if (activeBall && activeBall->isStuckToObstacle)
        aimDir = activeBall->getStuckNormal();
    // While the touch is held the power swings, but the direction of a free ball stays where the
    // ready swing left it.
    aimPower = powerAt(stateTime);
}

void GameModeControllerWorldCup::updateStateShotActive() {
    // Zero means that no countdown is running. ballChangedState starts one, and it runs on the
    // Level channel while stateTime runs on the Player channel, so the two need not advance alike.
    if (timeToDie <= 0.0f)
        return;
    timeToDie -= channelDelta(TimeModel::Channel::Level);
    if (timeToDie <= 0.0f) {
        timeToDie = 0.0f;
        failShot();
    }
}

void GameModeControllerWorldCup::failShot() {
    // The state changes before the kill, so a rest reported because of the kill cannot fail the
    // shot a second time.
    setState(State::ShotFailed);
    // A ball already taken out of play (hit on the way) is not killed twice.
    if (gameDelegate && activeBall && activeBall->isActive)
        gameDelegate->hitKill(activeBall.get(), nullptr);
}

// ---- input ----

float GameModeControllerWorldCup::computeDragAim(Vec2 point) {
    if (!activeBall || !gameCamera)
        return 0.0f;
    const Vec3 world = gameCamera->worldPos(point);
    const Vec3 ball = activeBall->getPosition();
    // With aimAhead the ball goes toward the finger, otherwise away from it like a slingshot. For
    // a ball at (0, 0) and a finger at (0, -2) without aimAhead, v is (0, 2), the aim is (0, 1)
    // and the distance returned is 2.
    const Vec2 v =
        aimAhead ? Vec2{world.x - ball.x, world.y - ball.y} : Vec2{ball.x - world.x, ball.y - world.y};
    const float d = v.magnitude();
    aimDir = d > 0.00001f ? v / d : Vec2{};
    return d;
}

bool GameModeControllerWorldCup::tutorialUp() const {
    return tutorialParent && tutorialParent->activeInHierarchy();
}

bool GameModeControllerWorldCup::dragStart(engine::GameObject*, Vec3, Vec2 screenPos) {
    // The tutorial has no button of its own: a touch while it is up puts it away and kicks nothing,
    // so that it never holds the run.
    if (tutorialUp()) {
        if (modeTutorial && modeTutorial->isShown())
            modeTutorial->hide(true);
        else
            tutorialParent->setActive(false);
        return false;
    }
    if (state != State::Ready)
        return true;
    setState(State::Aiming);
    // Pulls the line's points back onto the ball, so the line of the last aim does not show before
    // the next update.
    resetAimLine();
    dragPosEnd = screenPos;
    if (controlMode == ControlMode::Drag)
        aimDir = {0.0f, 1.0f};
    return true;
}

bool GameModeControllerWorldCup::dragUpdate(engine::GameObject*, Vec3, Vec2 screenPos) {
    // Aiming can also begin here, when the state has returned to Ready under a finger that is
    // already moving.
    if (state == State::Ready)
        setState(State::Aiming);
    dragPosEnd = screenPos;
    return true;
}

bool GameModeControllerWorldCup::dragEnd(engine::GameObject*, Vec3, Vec2 screenPos) {
    if (state != State::Aiming)
        return false;
    dragPosEnd = screenPos;
    if (controlMode == ControlMode::Drag)
        dragRelease();
    else
        tapRelease();
    return true;
}

// ---- the kick ----

float GameModeControllerWorldCup::shotSpeed(float power) const {
    // Speeds from 5 to 15 with a power of 0.5 give 10; a power outside 0 to 1 counts as the nearer
    // end.
    return ballShootSpeed.x + std::clamp(power, 0.0f, 1.0f) * (ballShootSpeed.y - ballShootSpeed.x);
}

void GameModeControllerWorldCup::kick() {
    activeBall->rollingDrag = ballFrictionShoot;
    // The new shot's state first: the roll's own state change must not read as the last shot's end.
    setState(State::ShotActive);
    // A soccer ball touched by the last shot must not earn this one the extra time that
    // ballChangedState grants. Both callers have checked that there is an active ball.
    hitSoccerBall = false;
    timeToDie = 0.0f;
    activeBall->rollTo(aimDir, shotSpeed(aimPower));
    if (applyRollingBounce) {
        const HopStart hop = hopStart();
        activeBall->startRollingBounce(hop.velocity, rollingBounceVelMin, hop.gravity, rollingBounciness);
    }
}

GameModeControllerWorldCup::HopStart GameModeControllerWorldCup::hopStart() const {
    // The ball's depth grows away from the viewer: the hop leaves toward the viewer (negative) and its
    // gravity pulls back toward the ground (positive), whichever signs the settings were given in. Taken
    // as they are, a start of 2 with a gravity of -10 sent the ball on toward the camera for ever.
    return {-std::fabs(rollingBounceStart), std::fabs(rollingBounceGrav)};
}

void GameModeControllerWorldCup::tapRelease() {
    if (!activeBall)
        return;
    // Kicks with the direction and power of the last update, which are the ones the line showed. A
    // touch let go before any update in Aiming still has the power 0 set by Ready and leaves at
    // ballShootSpeed.x.
    kick();
}

void GameModeControllerWorldCup::dragRelease() {
    // The finger may have moved since the last update, so the direction is taken again from the
    // point of release.
    computeDragAim(dragPosEnd);
    if (!activeBall || activeBall->getState() != ColorBall::BallState::Resting)
        return;
    kick();
    if (audioModel)
        audioModel->Play(audioModel->tapBall.get());
    spawnTapFX(activeBall.get());
    // Has to follow the kick, as the effect is given the ball's velocity at this moment.
    spawnJumpFX();
}

void GameModeControllerWorldCup::spawnJumpFX() {
    if (!jumpFXDefault || !prefabPool || !activeBall)
        return;
    FollowTrackedObject::attach(prefabPool->getInstance(jumpFXDefault.get()), activeBall->mRB.get(),
                                activeBall->transform(), activeBall->getVelocity());
}

// ---- end of a shot ----

void GameModeControllerWorldCup::ballChangedState(ColorBall* ball, ColorBall::BallState,
                                                  ColorBall::BallState toState) {
    // Rests outside a shot are ignored. The checks below run from success to failure and the first
    // that fits decides, so a ball that is stuck, on a node or in the goal is not killed.
    if (toState != ColorBall::BallState::Resting || state != State::ShotActive || !ball)
        return;
    if (ball->isStuckToObstacle) {
        setState(State::Ready);
        return;
    }
    // This check also takes the nodes it finds, so by the time it returns true the ball has been
    // stopped on a node and the next target is tracked.
    if (canCollectNearbyNodes && findNearbyNodes(ball)) {
        setState(State::Ready);
        return;
    }
    if (hitGoal)
        return;
    // The soccer ball may still be rolling toward the goal. The shot stays active for
    // timeToLiveAfterStop, and updateStateShotActive fails it if no goal or new kick comes first.
    if (hitSoccerBall && timeToLiveAfterStop > 0.0f) {
        timeToDie = timeToLiveAfterStop;
        return;
    }
    failShot();
}

// ---- aim display ----

void GameModeControllerWorldCup::aimLinePoints(Vec3 start, Vec3 end, int count, std::vector<Vec3>& out) {
    out.resize(static_cast<size_t>(std::max(count, 0)));
    if (count == 2) {
        out[0] = start;
        out[1] = end;
        return;
    }
    // Points stand at i / count of the way: four points over a length of 8 lie at 0, 2, 4 and 6.
    // The two-point case above takes both ends instead.
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] =
            start + (end - start) * (static_cast<float>(i) / static_cast<float>(count));
}

void GameModeControllerWorldCup::resetAimLine() {
    if (aimLine && activeBall) {
        const Vec3 at = activeBall->getPosition();
        for (int i = 0; i < aimLine->positionCount(); ++i)
            aimLine->setPosition(i, at);
    }
    disableBallAimLine();
}

void GameModeControllerWorldCup::disableBallAimLine() {
    if (ballAimLine)
        ballAimLine->setEnabled(false);
}

void GameModeControllerWorldCup::updateAimLine() {
    if (!activeBall || !aimLine)
        return;
    // Tap-and-hold shows the line in Ready too, because the swinging direction is what the player
    // times the touch by.
    const bool shown = controlMode == ControlMode::Drag ? state == State::Aiming
                                                        : state == State::Ready || state == State::Aiming;
    if (!shown || !activeBall->isActive) {
        aimLine->setEnabled(false);
        disableBallAimLine();
        return;
    }
    aimLine->setEnabled(true);
    const float d = updateBallAimLine();
    const Vec3 dir{aimDir.x, aimDir.y, 0.0f};
    const Vec3 start = activeBall->getPosition() + dir * aimFXOffset;
    const float rampTime = controlMode == ControlMode::Drag ? aimFXRampTimeDrag : aimFXRampTime;
    const float ramp = rampTime <= 0.0f ? 1.0f : std::clamp(stateTime / rampTime, 0.0f, 1.0f);
    // With lengths from 1 to 4, a power of 0.5 and the ramp half done, the length is 0.5 * 2.5 =
    // 1.25. An obstacle found at a distance of 1 then cuts it to 1, while a negative d means
    // nothing was hit.
    float length =
        ramp * (aimFXMinMax.x + std::clamp(aimPower, 0.0f, 1.0f) * (aimFXMinMax.y - aimFXMinMax.x));
    if (d >= 0.0f && length > d)
        length = d;
    aimLinePoints(start, start + dir * length, aimLine->positionCount(), mLinePoints);
    for (int i = 0; i < aimLine->positionCount(); ++i)
        aimLine->setPosition(i, mLinePoints[static_cast<size_t>(i)]);
    setAimLineColor(activeBall->sprite ? activeBall->sprite->color : activeBall->getColor());
}

float GameModeControllerWorldCup::updateBallAimLine() {
    if (!ballAimLine || !activeBall)
        return -1.0f;
    const Vec3 p = activeBall->getPosition();
    // Casts a circle of the ball's size, not a thin ray, so an obstacle the ball would merely
    // graze is found too. The search reaches 10 units.
    const int n = engine::Physics2D::circleCast({p.x, p.y}, activeBall->getSize(), aimDir, rayCastResults,
                                                10.0f, LayerModel::MaskIn(LayerModel::PhysicalObstacles));
    const engine::RaycastHit2D* hit = nullptr;
    for (int i = 0; i < n && !hit; ++i)
        if (rayCastResults[static_cast<size_t>(i)].collider)
            hit = &rayCastResults[static_cast<size_t>(i)];
    if (!hit) {
        disableBallAimLine();
        return -1.0f;
    }
    ballAimLine->setEnabled(true);
    // Shows where the struck obstacle would be pushed, which is against the surface normal at the
    // contact. A hit at (0, 3) with the normal (0, -1) draws from there to (0, 5); for a ball at
    // the origin the method returns 3.
    const Vec2 from = hit->point, to = hit->point - hit->normal * 2.0f;
    ballAimLine->setPositionCount(2);
    ballAimLine->setPosition(0, {from.x, from.y, 0.0f});
    ballAimLine->setPosition(1, {to.x, to.y, 0.0f});
    return (hit->point - Vec2{p.x, p.y}).magnitude();
}

void GameModeControllerWorldCup::setAimLineColor(engine::Color c) {
    const float dr = c.r - lastAimLineColor.r, dg = c.g - lastAimLineColor.g, db = c.b - lastAimLineColor.b,
                da = c.a - lastAimLineColor.a;
    // Called on each update that shows the line, so an unchanged colour stops here before the
    // gradient is rebuilt.
    if (dr * dr + dg * dg + db * db + da * da < 1e-10f)
        return;
    lastAimLineColor = c;
    if (!aimLine)
        return;
    if (!aimLine->useColorGradient) {
        aimLine->startColor = c;
        aimLine->endColor = {c.r, c.g, c.b, 0.0f};
        return;
    }
    // The keys are read from the line once and then reused; their places along the gradient stay
    // and just the colour is replaced.
    if (aimLineColors.empty())
        aimLineColors = aimLine->colorGradient.colorKeys();
    for (auto& key : aimLineColors)
        key.color = c;
    aimLine->colorGradient.setColorKeys(aimLineColors);
}

// ---- zones ----

void GameModeControllerWorldCup::ballEnteredBoost(IColorBall* ball, engine::GameObject* zone) {
    if (audioModel)
        audioModel->Play(audioModel->ballHitSpeedupTrigger.get());
    // Other zones that report a boost get the sound and the impact but no change of velocity here.
    if (zone && zone->getComponent<TriggerBoostPower>() && ball && ball->getRigidbody()) {
        engine::Rigidbody2D* body = ball->getRigidbody();
        body->setVelocity(boosted(body->velocity(), boostSpeedMin, boostSpeedAdd));
    }
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
}

void GameModeControllerWorldCup::ballEnteredTeleport(IColorBall*, engine::GameObject*) {
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
    if (audioModel)
        audioModel->Play(audioModel->ballTeleported.get());
}

// ---- targets ----

LevelItem* GameModeControllerWorldCup::findNextItem() {
    return LevelLayoutModel::nextItemWhere(lastTarget.get(), [](LevelItem* item) {
        return dynamic_cast<LevelItemWorldCup*>(item) || dynamic_cast<LevelItemEnd*>(item);
    });
}

void GameModeControllerWorldCup::trackNextItem(LevelItem* fromItem) {
    // Must be set before the search, since findNextItem looks onward from lastTarget.
    lastTarget = fromItem;
    trackItem(findNextItem());
}

void GameModeControllerWorldCup::trackItem(LevelItem* item) {
    if (gameCamera)
        gameCamera->clearSecondaryTargets();
    if (item) {
        engine::Transform* look = nullptr;
        if (auto* cup = dynamic_cast<LevelItemWorldCup*>(item))
            look = cup->targetNode.get();
        else if (auto* end = dynamic_cast<LevelItemEnd*>(item))
            look = end->finishLine.get();
        if (gameCamera && look)
            gameCamera->addSecondaryTarget(look);
        nextSafeColor = item->endlessForceSwitch;
    }
    setAimBias(item);
}

float GameModeControllerWorldCup::biasToward(Vec3 from, Vec3 to) const {
    const Vec2 v{to.x - from.x, to.y - from.y};
    const float len = v.magnitude();
    if (len < 0.00001f)
        return 0.0f;
    const Vec2 d = v / len;
    // Rounding can push d.y slightly past 1, where acos has no value, hence the clamp. From (0, 0)
    // to (-3, 3) the angle is 45 and the sign makes it -45; with a limit of 30 the result is -30.
    const float angle = std::acos(std::clamp(d.y, -1.0f, 1.0f)) * engine::Mathf::Rad2Deg;
    const float signedAngle = d.x >= 0.0f ? angle : -angle;
    return std::clamp(signedAngle, -aimBiasAngleMax, aimBiasAngleMax);
}

void GameModeControllerWorldCup::setAimBias(LevelItem* item) {
    if (!item || !activeBall) {
        aimBiasAngle = 0.0f;
        return;
    }
    Vec3 target;
    // For other items the class is named in the call, so LevelItem's own end position is used even
    // if the item's type overrides it.
    if (auto* cup = dynamic_cast<LevelItemWorldCup*>(item))
        target = cup->getTargetPosition();
    else
        target = item->LevelItem::getPositionEnd({0.0f, 1.0f, 0.0f});
    aimBiasAngle = biasToward(activeBall->getPosition(), target);
}

// ---- nodes ----

bool GameModeControllerWorldCup::canCollectItem(GameSessionPrismhop* game, Collectible* item, ColorBall* ball,
                                                engine::GameObject* paddle) {
    if (item && item->type == Collectible::Type::WorldCupPlayerNode)
        return true;
    return GameModeController::canCollectItem(game, item, ball, paddle);
}

void GameModeControllerWorldCup::itemSpawning(GameSessionPrismhop* game, Collectible* item) {
    itemSpawningStandard(game, item);
}

void GameModeControllerWorldCup::itemCollected(Collectible* item, ColorBall*, engine::GameObject*) {
    if (!item)
        return;
    // A node ends the shot and moves the continue point. A Prismhop saves just the colour, so the
    // place to continue from remains the last node.
    if (item->type == Collectible::Type::WorldCupPlayerNode)
        consumeObstacle(item, true);
    else if (item->type == Collectible::Type::Prismhop && activeBall)
        lastSafeColor = activeBall->colorType;
}

void GameModeControllerWorldCup::consumeObstacle(engine::Component* node, bool trackNext) {
    if (!node)
        return;
    auto* target = node->gameObject()->getComponentInParent<LevelItemWorldCup>(true);
    if (!target)
        return;
    if (audioModel)
        audioModel->Play(audioModel->hitNode.get());
    target->consumeObstacle();
    // Without trackNext the node is still used up and may become the continue point, but the ball
    // and the tracked target stay as they are.
    if (trackNext && activeBall) {
        // Ready comes before the ball is stopped; otherwise a rest reported by stopRolling would
        // look like the end of a shot and could fail it.
        setState(State::Ready);
        timeToDie = 0.0f;
        activeBall->stopRolling(node->transform()->position());
        // Comes before the colour switch because tracking the next item sets nextSafeColor, from
        // which the new colour is picked.
        trackNextItem(target);
        if (ColorModel::instance)
            activeBall->switchColor(
                ColorModel::instance->getRandomType(nextSafeColor, nullptr, activeBall->colorType));
    }
    // Done last, so that the saved colour is the one the ball has just been given.
    getSafeParameters(target);
}

bool GameModeControllerWorldCup::findNearbyNodes(ColorBall* ball) {
    if (!canCollectNearbyNodes || !ball)
        return false;
    const Vec3 p = ball->getPosition();
    const int n = engine::Physics2D::overlapCircle({p.x, p.y}, ball->getSize(), mNearby,
                                                   LayerModel::MaskIn(LayerModel::Obstacles));
    bool taken = false;
    for (int i = 0; i < n; ++i) {
        engine::Collider2D* c = mNearby[static_cast<size_t>(i)].get();
        // Only a node's pick-up counts: an obstacle part under the resting ball is no place to stop.
        auto* pick = c ? c->getComponent<Collectible>() : nullptr;
        if (!pick || pick->type != Collectible::Type::WorldCupPlayerNode)
            continue;
        if (!c->gameObject()->getComponentInParent<LevelItemWorldCup>(true))
            continue;
        // When the ball rests on two nodes at once, the first one found stops it and sets the next
        // target; the second is merely used up.
        consumeObstacle(pick, !taken);
        taken = true;
    }
    return taken;
}

void GameModeControllerWorldCup::getSafeParameters(LevelItem* item) {
    LevelLayoutModel* layout = LevelLayoutModel::Instance.get();
    if (lastCollectedItem && layout && item) {
        float progress = layout->calculateItemProgress(item);
        // An item with no progress of its own is measured by its parent.
        if (progress <= 0.0f && item->itemParent)
            progress = layout->calculateItemProgress(item->itemParent.get());
        // The continue point does not move backward: with the last item at 0.6, one at 0.4 is
        // ignored, while one at 0.6 replaces it.
        if (progress < layout->calculateItemProgress(lastCollectedItem.get()))
            return;
    }
    if (!item)
        return;
    lastCollectedItem = item;
    if (auto* cup = dynamic_cast<LevelItemWorldCup*>(item))
        lastSafePos = cup->getTargetPosition();
    else
        lastSafePos = item->getPosition();
    if (activeBall)
        lastSafeColor = activeBall->colorType;
}

// ---- goals and soccer balls ----

void GameModeControllerWorldCup::ballEnteredGoal(IColorBall* ball, engine::GameObject*, bool, bool) {
    if (hitGoal)
        return;
    // Completes the level once, and keeps ballChangedState from failing a ball that comes to rest
    // after the goal.
    hitGoal = true;
    if (IGameEffects::active && ball)
        IGameEffects::active->spawnLevelDone(ball->transform());
    if (gameDelegate)
        gameDelegate->levelComplete(nullptr, 1.3f, nullptr);
    AudioModel::TriggerImpact(AudioModel::Impact::Medium);
}

void GameModeControllerWorldCup::obstacleEnteredGoal(PhysicalObstacle* ob, engine::GameObject*) {
    if (!ob)
        return;
    if (!hitGoal) {
        hitGoal = true;
        if (IGameEffects::active)
            IGameEffects::active->spawnLevelDone(ob->transform());
        if (gameDelegate)
            gameDelegate->levelComplete(nullptr, 1.3f, nullptr);
    }
    // Runs for later obstacles too, after the level is already complete. Listing each one once
    // lets reset switch it on again after it is hidden below.
    if (std::find(hitPhysObs.begin(), hitPhysObs.end(), engine::Ref<PhysicalObstacle>(ob)) ==
        hitPhysObs.end())
        hitPhysObs.emplace_back(ob);
    ob->gameObject()->setActive(false);
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
}

void GameModeControllerWorldCup::ballHitPhysicalObstacle(IColorBall* ball, PhysicalObstacle* ob) {
    if (!ob)
        return;
    // Gives the shot its extra time once the kicking ball has stopped.
    hitSoccerBall = true;
    if (std::find(hitPhysObs.begin(), hitPhysObs.end(), engine::Ref<PhysicalObstacle>(ob)) ==
        hitPhysObs.end())
        hitPhysObs.emplace_back(ob);
    // The kick's flash stands between the two balls, turned along the line from the kicker to the
    // soccer ball.
    if (kickBallFXDefault && prefabPool && ball) {
        if (engine::GameObject* fx = prefabPool->getInstance(kickBallFXDefault.get())) {
            const Vec3 a = ball->transform()->position(), b = ob->transform()->position();
            const Vec3 mid = (a + b) * 0.5f;
            fx->transform()->setPosition({mid.x, mid.y, 0.0f});
            const Vec2 d{b.x - a.x, b.y - a.y};
            // The effect's zero angle points up and positive angles turn left, so a soccer ball
            // straight to the right gives -90. Two balls at the same place have no line between
            // them and give 0.
            const float angle =
                d.sqrMagnitude() > 1e-10f ? -std::atan2(d.x, d.y) * engine::Mathf::Rad2Deg : 0.0f;
            fx->transform()->setRotation(engine::Quat::euler({0.0f, 0.0f, angle}));
        }
    }
    ob->setVelocity(boosted(ob->getVelocity(), soccerKickVelMin, soccerKickVelAdd));
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
}

// ---- continues ----

bool GameModeControllerWorldCup::shouldContinue(GameSessionPrismhop* game, LevelItem* fromObstacle) {
    if (!game)
        return false;
    const float score = game->score;
    if (GameModeModel::isPlayingEndless()) {
        const float best = ProgressModel::Instance().getTopScore(AppModel::ActiveMode());
        // The target is a percentage of the best score: with a best of 200 and a target of 50, at
        // least 100 is needed. With a best of 0 the minimum score alone decides.
        return score >= endlessContinueMinScore && score >= best * endlessContinueScoreTarget / 100.0f;
    }
    const float progress =
        LevelLayoutModel::Instance ? LevelLayoutModel::Instance->calculateItemProgress(fromObstacle) : 0.0f;
    // Progress is compared as a fraction, so a target of 40 asks for 0.4. Without a layout it
    // counts as 0.
    return score >= levelContinueMinScore && progress >= levelContinueScoreTarget / 100.0f;
}

void GameModeControllerWorldCup::continueGame(LevelItem*) {
    Collectible::respawnAllType(Collectible::Type::Prismhop);
    Projectile::resetAll();
    LevelItem::resetAllOnContinue();
    if (activeBall) {
        // The ball may have left the list when it died; it is put back once, so that it is not
        // listed twice.
        if (std::find(activeBalls.begin(), activeBalls.end(), activeBall) == activeBalls.end())
            activeBalls.push_back(activeBall);
        activeBall->setColor(lastSafeColor);
        activeBall->teleport(lastSafePos);
        if (gameCamera) {
            gameCamera->trackObject(activeBall->gameObject());
            const Vec3 cam = gameCamera->transform()->position();
            // Moves the camera straight to the ball's height but keeps its own x and depth.
            gameCamera->snapToPosition({cam.x, lastSafePos.y, cam.z});
        }
    }
    hitSoccerBall = false;
    timeToDie = 0.0f;
    trackItem(lastTarget.get());
    // Set before the ball is put to rest, so that this rest does not count as a shot's end.
    setState(State::Ready);
    if (activeBall)
        activeBall->setResting();
}

engine::GameObject* GameModeControllerWorldCup::gameContinued(bool backgroundContinue) {
    engine::GameObject* effect = GameModeController::gameContinued(backgroundContinue);
    if (!backgroundContinue && !gameDone && activeBall)
        activeBall->startSimulation();
    return effect;
}

// ---- the end-of-level dribble ----

void GameModeControllerWorldCup::autoTapBall() {
    if (gameCamera)
        gameCamera->trackObject(nullptr);
    // Neither a touch nor the aim line acts in this state, so the player cannot interfere with the
    // dribble.
    setState(State::LevelComplete);
    if (activeBall)
        startRoutine(autoTapRepeat(activeBall));
}

engine::Routine GameModeControllerWorldCup::autoTapRepeat(engine::Ref<ColorBall> ball) {
    if (!ball)
        co_return;
    const double wait = autoTapDelay;
    Vec3 point = ball->getPosition();
    Vec3 step{-1.0f, 2.0f, 0.0f};
    ball->moveToSpeed = autoTapMoveToSpeed;
    ball->moveToMode = autoTapMoveToMode;
    // As a trigger the ball can still touch pick-ups without bumping into anything; with its
    // collider off it touches nothing. The flag records that restoreBallCollider has something to
    // undo.
    if (ball->mCol) {
        if (autoTapCanCollect)
            ball->mCol->setIsTrigger(true);
        else
            ball->mCol->setEnabled(false);
        mDribbleCollider = true;
    }
    autoTapActive = true;
    while (autoTapActive && ball) {
        // The path is built from the last target point, not from where the ball is, so a late ball
        // does not bend it. From (0, 0) the points are (-1, 2), (0, 4), (-1, 6) and so on upward.
        point += step;
        step.x = -step.x;
        ball->moveTo(this, point, 0.0f, ColorBall::BallState::Resting, true);
        co_await engine::wait(wait);
    }
    // Reached when autoTapActive is cleared or the ball is gone, which is noticed after the
    // current wait. If the routine is cut off earlier, reset does this instead.
    restoreBallCollider();
}
