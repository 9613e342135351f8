/*
 * Holds the data and operations that the ball's movement states share. Tuning values and
 * assignable references are listed in fields, while most running values, such as counters, saved
 * velocities and delegates, stay out of it. Callers change the state or leave a request in a
 * member, and the next physics step acts on it through the state table. Several members therefore
 * belong in pairs, a setting and its running value, and must not be mixed up.
 */
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/physics/RaycastHit2D.h"
#include "framework/Anim.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "levels/Collectible.h"
#include "obstacles/IColorBall.h"
#include "playerdata/CustomBallModel.h"

namespace engine {
// Forward declarations are enough because this header uses these types only through Ref, pointers
// and references; code that calls into them needs the full headers.
class Rigidbody2D;
class CircleCollider2D;
class Collider2D;
class SpriteRenderer;
class TrailRenderer;
class ParticleSystem;
} // namespace engine

class IBallStateDelegate;
class IBallMoveDelegate;
class IBallSpeedDelegate;
class IBounceGameDelegate;
class IPowerupGameDelegate;
class IBallWalkingDelegate;
class IBallLineMovementDelegate;
class ILevelItemLineDelegate;
class LevelItemCollider;

// The player's ball. Every mode drives this one class: the mode puts it into one of sixteen movement
// states and tunes it; once per physics step the ball runs its timers, its spin and the update of its
// state. The ball never judges a contact: obstacles read its colour, and the ball reports only what
// its motion did, through the delegates the mode sets.
//
// Each movement state's behaviour is one entry of the state table in ColorBallStates.cpp (enter, exit,
// physics step, tap, contact). The body is checked once, where the ball wakes; every later step
// relies on it. The operations are spread over files by concern: ColorBall.cpp (life cycle, pausing,
// teleports), ColorBallStates.cpp (the table), ColorBallFlight.cpp (taps and flight),
// ColorBallGround.cpp (move-to, rolling, bouncing, drag, line, ski), ColorBallSliding.cpp,
// ColorBallWalking.cpp, ColorBallColor.cpp.
class ColorBall : public IColorBall, public IManagedFixedUpdate {
public:
    // Keep the numbers stable when adding a state: tapState has this type and is exposed through
    // fields. A new state also needs a row in the state table behind entryOf.
    enum class BallState : int32_t {
        Resting = 0,
        Ballistic = 1,
        MovingToPoint = 2,
        Sliding = 3,
        BallisticCustomGrav = 4,
        Floating = 5,
        Rolling = 6,
        Bouncing = 7,
        Thrusting = 8,
        DragSlide = 9,
        Walking = 10,
        LineTracking = 11,
        EscapeBallistic = 12,
        EscapeContact = 13,
        Cruise = 14,
        Ski = 15,
    };

    // A ray the ball is drawn onto (origin and unit direction).
    struct Ray2 {
        engine::Vec3 origin;
        engine::Vec3 direction;
    };

    // The ball most recently enabled; kept after it is disabled.
    static inline engine::Ref<ColorBall> realTimeInstance;
    // The ball a level object handed on (every ball of the level is this one).
    static ColorBall* of(IColorBall* ball) { return dynamic_cast<ColorBall*>(ball); }

    // awake gives hitCastResults this many slots, and each of the two ray cast buffers
    // CastBufferSize slots.
    static constexpr int HitBufferSize = 8;
    static constexpr int CastBufferSize = 32;

