#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"
#include "engine/core/Application.h"
#include "engine/physics/CapsuleCollider2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"

using namespace engine;
using physicstest::PhysicsTest;
using physicstest::Recorder;

namespace {

using Lines = std::vector<std::string>;

class ContactMessagesTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        // Without gravity a body stays where a test puts it. Tests that need a falling ball set
        // gravity again themselves.
        Physics2D::setGravity({0, 0});
    }
    static size_t count(const Lines& log, const std::string& line) {
        return static_cast<size_t>(std::count(log.begin(), log.end(), line));
    }
};

// Moves its kinematic body along x at a fixed speed through move requests, one per physics step.
class Slider : public Behaviour {
public:
    // In units per second; with the step of 0.02 seconds this makes 0.1 units a step.
    float speed = 5.0f;
    void fixedUpdate() override {
        auto* rb = getComponent<Rigidbody2D>();
        // The target is counted from where the body is now, so each request covers one step. The
        // 0.02 has to match the length of the physics step, or the real speed differs from
        // `speed`.
        rb->movePosition(rb->position() + Vec2{speed * 0.02f, 0.0f});
    }
};

TEST_F(ContactMessagesTest, KinematicBodyEntersStaysInAndLeavesATrigger) {
    GameObject* zone = makeBox("zone", {0, 0}, {1, 1}, true);
    zone->addComponent<Recorder>();
    GameObject* mover = makeBall("mover", {-2, 0}, 0.25f, RigidbodyType2D::Kinematic);
    mover->addComponent<Recorder>();
    mover->addComponent<Slider>();

    // Steps of 0.1 units: the circle (radius 0.25) overlaps the box (half width 0.5) while |x| < 0.75.
    std::vector<std::pair<float, Lines>> steps;
    // Forty moves of 0.1 carry the circle from -2 to about 2, well past the far side of the box.
    // Whole frames are run so that the slider's fixedUpdate is called.
    for (int i = 0; i < 40; ++i) {
        frames(1);
        Lines l = take();
        // Frames without messages are left out, so the first entry kept is the enter and the last
        // one the exit.
        if (!l.empty())
            steps.emplace_back(mover->transform()->position().x, l);
    }
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps.front().second, (Lines{"zone:triggerEnter:mover", "mover:triggerEnter:zone"}));
    EXPECT_NEAR(steps.front().first, -0.7f, 1e-3f);
    // The bound leaves out the last entry, which is the exit; everything between must be stays,
    // with no gap and no second enter.
    for (size_t i = 1; i + 1 < steps.size(); ++i)
        EXPECT_EQ(steps[i].second, (Lines{"zone:triggerStay:mover", "mover:triggerStay:zone"}))
            << steps[i].first;
    EXPECT_EQ(steps.back().second, (Lines{"zone:triggerExit:mover", "mover:triggerExit:zone"}));
    EXPECT_NEAR(steps.back().first, 0.8f, 1e-3f);
    EXPECT_EQ(steps.size(), 16u); // entered at -0.7, stays from -0.6 to 0.7, left at 0.8
}

TEST_F(ContactMessagesTest, RotatingStaticObstacleTriggerFollowsItsTransform) {
    // An arm sticking out of a pivot along +x; the pivot turns, the arm's trigger sweeps over a resting ball.
    GameObject* pivot = GameObject::create("pivot");
    GameObject* arm = GameObject::create("arm", pivot->transform());
    arm->transform()->setLocalPosition({2, 0, 0});
    arm->addComponent<BoxCollider2D>()->setIsTrigger(true);
    arm->addComponent<Recorder>();
    GameObject* ball = makeBall("ball", {0, 2}, 0.2f);
    ball->addComponent<Recorder>();
    step(40); // long enough for the resting ball to fall asleep

    Lines seen;
    for (int deg = 3; deg <= 180; deg += 3) {
        pivot->transform()->setLocalEulerAngles({0, 0, static_cast<float>(deg)});
        step();
        // The angle goes in front of each line, so the search below can read back when it
        // happened.
        for (auto& line : take())
            seen.push_back(std::to_string(deg) + " " + line);
    }
    // Returns the angle at which a message was first seen, or -1 if it never was. std::stoi stops
    // at the first character that is not a digit, so "72 ball:triggerEnter:arm" gives 72.
    auto at = [&](const std::string& line) {
        auto it = std::find_if(seen.begin(), seen.end(),
                               [&](const std::string& s) { return s.find(line) != std::string::npos; });
        return it == seen.end() ? -1 : std::stoi(*it);
    };
    // Contact lasts while twice the sine of the angle between arm and ball is below 0.5 + 0.2,
    // about 20 degrees either side of 90. In turns of 3 degrees that puts the enter near 72 and
    // the exit near 111.
    int enter = at("ball:triggerEnter:arm"), exit = at("ball:triggerExit:arm");
    // The arm's box reaches the ball at the top, 90 degrees round, within its own width either side.
    EXPECT_GT(enter, 60);
    EXPECT_LE(enter, 90);
    EXPECT_GE(exit, 90);
    EXPECT_LT(exit, 120);
    EXPECT_GE(at("arm:triggerEnter:ball"), 0);
}

