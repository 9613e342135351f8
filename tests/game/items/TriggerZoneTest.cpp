/*
 * Calls the contact handlers of the trigger zones directly and checks what they do to the ball:
 * its velocity, position, boost flag and simulated state. A fresh recorder stands in for the game
 * mode in each test and, once handed to a zone as its delegate, notes the reports in order of
 * arrival. Tests set the ball's state, fire one contact and read the result at once; frames run
 * only where a teleport hold or block has to time out. Zones made in a loop are destroyed or given
 * distinct conditions per pass, while the ball and recorder carry over.
 */
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Quat.h"
#include "framework/AppModel.h"
#include "game/items/ItemsFixture.h"
#include "items/IBoostGameDelegate.h"
#include "items/IGravityGameDelegate.h"
#include "items/ITeleportGameDelegate.h"
#include "items/PhysicalObstacle.h"
#include "items/TriggerBoostPower.h"
#include "items/TriggerCameraTracking.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerSpeedBoost.h"
#include "items/TriggerSwitchGravity.h"
#include "items/TriggerTeleport.h"

namespace itemstest {
namespace {

// Records every report of the movement zones.
class RecordingMode : public engine::Behaviour,
                      public IBoostGameDelegate,
                      public ITeleportGameDelegate,
                      public IGravityGameDelegate {
public:
    // Each entry is a kind, a colon and the zone object's name, so one comparison checks what was
    // reported, by which zone and in what order.
    std::vector<std::string> log;
    std::vector<int> usesSeen;
    // Overwritten by each boost report, so it holds the velocity of the latest one only.
    Vec2 velocityAtBoost;
    // Reads the velocity inside the callback, which lets a test tell whether the zone changed it
    // before or after reporting.
    void ballEnteredBoost(IColorBall* b, GameObject* obj) override {
        log.push_back("boost:" + obj->name());
        velocityAtBoost = b->getRigidbody()->velocity();
    }
    void ballEnteredTeleport(IColorBall*, GameObject* obj) override {
        log.push_back("teleport:" + obj->name());
    }
    // Copies the count at the moment of the call, since the zone goes on changing its own counter
    // afterwards.
    void ballEnteredGravity(IColorBall*, TriggerSwitchGravity* grav) override {
        usesSeen.push_back(grav->timesUsed);
    }
};

class TriggerZoneTest : public ItemsTest {
protected:
    // The base fixture is set up first; the recorder then goes on an object of its own, so
    // destroying a zone never takes it away.
    void SetUp() override {
        ItemsTest::SetUp();
        mode = GameObject::create("mode")->addComponent<RecordingMode>();
    }
    RecordingMode* mode = nullptr;
};

TEST_F(TriggerZoneTest, ForcedBounceTable) {
    using Axis = TriggerForcedBounce::Axis;
    struct Case {
        const char* name;
        Vec2 in;
        Axis axis;
        Vec3 adjustment;
        bool explicitSpeed, jumpStyle, additive;
        Vec2 out;
    };
    // The cases rest on a bounce speed of 10 that the zone has without being told. A ball at speed
    // 4 leaves at 10 and one at 14 keeps 14, unless the explicit speed forces 10. Additive adds
    // the bounce to the old velocity: (3, -7) + (0, 10) = (3, 3). An adjustment of (0, -1, 0)
    // cancels the up axis to zero, so the ball stops, or keeps (3, -7) when additive.
    const std::vector<Case> cases = {
        {"slow ball leaves at the bounce speed", {4, 0}, Axis::Up, {}, false, false, false, {0, 10}},
        {"fast ball keeps its speed", {0, -14}, Axis::Up, {}, false, false, false, {0, 14}},
        {"explicit speed", {0, -14}, Axis::Up, {}, true, false, false, {0, 10}},
        {"sideways axis", {4, 0}, Axis::Left, {}, false, false, false, {-10, 0}},
        {"jump style keeps the horizontal speed whatever the axis",
         {3, -7},
         Axis::Right,
         {},
         false,
         true,
         false,
         {3, 10}},
        {"additive", {3, -7}, Axis::Up, {}, false, false, true, {3, 3}},
        {"cancelled axis stops the ball", {3, -7}, Axis::Up, {0, -1, 0}, false, false, false, {0, 0}},
        {"cancelled axis adds nothing", {3, -7}, Axis::Up, {0, -1, 0}, false, false, true, {3, -7}},
        {"unknown axis bounces along the ball's own flight",
         {0, -4},
         static_cast<Axis>(9),
         {},
         false,
         false,
         false,
         {0, -10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* bounce = zone<TriggerForcedBounce>({}, "bounce");
        bounce->setGameDelegate(mode);
        bounce->bounceAxis = c.axis;
        bounce->bounceAxisAdjustment = c.adjustment;
        bounce->useSpeedExplicit = c.explicitSpeed;
        bounce->jumpStyleBoost = c.jumpStyle;
        bounce->additiveBoost = c.additive;
        setVelocity(c.in);
        bounce->onCollisionEnter2D(hitBy(ball->mCol));
        EXPECT_NEAR(velocity().x, c.out.x, 1e-4f);
        EXPECT_NEAR(velocity().y, c.out.y, 1e-4f);
        // Only the newest entry is compared, because the log keeps growing over the cases.
        EXPECT_EQ(mode->log.back(), "boost:bounce");
        EXPECT_NEAR(mode->velocityAtBoost.y, c.out.y, 1e-4f) << "reported after the velocity changed";
        // Removes this case's zone at once, so the next case starts with a new one at the same
        // place.
        engine::destroyImmediate(bounce->gameObject());
    }
}

TEST_F(TriggerZoneTest, ForcedBounceTurnsWithTheZoneAndIgnoresItsScale) {
    auto* bounce = zone<TriggerForcedBounce>();
    // A quarter turn about z takes up, (0, 1), to (-1, 0), so the bounce speed of 10 gives (-10,
    // 0). If the scale of 3 counted, x would be -30.
    bounce->transform()->setRotation(engine::Quat::euler(0, 0, 90));
    bounce->transform()->setLocalScale({3, 3, 1});
    setVelocity({0, 0});
    bounce->onCollisionEnter2D(hitBy(ball->mCol));
    EXPECT_NEAR(velocity().x, -10.0f, 1e-4f);
    EXPECT_NEAR(velocity().y, 0.0f, 1e-4f);
}

TEST_F(TriggerZoneTest, APullMovesTheBallHalfAUnitOrOntoTheZone) {
    struct Case {
        float distance;
        float after;
    };
    // At 2.0 the ball moves by 0.5 to 1.5. At 0.3 it is closer than the step and lands on the zone
    // instead of overshooting to -0.2; 0.5 is the boundary, where both rules give 0.
    for (const Case& c : {Case{2.0f, 1.5f}, Case{0.3f, 0.0f}, Case{0.5f, 0.0f}}) {
        SCOPED_TRACE(c.distance);
        auto* boost = zone<TriggerSpeedBoost>({0, 10, 0});
        boost->adjustBallPositionOnBounce = true;
        placeBall({c.distance, 10, 0});
        boost->onTriggerEnter2D(ball->mCol);
        EXPECT_NEAR(ball->transform()->position().x, c.after, 1e-5f);
        EXPECT_NEAR(ball->transform()->position().y, 10.0f, 1e-5f);
        engine::destroyImmediate(boost->gameObject());
    }
}

TEST_F(TriggerZoneTest, SpeedBoostMultipliesAndReportsOnlyWhileEnabled) {
    auto* boost = zone<TriggerSpeedBoost>({}, "speed");
    boost->speedMultiplyer = 2.0f;
    boost->setGameDelegate(mode);
    setVelocity({1, 3});
    boost->onCollisionEnter2D(hitBy(ball->mCol));
    EXPECT_EQ(velocity(), (Vec2{2, 6}));
    // A second boost would make the velocity (4, 12), so an unchanged (2, 6) and a single log
    // entry show that the disabled zone did nothing.
    boost->setEnabled(false);
    boost->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(velocity(), (Vec2{2, 6}));
    EXPECT_EQ(mode->log.size(), 1u);
}

TEST_F(TriggerZoneTest, ABoostPowerZoneUsedUpWaitsForAReset) {
    auto* power = zone<TriggerBoostPower>({}, "power");
    power->disableOnUse = true;
    power->setEnabled(false); // works whether or not the component is enabled
    // The call for all zones passes over this disabled one, so the delegate has to be set on the
    // zone itself below.
    TriggerBoostPower::setAllDelegates(mode);
    EXPECT_FALSE(power->gameDelegate) << "a disabled zone is not live";
    power->setGameDelegate(mode);
    power->onTriggerEnter2D(rock());
    EXPECT_TRUE(power->boostReady) << "a rock does not use it";
    power->onTriggerEnter2D(ball->mCol);
    EXPECT_TRUE(ball->boostActive);
    // Cleared by hand so that a second boost would show; the used-up zone must leave it false.
    ball->boostActive = false;
    power->onCollisionEnter2D(hitBy(ball->mCol));
    EXPECT_FALSE(ball->boostActive);
    power->setEnabled(true);
    TriggerBoostPower::resetAll();
    power->onCollisionEnter2D(hitBy(ball->mCol));
    EXPECT_TRUE(ball->boostActive);
    // Three ball contacts but two reports: the one made while the zone was used up leaves no
    // entry.
    EXPECT_EQ(mode->log, (std::vector<std::string>{"boost:power", "boost:power"}));
}

TEST_F(TriggerZoneTest, TheTeleporterHoldsTheBallAtTheExitForItsDelay) {
    auto* tele = zone<TriggerTeleport>({}, "tele");
    GameObject* exit = GameObject::create("exit");
    exit->transform()->setPosition({5, 20, 0});
    tele->exitTransform = exit->transform();
    // The ball arrives at (3, 4), which is speed 5. Sent along the exit's unrotated up direction,
    // it must leave at (0, 5).
    tele->forceExitDirection = true;
    tele->delayExit = 1.0f;
    tele->setGameDelegate(mode);
    setVelocity({3, 4});
    tele->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(mode->log, (std::vector<std::string>{"teleport:tele"}));
    EXPECT_EQ(ball->transform()->position(), (Vec3{5, 20, 0}));
    EXPECT_FALSE(ball->mRB->simulated()) << "held";
    tele->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(mode->log.size(), 1u) << "the teleport block lets the ball pass";
    // 55 frames fall short of the one second delay; the 10 after them take the hold past it.
    frames(55);
    EXPECT_FALSE(ball->mRB->simulated());
    frames(10);
    EXPECT_TRUE(ball->mRB->simulated()) << "let go after a second";
    EXPECT_NEAR(velocity().x, 0.0f, 1e-4f);
    EXPECT_NEAR(velocity().y, 5.0f, 1e-4f) << "the speed goes on along the exit's up direction";
}

TEST_F(TriggerZoneTest, ATeleporterSwitchedOffMidHoldLetsTheBallGo) {
    for (bool deactivate : {true, false}) {
        SCOPED_TRACE(deactivate ? "object deactivated" : "component disabled");
        auto* tele = zone<TriggerTeleport>();
        GameObject* exit = GameObject::create("exit");
        tele->exitTransform = exit->transform();
        // The delay is far longer than the three frames run below, so a release can only come from
        // switching the teleporter off.
        tele->delayExit = 5.0f;
        // The same ball serves both passes, and the block left by the first teleport would make
        // the second zone ignore it.
        ball->blockTeleportFrames = 0;
        tele->onTriggerEnter2D(ball->mCol);
        frames(3);
        // Stops the test if the ball was never held, as the release checks below would then pass
        // without proving anything.
        ASSERT_FALSE(ball->mRB->simulated());
        if (deactivate)
            tele->gameObject()->setActive(false);
        else
            tele->setEnabled(false);
        // Checked with no frame in between: the release happens within the switching off itself.
        EXPECT_TRUE(ball->mRB->simulated());
        EXPECT_FALSE(tele->heldBall());
    }
}

TEST_F(TriggerZoneTest, ATeleporterWithoutAnExitReportsAndMovesNothingAndNoDelayMeansNoHold) {
    auto* tele = zone<TriggerTeleport>({}, "tele");
    tele->setGameDelegate(mode);
    placeBall({1, 1, 0});
    tele->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(mode->log.size(), 1u);
    EXPECT_EQ(ball->transform()->position(), (Vec3{1, 1, 0}));
    tele->exitTransform = GameObject::create("exit")->transform();
    // The delay is left as the zone came, and no frame runs before the check, so even a brief hold
    // would show.
    tele->onTriggerEnter2D(ball->mCol);
    EXPECT_TRUE(ball->mRB->simulated());
}

TEST_F(TriggerZoneTest, ATeleporterMovesAPhysicalObstacleOnceItsBlockRunsOut) {
    auto* tele = zone<TriggerTeleport>();
    GameObject* exit = GameObject::create("exit");
    exit->transform()->setPosition({0, 30, 0});
    tele->exitTransform = exit->transform();
    GameObject* go = GameObject::create("ob");
    // Without gravity the obstacle stays put while frames run, which lets positions be compared
    // exactly.
    go->addComponent<engine::Rigidbody2D>()->setGravityScale(0.0f);
    auto* col = go->addComponent<engine::CircleCollider2D>();
    auto* ob = go->addComponent<PhysicalObstacle>();
    tele->onTriggerEnter2D(col);
    EXPECT_EQ(go->transform()->position(), (Vec3{0, 30, 0}));
    EXPECT_FALSE(ob->canTeleport());
    // Put back by hand so that a second teleport would be visible; the block keeps it at the
    // origin.
    go->transform()->setPosition({});
    tele->onTriggerEnter2D(col);
    EXPECT_EQ(go->transform()->position(), (Vec3{0, 0, 0}));
    frames(2);
    tele->onTriggerEnter2D(col);
    EXPECT_EQ(go->transform()->position(), (Vec3{0, 30, 0})) << "two physics steps later";
}

TEST_F(TriggerZoneTest, OnlyTheBallUsesUpAGravityZone) {
    GameObject* indicator = GameObject::create("indicator");
    auto* grav = zone<TriggerSwitchGravity>();
    grav->gravityIndicator = indicator;
    TriggerSwitchGravity::setAllDelegates(mode);
    // A rock neither counts as a use nor hides the indicator.
    grav->onTriggerEnter2D(rock());
    EXPECT_EQ(grav->timesUsed, 0);
    EXPECT_TRUE(indicator->activeSelf());
    grav->onTriggerEnter2D(ball->mCol);
    grav->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(mode->usesSeen, (std::vector<int>{0, 1})) << "the handler sees the count before the entry";
    EXPECT_EQ(grav->timesUsed, 2);
    EXPECT_FALSE(indicator->activeSelf());
    grav->setEnabled(false);
    EXPECT_EQ(grav->timesUsed, 0) << "leaving play resets the uses";
    EXPECT_TRUE(indicator->activeSelf());
    grav->onTriggerEnter2D(ball->mCol);
    EXPECT_EQ(mode->usesSeen.size(), 2u) << "a disabled zone ignores contacts";
}

TEST_F(TriggerZoneTest, TheCameraTrackingDirectionTurnsWithTheZone) {
    auto* track = zone<TriggerCameraTracking>();
    track->trackingDirection = {0, 2};
    // A quarter turn clockwise takes (0, 2) to (2, 0). The length of the direction is kept, while
    // the zone's scale of 5 must not stretch it to 10.
    track->transform()->setRotation(engine::Quat::euler(0, 0, -90));
    track->transform()->setLocalScale({5, 5, 1});
    EXPECT_NEAR(track->getDirection().x, 2.0f, 1e-5f);
    EXPECT_NEAR(track->getDirection().y, 0.0f, 1e-5f);
}

} // namespace
} // namespace itemstest
