#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/physics/Rigidbody2D.h"
#include "framework/TimeModel.h"
#include "items/ActiveModeHandler.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutDelegateEscape.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ObstacleCatalog.h"
#include "modes/escape/GameModeControllerEscape.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimSpin.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using State = ColorBall::BallState;

class EscapeTest : public GameRunTest {
protected:
    void loadEscape(int level = 0, Mode which = Mode::Escape, Tier tier = Tier::Easy) {
        loadModeLevel(escape, which, which == Mode::Escape ? tier : Tier::Endless, level);
    }
    // Falls from the start until the ball sticks to a grey part.
    void fallToWall() {
        tap();
        for (int i = 0; i < 120 && ball()->getState() != State::EscapeContact && deaths == 0; ++i)
            frames(1);
        ASSERT_EQ(ball()->getState(), State::EscapeContact);
    }
    GameModeControllerEscape* escape = nullptr;
};

TEST_F(EscapeTest, ATapStartsTheFallThenJumpsOffAWallAndInTheAirWaitsForTheNextWall) {
    loadEscape();
    ASSERT_EQ(ball()->getState(), State::Resting);
    const float startY = ballY();
    // Resting: the flight starts without a lift.
    EXPECT_TRUE(escape->tapStart(engine::Vec2{}));
    EXPECT_EQ(ball()->getState(), State::EscapeBallistic);
    EXPECT_LE(ball()->mRB->velocity().y, 0.0f);
    frames(6);
    EXPECT_LT(ballY(), startY);
    // In flight: nothing at once, a jump kept for the next wall.
    const float vy = ball()->mRB->velocity().y;
    EXPECT_FALSE(escape->tapStart(engine::Vec2{}));
    EXPECT_EQ(ball()->earlyJump, ball()->earlyJumpFrames);
    EXPECT_TRUE(ball()->onEarlyJump);
    EXPECT_LE(ball()->mRB->velocity().y, vy);
    // The kept jump lapses before the wall is reached.
    for (int i = 0; i < 120 && ball()->getState() != State::EscapeContact; ++i)
        frames(1);
    ASSERT_EQ(ball()->getState(), State::EscapeContact);
    EXPECT_NEAR(ball()->mRB->velocity().y, 0.0f, 1.0f) << "stuck to the grey part";
    // On a wall: the escape jump, straight up.
    const float wallY = ballY();
    EXPECT_TRUE(escape->tapStart(engine::Vec2{}));
    EXPECT_NEAR(ball()->mRB->velocity().y, ball()->tapForce * ball()->escapeJumpPower, 1e-3f);
    frames(4);
    EXPECT_GT(ballY(), wallY);
    EXPECT_EQ(deaths, 0);
}

TEST_F(EscapeTest, ATapJustBeforeAWallJumpsAsTheBallArrives) {
    loadEscape();
    fallToWall();
    const float wallY = ballY();
    // Up and back down onto the same grey part, the next tap given while still in the air.
    EXPECT_TRUE(escape->tapStart(engine::Vec2{}));
    bool kept = false;
    for (int i = 0; i < 120 && !kept; ++i) {
        frames(1);
        if (ball()->mRB->velocity().y < 0.0f && ballY() < wallY + 0.3f) {
            EXPECT_FALSE(escape->tapStart(engine::Vec2{}));
            kept = true;
        }
    }
    ASSERT_TRUE(kept);
    float highest = ballY();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        highest = std::max(highest, ballY());
    }
    EXPECT_GT(highest, wallY + 0.5f) << "the kept jump fired on landing";
    EXPECT_FALSE(ball()->onEarlyJump);
}