    // ---- data model and state machine ----
    engine::Ref<engine::Rigidbody2D> mRB;
    // May stay null when the object has no circle collider; getSize then returns 0. The body, in
    // contrast, is added if missing.
    engine::Ref<engine::CircleCollider2D> mCol;
    // A cached copy that can go stale. Go through ballTransform, which compares it with the
    // object's transform and refreshes it.
    engine::Ref<engine::Transform> mTransform;
    engine::Ref<engine::SpriteRenderer> sprite;
    // Selects the table row whose step and contact functions run. Change it through setState
    // rather than directly, so that enter and exit functions have their chance to run.
    BallState state = BallState::Resting;
    float stateTime = 0.0f;
    BallState tapState = BallState::Ballistic;
    engine::Ref<IBallStateDelegate> stateDelegate;
    // Not the same as being simulated: pause(false) stops the body but leaves this set, while
    // pause(true) clears it.
    bool isActive = false;
    // Body position at the end of the last simulated step. The teleports overwrite it with the
    // destination, so the jump is not left over as distance travelled.
    engine::Vec2 lastPosition;
    // Velocity kept by pause for unpause to give back. startSimulation and teleport zero it, so
    // that no old motion returns.
    engine::Vec2 velocityOnSleep;
    // Seconds per full turn: 1.333 gives about 270 degrees per second. A size below Epsilon means
    // no turning.
    float spinCycle = 1.333f;
    // True makes the angular velocity that updateSpin sets negative for a positive spinCycle,
    // false makes it positive.
    bool spinCCW = true;
    // While this is clear, updateSpin rewrites the angular velocity in every simulated step, so a
    // value set elsewhere does not last. Set it before driving the spin by other means.
    bool blockSpin = false;
    // Counted in simulated physics steps, not drawn frames, so the block does not run down while
    // the body is paused.
    int blockTeleportFrameMax = 2;
    int blockTeleportFrames = 0;
    // Largest random turn in degrees for the teleport that is given no exit direction; 0 keeps the
    // direction as it was.
    float teleportNoiseAngle = 10.0f;
    // Makes the Resting step glide towards targetRestPosition and is cleared on arrival. Like
    // every state step, the glide needs a simulated body.
    bool snapToRestPosition = false;
    // Units per second of that glide: at 7, a step of 0.02 s covers 0.14 units.
    float resetPositionSnapSpeed = 7.0f;
    // Set this before raising snapToRestPosition, because the next Resting step already heads for
    // it.
    engine::Vec3 targetRestPosition;
    std::vector<engine::Ref<engine::Collider2D>> hitCastResults;
    // This buffer and the next take turns, one keeping the previous bounce test's hits while the
    // other is filled; mCastIntoSecond tells which is due.
    std::vector<engine::RaycastHit2D> rayCastResults1;
    std::vector<engine::RaycastHit2D> rayCastResults2;
    engine::Vec3 lastHitPos;
    engine::Vec3 lastHitNorm;

    // ---- taps and flight ----
    float tapForce = 10.0f;
    float tapForceSmall = 5.0f;
    float tapForceBoosted = 20.0f;
    // Raised by addBoost and used up by the next tap that takes its force through takeTapForce;
    // clearBoost drops it unused.
    bool boostActive = false;
    float gravityUp = 3.6667f;
    // Read it through fallScale, which weakens it in screenshot mode.
    float gravityDown = 3.2f;
    engine::Vec2 customGravityDir{0.0f, -1.0f};
    float customGravityScale = 0.0f;
    // awake overwrites this with the size of the world's vertical gravity, so the default lasts
    // only until then and tuning it here has no lasting effect.
    float customGravityBase = 9.8f;
    // By default this is at right angles to customGravityDir: gravity along (0, -1), sliding along
    // (1, 0). setCustomGravity takes both, so change them together.
    engine::Vec2 customGravitySlideDir{1.0f, 0.0f};
    float customGravitySlideSpeed = 0.0f;
    Ray2 rayToAlign;
    bool alignToRay = false;
    float rayAlignMoveMin = 0.01f;
    float rayAlignSpeedMax = 0.1f;
    float sideVel = 0.0f;
    float sideVelDecayVel = 0.0f;
    engine::Vec2 sideVelDir{1.0f, 0.0f};
    float sideVelDecayTime = 0.2f;
    float sideFriction = 1.0f;
    float sideVelBoost = 5.0f;
    // Leaves a side push some room beside a current: for a side speed of 3, a current of 4 and a
    // cap of 2, the limit on x is max(3 + 2, 4) = 5.
    float sideVelWithCurrentCap = 2.0f;
    engine::Vec2 baseVel;
    bool thrustLocalUp = false;
    bool reverseThrustDirection = false;
    float thrustUpPerFrame = 2.0f;
    bool thrustActive = false;
    float thrustSpeedMax = 8.0f;
    // Equal to thrustSpeedMax by default, so there is no span between the two until one is
    // changed. Keep it no larger than the maximum.
    float thrustSpeedMin = 8.0f;
    float thrustWalkSpeed = 3.0f;
    float escapeJumpPower = 1.2f;
    int inContactFrames = 3;
    int appliedForceFrames = 1;
    int earlyJumpFrames = 4;
    float escapeMaxFallSpeed = 15.0f;
    float escapeBallRadiusModifier = 0.03f;
    // This and the two counters below are running values that start at 0 and are not listed in
    // fields; the limits above are the tuning.
    int escapeInContact = 0;
    int appliedBallForce = 0;
    int earlyJump = 0;
    // Calling an empty std::function throws, so test it before use.
    std::function<void()> onEarlyJump;

