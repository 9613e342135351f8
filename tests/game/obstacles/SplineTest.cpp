/*
 * Exercises the Bezier spline and the components that ride on it. An edit of the control points is
 * followed by a resample into evenly spaced points along the length; positions and directions are
 * then looked up by a fraction of that length, and followers place their children from those
 * lookups. Tests that write the points directly must call the resample themselves. The chase tests
 * share the fixture but have no spline: they drive a state machine by hand through trigger calls
 * and updates, with physics steps between where a body has to move.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/AnimAutoBezierSpline.h"
#include "obstacles/BezierSpline.h"
#include "obstacles/ObstacleAnimBezierSpline.h"
#include "obstacles/ObstacleAnimChase.h"

namespace obstacletest {
namespace {

using Mode = BezierSpline::ControlPointMode;

// Failures are reported at these lines and not at the caller's, so the table tests name their row
// with a scoped trace.
void expectVec(Vec3 actual, Vec3 expected, float tol = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

class SplineTest : public ObstacleTest {
protected:
    // The explicit reset gives the starting shape that the tests count on: four points at x = 1,
    // 2, 3 and 4, forming one straight curve.
    BezierSpline* makeSpline(engine::Transform* parent = nullptr) {
        auto* go =
            parent ? engine::GameObject::create("spline", parent) : engine::GameObject::create("spline");
        auto* spline = go->addComponent<BezierSpline>();
        spline->Reset();
        return spline;
    }
};

// The length is 4 - 1 = 3, and 11 samples leave ten gaps of 0.3. With wrapping on, 1.25 is read as
// 0.25, so x = 1 + 3 * 0.25 = 1.75, and -0.25 as 0.75. Whole numbers are the edge cases: 1 and -1
// give the end of the spline, while 2 gives its start.
TEST_F(SplineTest, ResetGivesTheStraightSplineAndItsWorkedValues) {
    BezierSpline* s = makeSpline();
    EXPECT_EQ(s->CurveCount(), 1);
    EXPECT_EQ(s->ControlPointCount(), 4);
    EXPECT_EQ(s->sampledPoints, 11);
    EXPECT_NEAR(s->totalLength, 3.0f, 1e-4f);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR(s->uniformPts[static_cast<size_t>(i)].x, 1.0f + 0.3f * static_cast<float>(i), 1e-4f) << i;
    struct Case {
        float t;
        float x;
    } cases[] = {{0.5f, 2.5f},   {1.0f, 4.0f},  {1.25f, 1.75f}, {-0.25f, 3.25f},
                 {0.75f, 3.25f}, {-1.0f, 4.0f}, {2.0f, 1.0f}};
    for (const Case& c : cases)
        expectVec(s->GetPoint(c.t, true, true), {c.x, 0, 0});
}

// A curve adds three points, because it shares its first anchor with the curve before, and ten
// samples for the same reason: 2 * 10 + 1 = 21. The new points continue in steps of 1, so halfway
// along is x = 1 + 6 * 0.5 = 4.
TEST_F(SplineTest, AddCurveAppendsAStraightCurve) {
    BezierSpline* s = makeSpline();
    s->AddCurve();
    EXPECT_EQ(s->CurveCount(), 2);
    EXPECT_EQ(s->sampledPoints, 21);
    EXPECT_NEAR(s->totalLength, 6.0f, 1e-3f);
    expectVec(s->points[4], {5, 0, 0});
    expectVec(s->points[5], {6, 0, 0});
    expectVec(s->points[6], {7, 0, 0});
    expectVec(s->GetPoint(0.5f, true, true), {4, 0, 0}, 1e-3f);
}

TEST_F(SplineTest, ModesEnforceTheOppositeHandle) {
    BezierSpline* s = makeSpline();
    s->AddCurve();
    // The anchor at index 3 gets handles that are neither in line nor equally long, so both modes
    // have something to correct. The handle before the anchor is the one that stays; the one after
    // it gives way. Mirrored puts it at 2 * (3, 0) - (2, 1) = (4, -1).
    s->points = {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {3, 0, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}};
    s->resampleCurve();
    // A second spline with the same bent points, taken before the first is corrected, so both
    // modes start from the same shape.
    BezierSpline* copy = makeSpline();
    copy->points = s->points;
    copy->modes = s->modes;
    s->SetControlPointMode(3, Mode::Mirrored);
    expectVec(s->points[4], {4, -1, 0});

    copy->SetControlPointMode(3, Mode::Aligned);
    // Aligned changes just the direction. The handle was 5 - 3 = 2 from its anchor and keeps that
    // distance, now pointing away from the other handle.
    const Vec3 d = copy->points[4] - copy->points[3];
    EXPECT_NEAR(d.magnitude(), 2.0f, 1e-4f) << "keeps its own length";
    expectVec(d.normalized(), Vec3{1, -1, 0}.normalized());
}

TEST_F(SplineTest, MovingAnAnchorMovesItsHandlesAndLoopCloses) {
    BezierSpline* s = makeSpline();
    s->AddCurve();
    // The anchor moves from (4, 0) by (1, 1), and the handles at 3 and 5 are carried along by the
    // same amount, which keeps the curve's shape around the joint.
    s->SetControlPoint(3, {5, 1, 0});
    expectVec(s->points[2], {4, 1, 0});
    expectVec(s->points[4], {6, 1, 0});

    // Closing makes the last point and its mode copies of the first, and later edits of either end
    // have to keep that equality.
    s->setLoop(true);
    expectVec(s->points.back(), s->points.front());
    EXPECT_EQ(s->modes.back(), s->modes.front());
    s->SetControlPoint(0, {0, 2, 0});
    // Moving the first anchor of a closed chain moves the last onto it.
    expectVec(s->points.back(), {0, 2, 0});
}

// Removing an inner anchor takes both its handles too. Of points 0 to 6, points 2, 3 and 4 go and
// 0, 1, 5 and 6 remain, so the outer handles now shape one single curve. The count stays at a
// multiple of three plus one.
TEST_F(SplineTest, DeleteSegmentDropsThreePointsAndAMode) {
    BezierSpline* s = makeSpline();
    s->AddCurve();
    const auto before = s->points;
    s->DeleteSegment(3);
    ASSERT_EQ(s->points.size(), 4u);
    EXPECT_EQ(s->modes.size(), 2u);
    expectVec(s->points[0], before[0]);
    expectVec(s->points[1], before[1]);
    expectVec(s->points[2], before[5]);
    expectVec(s->points[3], before[6]);
    s->DeleteSegment(3);
    EXPECT_EQ(s->points.size(), 4u) << "a single curve stays";
}

TEST_F(SplineTest, DirectionIsTheSegmentsOwnMidwayAndBlendedAtJoints) {
    BezierSpline* s = makeSpline();
    // A right angle: along +x, then along +y.
    s->points = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    s->resampleCurve();
    // The samples are replaced by hand after the resample, which would otherwise write over them.
    // With two equal segments, 0.25 and 0.75 are the middles of the segments and 0.5 is the corner
    // between them, where the two directions are averaged.
    s->uniformPts = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    s->sampledPoints = 3;
    expectVec(s->GetDirection(0.25f), {1, 0, 0});
    expectVec(s->GetDirection(0.75f), {0, 1, 0});
    expectVec(s->GetDirection(0.5f), Vec3{1, 1, 0}.normalized(), 1e-3f);
}

// A spline whose points coincide has no length to divide by. Samples, points and directions must
// all stay finite.
TEST_F(SplineTest, ZeroLengthSplineSamplesItsFirstPoint) {
    BezierSpline* s = makeSpline();
    s->points.assign(4, {0, 0, 0});
    s->resampleCurve();
    EXPECT_FLOAT_EQ(s->totalLength, 0.0f);
    for (const Vec3& p : s->uniformPts)
        EXPECT_TRUE(std::isfinite(p.x) && p.x == 0.0f && p.y == 0.0f) << "no 0 / 0 in the arc-length walk";

    // Repeated away from the origin, since zeros left over from initialisation would look right in
    // the first half.
    s->points.assign(4, {2, 3, 0});
    s->resampleCurve();
    EXPECT_NEAR(s->totalLength, 0.0f, 1e-4f);
    for (const Vec3& p : s->uniformPts)
        expectVec(p, {2, 3, 0}, 1e-3f);
    for (float t : {0.0f, 0.3f, 0.99f, 1.0f}) {
        const Vec3 p = s->GetPoint(t, true, true);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << t;
        expectVec(p, {2, 3, 0}, 1e-3f);
        const Vec3 d = s->GetDirection(t);
        EXPECT_TRUE(std::isfinite(d.x) && std::isfinite(d.y));
    }
}

// The spline is 10 units long with its handles at the thirds, so a fraction of the path times 10
// is the x position. Filling the path spaces four children by 10 / 4 = 2.5 units.
TEST_F(SplineTest, SplineAnimationSpacesChildrenAndClearsTrailsOnAJump) {
    LevelItem* item = makeItem();
    engine::GameObject* holder = child(item, "holder");
    BezierSpline* spline = makeSpline(item->transform());
    spline->points = {{0, 0, 0}, {10.0f / 3, 0, 0}, {20.0f / 3, 0, 0}, {10, 0, 0}};
    spline->resampleCurve();
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 4; ++i)
        kids.push_back(child(holder, "c" + std::to_string(i)));
    auto* trail = kids[0]->addComponent<engine::TrailRenderer>();
    auto* anim = animOn<ObstacleAnimBezierSpline>(holder, 1.0f);
    anim->spline = spline;
    // Without an offset or reflection the first child's fraction is simply the local time.
    anim->startingOffset = 0.0f;
    anim->animReflected = false;
    steps(1);
    // The step has already advanced the clock, so it is set back before the positions are
    // compared.
    anim->curLocalTime = 0.0f;
    anim->updatePathSpline();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(kids[static_cast<size_t>(i)]->transform()->localPosition().x,
                    2.5f * static_cast<float>(i), 1e-3f);

    anim->fillPath = false;
    anim->childSpacer = 0.5f;
    anim->updatePathSpline();
    EXPECT_NEAR(kids[1]->transform()->localPosition().x, 0.5f, 1e-3f) << "0.05 of a 10-unit path";

    trail->addPosition({0, 0, 0});
    ASSERT_GT(trail->positionCount(), 0);
    anim->curLocalTime = 0.9f;
    anim->updatePathSpline();
    EXPECT_EQ(trail->positionCount(), 0) << "a jump of nine units clears the trail";

    anim->looping = false;
    // Past its end, a path that does not loop is held just below 1 instead of wrapping to 0.5,
    // because a full 1 could be taken for the start again.
    anim->curLocalTime = 1.5f;
    anim->updatePathSpline();
    EXPECT_NEAR(kids[0]->transform()->localPosition().x, 9.999f, 1e-2f)
        << "a one-shot path stops short of its end";
}

// Four children are a quarter of the path apart: 0.5, 0.75, 1.0 and 1.25. The last is past the end
// and is folded back to 2 - 1.25 = 0.75, where it meets the second child. The spline is 3 units
// long, hence the factor 3.
TEST_F(SplineTest, SelfRunningFollowerFoldsChildrenBackPastTheEnd) {
    engine::GameObject* holder = engine::GameObject::create("holder");
    BezierSpline* spline = makeSpline();
    spline->points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    spline->resampleCurve();
    std::vector<engine::GameObject*> kids;
    for (int i = 0; i < 4; ++i)
        kids.push_back(child(holder, "c" + std::to_string(i)));
    auto* follower = holder->addComponent<AnimAutoBezierSpline>();
    follower->spline = spline;
    follower->localTime = 0.5f;
    follower->updatePath();
    const float expected[] = {0.5f, 0.75f, 1.0f, 0.75f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(kids[static_cast<size_t>(i)]->transform()->localPosition().x, 3.0f * expected[i], 1e-3f)
            << i;
}

TEST_F(SplineTest, OnlyAFacingFollowerTurnsItsChildrenInterfaceOrNot) {
    for (bool facing : {false, true})
        for (bool ui : {false, true}) {
            SCOPED_TRACE(std::string(facing ? "facing" : "not facing") + (ui ? ", interface child" : ""));
            engine::GameObject* holder = engine::GameObject::create("holder");
            BezierSpline* spline = makeSpline();
            spline->points = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
            spline->resampleCurve();
            engine::GameObject* kid = child(holder, "c");
            // The transform is exchanged before the follower is added, so the follower cannot pick
            // up the one being replaced.
            if (ui)
                kid->replaceTransform(std::make_unique<engine::RectTransform>());
            auto* follower = holder->addComponent<AnimAutoBezierSpline>();
            follower->spline = spline;
            follower->autoFacing = facing;
            // At a blend scale of 1 a single update completes the turn; a smaller blend would
            // leave the angle part of the way.
            follower->autoFacingBlendScale = 1.0f;
            follower->localTime = 0.1f;
            follower->updatePath();
            // Moving up the spline: a facing child turns to 90 degrees.
            EXPECT_NEAR(kid->transform()->localEulerAngles().z, facing ? 90.0f : 0.0f, 1e-2f);
        }
}

TEST_F(SplineTest, EditsAtIndicesThatNameNoPointOrNoAnchorLeaveTheSplineAlone) {
    // Two curves, seven points: anchors at 0, 3 and 6.
    struct Case {
        const char* edit;
        // The lambdas capture nothing, so they convert to plain function pointers and the table
        // can hold them.
        void (*apply)(BezierSpline*);
    } cases[] = {
        {"add before handle 1", [](BezierSpline* s) { s->AddCurveBefore(1); }},
        {"add before handle 2", [](BezierSpline* s) { s->AddCurveBefore(2); }},
        {"add before -3", [](BezierSpline* s) { s->AddCurveBefore(-3); }},
        {"add before 9", [](BezierSpline* s) { s->AddCurveBefore(9); }},
        {"add after handle 4", [](BezierSpline* s) { s->AddCurveAfter(4); }},
        {"add after handle 5", [](BezierSpline* s) { s->AddCurveAfter(5); }},
        {"add after -1", [](BezierSpline* s) { s->AddCurveAfter(-1); }},
        {"add after 9", [](BezierSpline* s) { s->AddCurveAfter(9); }},
        {"delete -1", [](BezierSpline* s) { s->DeleteSegment(-1); }},
        {"delete 7", [](BezierSpline* s) { s->DeleteSegment(7); }},
        {"move -1",
         [](BezierSpline* s) {
             s->SetControlPoint(-1, {9, 9, 0});
         }},
        {"move 7",
         [](BezierSpline* s) {
             s->SetControlPoint(7, {9, 9, 0}, true);
         }},
        {"mode -2", [](BezierSpline* s) { s->SetControlPointMode(-2, Mode::Mirrored); }},
        {"mode 40", [](BezierSpline* s) { s->SetControlPointMode(40, Mode::Mirrored); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        BezierSpline* s = makeSpline();
        s->AddCurve();
        const std::vector<Vec3> before = s->points;
        c.apply(s);
        // Compared exactly, without a tolerance, because a refused edit must not even recompute
        // the points.
        EXPECT_EQ(s->points, before);
        // One mode for each anchor: two curves have three.
        EXPECT_EQ(s->modes.size(), 3u);
        EXPECT_EQ(s->sampledPoints, 21);
        // Reading past the end is answered with defaults, the zero vector and the free mode.
        expectVec(s->GetControlPoint(99), {0, 0, 0});
        EXPECT_EQ(s->GetControlPointMode(99), Mode::Free);
    }
}

// An added curve brings the seven points to ten, and a deleted one to four. A split keeps both
// ends at x = 1 and 7, whereas adding at an outer anchor moves the end on that side. Deleting the
// first curve leaves the points from x = 4 on, and deleting at the last anchor leaves those up to
// 4.
TEST_F(SplineTest, CurveEditsAtAnchorsSplitPrependAppendAndDelete) {
    struct Case {
        const char* edit;
        void (*apply)(BezierSpline*);
        Vec3 first, last;
        int count;
    } cases[] = {
        {"split the curve ending at 3",
         [](BezierSpline* s) { s->AddCurveBefore(3); },
         {1, 0, 0},
         {7, 0, 0},
         10},
        {"prepend at 0", [](BezierSpline* s) { s->AddCurveBefore(0); }, {-5, 0, 0}, {7, 0, 0}, 10},
        {"split the curve starting at 3",
         [](BezierSpline* s) { s->AddCurveAfter(3); },
         {1, 0, 0},
         {7, 0, 0},
         10},
        {"append at the last anchor", [](BezierSpline* s) { s->AddCurveAfter(6); }, {1, 0, 0}, {5, 0, 0}, 10},
        {"delete the first curve", [](BezierSpline* s) { s->DeleteSegment(0); }, {4, 0, 0}, {7, 0, 0}, 4},
        // Nothing follows the last anchor: the curve that ends at it goes.
        {"delete at the last anchor", [](BezierSpline* s) { s->DeleteSegment(6); }, {1, 0, 0}, {4, 0, 0}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        BezierSpline* s = makeSpline();
        s->AddCurve();
        c.apply(s);
        ASSERT_EQ(s->ControlPointCount(), c.count);
        // The modes have to grow and shrink along with the curves, or looking one up by anchor
        // would go out of step.
        EXPECT_EQ(s->modes.size(), static_cast<size_t>(s->CurveCount() + 1));
        expectVec(s->points.front(), c.first, 1e-3f);
        expectVec(s->points.back(), c.last, 1e-3f);
    }
}

TEST_F(SplineTest, ATemplateWithAPartCurveDropsThePointsPastItsLastWholeCurve) {
    engine::LogCapture log;
    engine::GameObject* go = engine::GameObject::create("bent");
    // Held inactive so that the points and the empty modes are in place when the spline first
    // wakes, as they are when a template is loaded.
    go->setActive(false);
    auto* s = go->addComponent<BezierSpline>();
    s->points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    s->modes.clear();
    go->setActive(true);
    // One curve needs four points and a second would need seven, so of the six given the last two
    // are dropped, with a single warning. The missing modes are filled in for the two anchors
    // left.
    EXPECT_EQ(s->ControlPointCount(), 4);
    EXPECT_EQ(s->modes.size(), 2u);
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1);
    s->SetControlPointMode(3, Mode::Aligned);
    EXPECT_EQ(s->GetControlPointMode(3), Mode::Aligned);
}

// The gallery's riders on its wave: a follower puts its children on the path as it appears, and a
// stopped one puts them there once and then leaves them.
TEST_F(SplineTest, TheGalleryRidersSitOnTheWaveFromTheMomentTheyAppear) {
    engine::GameObject* obstacle = engine::Templates::instantiate("obstacles/auto-motion");
    ASSERT_NE(obstacle, nullptr);
    auto* riders = obstacle->getComponentInChildren<AnimAutoBezierSpline>(true);
    ASSERT_NE(riders, nullptr);
    ASSERT_EQ(riders->children.size(), 5u);
    // The five riders are a fifth of the path apart, starting at fraction b. Comparing them with
    // the spline's own lookup keeps the test independent of the wave's shape.
    auto expectOnWave = [&](float b) {
        for (size_t i = 0; i < riders->children.size(); ++i) {
            const float t = b + 0.2f * static_cast<float>(i);
            expectVec(riders->children[i]->localPosition(), riders->spline->GetPoint(t, true, true), 1e-3f);
        }
    };
    // No frame has run yet: the riders must be in place as soon as the template is instantiated.
    expectOnWave(0.0f);

    riders->setEnabled(false);
    riders->looping = false;
    riders->localTime = 0.3f; // a tenth of its 3 second period
    // Moved off the path, so that finding them on it again proves that enabling placed them.
    for (auto& child : riders->children)
        child->setLocalPosition({0, 0, 0});
    riders->setEnabled(true);
    EXPECT_FALSE(riders->playing);
    expectOnWave(0.1f);
    // Twenty more frames change nothing, since the follower is not playing.
    frames(20);
    expectOnWave(0.1f);
    engine::destroyImmediate(obstacle);
}

class ChaseTest : public SplineTest {};

// Walks through the states: waiting, chasing, leashing and back to waiting. The resting animation
// is enabled in the waiting state and disabled during the chase. The trigger calls are made by
// hand, with the ball 10 units away where it does not touch the zone.
TEST_F(ChaseTest, ChasesAtTheDifficultySpeedLeashesHomeAndWaits) {
    // Stepped by hand here, as its level item would.
    engine::GameObject* zone = engine::GameObject::create("zone");
    zone->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
    engine::GameObject* body = engine::GameObject::create("chaser");
    auto* control = body->addComponent<engine::Rigidbody2D>();
    // The chase moves the body itself; a kinematic body takes no part in gravity or in pushes from
    // contacts.
    control->setBodyType(engine::RigidbodyType2D::Kinematic);
    auto* chase = zone->addComponent<ObstacleAnimChase>();
    chase->controlRB = control;
    chase->chaseSpeedEasyMediumHard = {1, 2, 3};
    chase->leashSpeed = 6.0f;
    auto* resting = zone->addComponent<ObstacleAnimBase>();
    chase->obstacleAnimatorsWhileResting.emplace_back(resting);
    chase->setDifficulty(ObstacleAnimBase::Difficulty::Hard);
    // The difficulty has to be set first, as this call picks the matching entry of the three
    // speeds, here 3.
    chase->updateCycleTime();
    steps(1);
    EXPECT_EQ(chase->state, ObstacleAnimChase::State::Waiting);
    EXPECT_TRUE(resting->enabled());

    ColorBall* ball = makeBall(Preset::Blue);
    ball->transform()->setPosition({10, 0, 0});
    chase->onTriggerEnter2D(ball->getComponent<engine::Collider2D>());
    EXPECT_EQ(chase->state, ObstacleAnimChase::State::Chasing);
    EXPECT_FALSE(resting->enabled());
    // The physics step comes after the update, because that is when the body takes up its new
    // position. Sixty rounds are one second, and the tolerance is a little more than one step of 3
    // / 60 = 0.05.
    for (int i = 0; i < 60; ++i)
        chase->performManualUpdate(), steps(1);
    EXPECT_NEAR(control->position().x, 3.0f, 0.06f) << "3 units per second at Hard";

    // A factor of -2 gives 3 * 2 = 6 units per second towards the ball, not away from it.
    chase->setSpeed(-2.0f);
    const float before = control->position().x;
    chase->performManualUpdate();
    steps(1);
    EXPECT_NEAR(control->position().x - before, 6.0f / 60.0f, 1e-3f) << "the speed's size counts";

    chase->onTriggerExit2D(ball->getComponent<engine::Collider2D>());
    EXPECT_EQ(chase->state, ObstacleAnimChase::State::Leashing);
    EXPECT_EQ(chase->target.get(), nullptr);
    chase->setSpeed(1.0f);
    // The way home is about 3.1 units at 6 per second, some 31 rounds; the limit of 120 merely
    // keeps a chase that never arrives from looping for good.
    for (int i = 0; i < 120 && chase->state == ObstacleAnimChase::State::Leashing; ++i)
        chase->performManualUpdate(), steps(1);
    EXPECT_EQ(chase->state, ObstacleAnimChase::State::Waiting);
    EXPECT_NEAR(control->position().x, 0.0f, 1e-4f) << "snapped home";
    EXPECT_TRUE(resting->enabled());

    // A target gone inactive sends it home from the next step on.
    chase->onTriggerEnter2D(ball->getComponent<engine::Collider2D>());
    // No exit is reported here, so the chase has to notice by itself that its target is inactive.
    ball->gameObject()->setActive(false);
    chase->performManualUpdate();
    EXPECT_EQ(chase->state, ObstacleAnimChase::State::Leashing);
}

// Turned by -90 degrees, the body's up direction is world +x. The ball is straight above it, so
// any movement in y would show that the body heads for the ball instead of along its own up.
TEST_F(ChaseTest, MoveUpOnlyOnABodyTurnedRightMovesRight) {
    engine::GameObject* zone = engine::GameObject::create("zone");
    engine::GameObject* body = engine::GameObject::create("chaser");
    auto* control = body->addComponent<engine::Rigidbody2D>();
    control->setBodyType(engine::RigidbodyType2D::Kinematic);
    control->setRotation(-90.0f);
    auto* chase = zone->addComponent<ObstacleAnimChase>();
    chase->controlRB = control;
    chase->moveUpOnly = true;
    steps(1);
    ColorBall* ball = makeBall(Preset::Blue);
    ball->transform()->setPosition({0, 5, 0});
    chase->onTriggerEnter2D(ball->getComponent<engine::Collider2D>());
    chase->performManualUpdate();
    steps(1);
    EXPECT_GT(control->position().x, 0.0f);
    EXPECT_NEAR(control->position().y, 0.0f, 1e-4f);
}

// Movement is timed by the level channel, but turning is not. With a turn time of 0.1 s, 30
// updates are five turn times, enough to come within 5 degrees of the goal.
TEST_F(ChaseTest, PausedLevelChannelHoldsTheChaseButNotTheTurn) {
    engine::GameObject* zone = engine::GameObject::create("zone");
    engine::GameObject* hunter = engine::GameObject::create("hunter");
    auto* chase = zone->addComponent<ObstacleAnimChase>();
    chase->controlTransform = hunter->transform();
    chase->aimAtTarget = true;
    chase->turnTimeEasyMediumHard = {0.1f, 0.1f, 0.1f};
    chase->updateCycleTime();
    steps(1);
    ColorBall* ball = makeBall(Preset::Blue);
    ball->transform()->setPosition({5, 0, 0});
    chase->onTriggerEnter2D(ball->getComponent<engine::Collider2D>());
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    for (int i = 0; i < 30; ++i)
        chase->performManualUpdate();
    EXPECT_FLOAT_EQ(hunter->transform()->position().x, 0.0f);
    float z = hunter->transform()->eulerAngles().z;
    // Facing right is a turn of -90 degrees from up, which may be reported as 270.
    z = z > 180.0f ? z - 360.0f : z;
    EXPECT_NEAR(z, -90.0f, 5.0f) << "turned to face the ball on its right";
}

// Four sprites on 6 units are 6 / 4 = 1.5 apart, not 6 / 3 = 2. The last one stops at 4.5, short
// of the end, because on a closed path the end is where the first sprite already sits.
TEST_F(SplineTest, RendererSpreadsItsSpritesAroundAClosedSpline) {
    BezierSpline* spline = makeSpline();
    spline->points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}};
    spline->resampleCurve();
    engine::GameObject* prefab = engine::GameObject::create("bead");
    // The prefab is a pattern to copy, and being inactive it does not take part in the scene
    // itself.
    prefab->setActive(false);
    auto* renderer = engine::GameObject::create("renderer")->addComponent<SplineRenderer>();
    renderer->spline = spline;
    renderer->spritePrefab = prefab;
    renderer->spriteCount = 4;
    frames(1);
    ASSERT_EQ(renderer->children.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(renderer->children[i]->transform()->position().x, 1.5f * static_cast<float>(i), 1e-3f)
            << i;
}

} // namespace
} // namespace obstacletest