TEST_F(EscapeTest, ANewRunStopsTheLastRunsFramingOfTheFirstObstacle) {
    loadEscape();
    const engine::RoutineHandle first = escape->framingRoutine();
    ASSERT_TRUE(first.isRunning()) << "the ball starts above the first ring";
    escape->beginGame();
    EXPECT_FALSE(first.isRunning());
    EXPECT_TRUE(escape->framingRoutine().isRunning());
    // The framing ends once the ball is level with the first ring.
    LevelItem* firstItem = escape->findFirstItem();
    ASSERT_NE(firstItem, nullptr);
    EXPECT_FALSE(firstItem->isStart());
    tap();
    for (int i = 0; i < 600 && ballY() > firstItem->getPosition().y && deaths == 0; ++i)
        frames(1);
    frames(2);
    EXPECT_EQ(escape->framingRoutine().isRunning(), ballY() > firstItem->getPosition().y);
}

TEST_F(EscapeTest, AContinueLeavesTheBallWaitingForATapThatStartsTheFallAgain) {
    loadEscape();
    fallToWall();
    escape->continueGame(nullptr);
    EXPECT_EQ(ball()->getState(), State::Resting);
    const float y = ballY();
    frames(10);
    EXPECT_NEAR(ballY(), y, 1e-3f) << "no fall before the tap";
    EXPECT_TRUE(escape->tapStart(engine::Vec2{}));
    EXPECT_EQ(ball()->getState(), State::EscapeBallistic);
}

TEST_F(EscapeTest, AFixedLevelLeavesItsRingsUnturned) {
    loadEscape();
    for (LevelItem* item = LevelLayoutModel::Instance->getNextItem(nullptr); item;
         item = LevelLayoutModel::Instance->getNextItem(item)) {
        if (dynamic_cast<LevelItemEscape*>(item)) {
            EXPECT_FLOAT_EQ(item->startAngles.z, 0.0f) << item->gameObject()->name();
        }
    }
}

class EscapeLayoutTest : public EscapeTest {
protected:
    LevelItemEscape* ring(EscapeModeObstacleKind kind, bool reversed = false) {
        engine::GameObject* go = engine::GameObject::create("ring", game->obstacleParent->transform());
        auto* item = go->addComponent<LevelItemEscape>();
        item->kind = kind;
        item->size = 4.0f;
        item->reversed = reversed;
        return item;
    }
    void startCourseAtPhase90() {
        layout.updateStartPos();
        ASSERT_TRUE(layout.escapeEndlessMode);
        // A cycle four times the level time so far puts the rotation a quarter of the way round.
        const float t = TimeModel::Instance().fixedTimeSinceLoad(TimeModel::Channel::Level);
        ASSERT_GT(t, 0.0f);
        escape->cycleTime = 4.0f * t;
    }
    void place(LevelItem* item) { layout.placeNextItem(item, {}, 0, 0); }
    LevelLayoutDelegateEscape layout;
};

TEST_F(EscapeLayoutTest, RingsTurnByTheirKindsStepLessThePhaseAndTakeTheUnreducedAngle) {
    loadEscape(0, Mode::EscapeEndless);
    startCourseAtPhase90();
    struct Step {
        EscapeModeObstacleKind kind;
        float z, accumulator;
    };
    const Step steps[] = {
        {EscapeModeObstacleKind::Outside, 17.5f, 107.5f},
        {EscapeModeObstacleKind::Inside, 232.5f, 322.5f},
        {EscapeModeObstacleKind::Outside, 340.0f, 70.0f},
        // No turn, but the angle still reduced.
        {EscapeModeObstacleKind::NotRelevant, 0.0f, 70.0f},
    };
    for (const Step& s : steps) {
        LevelItemEscape* item = ring(s.kind);
        place(item);
        EXPECT_NEAR(item->startAngles.z, s.z, 0.05f);
        EXPECT_NEAR(layout.angleAccumulator, s.accumulator, 0.05f);
    }
    // A reversed ring turns the other way with the phase, and is mirrored to agree with its flag.
    LevelItemEscape* back = ring(EscapeModeObstacleKind::Outside, true);
    place(back);
    EXPECT_NEAR(back->startAngles.z, 90.0f - 177.5f, 0.05f);
    EXPECT_TRUE(back->flipped);
    EXPECT_LT(back->transform()->localScale().x, 0.0f);
    // Any other item with its flags at odds is mirrored without a turn.
    engine::GameObject* plainGo = engine::GameObject::create("plain", game->obstacleParent->transform());
    auto* plain = plainGo->addComponent<LevelItem>();
    plain->reversed = true;
    const float before = layout.angleAccumulator;
    place(plain);
    EXPECT_TRUE(plain->flipped);
    EXPECT_FLOAT_EQ(layout.angleAccumulator, before);
}