    // ---- ground, steering and special states ----
    float moveToSafeDist = 5.0f;
    float moveToSpeed = 10.0f;
    float moveToAccelerationTime = 1.0f;
    Anim::Modes moveToMode = Anim::Modes::EaseIn;
    bool moveToFoundSafe = false;
    float moveToDelay = 1.0f;
    BallState moveEndState = BallState::Resting;
    engine::Vec3 moveToPos;
    engine::Vec3 moveToDir;
    engine::Ref<IBallMoveDelegate> moveToDelegate;
    float rollingSpeedMin = 0.5f;
    float rollingDrag = 0.3f;
    bool shouldStickToObstacles = false;
    // The present condition, as opposed to the setting shouldStickToObstacles. When it is set,
    // teleport detaches the ball and switches its simulation off before moving it.
    bool isStuckToObstacle = false;
    engine::Vec2 stuckNormal;
    float rollingBounceVel = 0.0f;
    float rollingBounceGrav = 10.0f;
    float rollingBounciness = 0.7f;
    float rollingBounceVelMin = 0.3f;
    bool rollingBounceActive = false;
    engine::Ref<IBounceGameDelegate> bounceDelegate;
    float maxBounceSpeed = 10.0f;
    bool bounceOnColorObstacles = false;
    float maxSidewaysSpeed = 10.0f;
    bool lerpSpeed = false;
    float lerpRate = 1.0f;
    engine::Vec3 lastDragWorldPos;
    float lineSpeed = 0.0f;
    float linePos = 0.0f;
    engine::Ref<ILevelItemLineDelegate> lineDelegate;
    engine::Ref<IBallLineMovementDelegate> lineMovementDelegate;
    engine::Vec3 ballMoveDir;
    // A range packed into a vector: x is the lower bound, 2, and y the upper, 8. Keep x no larger
    // than y.
    engine::Vec2 skiMoveSpeedMinMax{2.0f, 8.0f};
    float skiAccelerationRate = 1.0f;
    float targetPosUnitsFromBall = 3.0f;
    engine::Vec3 skiSlopeDir{0.0f, -1.0f, 0.0f};
    float skiTurnSpeed = 0.5f;
    float skiTurningFrictionMax = 3.0f;
    // Packed the same way, from 15 to 80.
    engine::Vec2 skiTurningAngleMinMax{15.0f, 80.0f};
    engine::Ref<engine::GameObject> ballDirectionIndicator;

    // ---- colour, appearance and effects ----
    ColorModel::Preset colorType = ColorModel::Preset::None;
    bool invertColorType = false;
    // Optional: the tutorial callbacks test it, then switch its whole game object on at launch and
    // off on completion.
    engine::Ref<engine::SpriteRenderer> tutorialOutline;
    bool overrideCustomBall = false;
    engine::Ref<engine::SpriteRenderer> spriteShadow;
    engine::Ref<engine::TrailRenderer> modeTrail;
    // While this is playing, updateSpin sets its start rotation from the ball's angle, so new
    // particles match the ball. A tuned start rotation is therefore overwritten, unless blockSpin
    // is set.
    engine::Ref<engine::ParticleSystem> modePS;
    bool overrideModePSWithCustom = false;
    bool updateModeParticlesWithBallSprite = true;
    engine::Ref<engine::GameObject> trail;
    bool disableTrailTint = false;
    std::vector<engine::Ref<engine::ParticleSystem>> trailParticles;
    std::vector<engine::Ref<engine::TrailRenderer>> trailTrails;
    engine::Color lastTrailColor{1.0f, 1.0f, 1.0f, 1.0f};
    engine::Ref<engine::GameObject> tapFx;
    float invincibleTimer = 0.0f;
    float powerupTimeRemain = -1.0f;
    engine::Ref<IPowerupGameDelegate> powerupDelegate;
    Collectible::Type powerupType = Collectible::Type::Prismhop;
    engine::Ref<engine::GameObject> powerupObject;
    engine::Ref<engine::SpriteRenderer> powerupSprite;
    bool recolorPowerup = true;
    bool recolorBallDirectionIndicator = false;

    // ---- sliding and cruising ----
    engine::Vec2 slideDir;
    // Shared by sliding and floating currents: clearFloatingCurrent zeroes it, so code that slides
    // after a current must set the speed again.
    float slideSpeed = 8.0f;
    int slideSpeedStep = 0;
    engine::Ref<IBallSpeedDelegate> ballSpeedDelegate;
    float speedResetTime = 0.0f;
    float speedResetTimeMax = 1.0f;
    Anim::Modes speedDecayMode = Anim::Modes::None;
    float slideSpeedDecayStart = 0.0f;
    float slideSpeedDecayEnd = 0.0f;
    bool forceSquaredSlideBounces = true;
    // Goes back to zero on a teleport and through resetSlideNoise, but not when a teleport lets
    // the ball continue.
    float slideNoiseTime = 0.0f;
    float slideNoiseAfter = 3.0f;
    float slideNoisePct = 0.025f;
    float deadZoneX = 10.0f;
    float deadZoneY = 8.0f;
    int resHitsLast = 0;