TEST_F(ContactMessagesTest, CollisionCarriesPointsNormalsRelativeVelocityAndSurface) {
    Physics2D::setGravity({0, -9.81f});
    GameObject* ground = makeBox("ground", {0, -0.5f}, {10, 1});
    auto* groundBox = ground->getComponent<BoxCollider2D>();
    groundBox->setSharedMaterial(std::make_shared<PhysicsMaterial2D>(0.2f, 0.6f));
    ground->addComponent<Recorder>();
    GameObject* ball = makeBall("ball", {0, 2}, 0.5f);
    auto* ballRecorder = ball->addComponent<Recorder>();
    float impact = 0.0f;
    // The velocity is read before each step, so when the loop ends `impact` holds the speed of
    // arrival and not the one after the bounce. The limit of 100 ends the loop if the ball never
    // lands.
    for (int i = 0; i < 100 && ballRecorder->collisions.empty(); ++i) {
        impact = body(ball)->velocity().y;
        step();
    }
    ASSERT_FALSE(ballRecorder->collisions.empty());
    // Copied by value, because the recorder's list goes on growing during the steps below.
    const Collision2D hit = ballRecorder->collisions.front();
    EXPECT_EQ(hit.collider(), groundBox);
    EXPECT_EQ(hit.otherCollider(), ball->getComponent<CircleCollider2D>());
    // A collision is told from the receiver's side: collider() and rigidbody() belong to the other
    // object, the "other" ones to the ball itself. The ground has no body, hence null.
    EXPECT_EQ(hit.rigidbody(), nullptr);
    EXPECT_EQ(hit.otherRigidbody(), body(ball));
    EXPECT_EQ(hit.gameObject(), ground);
    EXPECT_FLOAT_EQ(hit.collider()->bounciness(), 0.6f);
    ASSERT_EQ(hit.contactCount(), 1);
    const ContactPoint2D& p = hit.getContact(0);
    EXPECT_NEAR(p.normal.x, 0.0f, 1e-4f);
    EXPECT_NEAR(p.normal.y, 1.0f, 1e-4f); // from the ground toward the ball
    EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
    // The ground's velocity minus the ball's, as the ball arrived.
    EXPECT_NEAR(hit.relativeVelocity().y, -impact, 0.25f);
    // A resting contact carries the impulse that holds the ball up.
    step(200);
    // The ball bounces at first, so 200 steps, 4 seconds, are given for it to settle before the
    // impulse is read.
    ASSERT_EQ(ballRecorder->collisions.back().contactCount(), 1);
    // Gravity adds 9.81 * 0.02 = 0.196 to the downward speed in each step, and the contact must
    // take out the same, times the mass.
    EXPECT_NEAR(ballRecorder->collisions.back().getContact(0).normalImpulse,
                body(ball)->mass() * 9.81f * 0.02f, 1e-3f);
    ContactPoint2D buffer[4];
    // The buffer has room for four but the return value is the number written. An empty span is
    // allowed and gives 0.
    EXPECT_EQ(hit.getContacts(buffer), 1);
    EXPECT_EQ(hit.getContacts(std::span<ContactPoint2D>{}), 0);

    // The ground hears the same contact from its side.
    auto* groundRecorder = ground->getComponent<Recorder>();
    ASSERT_FALSE(groundRecorder->collisions.empty());
    const Collision2D other = groundRecorder->collisions.front();
    // Seen from the ground, both the normal and the relative velocity change sign.
    EXPECT_NEAR(other.getContact(0).normal.y, -1.0f, 1e-4f);
    EXPECT_NEAR(other.relativeVelocity().y, impact, 0.25f);
}