TEST_F(EscapeLayoutTest, ACycleOfNoLengthTurnsRingsWithoutAPhase) {
    loadEscape(0, Mode::EscapeEndless);
    layout.updateStartPos();
    for (float cycle : {0.0f, -2.0f}) {
        escape->cycleTime = cycle;
        LevelItemEscape* item = ring(EscapeModeObstacleKind::Outside);
        const float before = layout.angleAccumulator;
        place(item);
        EXPECT_NEAR(item->startAngles.z, before + 107.5f, 0.05f) << cycle;
        EXPECT_TRUE(std::isfinite(item->startAngles.z));
    }
}

TEST_F(EscapeLayoutTest, WithoutAnEscapeModeTheCourseIsAPlainDownwardStack) {
    loadEscape(0, Mode::EscapeEndless);
    ActiveModeHandler::mode = nullptr;
    layout.updateStartPos();
    EXPECT_FALSE(layout.escapeEndlessMode);
    LevelItemEscape* item = ring(EscapeModeObstacleKind::Outside, true);
    const float top = layout.maxPos;
    place(item);
    EXPECT_FLOAT_EQ(item->startAngles.z, 0.0f);
    EXPECT_FALSE(item->flipped);
    EXPECT_FLOAT_EQ(layout.maxPos, top - 4.0f);
}

// Each tier holds its own levels, longer than the tier's before, and the rings grow in number and in
// kind through the tiers until every ring of the catalogue is met.
TEST_F(EscapeTest, TheTiersGrowAndMeetEveryRingOfTheCatalogue) {
    const shippedlevels::Content content = shippedlevels::content("escape");
    ASSERT_TRUE(content);
    shippedlevels::expectGrowingTiers(content, {30, 30, 30});
    shippedlevels::expectEveryObstacleMetAndTiersAskMore(content);
}

// A ball that drops in through a ring's opening falls across the ring while it turns by about a part,
// so it lands on the part across from the opening or on the next one the turn brings under it: both
// are grey, where it may wait. A coloured one there kills a ball that could not have done otherwise.
// Every ring is dropped into on the way down, whichever way the endless course turns it; the ball
// that leaves a ring lands on the same two parts of the next when both turn the same way.
TEST_F(EscapeTest, ABallDroppingIntoARingLandsOnGrey) {
    const shippedlevels::Content content = shippedlevels::content("escape");
    ASSERT_TRUE(content);
    int rings = 0;
    for (const CatalogEntry& entry : content.catalogs.front()->obstacles) {
        SCOPED_TRACE(entry.name);
        engine::GameObject* ring = engine::instantiate(entry.prefab.get());
        ASSERT_NE(ring, nullptr);
        auto* item = ring->getComponent<LevelItemEscape>();
        engine::Transform* spinner = ring->transform()->find("spinner");
        ASSERT_TRUE(item && spinner);
        auto* spin = spinner->getComponent<ObstacleAnimSpin>();
        ASSERT_NE(spin, nullptr);
        // Each part is a sixty-degree arc turned to its place; grey parts carry the wall the ball sticks to.
        std::array<int, 6> parts{}; // 0 open, 1 grey, 2 coloured
        for (engine::Transform* child : spinner->children()) {
            const int at = static_cast<int>(std::lround(child->localEulerAngles().z / 60.0f)) % 6;
            parts[static_cast<size_t>((at + 6) % 6)] =
                child->gameObject()->getComponent<ColorObstacle>() ? 2 : 1;
        }
        const bool reverse = spin->cycleReverse;
        engine::destroyImmediate(ring);
        ++rings;
        const auto open = std::find(parts.begin(), parts.end(), 0);
        ASSERT_NE(open, parts.end());
        const int across = (static_cast<int>(open - parts.begin()) + 3) % 6;
        // Turning clockwise brings the parts after it round to the bottom; counter-clockwise, those before.
        const int next = (across + (reverse ? 1 : 5)) % 6;
        EXPECT_EQ(parts[static_cast<size_t>(across)], 1) << "the part across from the opening";
        EXPECT_EQ(parts[static_cast<size_t>(next)], 1) << "the part the turn brings under a falling ball";
    }
    EXPECT_GT(rings, 0) << "the catalogue holds rings";
}