    // ---- walking ----
    float walkSpeed = 5.0f;
    // The running speed beside the tuned walkSpeed. Loading another walkSpeed through fields does
    // not change it, so it stays at 5 until code assigns it.
    float walkSpeedCur = 5.0f;
    float walkSpeedBoostStart = 10.0f;
    engine::Vec2 lastWalkVel;
    float walkJumpRange = 0.3f;
    float walkJumpRangeUp = 0.05f;
    float walkJumpNormalMin = 0.707f;
    bool walkingRight = true;
    bool walkingOnGround = true;
    bool walkingSpeedDisabled = false;
    bool walkingCanJump = true;
    bool walkingCanAirJump = false;
    int walkingBlockJumpMax = 4;
    // The running count; walkingBlockJumpMax is the tuned value and the one listed in fields.
    int walkingBlockJump = 0;
    bool walkingGravityFlip = false;
    float walkingDisableGravityTime = 0.0f;
    int walkingJumpFrames = 0;
    bool walkingAirJumpOnFall = false;
    int walkingAboutToLandJumpBuffer = 3;
    engine::Ref<IBallWalkingDelegate> walkingGameDelegate;
    bool walkSpinBySpeed = true;
    float walkSpinScaleAir = 1.6f;
    float walkSpinScaleGround = 1.0f;
    bool debugWalkingJumps = false;
    // No keys: no curve.
    engine::AnimationCurve speedDecayCurve;