TEST_F(ContactMessagesTest, DispatchOrderIsTriggerEnterExitCollisionEnterExitThenStays) {
    // Only the balls get a recorder, so the log holds one line per contact and shows the order of
    // the kinds alone.
    auto recorded = [](GameObject* go) {
        go->addComponent<Recorder>();
        return go;
    };
    makeBox("t1", {0, 0}, {1, 1}, true);
    makeBox("t2", {10, 0}, {1, 1}, true);
    makeBox("t3", {20, 0}, {1, 1}, true);
    makeBox("g1", {30, 0}, {1, 1});
    makeBox("g2", {40, 0}, {1, 1});
    makeBox("g3", {50, 0}, {1, 1});
    GameObject* entering = recorded(makeBall("a", {0, 5}));
    GameObject* leaving = recorded(makeBall("b", {10, 0}));
    recorded(makeBall("c", {20, 0})); // stays in t3
    GameObject* hitting = recorded(makeBall("d", {30, 5}));
    // The box top is at 0.5 and the ball's radius is 0.25, so contact starts at 0.75; at 0.74 the
    // two overlap by 0.01.
    GameObject* parting = recorded(makeBall("e", {40, 0.74f})); // resting on g2
    recorded(makeBall("f", {50, 0.74f}));                       // resting on g3
    step();
    // The first step makes the contacts that are to stay or end; its own messages are dropped.
    take();
    entering->transform()->setPosition({0, 0, 0});
    leaving->transform()->setPosition({10, 5, 0});
    hitting->transform()->setPosition({30, 0.7f, 0});
    parting->transform()->setPosition({40, 5, 0});
    // Drops any speed the first contact gave the ball, so that the move alone parts it from g2.
    body(parting)->setVelocity({0, 0});
    step();
    // The order goes by kind of message and not by object: c was made before d and e, yet its stay
    // comes after their messages.
    EXPECT_EQ(take(), (Lines{"a:triggerEnter:t1", "b:triggerExit:t2", "d:collisionEnter:g1",
                             "e:collisionExit:g2", "c:triggerStay:t3", "f:collisionStay:g3"}));
}

TEST_F(ContactMessagesTest, MessagesReachEveryComponentOfBothObjectsEnabledOrNot) {
    makeBox("zone", {0, 0}, {1, 1}, true);
    GameObject* root = GameObject::create("root");
    root->addComponent<Rigidbody2D>();
    root->addComponent<Recorder>()->setEnabled(false);
    GameObject* child = GameObject::create("child", root->transform());
    // The collider sits on the child while the body is on the root, so the contact concerns two
    // objects on this side.
    child->addComponent<CircleCollider2D>()->setRadius(0.25f);
    child->addComponent<Recorder>()->setEnabled(false);
    child->addComponent<Recorder>();
    step();
    Lines l = take();
    // The child's two recorders each hear the enter, the disabled one included, and the root's
    // disabled one hears it too.
    EXPECT_EQ(count(l, "child:triggerEnter:zone"), 2u);
    EXPECT_EQ(count(l, "root:triggerEnter:zone"), 1u);
}