TEST_F(EscapeTest, EndlessPlaysOnAndTurnsItsRings) {
    loadEscape(0, Mode::EscapeEndless);
    auto* layout = dynamic_cast<LevelLayoutDelegateEscape*>(LevelLayoutModel::Instance->layout.get());
    ASSERT_NE(layout, nullptr);
    EXPECT_TRUE(layout->escapeEndlessMode);
    int turned = 0;
    for (LevelItem* item = LevelLayoutModel::Instance->getNextItem(nullptr); item;
         item = LevelLayoutModel::Instance->getNextItem(item))
        if (dynamic_cast<LevelItemEscape*>(item) && std::fabs(item->startAngles.z) > 1e-3f)
            ++turned;
    EXPECT_GT(turned, 0);
}

class EscapeScriptTest : public EscapeTest {
protected:
    using Status = scriptedrun::Status;
    // A ball that has not got lower for a few turns of the rings counts as lost, so that the tap
    // search leaves a course that only hops in place.
    Status status() const {
        if (deaths > 0 || stalled > 300)
            return Status::Lost;
        return mode()->gameDone ? Status::Won : Status::Going;
    }
    void frame() {
        frames(1);
        if (ballY() < lowest - 0.5f) {
            lowest = ballY();
            stalled = 0;
        } else {
            ++stalled;
        }
    }
    void playTaps(const std::vector<int>& taps, int after) {
        scriptedrun::playTaps(
            taps, after, [this] { return status(); }, [this] { frame(); });
    }
    float lowest = 1e9f;
    int stalled = 0;
};

TEST_F(EscapeScriptTest, FallingWithoutAHopDiesOnAColouredPart) {
    loadEscape();
    frames(30);
    playTaps({1}, 60 * 60);
    EXPECT_EQ(deaths, 1);
    EXPECT_GT(ballY(), mode()->endItem->getPosition().y);
}

TEST_F(EscapeScriptTest, HoppingOverTheColouredPartsFinishesTheFirstLevel) {
    loadEscape();
    frames(30);
    const std::string fixture = "modes/ESCAPE-finish.input";
    // The search works down the rings by depth, so that it keeps to the moments that differ.
    ASSERT_TRUE(scriptedrun::retimeIfAsked(
        fixture, [this] { return status(); }, [this] { frame(); }, [this] { return -ballY(); },
        {50, 70, 100}))
        << "no taps finish the level";
    const auto taps = scriptedrun::readTaps(fixture);
    ASSERT_FALSE(taps.empty()) << fixture;
    playTaps(taps, 600);
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
    // The ball is not hopped on after the finish, and the camera lets it go.
    EXPECT_FALSE(escape->gameCamera->focusObj);
    EXPECT_FALSE(escape->gameCamera->boundaryEnabled);
    seconds(2.0f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
}

} // namespace
} // namespace runtest