    // Hands a name and a member pointer to the visitor f for each listed member, so one list
    // serves whatever visitor is passed in. A member missing here is invisible to visitors, so a
    // new tuning value needs its own line. Keep the strings unchanged where stored data may refer
    // to them.
    template <class F> static void fields(F& f) {
        f("mRB", &ColorBall::mRB);
        f("mCol", &ColorBall::mCol);
        f("sprite", &ColorBall::sprite);
        f("tapState", &ColorBall::tapState);
        f("spinCycle", &ColorBall::spinCycle);
        f("spinCCW", &ColorBall::spinCCW);
        f("blockSpin", &ColorBall::blockSpin);
        f("blockTeleportFrameMax", &ColorBall::blockTeleportFrameMax);
        f("teleportNoiseAngle", &ColorBall::teleportNoiseAngle);
        f("resetPositionSnapSpeed", &ColorBall::resetPositionSnapSpeed);

        f("tapForce", &ColorBall::tapForce);
        f("tapForceSmall", &ColorBall::tapForceSmall);
        f("tapForceBoosted", &ColorBall::tapForceBoosted);
        f("gravityUp", &ColorBall::gravityUp);
        f("gravityDown", &ColorBall::gravityDown);
        f("customGravityDir", &ColorBall::customGravityDir);
        f("customGravityScale", &ColorBall::customGravityScale);
        f("customGravitySlideDir", &ColorBall::customGravitySlideDir);
        f("customGravitySlideSpeed", &ColorBall::customGravitySlideSpeed);
        f("rayAlignMoveMin", &ColorBall::rayAlignMoveMin);
        f("rayAlignSpeedMax", &ColorBall::rayAlignSpeedMax);
        f("sideVelDir", &ColorBall::sideVelDir);
        f("sideVelDecayTime", &ColorBall::sideVelDecayTime);
        f("sideFriction", &ColorBall::sideFriction);
        f("sideVelBoost", &ColorBall::sideVelBoost);
        f("sideVelWithCurrentCap", &ColorBall::sideVelWithCurrentCap);
        f("thrustLocalUp", &ColorBall::thrustLocalUp);
        f("reverseThrustDirection", &ColorBall::reverseThrustDirection);
        f("thrustUpPerFrame", &ColorBall::thrustUpPerFrame);
        f("thrustSpeedMax", &ColorBall::thrustSpeedMax);
        f("thrustSpeedMin", &ColorBall::thrustSpeedMin);
        f("thrustWalkSpeed", &ColorBall::thrustWalkSpeed);
        f("escapeJumpPower", &ColorBall::escapeJumpPower);
        f("inContactFrames", &ColorBall::inContactFrames);
        f("appliedForceFrames", &ColorBall::appliedForceFrames);
        f("earlyJumpFrames", &ColorBall::earlyJumpFrames);
        f("escapeMaxFallSpeed", &ColorBall::escapeMaxFallSpeed);
        f("escapeBallRadiusModifier", &ColorBall::escapeBallRadiusModifier);

        // The target, delay and end state of a move are not listed, since they are arguments of
        // moveTo.
        f("moveToSafeDist", &ColorBall::moveToSafeDist);
        f("moveToSpeed", &ColorBall::moveToSpeed);
        f("moveToAccelerationTime", &ColorBall::moveToAccelerationTime);
        f("moveToMode", &ColorBall::moveToMode);
        f("rollingSpeedMin", &ColorBall::rollingSpeedMin);
        f("rollingDrag", &ColorBall::rollingDrag);
        f("shouldStickToObstacles", &ColorBall::shouldStickToObstacles);
        f("rollingBounceGrav", &ColorBall::rollingBounceGrav);
        f("rollingBounciness", &ColorBall::rollingBounciness);
        f("rollingBounceVelMin", &ColorBall::rollingBounceVelMin);
        f("maxBounceSpeed", &ColorBall::maxBounceSpeed);
        f("bounceOnColorObstacles", &ColorBall::bounceOnColorObstacles);
        f("maxSidewaysSpeed", &ColorBall::maxSidewaysSpeed);
        f("lerpSpeed", &ColorBall::lerpSpeed);
        f("lerpRate", &ColorBall::lerpRate);
        f("skiMoveSpeedMinMax", &ColorBall::skiMoveSpeedMinMax);
        f("skiAccelerationRate", &ColorBall::skiAccelerationRate);
        f("targetPosUnitsFromBall", &ColorBall::targetPosUnitsFromBall);
        f("skiSlopeDir", &ColorBall::skiSlopeDir);
        f("skiTurnSpeed", &ColorBall::skiTurnSpeed);
        f("skiTurningFrictionMax", &ColorBall::skiTurningFrictionMax);
        f("skiTurningAngleMinMax", &ColorBall::skiTurningAngleMinMax);
        f("ballDirectionIndicator", &ColorBall::ballDirectionIndicator);

        // onEnable and start both hand this to setColor, so a preset loaded here is applied
        // without a further call.
        f("colorType", &ColorBall::colorType);
        f("invertColorType", &ColorBall::invertColorType);
        f("tutorialOutline", &ColorBall::tutorialOutline);
        f("overrideCustomBall", &ColorBall::overrideCustomBall);
        f("spriteShadow", &ColorBall::spriteShadow);
        f("modeTrail", &ColorBall::modeTrail);
        f("modePS", &ColorBall::modePS);
        f("overrideModePSWithCustom", &ColorBall::overrideModePSWithCustom);
        f("updateModeParticlesWithBallSprite", &ColorBall::updateModeParticlesWithBallSprite);
        f("disableTrailTint", &ColorBall::disableTrailTint);
        f("recolorPowerup", &ColorBall::recolorPowerup);
        f("recolorBallDirectionIndicator", &ColorBall::recolorBallDirectionIndicator);

        f("slideSpeed", &ColorBall::slideSpeed);
        f("speedResetTimeMax", &ColorBall::speedResetTimeMax);
        f("forceSquaredSlideBounces", &ColorBall::forceSquaredSlideBounces);
        f("slideNoiseAfter", &ColorBall::slideNoiseAfter);
        f("slideNoisePct", &ColorBall::slideNoisePct);
        f("deadZoneX", &ColorBall::deadZoneX);
        f("deadZoneY", &ColorBall::deadZoneY);

        f("walkSpeed", &ColorBall::walkSpeed);
        f("walkSpeedBoostStart", &ColorBall::walkSpeedBoostStart);
        f("walkJumpRange", &ColorBall::walkJumpRange);
        f("walkJumpRangeUp", &ColorBall::walkJumpRangeUp);
        f("walkJumpNormalMin", &ColorBall::walkJumpNormalMin);
        f("walkingBlockJumpMax", &ColorBall::walkingBlockJumpMax);
        f("walkingAboutToLandJumpBuffer", &ColorBall::walkingAboutToLandJumpBuffer);
        f("walkSpinBySpeed", &ColorBall::walkSpinBySpeed);
        f("walkSpinScaleAir", &ColorBall::walkSpinScaleAir);
        f("walkSpinScaleGround", &ColorBall::walkSpinScaleGround);
        f("debugWalkingJumps", &ColorBall::debugWalkingJumps);
    }