TEST_F(ContactMessagesTest, LeavingTheSimulationEndsContactsWithExits) {
    struct Case {
        const char* name;
        std::function<void(GameObject* zone, GameObject* ball)> act;
        Lines expected;
    };
    // An object that is inactive or destroyed hears nothing of its own exit. Where only the
    // collider or the body is switched off, the object is still active and both sides hear.
    std::vector<Case> cases = {
        {"zone deactivated: only the ball hears",
         [](GameObject* zone, GameObject*) { zone->setActive(false); },
         {"ball:triggerExit:zone"}},
        {"zone's collider disabled: both hear",
         [](GameObject* zone, GameObject*) { zone->getComponent<BoxCollider2D>()->setEnabled(false); },
         {"zone:triggerExit:ball", "ball:triggerExit:zone"}},
        {"zone destroyed",
         [](GameObject* zone, GameObject*) { destroyImmediate(zone); },
         {"ball:triggerExit:zone"}},
        {"ball's body out of the simulation",
         [](GameObject*, GameObject* ball) { ball->getComponent<Rigidbody2D>()->setSimulated(false); },
         {"zone:triggerExit:ball", "ball:triggerExit:zone"}},
        {"ball deactivated",
         [](GameObject*, GameObject* ball) { ball->setActive(false); },
         {"zone:triggerExit:ball"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a fresh application so that nothing carries over, and gravity has
        // to be set to zero again after init.
        Application::shutdown();
        Application::init({});
        Physics2D::setGravity({0, 0});
        GameObject* zone = makeBox("zone", {0, 0}, {1, 1}, true);
        zone->addComponent<Recorder>();
        GameObject* ball = makeBall("ball", {0, 0});
        ball->addComponent<Recorder>();
        step();
        // One enter for each side shows that the contact exists before it is broken.
        ASSERT_EQ(take().size(), 2u);
        c.act(zone, ball);
        // Taken with no step in between, so the exits must be sent by the change itself.
        Lines now = take();
        // The case states who hears the exit, not which side hears first, so both lists are
        // sorted.
        std::sort(now.begin(), now.end());
        Lines expected = c.expected;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(now, expected);
        step(2);
        for (auto& line : take())
            EXPECT_EQ(line.find("Exit"), std::string::npos) << line; // never twice
    }
}

TEST_F(ContactMessagesTest, ReactivatedZoneIsEnteredAgain) {
    GameObject* zone = makeBox("zone", {0, 0}, {1, 1}, true);
    GameObject* ball = makeBall("ball", {0, 0});
    ball->addComponent<Recorder>();
    step();
    zone->setActive(false);
    // Off and on again with no step between still counts as leaving and entering: the exit is sent
    // at once and the new enter in the next step. Comparing one step's contacts with the last
    // one's would see no change here.
    zone->setActive(true);
    step();
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:zone", "ball:triggerExit:zone", "ball:triggerEnter:zone"}));
}

TEST_F(ContactMessagesTest, ColliderDisabledEarlierInTheDispatchHearsNoMore) {
    GameObject* ball = makeBall("ball", {0, 0});
    ball->addComponent<Recorder>();
    // Both zones cover the ball, so both contacts begin in the same step and the first hook runs
    // while the other is still waiting.
    for (const char* name : {"z1", "z2"}) {
        GameObject* zone = makeBox(name, {0, 0}, {1, 1}, true);
        zone->addComponent<Recorder>()->onEnter = [](Recorder&, Collider2D* other) {
            other->setEnabled(false);
        };
    }
    step();
    Lines l = take();
    // Whichever zone heard first switched the ball's collider off: the other zone hears nothing, and the
    // first contact ends with exits on both sides.
    std::string first = count(l, "z1:triggerEnter:ball") ? "z1" : "z2";
    std::string second = first == "z1" ? "z2" : "z1";
    EXPECT_EQ(count(l, first + ":triggerEnter:ball"), 1u);
    EXPECT_EQ(count(l, first + ":triggerExit:ball"), 1u);
    EXPECT_EQ(count(l, "ball:triggerEnter:" + first), 1u);
    EXPECT_EQ(count(l, "ball:triggerExit:" + first), 1u);
    // The second zone may not turn up at all, neither as receiver nor as the other object, since
    // its contact was never announced.
    for (auto& line : l)
        EXPECT_EQ(line.find(second), std::string::npos) << line;
    step();
    EXPECT_TRUE(take().empty());
}

TEST_F(ContactMessagesTest, ContactWithSeveralPiecesOfOneColliderIsReportedOnce) {
    // An L of two convex pieces; the ball overlaps both.
    GameObject* ell = GameObject::create("ell");
    auto* poly = ell->addComponent<PolygonCollider2D>();
    poly->setPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    poly->setIsTrigger(true);
    ASSERT_GE(poly->pieceCount(), 2);
    // The ball sits on the inner corner of the L, where it reaches across the cut between the
    // pieces wherever that runs.
    GameObject* ball = makeBall("ball", {1, 1}, 0.3f);
    ball->addComponent<Recorder>();
    step(3);
    // Three steps give one enter and two stays. Counted by piece there would be several of each.
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:ell", "ball:triggerStay:ell", "ball:triggerStay:ell"}));
}

TEST_F(ContactMessagesTest, BallOnACapsuleTouchesOnePointEvenWhereItsPiecesMeet) {
    Physics2D::setGravity({0, -9.81f});
    GameObject* paddle = GameObject::create("paddle");
    auto* capsule = paddle->addComponent<CapsuleCollider2D>();
    capsule->setDirection(CapsuleDirection2D::Horizontal);
    capsule->setSize({3, 0.5f});
    // The straight part ends at x = 1.25; drop the ball just beyond, where the cap and the box meet.
    GameObject* ball = makeBall("ball", {1.3f, 1.0f}, 0.25f);
    auto* rec = ball->addComponent<Recorder>();
    for (int i = 0; i < 60 && rec->collisions.empty(); ++i)
        step();
    ASSERT_FALSE(rec->collisions.empty());
    // The ball can meet both the cap and the box here, but the two must be merged into one contact
    // point.
    EXPECT_EQ(rec->collisions.front().contactCount(), 1);
    EXPECT_EQ(count(take(), "ball:collisionEnter:paddle"), 1u);
}

TEST_F(ContactMessagesTest, ReceiverThatThrowsDoesNotStopTheOthers) {
    class Thrower : public Behaviour {
    public:
        void onTriggerEnter2D(Collider2D*) override { throw std::runtime_error("broken"); }
    };
    makeBox("zone", {0, 0}, {1, 1}, true);
    GameObject* ball = makeBall("ball", {0, 0});
    // The thrower is added ahead of the recorder, so the recorder's line shows that the dispatch
    // went on after the exception.
    ball->addComponent<Thrower>();
    ball->addComponent<Recorder>();
    LogCapture capture;
    Log::setEcho(false);
    step();
    Log::setEcho(true);
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:zone"}));
    // The exception is caught in the dispatch and its text goes to the log.
    EXPECT_EQ(capture.countContaining("broken"), 1);
}

TEST_F(ContactMessagesTest, ReceiverMayDestroyWhatTheMessagesAreAbout) {
    // Each zone destroys what enters it; of two zones entered in one step only one hears the ball.
    GameObject* ball = makeBall("ball", {0, 0});
    ball->addComponent<Recorder>();
    for (const char* name : {"z1", "z2"})
        makeBox(name, {0, 0}, {1, 1}, true)->addComponent<Recorder>()->onEnter =
            [](Recorder&, Collider2D* other) { destroyImmediate(other->gameObject()); };
    step();
    Lines l = take();
    std::string first = count(l, "z1:triggerEnter:ball") ? "z1" : "z2";
    // The zone that heard the ball come hears it go; the ball's own object, being destroyed, hears nothing.
    EXPECT_EQ(
        l, (Lines{"ball:triggerEnter:" + first, first + ":triggerEnter:ball", first + ":triggerExit:ball"}));
    step(2);
    EXPECT_TRUE(take().empty());

    // A zone destroying itself from its own message.
    GameObject* other = makeBall("other", {5, 0});
    other->addComponent<Recorder>();
    GameObject* zone = makeBox("zone", {5, 0}, {1, 1}, true);
    zone->addComponent<Recorder>()->onEnter = [](Recorder& self, Collider2D*) {
        // Here the receiver itself goes while its own message is being handled, so the dispatch
        // may not touch it afterwards.
        destroyImmediate(self.gameObject());
    };
    step(2);
    l = take();
    EXPECT_EQ(count(l, "zone:triggerEnter:other"), 1u);
    // Whether `other` hears the enter depends on which side is told first, so the test asks only
    // that enters and exits match in number.
    EXPECT_EQ(count(l, "other:triggerExit:zone"), count(l, "other:triggerEnter:zone"));
}

TEST_F(ContactMessagesTest, TeleportInAMessageMovesTheBodyFromTheNextStep) {
    GameObject* ball = makeBall("ball", {0, 0});
    makeBox("teleporter", {0, 0}, {1, 1}, true)->addComponent<Recorder>()->onEnter = [](Recorder&,
                                                                                        Collider2D* other) {
        other->transform()->setPosition({10, 0, 0});
    };
    body(ball)->setVelocity({1, 0});
    step();
    // Writing the body's result back to the transform after the messages would undo the move, so
    // the value must be exactly 10.
    EXPECT_EQ(ball->transform()->position().x, 10.0f); // the step did not pull it back
    step();
    // The next step starts from the new place and keeps the velocity: 10 + 1 * 0.02 = 10.02.
    EXPECT_NEAR(body(ball)->position().x, 10.02f, 1e-5f);
    EXPECT_EQ(take(), (Lines{"teleporter:triggerEnter:ball", "teleporter:triggerExit:ball"}));
}

TEST_F(ContactMessagesTest, StepAskedForInsideAMessageIsRefused) {
    makeBox("zone", {0, 0}, {1, 1}, true)->addComponent<Recorder>()->onEnter = [](Recorder&, Collider2D*) {
        // Asks for a step from inside the dispatch of another; it is turned down with one log line
        // and the outer step finishes.
        Physics2D::simulate(0.02f);
    };
    makeBall("ball", {0, 0});
    LogCapture capture;
    engine::Log::setEcho(false);
    step();
    engine::Log::setEcho(true);
    EXPECT_EQ(capture.countContaining("while one is running"), 1);
}

TEST_F(ContactMessagesTest, StaticBodyCarriesItsChildCollidersAlongItsTransform) {
    GameObject* platform = GameObject::create("platform");
    platform->addComponent<Rigidbody2D>()->setBodyType(RigidbodyType2D::Static);
    GameObject* part = GameObject::create("part", platform->transform());
    part->transform()->setLocalPosition({1, 0, 0});
    part->addComponent<BoxCollider2D>()->setIsTrigger(true);
    GameObject* mover = makeBall("mover", {5, 0}, 0.25f, RigidbodyType2D::Kinematic);
    mover->addComponent<Recorder>();
    step();
    EXPECT_TRUE(take().empty());
    // The child is never moved itself; a static body has to pick up its own new transform and take
    // its colliders along.
    platform->transform()->setPosition({4, 0, 0}); // the part is now at x = 5
    step();
    EXPECT_EQ(take(), (Lines{"mover:triggerEnter:part"}));
    // A kinematic body driven by its velocity leaves it again.
    body(mover)->setVelocity({50, 0});
    // At speed 50 one step covers 1 unit, from 5 to 6, which is more than the 0.75 at which the
    // ball and the box part.
    step();
    EXPECT_EQ(take(), (Lines{"mover:triggerExit:part"}));
}

TEST_F(ContactMessagesTest, APartTurningAndSlidingInsideItsItemMovesItsBodyAndKeepsItsShape) {
    // A spinning item whose part slides out and back, for many turns, as an obstacle does all run long.
    GameObject* item = GameObject::create("item");
    GameObject* part = GameObject::create("part", item->transform());
    part->transform()->setLocalPosition({2, 0, 0});
    auto* box = part->addComponent<BoxCollider2D>();
    box->setSize({0.5f, 0.5f});
    box->setIsTrigger(true);
    step();
    // Read after the first step, so that the first building of the shape is already counted and
    // any later rise means a rebuild.
    const uint64_t built = physics::PhysicsWorld::get().shapesBuilt();
    for (int i = 1; i <= 3000; ++i) {
        // The angle is left to grow up to 21000 degrees, so the placing of the body must cope with
        // angles far beyond one turn.
        item->transform()->setLocalEulerAngles({0, 0, 7.0f * static_cast<float>(i)});
        // The part slides between 1 and 3 units from the item's centre, so its place changes along
        // with its angle.
        part->transform()->setLocalPosition({2.0f + std::sin(0.05f * static_cast<float>(i)), 0, 0});
        step();
    }
    EXPECT_EQ(physics::PhysicsWorld::get().shapesBuilt(), built) << "58 turns moved the body only";

    // The body stands where the part now is: a ball put there is inside it.
    const Vec3 at = part->transform()->position();
    GameObject* ball = makeBall("ball", {at.x, at.y}, 0.1f);
    ball->addComponent<Recorder>();
    step();
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:part"}));

    // The counter must rise here, which shows that its standing still above was not because it
    // never counts.
    box->setSize({0.6f, 0.6f});
    step();
    EXPECT_GT(physics::PhysicsWorld::get().shapesBuilt(), built) << "a new size is a new shape";
}

TEST_F(ContactMessagesTest, APulseThatKeepsThePartsSizeKeepsItsShape) {
    // A swollen part held at the top of its pulse while it spins and drifts: its scale is written every
    // step, unchanged, as a pulse's animation does between its swells.
    GameObject* part = GameObject::create("part");
    auto* box = part->addComponent<BoxCollider2D>();
    box->setSize({0.5f, 0.5f});
    box->setIsTrigger(true);
    part->transform()->setLocalScale({2, 2, 1});
    step();
    const uint64_t built = physics::PhysicsWorld::get().shapesBuilt();
    for (int i = 1; i <= 600; ++i) {
        const float t = static_cast<float>(i);
        // Writing an equal scale marks the transform as changed all the same, so it is the size
        // itself that has to be compared before a rebuild.
        part->transform()->setLocalScale({2, 2, 1});
        part->transform()->setLocalEulerAngles({0, 0, 3.0f * t});
        part->transform()->setLocalPosition({0.5f * std::sin(0.02f * t), 0, 0});
        step();
    }
    EXPECT_EQ(physics::PhysicsWorld::get().shapesBuilt(), built) << "the same size is the same shape";

    // The next swell is a new shape, and it reaches what it grew over: a ball just outside the held
    // outline (half of 0.5 times 2) is inside the swollen one.
    part->transform()->setLocalEulerAngles({0, 0, 0});
    part->transform()->setLocalPosition({0, 0, 0});
    // The ball's near side is at 0.6 and the held outline ends at 0.5. At scale 3 the outline ends
    // at 0.75 and covers the ball's centre.
    GameObject* ball = makeBall("ball", {0.65f, 0}, 0.05f);
    ball->addComponent<Recorder>();
    step();
    EXPECT_TRUE(take().empty());
    part->transform()->setLocalScale({3, 3, 1});
    step();
    EXPECT_GT(physics::PhysicsWorld::get().shapesBuilt(), built) << "a new size is a new shape";
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:part"}));
}

TEST_F(ContactMessagesTest, APartThatMovesAndSwellsInOneStepStandsAtItsNewOutline) {
    // A starburst's dot flies out and swells in the same step, its item turned: its fixtures take the
    // new outline where the body now is, not where it was.
    GameObject* item = GameObject::create("item");
    item->transform()->setLocalEulerAngles({0, 0, 90});
    GameObject* part = GameObject::create("part", item->transform());
    auto* box = part->addComponent<BoxCollider2D>();
    box->setSize({1, 1});
    box->setIsTrigger(true);
    GameObject* ball = makeBall("ball", {0.0f, 5.9f}, 0.05f);
    body(ball)->setGravityScale(0.0f);
    ball->addComponent<Recorder>();
    step();
    EXPECT_TRUE(take().empty());
    item->transform()->setLocalPosition({0, 0.5f, 0});
    part->transform()->setLocalPosition({4.5f, 0, 0}); // along the turned item's x: up the world's y
    part->transform()->setLocalScale({2, 2, 1});
    step();
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:part"})) << "the swollen outline reaches y 4 to 6";
    EXPECT_EQ(Physics2D::overlapPoint({0.0f, 0.2f}), nullptr) << "nothing stays where the part was";
    EXPECT_EQ(Physics2D::overlapPoint({0.9f, 5.0f}), box) << "the outline is 2 wide at its new place";
}

TEST_F(ContactMessagesTest, ACollidersNewMeasuresTakeEffectWhetherOrNotItIsTouched) {
    // A bar built in code and sized right after, as spawners do, then resized under a ball and away.
    GameObject* bar = GameObject::create("bar");
    auto* box = bar->addComponent<BoxCollider2D>();
    box->setSize({4.0f, 0.5f});
    box->setIsTrigger(true);
    GameObject* ball = makeBall("ball", {1.8f, 0}, 0.1f);
    body(ball)->setGravityScale(0.0f);
    ball->addComponent<Recorder>();
    step();
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:bar"})) << "the bar reaches 2 either side";
    // The bar now reaches 1 either side and the ball starts at 1.7, so they part. Moved by an
    // offset of 1 it spans 0 to 2 and covers the ball again.
    box->setSize({2.0f, 0.5f});
    step();
    EXPECT_EQ(take(), (Lines{"ball:triggerExit:bar"}));
    box->setOffset({1.0f, 0});
    step();
    EXPECT_EQ(take(), (Lines{"ball:triggerEnter:bar"}));
}

TEST_F(ContactMessagesTest, APulsingPartReachesWhatItGrowsOverAndLetsItGoWhenItShrinks) {
    // A part of an item that swells and shrinks every frame, as a starburst's dots do, over a ball that
    // has come to rest and sleeps.
    for (bool circle : {true, false}) {
        SCOPED_TRACE(circle ? "circle" : "box");
        GameObject* item = GameObject::create("item");
        GameObject* part = GameObject::create("part", item->transform());
        if (circle)
            part->addComponent<CircleCollider2D>()->setRadius(0.5f);
        else
            part->addComponent<BoxCollider2D>()->setSize({1, 1});
        GameObject* ball = makeBall("ball", {2, 0}, 0.25f);
        ball->addComponent<Recorder>();
        // Two seconds at rest, enough for Box2D to put the ball to sleep, as the assert then
        // checks.
        for (int i = 0; i < 100; ++i)
            step();
        ASSERT_FALSE(body(ball)->isAwake());
        // Drops the lines of the set-up and of the round before.
        take();
        // Scales the part evenly from one size to the other over 30 steps and returns all the
        // messages on the way. From 1 to 4 that is 0.1 a step, and the last step lands on `to`.
        auto pulse = [&](float from, float to) {
            Lines log;
            for (int i = 1; i <= 30; ++i) {
                const float s = from + (to - from) * static_cast<float>(i) / 30.0f;
                part->transform()->setLocalScale({s, s, 1});
                step();
                for (auto& line : take())
                    log.push_back(line);
            }
            return log;
        };
        // The part's half width grows from 0.5 to 2 and meets the ball's near side, at 1.75, at a
        // scale of 3.5. From there it pushes the ball outward to about 2.25.
        Lines grown = pulse(1.0f, 4.0f);
        EXPECT_EQ(count(grown, "ball:collisionEnter:part"), 1u);
        EXPECT_EQ(count(grown, "ball:collisionExit:part"), 0u) << "the growing part holds its contact";
        EXPECT_GT(ball->transform()->position().x, 2.2f) << "the sleeping ball is pushed away";
        body(ball)->setVelocity({0, 0});
        // Puts the ball back into the swollen part, so that the shrinking starts from a contact.
        // The step after it lets that contact begin, and its messages are dropped.
        body(ball)->setPosition({1.6f, 0});
        step();
        take();
        Lines shrunk = pulse(4.0f, 0.5f);
        EXPECT_EQ(count(shrunk, "ball:collisionExit:part"), 1u);
        EXPECT_EQ(count(shrunk, "ball:collisionEnter:part"), 0u);
        destroyImmediate(item);
        destroyImmediate(ball);
        // Lets the world step once without the destroyed pair before the next round builds its own
        // at the same place.
        step();
    }
}

TEST_F(ContactMessagesTest, IsTouchingFollowsTheLastStep) {
    GameObject* zone = makeBox("zone", {0, 0}, {1, 1}, true);
    GameObject* ball = makeBall("ball", {0, 0});
    auto* a = zone->getComponent<BoxCollider2D>();
    auto* b = ball->getComponent<CircleCollider2D>();
    // The two overlap from the start, but contacts are found by a step, so before the first one
    // nothing is touching. In the same way a moved ball counts as touching until the next step.
    EXPECT_FALSE(a->isTouching(*b));
    step();
    EXPECT_TRUE(a->isTouching(*b));
    EXPECT_TRUE(b->isTouching(*a));
    ball->transform()->setPosition({5, 0, 0});
    step();
    EXPECT_FALSE(a->isTouching(*b));
}

} // namespace
