// The ball's data model and state machine: creation, state changes, the tap in every state, pausing,
// spin, teleports and the managed update registration.
#include <cmath>
#include <functional>

#include "ColorBallFixture.h"
#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "items/JumpTrigger.h"
#include "items/PlayerBeacon.h"

using namespace balltest;

namespace {

// Adds nothing to the base fixture, so the ball starts resting and out of the simulation. Tests
// that need it moving call startSimulation() themselves or let a tap release it.
class ColorBallStateTest : public BallTest {};

TEST_F(ColorBallStateTest, NewBallRestsOutOfTheSimulationWithABeacon) {
    EXPECT_EQ(ball->getState(), State::Resting);
    EXPECT_FALSE(ball->isActive);
    EXPECT_FALSE(ball->mRB->simulated());
    EXPECT_EQ(ball->realTimeInstance.get(), ball);
    EXPECT_NE(ball->getComponent<PlayerBeacon>(), nullptr);
    EXPECT_EQ(PlayerBeacon::Singleton.get(), ball->getComponent<PlayerBeacon>());
    // The base is the size of gravity without its sign; the direction is kept apart in
    // customGravityDir.
    EXPECT_FLOAT_EQ(ball->customGravityBase, std::fabs(g()));
    EXPECT_EQ(ball->hitCastResults.size(), 8u);
    EXPECT_EQ(ball->rayCastResults1.size(), 32u);
    EXPECT_EQ(ball->rayCastResults2.size(), 32u);

    // A second ball finds the beacon and adds none of its own.
    ColorBall* second = spawnBall({2, 0, 0});
    EXPECT_EQ(second->getComponent<PlayerBeacon>(), nullptr);
}

// Asking for the current state succeeds but skips the entry rules and the delegate. Forcing it
// runs them again: the state time, velocity and gravity scale go to zero, and the delegate hears
// of a change from Resting to Resting.
TEST_F(ColorBallStateTest, SameStateChangesNothingUnlessForced) {
    ball->stateDelegate = mode;
    ball->startSimulation();
    ball->mRB->setVelocity({3, 0});
    // A value that entering a state would wipe, so it shows whether the entry rules ran.
    ball->stateTime = 0.7f;

    EXPECT_TRUE(ball->setState(State::Resting));
    EXPECT_FLOAT_EQ(ball->stateTime, 0.7f);
    EXPECT_EQ(velocity(), (Vec2{3, 0}));
    EXPECT_TRUE(mode->changes.empty());

    EXPECT_TRUE(ball->setState(State::Resting, true));
    EXPECT_FLOAT_EQ(ball->stateTime, 0.0f);
    EXPECT_EQ(velocity(), (Vec2{0, 0}));
    EXPECT_EQ(ball->mRB->gravityScale(), 0.0f);
    ASSERT_EQ(mode->changes.size(), 1u);
    EXPECT_EQ(mode->changes[0].from, State::Resting);
    EXPECT_EQ(mode->changes[0].to, State::Resting);
}

TEST_F(ColorBallStateTest, LeavingSteeredStatesStopsTheBody) {
    struct Case {
        State from;
        bool stops;
    };
    const Case cases[] = {
        {State::Bouncing, true}, {State::DragSlide, true},    {State::Walking, true},
        {State::Ski, true},      {State::LineTracking, true}, {State::Ballistic, false},
        {State::Sliding, false}, {State::Thrusting, false},
    };
    ball->startSimulation();
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.from));
        ball->setState(c.from, true);
        // Set after entering the state, so that its entry rules cannot clear the velocity before
        // the exit is tested. Floating is a fit target because entering it leaves the velocity
        // alone, as the last three cases show.
        ball->mRB->setVelocity({2, 3});
        ball->setState(State::Floating);
        EXPECT_EQ(velocity(), (c.stops ? Vec2{0, 0} : Vec2{2, 3}));
    }
}