    // ---- life cycle ----
    void awake() override;
    // Relies on awake having provided the body, whose position becomes the first lastPosition.
    void start() override;
    // Makes this ball the published one and subscribes it to fixed updates and tutorial events.
    // Each subscription has its removal in onDisable; add or drop them in pairs, or a disabled
    // ball keeps being called.
    void onEnable() override;
    void onDisable() override;
    void onCollisionEnter2D(const engine::Collision2D& collision) override;
    void onCollisionStay2D(const engine::Collision2D& collision) override;
    // The order matters: timers run first, even for a stopped body, then the spin and the teleport
    // block, then the state's step. lastPosition is written last, so during the step it still
    // holds the previous position.
    void ManagedFixedUpdate() override;

    // ---- state machine, pausing, teleports ----
    bool setState(BallState newState, bool forced = false);
    BallState getState() const { return state; }
    // This and the three shorthands below pass forced as false and drop the result; call setState
    // itself where either matters.
    void setResting() { setState(BallState::Resting); }
    void setEscapeBallistic() { setState(BallState::EscapeBallistic); }
    void setFloating() { setState(BallState::Floating); }
    void setThrusting() { setState(BallState::Thrusting); }
    // Starts afresh and forgets the velocity that pause saved; use unpause to carry on with the
    // old motion.
    void startSimulation();
    // Safe to repeat without losing the saved velocity. With deactivate set, the ball also stops
    // counting as active.
    void pause(bool deactivate) override;
    // Does not set isActive again, so after pause(true) the ball moves but stays inactive until
    // startSimulation.
    void unpause() override;
    // Ends what the ball was doing: it stops the routines, forces Resting, clears the trail and
    // returns to slide step 0. Use teleportAndContinue to keep the ball in flight.
    void teleport(engine::Vec3 pos);
    // Keeps the state and the speed and turns the motion to the direction of withVel, whose length
    // does not matter.
    void teleportAndContinue(engine::Vec3 pos, engine::Vec3 withVel) override;
    // Keeps the speed but turns the present direction by a random angle, so that repeated passes
    // do not follow exactly the same path.
    void teleportAndContinue(engine::Vec3 pos) override;
    // Keeps an exit from taking the ball in again at once. With a block of 2, the first simulated
    // step leaves 1 and the ball is still refused; the second leaves 0 and it may enter.
    bool canEnterTeleporter() const override { return blockTeleportFrames <= 0; }
    engine::Vec3 getPosition() const override;
    float getSize() const override;
    engine::Rigidbody2D* getRigidbody() const override { return mRB.get(); }
    engine::Vec3 getBallMoveDir() const { return ballMoveDir; }
    engine::Vec2 getVelocity() const;
    // Also turns the ball upright. The block stays until resumeSpin, after which the next
    // simulated step sets the angular velocity from spinCycle again.
    void stopSpin();
    void resumeSpin() { blockSpin = false; }

    // ---- taps and flight ----
    bool addForce();
    bool addForceFloating(bool sideRight);
    void addForceSided(float sideScale);
    void addSlideSided(float sideScale, engine::Vec2 slideDirection);
    // A flag, not a count: two boosts before one tap still give a single boosted tap.
    void addBoost() override { boostActive = true; }
    void clearBoost() { boostActive = false; }
    bool isBoostActive() const { return boostActive; }
    void addInlineBoost();
    void addForceOnFall() override;
    void setCustomJumpParams(float newJumpUp, float newJumpSide, float newJumpSideDecay,
                             float newJumpSideFriction, float newGravUp, float newGravDown);
    void setCustomGravity(engine::Vec2 gravDir, float newGravScale, engine::Vec2 newSlideDir,
                          float newSlideSpeed, bool redirectVel);
    void setRayAlign(engine::Vec3 pos, engine::Vec3 dir) override;
    void setFloatingCurrent(engine::Vec2 newSlideDir, float newSlideSpeed);
    void setFloatingCurrent(engine::Vec2 gravDir, float newGravScale, engine::Vec2 newSlideDir,
                            float newSlideSpeed);
    void clearFloatingCurrent() { slideSpeed = 0.0f; }
    void setThrustActive(bool enable);
    // Whatever the callback captures by reference or raw pointer must live as long as the ball may
    // call it.
    void setAirJump(std::function<void()> onJump);
    // Side push and current combined: x limited to the larger of |s.x| + cap and |c.x|.
    engine::Vec2 combineSideVelAndSlideVel(engine::Vec2 side, engine::Vec2 slide) const;
    // As above, y limited the same way.
    engine::Vec2 combineJumpVelAndSlideVel(engine::Vec2 jumpVel, engine::Vec2 slideVel) const;

