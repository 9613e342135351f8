/*
 * Tests the line-walking modes in layers, from bare arithmetic up to whole runs. The first tests
 * call LineTrack and RunnerChaser with plain numbers; the next build pieces from splines and hand
 * them to a layout delegate one by one, with no level loaded. The later ones load a level through
 * AppModel and drive the real controller, either by taps and frames or by setting its chaser
 * fields and calling one step directly. The scripted runs at the end play a level from tap lists
 * in both modes and judge the run by its deaths and its done flags.
 */
#include "game/play/GameRunFixture.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/input/InputScript.h"
#include "engine/math/Quat.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/debug/CustomDebug.h"
#include "game/modes/ScriptedRun.h"
#include "game/road/TapSearch.h"
#include "levels/ILevelLayoutGameDelegate.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/line/GameModeControllerGhost.h"
#include "modes/line/GameModeControllerLine.h"
#include "modes/line/LevelItemLine.h"
#include "modes/line/LevelItemStartTrack.h"
#include "modes/line/LevelLayoutDelegateLine.h"
#include "obstacles/BezierSpline.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

// ---- the arithmetic of a track ----

TEST(LineTrackMath, DotCountsRoundHalvesToEven) {
    // Halves show the rounding: 3.3 / 0.6 = 5.5 gives 6, while 2.7 / 0.6 = 4.5 gives 4. A start
    // piece no longer than 2 has nothing left for dots, and a spacing of 0 must give 0 instead of
    // a division by zero.
    struct Case {
        float usable, spacing;
        int dots;
    };
    // A line piece counts its whole length; a start piece what lies after the ball's start (2).
    for (const Case& c : {Case{3.0f, 0.6f, 5}, Case{3.3f, 0.6f, 6}, Case{2.7f, 0.6f, 4},
                          Case{6.0f - 2.0f, 0.8f, 5}, Case{4.0f - 2.0f, 0.8f, 2}, Case{2.0f - 2.0f, 0.8f, 0},
                          Case{1.0f - 2.0f, 0.8f, 0}, Case{3.0f, 0.0f, 0}})
        EXPECT_EQ(LineTrack::dotCount(c.usable, c.spacing), c.dots) << c.usable << " / " << c.spacing;
}

// Angles grow to the left: left is 90, and up-right is -45. A zero vector has no heading and
// answers 0. percentOfDistance stays within 0 to 1, and a track of length 0 gives 0.
TEST(LineTrackMath, HeadingsAreMeasuredFromUpAndRoundedHalfToEven) {
    EXPECT_EQ(LineTrack::roundHalfEven(22.5f), 22.0f);
    EXPECT_EQ(LineTrack::roundHalfEven(23.5f), 24.0f);
    EXPECT_EQ(LineTrack::roundHalfEven(-30.4f), -30.0f);
    EXPECT_NEAR(LineTrack::angleFromUp({0.0f, 1.0f, 0.0f}), 0.0f, 1e-4f);
    EXPECT_NEAR(LineTrack::angleFromUp({-1.0f, 0.0f, 0.0f}), 90.0f, 1e-3f);
    EXPECT_NEAR(LineTrack::angleFromUp({1.0f, 1.0f, 0.0f}), -45.0f, 1e-3f);
    // Straight down counts as turned to the left.
    EXPECT_NEAR(LineTrack::angleFromUp({0.0f, -1.0f, 0.0f}), 180.0f, 1e-3f);
    EXPECT_EQ(LineTrack::angleFromUp({}), 0.0f);
    EXPECT_EQ(LineTrack::percentOfDistance(1.0f, 0.0f), 0.0f);
    EXPECT_EQ(LineTrack::percentOfDistance(-1.0f, 4.0f), 0.0f);
    EXPECT_EQ(LineTrack::percentOfDistance(9.0f, 4.0f), 1.0f);
}

TEST(LineTrackMath, TheGhostsDynamicSpeedFallsWithDistanceAndEqualBoundsHoldTheLowerSpeed) {
    RunnerChaser r;
    r.useDynamicMovementSpeed = true;
    r.smoothSpeedRange = {1.0f, 4.0f};
    // The speed falls from 4 to 1 over a width of 6 - 2 = 4, so at distance 1 it is 4 - 3 * 1 / 4
    // = 3.25, and from 4 onwards it stays at 1.
    r.boundingRangeStartMax = {6.0f, 2.0f};
    EXPECT_FLOAT_EQ(r.speedAt(0.0f), 4.0f) << "touching the ball";
    EXPECT_FLOAT_EQ(r.speedAt(1.0f), 3.25f);
    EXPECT_FLOAT_EQ(r.speedAt(4.0f), 1.0f);
    EXPECT_FLOAT_EQ(r.speedAt(9.0f), 1.0f);
    // Equal bounds leave a width of 0 to divide by; the lower speed must come out even at distance
    // 0, never an infinity or NaN.
    r.boundingRangeStartMax = {3.0f, 3.0f};
    for (float d : {0.0f, 1.0f, 5.0f}) {
        EXPECT_FLOAT_EQ(r.speedAt(d), 1.0f) << d;
        EXPECT_TRUE(std::isfinite(r.speedAt(d)));
    }
    // With the dynamic speed off, the plain speed counts and the distance has no say.
    r.useDynamicMovementSpeed = false;
    r.speed = 2.5f;
    EXPECT_FLOAT_EQ(r.speedAt(3.0f), 2.5f);
}

