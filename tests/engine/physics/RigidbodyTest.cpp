/*
 * Checks how Rigidbody2D moves, turns, sleeps and bounces, and how it shares its state with the
 * transform and with attached colliders. A test usually builds a ball, sets velocities, forces or
 * settings, steps by 0.02 s and compares the result with a value worked out by hand. Gravity is
 * often set to zero so that only the effect under test moves the body. Loops over several cases
 * restart the engine, which also restores default gravity, so settings have to be made after init.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Application.h"
#include "engine/physics/PhysicsMaterial2D.h"

using namespace engine;
using physicstest::PhysicsTest;

namespace {

class RigidbodyTest : public PhysicsTest {};

// Semi-implicit Euler, as the solver integrates: after n steps of dt the body has fallen g dt^2 n(n+1)/2.
float fallenAfter(int n, float g = 9.81f, float dt = 0.02f) {
    // Step k moves the body by g dt^2 k, and the sum over k gives n(n+1)/2. For 50 steps that is
    // 9.81 * 0.0004 * 1275, about 5.003, where the exact g t^2 / 2 would give 4.905.
    return g * dt * dt * n * (n + 1) * 0.5f;
}

TEST_F(RigidbodyTest, FallsUnderGravityAndCarriesItsObject) {
    GameObject* ball = makeBall("ball", {0, 10});
    step(50);
    Rigidbody2D* rb = body(ball);
    EXPECT_NEAR(rb->position().y, 10.0f - fallenAfter(50), 1e-3f);
    EXPECT_NEAR(rb->velocity().y, -9.81f, 1e-3f);
    EXPECT_NEAR(ball->transform()->position().y, rb->position().y, 1e-6f);
}

TEST_F(RigidbodyTest, PlayerLoopStepsThePhysicsAtTheFixedDelta) {
    GameObject* ball = makeBall("ball", {0, 10});
    frames(60); // one second of frames is fifty physics steps of 0.02 s
    EXPECT_NEAR(ball->transform()->position().y, 10.0f - fallenAfter(50), 1e-3f);
}

TEST_F(RigidbodyTest, BouncesBackByTheRestitutionOfItsMaterial) {
    struct Case {
        float bounciness;
        float expectedHeight; // of a 5-unit drop: bounciness squared times the drop
    };
    for (Case c : {Case{0.0f, 0.0f}, Case{0.5f, 1.25f}, Case{0.8f, 3.2f}}) {
        SCOPED_TRACE(c.bounciness);
        Application::shutdown();
        Application::init({});
        makeBox("ground", {0, -0.5f}, {20, 1});
        // With radius 0.5 the ball's lowest point starts 5 units above the ground's top at y = 0.
        // The same 0.5 is taken off again when the peak is measured.
        GameObject* ball = makeBall("ball", {0, 5.5f}, 0.5f);
        ball->getComponent<CircleCollider2D>()->setSharedMaterial(
            std::make_shared<PhysicsMaterial2D>(0.0f, c.bounciness));
        // Stays 0 if the ball never moves upwards, which is the result expected for a bounciness
        // of 0.
        float peakAfterBounce = 0.0f;
        bool bounced = false;
        for (int i = 0; i < 200; ++i) {
            step();
            float vy = body(ball)->velocity().y;
            if (vy > 0.0f)
                bounced = true;
            if (bounced)
                peakAfterBounce = std::max(peakAfterBounce, body(ball)->position().y - 0.5f);
            // Falling again after the bounce means the first peak has passed, so later bounces are
            // not looked at.
            if (bounced && vy < 0.0f)
                break;
        }
        // The tolerance grows with the height, from 0.1 for no bounce to about 0.36 for the 3.2
        // case.
        EXPECT_NEAR(peakAfterBounce, c.expectedHeight, 0.1f + 0.08f * c.expectedHeight);
        if (c.bounciness == 0.0f) {
            step(20);
            EXPECT_NEAR(body(ball)->position().y, 0.5f, 0.02f); // resting on the ground
        }
    }
}

TEST_F(RigidbodyTest, AngularVelocityIsInDegreesAndTurnsTheObject) {
    GameObject* ball = makeBall("ball", {0, 0});
    Physics2D::setGravity({0, 0});
    body(ball)->setAngularDrag(0.0f);
    body(ball)->setAngularVelocity(-270.0f);
    step(10);
    // Ten steps make 0.2 s, so the body turns by -270 * 0.2 = -54 degrees. The transform reports
    // the same angle as 360 - 54 = 306.
    EXPECT_NEAR(body(ball)->rotation(), -54.0f, 1e-2f);
    EXPECT_NEAR(ball->transform()->eulerAngles().z, 306.0f, 1e-2f);
    EXPECT_NEAR(body(ball)->angularVelocity(), -270.0f, 1e-2f);
}

TEST_F(RigidbodyTest, SimulatedSwitchFreezesTheBodyAndKeepsItsVelocity) {
    GameObject* ball = makeBall("ball", {0, 0});
    Physics2D::setGravity({0, 0});
    body(ball)->setVelocity({1, 0});
    // While this is off the steps leave the body in place, yet its velocity can still be read.
    // Once it is on again, ten steps at 1 unit per second move it 0.2.
    body(ball)->setSimulated(false);
    step(10);
    EXPECT_FLOAT_EQ(ball->transform()->position().x, 0.0f);
    EXPECT_FLOAT_EQ(body(ball)->velocity().x, 1.0f);
    body(ball)->setSimulated(true);
    step(10);
    EXPECT_NEAR(ball->transform()->position().x, 0.2f, 1e-5f);
}

TEST_F(RigidbodyTest, SleepingBodyStopsUntilWoken) {
    GameObject* ball = makeBall("ball", {0, 10});
    step(5);
    body(ball)->sleep();
    EXPECT_FALSE(body(ball)->isAwake());
    float y = ball->transform()->position().y;
    step(10);
    EXPECT_FLOAT_EQ(ball->transform()->position().y, y);
    // Sleeping discards the speed gained in the first five steps, so after waking the ball starts
    // to fall from rest.
    EXPECT_EQ(body(ball)->velocity(), Vec2::zero());
    body(ball)->wakeUp();
    step(1);
    EXPECT_TRUE(body(ball)->isAwake());
    EXPECT_LT(ball->transform()->position().y, y);
}

// A level spawns its obstacles where their pool keeps them and places them after; a sleeping ball
// is woken by the shape where it ends up, wherever the shape was built.
TEST_F(RigidbodyTest, ANewShapeWakesTheSleepingBallItIsPlacedOn) {
    for (bool builtElsewhere : {false, true}) {
        SCOPED_TRACE(builtElsewhere);
        Application::shutdown();
        Application::init({});
        Physics2D::setGravity({0, 0});
        GameObject* ball = makeBall("ball", {0, 10});
        step(1);
        body(ball)->sleep();
        GameObject* bar = makeBox("bar", builtElsewhere ? Vec2{0, -50} : Vec2{0, 10}, {4, 1});
        // In the second case the bar was built at y = -50 and is moved by its transform only, so
        // its shape arrives on the ball when the next step syncs.
        bar->transform()->setPosition({0, 10, 0});
        step(1);
        EXPECT_TRUE(body(ball)->isAwake());
    }
}

TEST_F(RigidbodyTest, MoveRequestsReachTheTargetInOneStepAndKeepTheVelocity) {
    for (RigidbodyType2D type : {RigidbodyType2D::Kinematic, RigidbodyType2D::Dynamic}) {
        SCOPED_TRACE(static_cast<int>(type));
        Application::shutdown();
        Application::init({});
        GameObject* go = makeBall("mover", {0, 0}, 0.25f, type);
        Rigidbody2D* rb = body(go);
        // Drag and the default gravity would both change the velocity in an ordinary step. The
        // exact comparison at the end therefore shows that a move request leaves the velocity
        // untouched.
        rb->setDrag(2.0f);
        rb->setVelocity({0.5f, 0});
        Vec2 before = rb->velocity();
        rb->movePosition({1.0f, 1.5f}); // within the 2 units a body may travel in one step
        rb->moveRotation(90.0f);
        EXPECT_EQ(rb->position(), Vec2::zero()); // only during the next step
        step();
        EXPECT_NEAR(rb->position().x, 1.0f, 1e-5f);
        EXPECT_NEAR(rb->position().y, 1.5f, 1e-5f);
        EXPECT_NEAR(rb->rotation(), 90.0f, 1e-3f);
        EXPECT_NEAR(go->transform()->position().y, 1.5f, 1e-5f);
        EXPECT_EQ(rb->velocity(), before);
    }
}

TEST_F(RigidbodyTest, ForcesImpulsesAndTorqueFollowTheMass) {
    GameObject* go = makeBall("ball", {0, 0});
    Physics2D::setGravity({0, 0});
    Rigidbody2D* rb = body(go);
    rb->setMass(2.0f);
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    rb->addForce({2.0f, 0.0f}, ForceMode2D::Impulse);
    // An impulse acts at once: 2 divided by the mass of 2 gives 1, with no step needed.
    EXPECT_FLOAT_EQ(rb->velocity().x, 1.0f);
    rb->addForce({10.0f, 0.0f});
    step();
    // A plain force acts over the next step and adds 10 / 2 * 0.02 = 0.1.
    EXPECT_NEAR(rb->velocity().x, 1.1f, 1e-5f);
    float inertia = rb->inertia();
    EXPECT_NEAR(inertia, 0.5f * 2.0f * 0.25f * 0.25f, 1e-5f); // a solid disc of the body's mass
    rb->addTorque(inertia, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->angularVelocity(), 57.29578f, 1e-2f); // one radian per second
    // The body is already turning here, so freezing has to stop that spin as well as resist the
    // torque that follows.
    rb->setFreezeRotation(true);
    rb->addTorque(10.0f, ForceMode2D::Impulse);
    step();
    EXPECT_FLOAT_EQ(rb->angularVelocity(), 0.0f);
}

TEST_F(RigidbodyTest, DragSlowsTheBodyEachStep) {
    GameObject* go = makeBall("ball", {0, 0});
    Physics2D::setGravity({0, 0});
    body(go)->setDrag(1.0f);
    body(go)->setVelocity({1, 0});
    step(10);
    // Each step divides the velocity by 1 + drag * dt = 1.02, which leaves about 0.82 after ten
    // steps.
    EXPECT_NEAR(body(go)->velocity().x, std::pow(1.0f / 1.02f, 10.0f), 1e-4f);
}

TEST_F(RigidbodyTest, GravityScaleAndTheGlobalGravityVector) {
    GameObject* go = makeBall("ball", {0, 0});
    Physics2D::setGravity({3, 0});
    body(go)->setGravityScale(2.0f);
    step(1);
    // One step adds gravity * scale * dt = 3 * 2 * 0.02.
    EXPECT_NEAR(body(go)->velocity().x, 0.12f, 1e-5f);
    EXPECT_NEAR(body(go)->velocity().y, 0.0f, 1e-6f);
}

TEST_F(RigidbodyTest, BodyTypeChangesKeepOrStopTheMotion) {
    GameObject* go = makeBall("ball", {0, 0});
    Physics2D::setGravity({0, 0});
    Rigidbody2D* rb = body(go);
    rb->setVelocity({1, 0});
    // Turning kinematic keeps the velocity, so five steps carry the body 0.1. Turning static
    // afterwards stops it and sets the velocity to zero.
    rb->setIsKinematic(true);
    EXPECT_TRUE(rb->isKinematic());
    step(5);
    EXPECT_NEAR(go->transform()->position().x, 0.1f, 1e-5f);
    rb->setBodyType(RigidbodyType2D::Static);
    step(5);
    EXPECT_NEAR(go->transform()->position().x, 0.1f, 1e-5f);
    EXPECT_EQ(rb->velocity(), Vec2::zero());
}

TEST_F(RigidbodyTest, ColliderOnAChildJoinsTheNearestBodyAbove) {
    Physics2D::setGravity({0, 0});
    GameObject* root = GameObject::create("root");
    auto* rb = root->addComponent<Rigidbody2D>();
    GameObject* arm = GameObject::create("arm", root->transform());
    arm->transform()->setLocalPosition({1, 0, 0});
    auto* armCollider = arm->addComponent<CircleCollider2D>();
    GameObject* inner = GameObject::create("inner", arm->transform());
    auto* innerBody = inner->addComponent<Rigidbody2D>();
    auto* innerCollider = inner->addComponent<CircleCollider2D>();
    EXPECT_EQ(armCollider->attachedRigidbody(), rb);
    EXPECT_EQ(innerCollider->attachedRigidbody(), innerBody);
    // The inner collider has a body of its own, which is nearer than the root's, so only the arm's
    // collider is counted.
    EXPECT_EQ(rb->attachedColliderCount(), 1);
    // The body turns about its centre of mass, the child's collider, and carries the child along.
    rb->setAngularVelocity(90.0f);
    // This is a quarter turn in one second. The arm sits at the centre of mass and stays at x = 1,
    // while the root swings around it.
    step(50);
    EXPECT_NEAR(arm->transform()->position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(rb->worldCenterOfMass().x, 1.0f, 1e-3f);
    // Without its body the collider is static and stays where it is.
    destroyImmediate(rb);
    EXPECT_EQ(armCollider->attachedRigidbody(), nullptr);
    step(1);
    EXPECT_TRUE(armCollider->isSimulated());
}

TEST_F(RigidbodyTest, BodyAddedLaterTakesTheStaticColliderAndDisabledBodyTakesItOut) {
    GameObject* go = makeBox("crate", {0, 5}, {1, 1});
    auto* box = go->getComponent<BoxCollider2D>();
    step(5);
    EXPECT_FLOAT_EQ(go->transform()->position().y, 5.0f);
    auto* rb = go->addComponent<Rigidbody2D>();
    // Adding the body takes over the existing collider at once, without a step.
    EXPECT_EQ(box->attachedRigidbody(), rb);
    step(5);
    EXPECT_LT(go->transform()->position().y, 5.0f);
    // Disabling the body takes its collider out of the simulation and out of queries, instead of
    // leaving it behind as a static one.
    rb->setEnabled(false);
    EXPECT_FALSE(box->isSimulated());
    EXPECT_EQ(Physics2D::overlapPoint({0, go->transform()->position().y}), nullptr);
    rb->setEnabled(true);
    EXPECT_TRUE(box->isSimulated());
}

TEST_F(RigidbodyTest, StateSurvivesDeactivation) {
    GameObject* go = makeBall("ball", {0, 0});
    Physics2D::setGravity({0, 0});
    body(go)->setVelocity({2, 0});
    go->setActive(false);
    // The velocity can be read while the object is inactive, and after reactivation it carries the
    // ball 2 * 0.1 s = 0.2.
    EXPECT_EQ(body(go)->velocity(), Vec2(2, 0));
    go->setActive(true);
    step(5);
    EXPECT_NEAR(go->transform()->position().x, 0.2f, 1e-5f);
}

TEST_F(RigidbodyTest, TeleportByTransformOrPosition) {
    GameObject* go = makeBall("ball", {0, 0});
    Physics2D::setGravity({0, 0});
    go->transform()->setPosition({3, 4, 1});
    EXPECT_EQ(body(go)->position(), Vec2(3, 4)); // a read sees the moved transform
    body(go)->setPosition({-1, -2});
    // Setting the body's position writes the transform straight away and keeps its z of 1, since
    // the body knows only x and y. The step that follows must not bring back the old place.
    EXPECT_EQ(go->transform()->position(), Vec3(-1, -2, 1));
    step();
    EXPECT_EQ(go->transform()->position(), Vec3(-1, -2, 1));
    body(go)->setRotation(450.0f);
    // The body keeps the full angle of 450 degrees, while the transform's Euler angle shows it
    // wrapped to 90.
    EXPECT_NEAR(body(go)->rotation(), 450.0f, 1e-3f);
    EXPECT_NEAR(go->transform()->eulerAngles().z, 90.0f, 1e-3f);
}

} // namespace