    // ---- ground, steering and special states ----
    void moveTo(IBallMoveDelegate* del, engine::Vec3 pos, float delay, BallState endState, bool enableTrail);
    void finishMoveTo();
    void rollTo(engine::Vec2 dir, float speed);
    void startRollingBounce(float vel, float velMin, float grav, float bounciness);
    void stopRolling(engine::Vec3 finalPos);
    engine::Vec2 getStuckNormal() const;
    void startBouncing(IBounceGameDelegate* newDel);
    void startDragSlide();
    void startSki();
    // The drag step: in Bouncing it steers, in DragSlide and Ski it sets the target; elsewhere
    // nothing. The screen point becomes a world point through the game camera.
    bool dragStart(engine::Vec2 inputPos);
    bool dragUpdate(engine::Vec2 inputPos);
    void dragEnd(engine::Vec2 inputPos);
    void updateDragVelX(engine::Vec3 worldPos, float speedMax);
    void updateDragVelY(engine::Vec3 worldPos, float speedMax);
    void startTrackingLine(IBallLineMovementDelegate* newMoveDelegate,
                           ILevelItemLineDelegate* newLineDelegate, float newLineDist);
    float getLineDist() const { return linePos; }

    // ---- colour, appearance and effects ----
    void setColorType(ColorModel::Preset which);
    // start and onEnable pass the stored colorType back in, so returning early for an unchanged
    // preset would leave the ball unpainted there.
    void setColor(ColorModel::Preset which) override;
    ColorModel::Preset getColorType() const override { return colorType; }
    void switchColor(ColorModel::Preset which);
    // The draw is not told the present colour, so callers of this and the other random setters
    // cannot count on a change.
    void setRandomColor() { setColor(ColorModel::random()); }
    void setRandom3Color() { setColor(ColorModel::random3()); }
    void setRandomBlueGold() { setColor(ColorModel::randomBlueGold()); }
    void setRandomBluePink() { setColor(ColorModel::randomBluePink()); }
    void setRandomBluePurple() { setColor(ColorModel::randomBluePurple()); }
    void setRandomGoldPurple() { setColor(ColorModel::randomGoldPurple()); }
    void setRandomPinkGold() { setColor(ColorModel::randomPinkGold()); }
    void setRandomPinkPurple() { setColor(ColorModel::randomPinkPurple()); }
    engine::Color getColor() const;
    void setAlpha(float alpha);
    void updateTrailColor();
    void enableModeTrail(bool preferParticles);
    // teleport passes true, as the ball starts anew, while the teleports that keep it flying pass
    // false.
    void disableTrail(bool clearParticles);
    void customize(const CustomBallModel::BallItem& ballItem);
    void recolorCustomBallTapFX(engine::GameObject* ballFX);
    // Replaces the remaining time instead of adding to it: 2 given while 5 remain leaves 2.
    void setInvincible(float time) { invincibleTimer = time; }
    bool isInvincible() const;
    void stopInvincible();
    void Activate();
    void Deactivate();
    void trackPowerupObject(IPowerupGameDelegate* newDel, Collectible::Type newType, engine::GameObject* obj,
                            bool shouldRecolorPowerup, float limitPowerupTime);
    void clearPowerupObject();

    // ---- sliding and cruising ----
    void slideTo(engine::Vec2 dir);
    void cruiseTo(engine::Vec2 dir);
    void setSlideSpeed(engine::Vec2 newSlideDir, float newSlideSpeed);
    // Changes the speed alone and keeps the direction; the overload above takes both.
    void setSlideSpeed(float newSpeed) { slideSpeed = newSpeed; }
    // teleport calls this with step 0, a time of -1 and no trail to return to the base step.
    void setSlideSpeedStep(int newStep, float maxTime, bool trailOn);
    void setSlideSpeedDown(float speed, float maxTime);
    void setSlideSpeedUp(float speedBase, float speedHigh, float maxTime, Anim::Modes decayMode,
                         bool trailOn);
    void resetSlideNoise() { slideNoiseTime = 0.0f; }