// ---- pieces of track and the layout, built by hand ----

class LineLayoutTest : public testsupport::EngineTest {
protected:
    // Builds a piece of track whose spline sits on a child object. The points and the sample count
    // must be set before resampleCurve, which works from them. Item can be another track type,
    // such as a start piece.
    template <class Item = LevelItemLine> Item* piece(std::vector<engine::Vec3> points) {
        engine::GameObject* go = engine::GameObject::create("piece");
        auto* item = go->addComponent<Item>();
        engine::GameObject* path = engine::GameObject::create("path", go->transform());
        auto* spline = path->addComponent<BezierSpline>();
        spline->points = std::move(points);
        // Fine enough that the heading read at a piece's end is within a degree of the curve's.
        spline->samplesPerCurve = 60;
        spline->resampleCurve();
        return item;
    }
    // Control points at the thirds make the cubic run evenly, so half the percent is half the
    // length and the tests can expect exact positions.
    LevelItemLine* straight(float length) {
        return piece({{0, 0, 0}, {0, length / 3, 0}, {0, 2 * length / 3, 0}, {0, length, 0}});
    }
    // A quarter circle of radius r turning left, heading up at its start.
    LevelItemLine* quarterLeft(float r) {
        // The usual handle length for drawing a quarter circle with one cubic. For r = 2 the curve
        // leaves (0, 0) heading up and ends at (-2, 2) heading left.
        const float k = 0.5522847f * r;
        return piece({{0, 0, 0}, {0, k, 0}, {-r + k, r, 0}, {-r, r, 0}});
    }
    // The item joins the list after the call, so the layout sees just the items before it and the
    // index equals their number: 0 for the first piece, 1 for the second.
    void place(LevelItem* item) {
        layout.placeNextItem(item, placed, static_cast<int>(placed.size()), 0), placed.push_back(item);
    }
    // Folds angles above 180 to negative ones, so that 330 reads as -30 and can be compared with a
    // heading to the right.
    static float zAngle(LevelItem* item) {
        float z = item->transform()->eulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    LevelLayoutDelegateLine layout;
    std::vector<LevelItem*> placed;
};

TEST_F(LineLayoutTest, PiecesChainEndToEndEachTurnedToTheHeadingTheOneBeforeEnded) {
    layout.init(false);
    LevelItemLine* first = straight(4.0f);
    place(first);
    // The first piece starts 3 below the origin; with its length of 4 the cursor ends at -3 + 4 =
    // 1.
    EXPECT_NEAR(first->getPosition().y, -3.0f, 1e-4f);
    EXPECT_NEAR(layout.getCurrentPos().y, 1.0f, 1e-3f);
    EXPECT_NEAR(layout.lastAngle, 0.0f, 1e-3f);
    LevelItemLine* bend = quarterLeft(2.0f);
    place(bend);
    EXPECT_NEAR(zAngle(bend), 0.0f, 1e-3f);
    // The bend starts at (0, 1) heading up, and its radius of 2 takes the cursor to (-2, 3), now
    // heading left.
    EXPECT_NEAR(layout.getCurrentPos().x, -2.0f, 1e-2f);
    EXPECT_NEAR(layout.getCurrentPos().y, 3.0f, 1e-2f);
    EXPECT_NEAR(layout.lastAngle, 90.0f, 1.0f);
    // A star between two pieces stands where its entry puts it and leaves the cursor.
    engine::GameObject* starObject = engine::GameObject::create("star");
    auto* star = starObject->addComponent<LevelItem>();
    star->startPos = {5.0f, 5.0f, 0.0f};
    place(star);
    EXPECT_NEAR(star->getPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(layout.getCurrentPos().x, -2.0f, 1e-2f);
    LevelItemLine* next = straight(4.0f);
    place(next);
    EXPECT_NEAR(zAngle(next),
                LineTrack::roundHalfEven(LineTrack::angleFromUp(bend->getLineDirAtPercent(1.0f))), 1e-3f)
        << "turned by the whole degree";
    EXPECT_NEAR(zAngle(next), 90.0f, 1.0f);
    EXPECT_NEAR(next->getPosition().x, -2.0f, 1e-2f);
    EXPECT_NEAR(next->getLineAtPercent(1.0f).x, -6.0f, 1e-2f) << "it continues to the left";
    // The looser tolerance allows for the heading: one degree off over a length of 4 shifts the
    // end by about 0.07.
    EXPECT_NEAR(next->getLineAtPercent(1.0f).y, 3.0f, 0.1f);
}

TEST_F(LineLayoutTest, AHeadingIsAppliedToTheNearestWholeDegreeHalvesToEven) {
    for (auto [heading, applied] :
         {std::pair{22.5f, 22.0f}, std::pair{23.5f, 24.0f}, std::pair{-30.0f, -30.0f}}) {
        layout.init(false);
        // Must be set after init and before place, because place turns the item by the heading
        // stored at that moment. The placed list is not emptied between rounds, so the later
        // headings are tried at index 1 and 2.
        layout.lastAngle = heading;
        LevelItemLine* item = straight(2.0f);
        place(item);
        EXPECT_NEAR(zAngle(item), applied, 1e-3f) << heading;
    }
}

TEST_F(LineLayoutTest, TheEndItemStandsAtTheEndOfThePathTurnedLikeIt) {
    layout.init(false);
    LevelItemLine* bend = straight(3.0f);
    // A tilted path makes the check mean something: on a path straight up, an end item that
    // ignored the heading would look right as well.
    layout.lastAngle = -30.0f;
    place(bend);
    engine::GameObject* endObject = engine::GameObject::create("end");
    auto* end = endObject->addComponent<LevelItemEnd>();
    place(end);
    EXPECT_NEAR(zAngle(end), -30.0f, 1e-3f);
    EXPECT_NEAR((end->getPosition() - bend->getLineAtPercent(1.0f)).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR(layout.lastAngle, -30.0f, 0.01f) << "the end item does not turn the path";
}

struct CountingLayoutDelegate : ILevelLayoutGameDelegate {
    // Keeps order and repeats, so an item reported twice would show up in the comparison.
    std::vector<LevelItem*> removed;
    void endlessItemSpawned(LevelItem*) override {}
    void endlessItemDespawned(LevelItem* item) override { removed.push_back(item); }
    void endlessLevelReset() override {}
    void levelItemSpawned(LevelItem*) override {}
    void levelFileUnreadable(const std::string&) override {}
};

TEST_F(LineLayoutTest, RemovalStopsAtTheFirstItemNearTheCameraAndReportsARemovedStartItemOnce) {
    // Without a camera the circle of reach is the buffer (10) around the origin.
    layout.init(false);
    LevelItemStartLine* start =
        piece<LevelItemStartLine>({{0, -40, 0}, {0, -39, 0}, {0, -38, 0}, {0, -37, 0}});
    LevelItemLine* far = straight(2.0f);
    far->transform()->setPosition({0.0f, -30.0f, 0.0f});
    LevelItemLine* near = straight(2.0f);
    LevelItemLine* later = straight(2.0f);
    later->transform()->setPosition({0.0f, 80.0f, 0.0f});
    CountingLayoutDelegate game;
    std::vector<LevelItem*> items{start, far, near, later};
    // The start piece's track lies between y = -40 and -37 and far stands at -30, both out of
    // reach. The item near stands at the origin and ends the walk, giving 2; later is out of reach
    // at 80 but is never considered.
    EXPECT_EQ(layout.countEndlessItemsToRemove(nullptr, items, &game), 2);
    EXPECT_FALSE(start->gameObject()->activeSelf());
    EXPECT_FALSE(far->gameObject()->activeSelf());
    EXPECT_TRUE(later->gameObject()->activeSelf()) << "behind the stop, far or not";
    // The layout model keeps the removed start item at the head of its list.
    items = {start, near, later};
    // The start item is counted again, as it is still in the list, but it is already inactive and
    // must not be reported a second time. So the result is 1 while the record of removed items
    // does not grow.
    EXPECT_EQ(layout.countEndlessItemsToRemove(nullptr, items, &game), 1);
    EXPECT_EQ(game.removed, (std::vector<LevelItem*>{start, far})) << "each reported once";
}

TEST_F(LineLayoutTest, APieceOffersItsTrackClampedAndItsDotsGlideOneSpacingPerCycle) {
    LevelItemLine* item = straight(3.0f);
    item->linePrefab = engine::GameObject::create("dot prefab");
    item->linePrefab->setActive(false);
    item->setupLine();
    EXPECT_EQ(item->lineDots.count(), 5);
    EXPECT_NEAR(item->getLineAtPercent(-0.5f).y, 0.0f, 1e-4f);
    EXPECT_NEAR(item->getLineAtPercent(2.0f).y, 3.0f, 1e-4f) << "past the end is the end, not a wrap";
    EXPECT_NEAR(item->getLineAtDistance(1.5f).y, 1.5f, 1e-3f);
    item->updateLineDots(0.25f); // half a cycle
    // Five dots over a length of 3 stand 0.6 apart. Half a cycle moves each by 0.3, so the first
    // is at 0.3 and the last at 4 * 0.6 + 0.3 = 2.7.
    EXPECT_NEAR(item->lineDots.dots[0]->position().y, 0.3f, 1e-3f);
    EXPECT_NEAR(item->lineDots.dots[4]->position().y, 2.7f, 1e-3f);
    // This piece runs straight up, a heading of 0, so the 90 read here is the offset alone.
    EXPECT_NEAR(item->lineDots.dots[1]->eulerAngles().z, 90.0f, 1e-3f)
        << "turned to the track plus the offset";
    LevelItemLine* empty = straight(0.0f);
    EXPECT_NEAR(empty->getLineAtDistance(1.0f).y, 0.0f, 1e-4f) << "a track of no length answers its start";
}

TEST_F(LineLayoutTest, TheStartPiecesFirstDotFadesInOutOfTheBackground) {
    auto* start = piece<LevelItemStartLine>({{0, 0, 0}, {0, 2, 0}, {0, 4, 0}, {0, 6, 0}});
    engine::GameObject* dot = engine::GameObject::create("dot prefab");
    dot->addComponent<engine::SpriteRenderer>()->color = engine::Color{1.0f, 0.5f, 0.25f, 1.0f};
    dot->setActive(false);
    start->linePrefab = dot;
    start->setupLine();
    // The track is 6 long and the ball starts at 2, which leaves 4 for dots: 4 / 0.8 = 5.
    ASSERT_EQ(start->lineDots.count(), 5);
    ASSERT_TRUE(start->firstSprite);
    start->updateLineDots(0.0f);
    const engine::Color bg = PrismhopCamera::getBackgroundColor();
    EXPECT_NEAR(start->firstSprite->color.r, bg.r, 1e-4f);
    EXPECT_NEAR(start->firstSprite->color.a, bg.a, 1e-4f);
    // The dots begin where the ball starts.
    EXPECT_NEAR(start->lineDots.dots[0]->position().y, 2.0f, 1e-2f);
    // Stops just short of the full cycle of 0.5, where the fade has almost reached the prefab's
    // own green of 0.5; a full cycle would begin the glide again.
    start->updateLineDots(0.4999f);
    EXPECT_NEAR(start->firstSprite->color.g, 0.5f, 1e-3f);
}

TEST_F(LineLayoutTest, StartEntriesGiveTheChaseSettingsOfTheirLevel) {
    auto* start = engine::Templates::instantiate("line/start")->getComponent<LevelItemStartLine>();
    ASSERT_NE(start, nullptr);
    // Read from the prefab instead of written as numbers, so the test still holds when the
    // prefab's values are tuned.
    const float speed = start->chaserSpeed, offset = start->chaserStartOffset;
    LevelLayoutLoader::ObstacleEntry entry;
    entry.customParams = std::map<std::string, std::string>{{"chaserDelay", "0.5"}};
    start->updateFromEntry(&entry);
    EXPECT_FLOAT_EQ(start->chaserDelay, 0.5f);
    EXPECT_FLOAT_EQ(start->chaserSpeed, speed);
    EXPECT_FLOAT_EQ(start->chaserStartOffset, offset);

    engine::GameObject* go = engine::GameObject::create("ghost start");
    auto* ghost = go->addComponent<LevelItemStartGhost>();
    ghost->littleGhostRunner.delay = 1.0f;
    ghost->bigGhostChaser.speed = 3.0f;
    // Replaces the whole map, so the chaserDelay key used above is gone. The runner's keys must
    // change the runner's record and leave the big ghost's speed at 3.
    entry.customParams =
        std::map<std::string, std::string>{{"runnerSpeed", "2"}, {"disableGhostChaser", "1"}};
    ghost->updateFromEntry(&entry);
    EXPECT_FLOAT_EQ(ghost->littleGhostRunner.speed, 2.0f);
    EXPECT_FLOAT_EQ(ghost->littleGhostRunner.delay, 1.0f) << "the rest of the record is kept";
    EXPECT_FLOAT_EQ(ghost->bigGhostChaser.speed, 3.0f);
    EXPECT_TRUE(ghost->disableGhostChaser);
    entry.customParams = std::map<std::string, std::string>{{"runnerDelay", "0.25"}};
    ghost->updateFromEntry(&entry);
    EXPECT_TRUE(ghost->disableGhostChaser) << "a level without the key keeps the setting";
}

// A line level's chase keys mean what they mean to the ghost's chaser: each sets its one value of
// both (wait, speed, offset, then the wait and offset after a continue) and leaves the rest.
TEST_F(LineLayoutTest, TheLineStartReadsEachChaseKeyAsTheGhostsChaserDoes) {
    auto* line = engine::Templates::instantiate("line/start")->getComponent<LevelItemStartLine>();
    ASSERT_NE(line, nullptr);
    auto* ghost = engine::GameObject::create("ghost start")->addComponent<LevelItemStartGhost>();
    // The order of these five values is the contract of the test: the slots in keys, the resets
    // and both comparisons below rely on it.
    const std::vector<float> before{line->chaserDelay, line->chaserSpeed, line->chaserStartOffset,
                                    line->chaserContinueDelay, line->chaserContinueOffset};
    const std::pair<const char*, size_t> keys[] = {{"chaserDelay", 0},
                                                   {"chaserSpeed", 1},
                                                   {"chaserOffset", 2},
                                                   {"chaserDelayCont", 3},
                                                   {"chaserOffsetCont", 4}};
    for (const auto& [key, slot] : keys) {
        // Both start items go back to the same values in each round. Otherwise the 7.5 written for
        // an earlier key would remain and hide which value the present key sets.
        line->chaserDelay = before[0], line->chaserSpeed = before[1], line->chaserStartOffset = before[2];
        line->chaserContinueDelay = before[3], line->chaserContinueOffset = before[4];
        // Filled by position, so the values must follow the field order of RunnerChaser: the
        // dynamic speed switch, then the five values in the order of before, then the two ranges.
        ghost->bigGhostChaser =
            RunnerChaser{false, before[0], before[1], before[2], before[3], before[4], {}, {}};
        LevelLayoutLoader::ObstacleEntry entry;
        entry.customParams = std::map<std::string, std::string>{{key, "7.5"}};
        line->updateFromEntry(&entry);
        ghost->updateFromEntry(&entry);
        // Four slots keep their old value, so a key that also touched a neighbour would fail here.
        // The number 7.5 is exact in binary, which lets the floats be compared with ==.
        std::vector<float> expected = before;
        expected[slot] = 7.5f;
        EXPECT_EQ((std::vector<float>{line->chaserDelay, line->chaserSpeed, line->chaserStartOffset,
                                      line->chaserContinueDelay, line->chaserContinueOffset}),
                  expected)
            << "line, " << key;
        const RunnerChaser& c = ghost->bigGhostChaser;
        EXPECT_EQ((std::vector<float>{c.delay, c.speed, c.startOffset, c.continueDelay, c.continueOffset}),
                  expected)
            << "ghost, " << key;
    }
}

// ---- runs of the line mode ----

class LineModeTest : public GameRunTest {
protected:
    // loadGame takes no arguments, so the mode and the level index must be in AppModel before it
    // is called.
    void loadLine(int level) {
        AppModel::ActiveMode(Mode::Line);
        AppModel::ActiveLevel = level;
        loadGame();
    }
    GameModeControllerLine* line() const { return dynamic_cast<GameModeControllerLine*>(mode()); }
    std::vector<LevelItem*> items() const { return LevelLayoutModel::Instance->getAllItems(); }
    // Gives null for an item that is not track, such as a lone star. The index must be within
    // items(), as it is not checked.
    ILevelItemLineDelegate* track(size_t i) const {
        return dynamic_cast<ILevelItemLineDelegate*>(items()[i]);
    }
};

TEST_F(LineModeTest, TheLevelIsOneTrackAndTheBallRestsOnItUntilTheFirstTap) {
    loadLine(0);
    ASSERT_NE(line(), nullptr);
    const auto all = items();
    ASSERT_GE(all.size(), 4u);
    EXPECT_TRUE(all.front()->isStart());
    EXPECT_TRUE(all.back()->isEnd());
    for (size_t i = 1; i < all.size(); ++i) {
        // The chain check below uses this piece and the one before it, so an item that is not
        // track has to stop the test here.
        ASSERT_NE(track(i), nullptr) << all[i]->gameObject()->name();
        EXPECT_LT((track(i)->getLineAtPercent(0.0f) - track(i - 1)->getLineAtPercent(1.0f)).magnitude(),
                  1e-3f)
            << "piece " << i << " starts where the one before ends";
    }
    const Vec3 start = track(0)->getLineAtDistance(2.0f);
    EXPECT_LT((ball()->getPosition() - start).magnitude(), 1e-3f);
    // A whole second without a tap: the ball must neither fall nor drift from its place 2 along
    // the first piece.
    seconds(1.0f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_LT((ball()->getPosition() - start).magnitude(), 1e-3f);
    tap();
    EXPECT_EQ(ball()->state, ColorBall::BallState::LineTracking);
    frames(10);
    EXPECT_GT(ball()->getLineDist(), 2.0f) << "the tap pushed it along the track";
}

// Under the gliding dots every piece draws its whole track, which stays on the track wherever the
// layout has turned and moved the piece.
// When endless play takes away the piece that the line's chaser or the ghost walks, it goes on from
// the start of the next piece of track; another piece going leaves it where it is.
TEST_F(LineModeTest, AFollowerOnAPieceThatGoesMovesOntoTheNextPiece) {
    for (const Mode kind : {Mode::Line, Mode::Ghost}) {
        AppModel::ActiveMode(kind);
        AppModel::ActiveLevel = 0;
        loadGame();
        // These point at the controller's own fields, so one set of steps can put either follower
        // on a piece and later read where it went.
        engine::Ref<ILevelItemLineDelegate>* piece = nullptr;
        float* distance = nullptr;
        if (auto* m = dynamic_cast<GameModeControllerLine*>(mode()))
            piece = &m->chaserLineItem, distance = &m->chaserLineDistance;
        if (auto* m = dynamic_cast<GameModeControllerGhost*>(mode()))
            piece = &m->ghostLineItem, distance = &m->ghostLineDistance;
        ASSERT_TRUE(piece && distance) << AppModel::ModeEnumName(kind);
        const auto all = items();
        ILevelItemLineDelegate* first = track(0);
        ASSERT_NE(first, nullptr);
        ILevelItemLineDelegate* next = nullptr;
        // Finds the first piece of track after the start, passing over items that are not track;
        // this is where the follower should land.
        for (size_t i = 1; i < all.size() && !next; ++i)
            next = dynamic_cast<ILevelItemLineDelegate*>(all[i]);
        ASSERT_NE(next, nullptr);
        *piece = first;
        *distance = 1.0f;
        // Just the notice is given here; the test does not take the item out of the layout. The
        // follower stands on another piece and must keep both its piece and its distance of 1.
        mode()->endlessItemDespawned(next->getItem());
        EXPECT_EQ(piece->get(), first) << "another piece went, " << AppModel::ModeEnumName(kind);
        EXPECT_EQ(*distance, 1.0f);
        // Now the follower's own piece goes. Its distance must return to 0, since the old 1 was
        // measured along the piece that left.
        mode()->endlessItemDespawned(first->getItem());
        EXPECT_EQ(piece->get(), next) << AppModel::ModeEnumName(kind);
        EXPECT_EQ(*distance, 0.0f);
    }
}

TEST_F(LineModeTest, EveryPieceDrawsItsTrackBeneathItsDots) {
    loadLine(0);
    const auto all = items();
    ASSERT_GE(all.size(), 4u);
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i]->gameObject()->name());
        auto* drawn = all[i]->gameObject()->getComponentInChildren<engine::LineRenderer>(true);
        ASSERT_NE(drawn, nullptr);
        const int n = drawn->positionCount();
        // At least three points, so that the first, the middle and the last one checked below are
        // different points.
        ASSERT_GE(n, 3);
        // The points are read as local ones and put through transformPoint, which would be wrong
        // for a line kept in world space.
        ASSERT_FALSE(drawn->useWorldSpace);
        const engine::Transform* at = drawn->transform();
        // Point k of n should lie at k / (n - 1) of the track: with 61 points, point 30 is at 0.5.
        // The casts matter, as whole-number division would give 0 for every point but the last.
        for (const int k : {0, n / 2, n - 1}) {
            const Vec3 onTrack =
                track(i)->getLineAtPercent(static_cast<float>(k) / static_cast<float>(n - 1));
            EXPECT_LT((at->transformPoint(drawn->getPosition(k)) - onTrack).magnitude(), 1e-3f)
                << "point " << k;
        }
    }
}

TEST_F(LineModeTest, WalkingTheLineCarriesTheDistanceFromPieceToPiece) {
    loadLine(0);
    const auto all = items();
    const float start = track(0)->getLineLength(), second = track(1)->getLineLength(),
                third = track(2)->getLineLength();
    struct Case {
        size_t from;
        float dist, delta;
        size_t to;
        float expect;
    };
    // Distances are taken from the loaded pieces. In the second case start - 2 finishes the first
    // piece and second uses up the next, leaving 0.5 on the third. In the third case 1 - 3 = -2
    // becomes start - 2 on the piece before. Both ends of the level stop the walk instead of
    // wrapping.
    const Case cases[] = {
        {0, 2.0f, 1.0f, 0, 3.0f},                         // within a piece
        {0, 2.0f, start - 2.0f + second + 0.5f, 2, 0.5f}, // over a whole piece onto the third
        {1, 1.0f, -3.0f, 0, start - 2.0f},                // back onto the piece before
        {0, 1.0f, -3.0f, 0, 0.0f},                        // back past the start: stops at 0
        {2, third - 0.1f, -(third - 0.1f) - second - 1.0f, 0, start - 1.0f},
        {all.size() - 2, 0.0f, 500.0f, all.size() - 1,
         track(all.size() - 1)->getLineLength()}, // past the end
    };
    for (const Case& c : cases) {
        float pos = c.dist;
        ILevelItemLineDelegate* item = track(c.from);
        // walkTheLine changes pos and item in place, so they are fresh copies in each round, and
        // afterwards they hold the piece and distance reached.
        const Vec3 p = line()->walkTheLine(c.delta, pos, item, false);
        EXPECT_EQ(item, track(c.to)) << "from piece " << c.from << " by " << c.delta;
        EXPECT_NEAR(pos, c.expect, 1e-3f) << "from piece " << c.from << " by " << c.delta;
        EXPECT_LT((p - track(c.to)->getLineAtDistance(c.expect)).magnitude(), 1e-3f);
    }
    // With savePos the ball's saved position follows.
    float pos = 2.0f;
    ILevelItemLineDelegate* item = track(0);
    // From 2 on the first piece, a walk of exactly its length ends at 2 on the second: 2 + start -
    // start.
    line()->walkTheLine(start, pos, item, true);
    EXPECT_EQ(line()->last.item.get(), track(1));
    EXPECT_NEAR(line()->last.dist, 2.0f, 1e-3f);
}

TEST_F(LineModeTest, TheChaserWaitsThenMovesAtItsSpeedHeldToFive) {
    loadLine(0);
    GameModeControllerLine* m = line();
    ASSERT_TRUE(m->activeChaser);
    // The full wait is still there because no tap has started the run.
    EXPECT_NEAR(m->chaserDelayRemain, m->chaserDelay, 1e-4f);
    const Vec3 behind = track(0)->getLineAtDistance(0.0f);
    EXPECT_LT((m->activeChaser->position() - behind).magnitude(), 1e-3f)
        << "2 behind the ball, held at the start";
    tap();
    m->chaserDelayRemain = 0.0f;
    // A piece long enough that no step leaves it.
    m->chaserLineItem = track(0);
    // Speeds are held between 0 and 5: over a step of 0.1, 7 moves 0.5 as if it were 5, 2 moves
    // 0.2, and -1 does not move the chaser backwards. The distance is put back to 1 each time so
    // the moves do not add up.
    for (auto [speed, moved] : {std::pair{7.0f, 0.5f}, std::pair{2.0f, 0.2f}, std::pair{-1.0f, 0.0f}}) {
        m->chaserLineDistance = 1.0f;
        m->chaserSpeed = speed;
        m->updateChaser(0.1f);
        EXPECT_NEAR(m->chaserLineDistance, 1.0f + moved, 1e-4f) << "speed " << speed;
    }
    // Half the step would be left over once the wait of 0.05 is done, but that rest is not spent
    // on moving; the chaser sets off with the next update.
    m->chaserDelayRemain = 0.05f;
    m->chaserLineDistance = 1.0f;
    m->updateChaser(0.1f);
    EXPECT_NEAR(m->chaserLineDistance, 1.0f, 1e-6f) << "the frame that ends the wait does not move it";
}

TEST_F(LineModeTest, TheChaserDeltaLineIsLoggedOnlyWithTheDebugConsole) {
    loadLine(0);
    // Counts every occurrence in the whole log. The log may already hold such lines from earlier
    // frames, so the checks compare with the count taken before.
    auto count = [] {
        const std::string all = CustomDebug::GetEntireContents();
        size_t n = 0;
        for (size_t at = all.find("Chaser delta"); at != std::string::npos;
             at = all.find("Chaser delta", at + 1))
            ++n;
        return n;
    };
    tap();
    line()->chaserDelayRemain = 0.0f;
    const size_t before = count();
    line()->updateChaser(0.1f);
    EXPECT_EQ(count(), before);
    SettingsModel::Instance().debugConsoleEnabled = true;
    line()->updateChaser(0.1f);
    // The settings are a shared instance, so the switch goes back off at once, ahead of a check
    // that could fail.
    SettingsModel::Instance().debugConsoleEnabled = false;
    EXPECT_EQ(count(), before + 1);
}

TEST_F(LineModeTest, AContinueBeforeAnySwitcherRestsTheBallAtTheRunsStart) {
    loadLine(0);
    tap();
    frames(20);
    // The precondition of this test: with no safe position saved, continueGame has to fall back to
    // the start of the run. If the 20 frames reached a switcher, the test would prove nothing.
    ASSERT_FALSE(line()->lastSafe.item) << "no switcher taken yet";
    line()->continueGame(nullptr);
    const Vec3 start = track(0)->getLineAtDistance(line()->lineStartDistance);
    EXPECT_LT((ball()->getPosition() - start).magnitude(), 1e-3f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_EQ(line()->last.item.get(), track(0));
    EXPECT_NEAR(line()->chaserDelayRemain, line()->chaserDelayCont, 1e-4f);
}

TEST_F(LineModeTest, AContinueRestsTheBallAtTheLastSwitcherWithTheChaserFurtherBehind) {
    loadLine(0);
    // The taps below take no notice of the obstacles, so the ball must survive whatever it touches
    // on the way to a switcher.
    ball()->setInvincible(1000.0f);
    // Taps every 8 frames until a switcher saves a position, for at most 200 taps, so a level
    // without one fails the ASSERT below instead of looping forever.
    for (int i = 0; i < 200 && !line()->lastSafe.item; ++i) {
        tap();
        frames(8);
    }
    ASSERT_TRUE(line()->lastSafe.item) << "a switcher was taken";
    for (int i = 0; i < 20; ++i) {
        tap();
        frames(8);
    }
    // Copied after the extra taps, because one of them may have reached a further switcher, and
    // before continueGame, so that the expected values do not depend on what it changes.
    const LinePosition safe = line()->lastSafe;
    const ColorModel::Preset color = line()->lastSafeColor;
    EXPECT_GT((ball()->getPosition() - safe.pos).magnitude(), 1.0f) << "the ball walked on";
    line()->continueGame(nullptr);
    EXPECT_LT((ball()->getPosition() - safe.pos).magnitude(), 1e-3f);
    EXPECT_EQ(ball()->colorType, color);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    float d = safe.dist;
    ILevelItemLineDelegate* item = safe.item.get();
    // Works out the chaser's place with the mode's own walk, which handles an offset that reaches
    // back onto an earlier piece. It changes d and item, which are local copies, and passes false
    // so the ball's saved position stays.
    const Vec3 expected = line()->walkTheLine(-line()->chaserOffsetCont, d, item, false);
    EXPECT_LT((line()->activeChaser->position() - expected).magnitude(), 1e-3f) << "3 behind the ball";
    EXPECT_NEAR(line()->chaserDelayRemain, 1.5f, 1e-4f);
}

TEST_F(LineModeTest, OnceTheLevelIsWonKillTriggersNoLongerKill) {
    loadLine(0);
    EXPECT_TRUE(line()->shouldKillTriggerDeath(ball(), nullptr));
    // The same question is asked before and after this call, so the changed answer comes from
    // autoTapBall alone.
    line()->autoTapBall();
    EXPECT_FALSE(line()->shouldKillTriggerDeath(ball(), nullptr));
}

// ---- scripted runs ----

// A run of each line-walking mode played from its kept input script. When the game's timing changes,
// PRISMHOP_MODES_RETIME=1 finds new taps (TapSearch) and writes them beside the build's test run, to
// be copied over the fixture.
class LineScriptTest : public GameRunTest, public ::testing::WithParamInterface<Mode> {
protected:
    using Status = roadtest::TapSearch::Status;

    // The file name follows from the mode's name, so each mode in the suite needs its own script
    // under that name.
    static std::string fixture() { return "modes/" + AppModel::ModeName(GetParam()) + "-finish.input"; }
    void loadFirstLevel(int level = 0) {
        AppModel::ActiveMode(GetParam());
        AppModel::ActiveLevel = level;
        loadGame();
        // The script's taps meet a game that has already run these 30 frames; another number would
        // shift the moving parts against the taps.
        frames(30);
    }
    Status status() const {
        // Deaths are looked at first, so a run that has a death and is also done counts as lost.
        // Either done flag, the game's or the mode's, is enough for a win.
        if (deaths > 0)
            return Status::Lost;
        return game->gameDone || mode()->gameDone ? Status::Won : Status::Going;
    }
    void playTaps(const std::vector<int>& taps, int after) {
        scriptedrun::playTaps(
            taps, after, [this] { return status(); }, [this] { frames(1); });
    }
};

TEST_P(LineScriptTest, TheKeptTapsWalkTheFirstLevelToItsFinish) {
    loadFirstLevel();
    // The variable just has to exist: getenv gives a non-null pointer even for an empty value or
    // "0", so it must be unset to skip the search.
    if (std::getenv("PRISMHOP_MODES_RETIME")) {
        const int warmUp = scriptedrun::keptWarmUp();
        roadtest::TapSearch search;
        search.status = [this] { return status(); };
        search.frame = [this] { frames(1); };
        search.tap = scriptedrun::tapOnce;
        search.maxTaps = 200;
        const auto taps = search.find();
        ASSERT_TRUE(taps) << "no taps finish the level";
        std::vector<std::pair<int, std::string>> kept;
        for (int t : *taps)
            kept.emplace_back(t, scriptedrun::kTapCentre);
        scriptedrun::writeKept(fixture(), kept, warmUp);
    }
    const auto taps = scriptedrun::readTaps(fixture());
    // An empty list would leave the ball resting at the start and show up later as an unfinished
    // level; failing here names the script file instead.
    ASSERT_FALSE(taps.empty()) << fixture();
    playTaps(taps, 600);
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
    // The ghost's run catches the runner on the way and so earns the level's ghost star.
    if (auto* ghost = dynamic_cast<GameModeControllerGhost*>(mode())) {
        EXPECT_TRUE(ghost->playerCaughtGhost);
        EXPECT_TRUE(ghost->isLevelGhostStarCollected(AppModel::ActiveDisplayLevel));
    }
    // Gives the summary time to appear after the win before it is checked.
    seconds(2.0f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
}

TEST_P(LineScriptTest, StandingStillIsCaughtByWhatComesBehind) {
    loadFirstLevel();
    // The ghost mode's big ghost comes only once the runner is caught.
    if (auto* ghost = dynamic_cast<GameModeControllerGhost*>(mode())) {
        std::vector<int> taps;
        // The list holds 60 entries, from 1 to 591, and its size is the limit on rounds below.
        // Each round plays a single tap at 10 and stops early once the runner is caught or the run
        // is over.
        for (int t = 1; t < 60 * 10; t += 10)
            taps.push_back(t);
        for (size_t i = 0; i < taps.size() && !ghost->playerCaughtGhost && status() == Status::Going; ++i)
            playTaps({10}, 0);
        // Without the catch there would be no big ghost, and the wait below could not end in a
        // death.
        ASSERT_TRUE(ghost->playerCaughtGhost);
    }
    // One tap sets the run going, then the ball is left alone for up to 60 * 20 = 1200 frames.
    playTaps({1}, 60 * 20);
    EXPECT_EQ(deaths, 1) << "the chaser caught the ball";
}

TEST_P(LineScriptTest, TappingBlindlyDiesOnTheTrack) {
    loadFirstLevel(5);
    std::vector<int> taps;
    // Makes 200 taps, 9 frames apart, from 1 to 1792. Their even beat ignores the obstacles, so a
    // level that could be passed this way would fail the test.
    for (int t = 1; t < 60 * 30; t += 9)
        taps.push_back(t);
    playTaps(taps, 0);
    EXPECT_EQ(deaths, 1) << "the ball met a part of another colour";
}

// Mode names become part of the test names here, so they may hold just letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Modes, LineScriptTest, ::testing::Values(Mode::Line, Mode::Ghost),
                         [](const auto& info) { return AppModel::ModeName(info.param); });

} // namespace
} // namespace runtest