TEST_F(ColorBallStateTest, EntryRulesSetGravityPerState) {
    struct Case {
        State state;
        float scale;
    };
    // Three of these states fall under the physics engine's gravity. The others get scale 0,
    // including BallisticCustomGrav, which the world's gravity must not pull as well.
    const Case cases[] = {
        {State::Ballistic, 3.6667f},        {State::Bouncing, 3.6667f},
        {State::EscapeBallistic, 3.6667f},  {State::MovingToPoint, 0.0f},
        {State::BallisticCustomGrav, 0.0f}, {State::Floating, 0.0f},
        {State::Thrusting, 0.0f},           {State::Resting, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        // 7 matches none of the expected scales, so a state that forgot to set its own would be
        // noticed.
        ball->mRB->setGravityScale(7.0f);
        ball->setState(c.state, true);
        EXPECT_FLOAT_EQ(ball->mRB->gravityScale(), c.scale);
    }
    ball->setThrusting();
    // Stands for a thrust in progress: a repeated setThrusting() must not cut it off, while a
    // forced entry starts afresh and clears it.
    ball->thrustActive = true;
    ball->setThrusting();
    EXPECT_TRUE(ball->thrustActive) << "entering the state it is in changes nothing";
    ball->setState(State::Thrusting, true);
    EXPECT_FALSE(ball->thrustActive);
}

// What one tap does in the state that the ball's tapState puts it in.
TEST_F(ColorBallStateTest, TapActsByTheStateItEnters) {
    // prepare runs after the state has been entered, so entry rules cannot undo it. applied is
    // what addForce() must return, and check looks at the ball straight after the tap, before any
    // step.
    struct Case {
        const char* name;
        State tapState;
        std::function<void(ColorBall&)> prepare;
        bool applied;
        std::function<void(ColorBall&)> check;
    };
    const Case cases[] = {
        {"ballistic replaces the whole velocity", State::Ballistic,
         [](ColorBall& b) {
             b.mRB->setVelocity({3, -2});
         },
         true,
         [](ColorBall& b) {
             // Nothing of the old (3, -2) is left: the tap sets the velocity to its force of 10
             // upwards and does not add to it.
             EXPECT_EQ(b.mRB->velocity(), (Vec2{0, 10}));
         }},
        {"boosted ballistic uses the boost up", State::Ballistic, [](ColorBall& b) { b.addBoost(); }, true,
         [](ColorBall& b) {
             // The boosted tap gives 20 instead of 10 and uses the boost up, so the next one is
             // plain again.
             EXPECT_EQ(b.mRB->velocity(), (Vec2{0, 20}));
             EXPECT_FALSE(b.isBoostActive());
         }},
        {"custom gravity keeps the side component", State::BallisticCustomGrav,
         [](ColorBall& b) {
             // With the pull towards +x the tap pushes towards -x: x goes from 2 to -10, while the
             // 3 across the pull is kept.
             b.customGravityDir = {1, 0};
             b.mRB->setVelocity({2, 3});
         },
         true,
         [](ColorBall& b) {
             EXPECT_EQ(b.mRB->velocity(), (Vec2{-10, 3}));
         }},
        {"floating sets the base velocity against gravity", State::Floating,
         [](ColorBall& b) { b.sideVel = 4; }, true,
         [](ColorBall& b) {
             // Floating keeps its motion in baseVel and sideVel, so the tap is checked there and
             // not on the body. The side part is dropped.
             EXPECT_EQ(b.sideVel, 0.0f);
             EXPECT_EQ(b.baseVel, (Vec2{0, 10}));
         }},
        {"bouncing jumps and tells the mode", State::Bouncing, nullptr, true,
         [](ColorBall& b) {
             EXPECT_EQ(b.mRB->velocity(), (Vec2{0, 10}));
         }},
        {"walking with a jump jumps and blocks jumps", State::Walking,
         [](ColorBall& b) { b.walkingCanJump = true; }, true,
         [](ColorBall& b) {
             EXPECT_FLOAT_EQ(b.mRB->velocity().y, 10.0f);
             // A jump closes the door behind it: walkingCanJump is cleared and further jumps are
             // blocked for a count of 4.
             EXPECT_EQ(b.walkingBlockJump, 4);
             EXPECT_FALSE(b.walkingCanJump);
         }},
        {"walking without a jump keeps the tap for three steps", State::Walking,
         [](ColorBall& b) { b.walkingCanJump = false; }, false,
         [](ColorBall& b) { EXPECT_EQ(b.walkingJumpFrames, 3); }},
        {"line tracking sets the line speed", State::LineTracking, nullptr, true,
         [](ColorBall& b) { EXPECT_EQ(b.lineSpeed, 10.0f); }},
        {"escape jump neither uses nor clears a boost", State::EscapeBallistic,
         [](ColorBall& b) { b.addBoost(); }, true,
         [](ColorBall& b) {
             // The escape jump has its own speed of 12, neither the plain 10 nor the boosted 20,
             // which is why the boost stays for a later tap.
             EXPECT_NEAR(b.mRB->velocity().y, 12.0f, 1e-5f);
             EXPECT_TRUE(b.isBoostActive());
         }},
        {"a state without a tap only changes the state", State::Sliding, [](ColorBall& b) { b.addBoost(); },
         false,
         [](ColorBall& b) {
             // The return value tells whether a force was applied, not whether the state is right:
             // here it is false although the ball is in its tapState.
             EXPECT_EQ(b.getState(), State::Sliding);
             EXPECT_TRUE(b.isBoostActive());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One ball serves all cases, so what the last one left is cleared first. The forced
        // Resting also zeroes the velocity.
        ball->setState(State::Resting, true);
        // The escape and sliding cases end with a boost still active.
        ball->clearBoost();
        // The custom gravity case turns this sideways.
        ball->customGravityDir = {0, -1};
        mode->bounces = 0;
        ball->bounceDelegate = mode;
        ball->startSimulation();
        ball->setState(c.tapState, true);
        ball->tapState = c.tapState;
        // Cases without a preparation pass nullptr, and calling an empty std::function would
        // throw.
        if (c.prepare)
            c.prepare(*ball);
        EXPECT_EQ(ball->addForce(), c.applied);
        EXPECT_EQ(ball->getState(), c.tapState);
        c.check(*ball);
        if (c.tapState == State::Bouncing) {
            // The count was zeroed for this round, so exactly one bounce was reported for the one
            // tap.
            EXPECT_EQ(mode->bounces, 1);
        }
    }
}

// A move to a point cannot be broken off by a tap. The refused tap still sets appliedBallForce to
// its full count, as an accepted one would, and the floating form is refused too.
TEST_F(ColorBallStateTest, TapWhileMovingToAPointIsRefusedButCounted) {
    ball->moveTo(mode, {0, 3, 0}, 1.0f, State::Resting, false);
    // Cleared so that the value checked below can have come from nowhere but the tap.
    ball->appliedBallForce = 0;
    EXPECT_FALSE(ball->addForce());
    EXPECT_EQ(ball->getState(), State::MovingToPoint);
    EXPECT_EQ(ball->appliedBallForce, ball->appliedForceFrames);
    EXPECT_FALSE(ball->addForceFloating(true));
}

// The argument of pause() decides what the next tap does. pause(false) leaves isActive set and a
// tap does not wake the body; pause(true) clears it, so the tap puts the ball back into the
// simulation.
TEST_F(ColorBallStateTest, TapReleasesAnInactiveBallButNotAPausedActiveOne) {
    EXPECT_TRUE(ball->addForce());
    EXPECT_TRUE(ball->isActive);
    EXPECT_TRUE(ball->mRB->simulated());

    ball->pause(false);
    // The tap counts as applied even though the body stays out of the simulation.
    EXPECT_TRUE(ball->addForce());
    EXPECT_FALSE(ball->mRB->simulated()) << "an active ball that was paused stays paused";

    ball->pause(true);
    EXPECT_FALSE(ball->isActive);
    EXPECT_TRUE(ball->addForce());
    EXPECT_TRUE(ball->mRB->simulated()) << "a mode holds the ball with pause(true) until the next tap";
}

// pause() stores the velocity in velocityOnSleep and unpause() puts it back, but just for a body
// that was out of the simulation. The state is the same throughout.
TEST_F(ColorBallStateTest, PauseKeepsTheVelocityForUnpause) {
    ball->tapState = State::Thrusting;
    ball->startSimulation();
    ball->setThrusting();
    ball->mRB->setVelocity({1, 2});
    ball->pause(false);
    EXPECT_FALSE(ball->mRB->simulated());
    EXPECT_EQ(ball->velocityOnSleep, (Vec2{1, 2}));
    EXPECT_EQ(ball->getState(), State::Thrusting);
    ball->unpause();
    EXPECT_TRUE(ball->mRB->simulated());
    EXPECT_EQ(velocity(), (Vec2{1, 2}));

    // Unpausing a body that is still simulated leaves its velocity alone.
    ball->mRB->setVelocity({5, 5});
    // Restoring here as well would replace the current (5, 5) with the older (1, 2).
    ball->unpause();
    EXPECT_EQ(velocity(), (Vec2{5, 5}));
}

// The invincibility timer runs on while the ball is paused: three steps take 0.06 s off it. The
// teleporter block and lastPosition belong to the simulated part of the update and stand still.
TEST_F(ColorBallStateTest, OutOfTheSimulationOnlyTheTimersRun) {
    ball->startSimulation();
    ball->setState(State::Ballistic);
    ball->setInvincible(1.0f);
    ball->blockTeleportFrames = 2;
    ball->pause(false);
    // A place the ball has never been, so any update of lastPosition would show.
    ball->lastPosition = {9, 9};
    step(3);
    EXPECT_NEAR(ball->invincibleTimer, 1.0f - 3 * kStep, 1e-5f);
    EXPECT_EQ(ball->blockTeleportFrames, 2);
    EXPECT_EQ(ball->lastPosition, (Vec2{9, 9}));
}

// The update sets one turn per spinCycle seconds: a cycle of 1.333 s gives about 270 degrees a
// second, here negative. With a cycle of 1 and spinCCW false it is +360.
TEST_F(ColorBallStateTest, SpinTurnsOncePerCycleUnlessBlockedOrZero) {
    ball->startSimulation();
    step(1);
    EXPECT_NEAR(ball->mRB->angularVelocity(), -360.0f / 1.333f, 0.5f);

    // A zero cycle means no spin; dividing by it would give no usable speed.
    ball->spinCycle = 0.0f;
    step(1);
    EXPECT_EQ(ball->mRB->angularVelocity(), 0.0f);

    ball->spinCycle = 1.0f;
    ball->spinCCW = false;
    step(1);
    EXPECT_NEAR(ball->mRB->angularVelocity(), 360.0f, 0.5f);

    // Stops the body at once and also keeps the update from setting the spin again until
    // resumeSpin().
    ball->stopSpin();
    EXPECT_EQ(ball->mRB->angularVelocity(), 0.0f);
    ball->mRB->setAngularVelocity(50.0f);
    step(1);
    EXPECT_NEAR(ball->mRB->angularVelocity(), 50.0f, 0.5f) << "a blocked spin is not touched";
    ball->resumeSpin();
    step(1);
    EXPECT_NEAR(ball->mRB->angularVelocity(), 360.0f, 0.5f);
}

TEST_F(ColorBallStateTest, TeleporterBlockLastsTwoSimulatedSteps) {
    ball->startSimulation();
    ball->setCustomGravity({0, -1}, 0.0f, {0, 0}, 0.0f, false);
    ball->mRB->setVelocity({0, 4});
    ball->teleportAndContinue({1, 1, 0});
    EXPECT_FALSE(ball->canEnterTeleporter());
    // The block counts simulated steps, not time. The three paused steps leave it at two; after
    // unpausing, the first step brings it to one and the second frees the ball.
    ball->pause(false);
    step(3);
    EXPECT_FALSE(ball->canEnterTeleporter()) << "steps out of the simulation do not count";
    ball->unpause();
    step(1);
    EXPECT_FALSE(ball->canEnterTeleporter());
    step(1);
    EXPECT_TRUE(ball->canEnterTeleporter());
}

TEST_F(ColorBallStateTest, TeleportAndContinueKeepsTheSpeed) {
    ball->startSimulation();
    ball->setCustomGravity({0, -1}, 0.0f, {0, 0}, 0.0f, false);

    ball->mRB->setVelocity({3, 4});
    // The second argument gives a direction and its length does not matter: (3, 4) has speed 5, so
    // (0, -2) yields (0, -5). lastPosition moves along, so the jump does not count as distance
    // travelled.
    ball->teleportAndContinue({2, 0, 0}, {0, -2, 0});
    EXPECT_EQ(position(), (Vec2{2, 0}));
    EXPECT_EQ(ball->lastPosition, (Vec2{2, 0}));
    EXPECT_NEAR(velocity().x, 0.0f, 1e-5f);
    EXPECT_NEAR(velocity().y, -5.0f, 1e-5f);

    // A zero direction cannot carry a speed, so the ball stops.
    ball->teleportAndContinue({2, 0, 0}, {0, 0, 0});
    EXPECT_EQ(velocity(), (Vec2{0, 0}));

    // The noisy form turns the velocity by at most the noise angle, keeping the speed.
    for (int i = 0; i < 20; ++i) {
        // Starting straight up makes the turn easy to read, and repeating it 20 times samples the
        // random angle.
        ball->mRB->setVelocity({0, 6});
        ball->teleportAndContinue({0, 0, 0});
        const Vec2 v = velocity();
        EXPECT_NEAR(v.magnitude(), 6.0f, 1e-4f);
        // With x given before y, atan2 measures from the upward axis, positive towards +x. The
        // noise turns to that side alone, by 0 to 10 degrees.
        const float angle = std::atan2(v.x, v.y) * engine::Mathf::Rad2Deg;
        EXPECT_GE(angle, -1e-3f);
        EXPECT_LE(angle, 10.0f + 1e-3f);
    }
    ball->mRB->setVelocity({0, 0});
    ball->teleportAndContinue({0, 0, 0});
    EXPECT_EQ(velocity(), (Vec2{0, 0})) << "a ball at rest stays at rest whatever the noise";
}

// Unlike teleportAndContinue(), this ends whatever the ball was doing: it rests without velocity,
// and the slide's noise time and speed step start from zero again.
TEST_F(ColorBallStateTest, TeleportRestsTheBallAndResetsItsRuns) {
    ball->startSimulation();
    ball->setSlideSpeedStep(2, 5.0f, false);
    ball->slideNoiseTime = 4.0f;
    ball->slideTo({0, 1});
    ball->teleport({4, 5, 0});
    EXPECT_EQ(ball->getState(), State::Resting);
    EXPECT_EQ(position(), (Vec2{4, 5}));
    EXPECT_EQ(ball->getPosition(), (Vec3{4, 5, 0}));
    EXPECT_EQ(velocity(), (Vec2{0, 0}));
    EXPECT_EQ(ball->slideNoiseTime, 0.0f);
    EXPECT_EQ(ball->slideSpeedStep, 0);
}

// The glide runs at 7 units a second, 0.14 a step: 0.28 after two steps. A full third step would
// reach 0.42, so it is cut short at the target and the snap flag drops.
TEST_F(ColorBallStateTest, RestGlideArrivesExactly) {
    ball->startSimulation();
    ball->stopRolling({0.3f, 0, 0});
    EXPECT_TRUE(ball->snapToRestPosition);
    step(2);
    EXPECT_NEAR(ball->getPosition().x, 2 * 7.0f * kStep, 1e-4f);
    step(1);
    EXPECT_FLOAT_EQ(ball->getPosition().x, 0.3f);
    EXPECT_FALSE(ball->snapToRestPosition);
}

// Requiring a RectTransform replaces the object's transform while the ball is alive. A ball that
// held on to its first transform would move something no longer in use.
TEST_F(ColorBallStateTest, AnInterfacePartReplacingTheTransformLeavesTheBallMovingItsObject) {
    ball->startSimulation();
    engine::RectTransform* rect = engine::RectTransform::require(ball);
    // Stops the test here if the transform was not replaced, since the checks below would then
    // prove nothing.
    ASSERT_EQ(ball->transform(), rect);
    ball->teleport({4, 1, 0});
    EXPECT_EQ(rect->position(), Vec3(4, 1, 0));
    // The remaining 0.1 is less than the 0.14 a step can cover, so one step is enough to arrive.
    ball->stopRolling({4.1f, 1, 0});
    step(1);
    EXPECT_FLOAT_EQ(rect->position().x, 4.1f) << "the rest glide moves the new transform";
    ball->stopSpin();
    EXPECT_EQ(ball->mRB->angularVelocity(), 0.0f);
}

TEST_F(ColorBallStateTest, ABallWithoutABodyIsGivenOneWhereItWakes) {
    // Has to be in place before the component is added, because the message is logged as the ball
    // wakes.
    engine::LogCapture log;
    auto* bare = engine::GameObject::create("bare")->addComponent<ColorBall>();
    EXPECT_EQ(log.countContaining("bare: a ball needs a Rigidbody2D"), 1);
    ASSERT_NE(bare->mRB.get(), nullptr);
    EXPECT_EQ(bare->mRB.get(), bare->getComponent<engine::Rigidbody2D>());
    // The body given at wake-up is ready for use: the tap releases the inactive ball and sets its
    // velocity with no other set-up.
    EXPECT_TRUE(bare->addForce());
    EXPECT_FLOAT_EQ(bare->mRB->velocity().y, bare->tapForce);
}

// realTimeInstance is the ball enabled last. Disabling a ball does not clear it, so it may point
// to a disabled one; enabling another ball replaces it.
TEST_F(ColorBallStateTest, ReEnablingRegistersOnceAndKeepsTheLastInstance) {
    ball->startSimulation();
    ColorBall* second = spawnBall({3, 0, 0});
    EXPECT_EQ(ColorBall::realTimeInstance.get(), second);
    second->setEnabled(false);
    EXPECT_EQ(ColorBall::realTimeInstance.get(), second);

    ball->setEnabled(false);
    ball->setEnabled(true);
    EXPECT_EQ(ColorBall::realTimeInstance.get(), ball);
    // Three steps must take three off the 10. If disabling and enabling had left the ball
    // registered twice, six would be gone and 4 left.
    ball->blockTeleportFrames = 10;
    step(3);
    EXPECT_EQ(ball->blockTeleportFrames, 7) << "one physics-step call per step";
}

} // namespace

namespace {

class ColorBallChannelTest : public BallTest {};

// While the Player channel is paused the ball's own rules stand still, and a move made by them
// stops with its clock. The physics engine does not know the channel, so a body left simulated
// goes on falling.
TEST_F(ColorBallChannelTest, APausedPlayerChannelStopsTheRulesButNotThePhysics) {
    ball->moveTo(mode, {0, 3, 0}, 0.0f, State::Resting, false);
    ball->setInvincible(1.0f);
    step(5);
    const float t = ball->stateTime;
    const float y = position().y;
    // The move must be under way, or a position that stays the same would say nothing about the
    // pause.
    ASSERT_GT(y, 0.0f);

    TimeModel::Instance().pause(TimeModel::Channel::Player);
    step(5);
    EXPECT_FLOAT_EQ(ball->stateTime, t) << "the move's clock stands";
    EXPECT_FLOAT_EQ(position().y, y);
    // The five steps before the pause count, the five during it do not.
    EXPECT_NEAR(ball->invincibleTimer, 1.0f - 5 * kStep, 1e-5f);

    // The physics engine goes on: a flying ball falls unless play pauses its body too.
    ball->setState(State::Ballistic);
    // Set after the state change, because entering Ballistic sets its own gravity scale.
    ball->mRB->setGravityScale(1.0f);
    step(3);
    EXPECT_LT(velocity().y, 0.0f);
    ball->pause(false);
    const Vec2 p = position();
    step(3);
    EXPECT_EQ(position(), p);
    // The TimeModel instance is shared, so the pause is lifted again before the test ends.
    TimeModel::Instance().unpause(TimeModel::Channel::Player);
}

} // namespace

namespace {

// Builds JumpTrigger zones that switch a linked object on when they fire. The tests keep the
// linked object inactive beforehand and read activeSelf() to see whether a tap fired the zone.
class ColorBallJumpTriggerTest : public BallTest {
protected:
    JumpTrigger* zone(Vec2 center, bool inTriggerOnly, engine::GameObject* linked) {
        engine::GameObject* go = box(center, {1, 1}, LayerModel::Default, 0.0f, true);
        auto* t = go->addComponent<JumpTrigger>();
        t->inTriggerOnly = inTriggerOnly;
        t->activateObjects.emplace_back(linked);
        return t;
    }
};

TEST_F(ColorBallJumpTriggerTest, EveryTapFiresTheJumpTriggersOncePerFrame) {
    engine::GameObject* linked = engine::GameObject::create("linked");
    linked->setActive(false);
    // Far from the ball on purpose: with inTriggerOnly false the ball's position plays no part.
    zone({20, 0}, false, linked);
    // Puts the ball in a state that refuses taps, to show that the triggers fire whatever
    // addForce() returns.
    ball->moveTo(mode, {0, 3, 0}, 1.0f, State::Resting, false);
    EXPECT_FALSE(ball->addForce());
    EXPECT_TRUE(linked->activeSelf()) << "fired although the tap was refused";
    // Switched off again so that a second firing would be visible. The next tap comes in the same
    // frame and must not fire.
    linked->setActive(false);
    ball->addForce();
    EXPECT_FALSE(linked->activeSelf()) << "once per frame";
    // Moves on to a new frame, which lets the triggers fire again.
    step(1);
    ball->addForce();
    EXPECT_TRUE(linked->activeSelf());
}

// An inTriggerOnly zone fires on a tap while its inTrigger flag is set. The zone round the ball
// gets the flag from the physics contact; the one at x = 20 never does.
TEST_F(ColorBallJumpTriggerTest, InsideOnlyTriggersWaitForTheBall) {
    engine::GameObject* far = engine::GameObject::create("far");
    engine::GameObject* near = engine::GameObject::create("near");
    far->setActive(false);
    near->setActive(false);
    zone({20, 0}, true, far);
    JumpTrigger* around = zone({0, 0}, true, near);
    ball->startSimulation();
    // The flag is set by the physics step, so the zone knows of the ball only after stepping.
    step(2);
    EXPECT_TRUE(around->inTrigger);
    ball->addForce();
    EXPECT_FALSE(far->activeSelf());
    EXPECT_TRUE(near->activeSelf());

    // An inactive trigger stays in the set and still fires.
    around->gameObject()->setActive(false);
    // Set by hand, so the tap depends on the trigger still being in the set and not on what
    // deactivation did to the flag.
    around->inTrigger = true;
    near->setActive(false);
    // The triggers have already fired in this frame, so a new one is needed before the next tap.
    step(1);
    ball->addForce();
    EXPECT_TRUE(near->activeSelf());
}

} // namespace