    // ---- walking ----
    void startWalking(bool walkRight, IBallWalkingDelegate* newDel);
    void setWalkingDirection(bool newWalkRight);
    void setWalkingGravityFlip(bool flipped, bool clearVelocity);
    void setWalkingAirJump(bool isActive);
    // Overwrites the time left, so a shorter request cuts a longer one short.
    void disableGravity(float time) { walkingDisableGravityTime = time; }
    void disableWalkSpeed() { walkingSpeedDisabled = true; }
    bool getWalkingOnGround() const { return walkingOnGround; }
    // The default curve has no keys, which stands for no curve. It is a temporary that ends with
    // the call, so it must be copied to be kept.
    void setWalkSpeedBoost(float newSpeed, float newTime, Anim::Modes boostMode,
                           const engine::AnimationCurve& boostCurve = {});

private:
    // Fixed and frame deltas of the Player channel (0 while it is paused).
    static float fixedDelta();
    // Not for state steps: they run from ManagedFixedUpdate and need fixedDelta.
    static float frameDelta();
    // This and debugInvincible ask the settings on every call, so a changed setting counts at
    // once.
    static bool screenshotMode();
    static bool debugInvincible();
    float fallScale() const;

    // Fills only empty references, so assigned ones win. That also lets awake and start both call
    // it.
    void takeReferencesFromObject();
    // The object's transform, re-taken when an interface part has replaced it (a RectTransform).
    engine::Transform* ballTransform();

    // One movement state's behaviour, as one row of the state table. A null member does nothing (a
    // null tap takes no force).
    struct StateEntry {
        void (ColorBall::*enter)();
        void (ColorBall::*exit)();
        // ManagedFixedUpdate calls this without a null test, so every row needs a step function.
        // contact is tested first, and a state without one ignores collisions.
        void (ColorBall::*step)();
        bool (ColorBall::*tap)();
        void (ColorBall::*contact)(const engine::Collision2D&);
    };
    // Looked up anew for each step, after the timers, so a state changed by a timer already takes
    // its own step.
    static const StateEntry& entryOf(BallState s);

    // One function may serve several rows of the table, so check there before changing an enter or
    // exit function for the sake of one state.
    void enterResting();
    void enterWithUpGravity();
    void enterMovingToPoint();
    void enterWithoutGravity();
    void enterFloating();
    void enterThrusting();
    void enterEscapeBallistic();
    void exitResting();
    void exitBallisticCustomGrav();
    void exitRolling();
    void exitLineTracking();
    void exitStopping();
    // Reading the boost uses it up: only the taps that take a force call this.
    float takeTapForce();
    bool tapBallistic();
    bool tapBallisticCustomGrav();
    bool tapFloating();
    bool tapBouncing();
    bool tapWalking();
    bool tapLineTracking();
    bool tapEscape();
    void contactEscape(const engine::Collision2D& collision);
    // Called ahead of the simulated test, so stopping the body does not by itself stop the timers.
    void runTimers();
    void updateSpin();
    void updateStateResting();
    void updateStateBallistic();
    void updateStateMovingToPoint();
    void updateStateSliding();
    void updateStateBallisticCustomGrav();
    void updateStateFloating();
    void updateStateRolling();
    void updateStateBouncing();
    void updateStateThrusting();
    void updateStateDragSlide();
    void updateStateWalking();
    void updateStateLineTracking();
    // There are fifteen step functions for sixteen states: EscapeBallistic and EscapeContact have
    // none under their own names.
    void updateStateEscape();
    void updateStateCruise();
    void updateStateSki();

    bool addForceWalking(float force);
    void updateRayAlignment();
    void decaySideVel();
    void detachFromObstacle();
    void stickToObstacle(const engine::RaycastHit2D& hit);
    void sendBounceEvents(engine::Collider2D* collider);
    void handleCollisionWalking(const engine::Collision2D& collision);
    void dragStep(engine::Vec2 inputPos);

    // Sliding helpers.
    void holdSlideSpeed();
    void applyDeadZones();
    engine::Vec2 bounceDeadZones(engine::Vec2 b, engine::Vec2 v) const;
    void sweptBounceTest();
    bool itemBounce(const engine::RaycastHit2D& hit, LevelItemCollider* itemCollider, float r, bool reflect,
                    bool noise, bool newHit);
    void squaredReflection(const engine::RaycastHit2D& hit, bool noise);
    void plainReflection(const engine::RaycastHit2D& hit, bool noise);
    bool moveOutOfHitIfItHelps(const engine::RaycastHit2D& hit, float r);

    // Bound by member pointer and object. onDisable must name the same function that onEnable
    // added, or the subscription outlives the enabled state.
    void onTutorialLaunch();
    void onTutorialComplete();
    void paintSprite(engine::Color c, bool keepAlpha);

    // The swept bounce test alternates its two cast buffers test by test (not by engine frame), so
    // the previous test's hits are never overwritten by two steps in one frame.
    bool mCastIntoSecond = false;
    std::vector<engine::GradientColorKey> mParticleColorKeys;
    std::vector<engine::GradientAlphaKey> mParticleAlphaKeys;
    bool mHasParticleAlphaKeys = false;
};
