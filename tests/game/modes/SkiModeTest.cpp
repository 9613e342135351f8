#include "game/play/GameRunFixture.h"

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "game/modes/ScriptedRun.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegateSki.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/ski/GameModeControllerSki.h"
#include "play/ColorBall.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class SkiModeTest : public ModeRunTest<Mode::Ski> {
protected:
    GameModeControllerSki* ski() const { return dynamic_cast<GameModeControllerSki*>(mode()); }
    std::vector<Collectible*> switchers() const {
        std::vector<Collectible*> found;
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (auto* c = dynamic_cast<Collectible*>(item); c && c->type == Collectible::Type::Prismhop)
                found.push_back(c);
        return found;
    }
    void pushOff() {
        engine::Input::pointerDown(1, {270.0f, 400.0f});
        frames(1);
        engine::Input::pointerUp(1, {270.0f, 400.0f});
        frames(1);
    }
};

TEST_F(SkiModeTest, TheBallWaitsAtTheTopUntilTheFirstDragAndThenSkisDownTheStackedSlope) {
    loadGame();
    ASSERT_NE(ski(), nullptr) << "the ski controller runs its levels";
    const auto& items = LevelLayoutModel::Instance->getAllItems();
    ASSERT_GT(items.size(), 4u);
    EXPECT_TRUE(items.front()->isStart());
    EXPECT_TRUE(items.back()->isEnd());
    EXPECT_LT(items.back()->getPosition().y, items.front()->getPosition().y) << "the level runs downhill";
    const float startY = ballY();
    seconds(1.0f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_FLOAT_EQ(ballY(), startY);
    pushOff();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Ski);
    seconds(1.0f);
    EXPECT_LT(ballY(), startY - 1.0f) << "skiing down";
}

// The slope's obstacles are cruise items: each takes the mode's item speed, as the endless ramp
// hands it on, a reversed one running backward. The gaps between them hold nothing that moves.
TEST_F(SkiModeTest, TheSlopesObstaclesFollowTheCruisesItemSpeed) {
    loadGame();
    ASSERT_NE(ski(), nullptr);
    ski()->setItemSpeed(1.5f);
    ski()->updateLevelItemSpeeds();
    int cruising = 0;
    for (LevelItem* item : LevelLayoutModel::Instance->getAllItems()) {
        if (item->isStart() || item->isEnd() || dynamic_cast<Collectible*>(item) ||
            item->gameObject()->name().starts_with("gap"))
            continue;
        SCOPED_TRACE(item->gameObject()->name());
        ASSERT_NE(dynamic_cast<LevelItemVerticalConstantMotion*>(item), nullptr);
        EXPECT_FLOAT_EQ(std::abs(item->speed), 1.5f) << "a reversed item keeps its direction";
        ++cruising;
    }
    EXPECT_GT(cruising, 0);
}

// Three tiles of height 10: after a reset they hang at 7, -3 and -13; once the view's top comes down
// past the first tile's lower edge plus the buffer, the first tile moves to the end of the run.
TEST_F(SkiModeTest, SnowTilesHangOneBelowTheOtherAndTheOneThatLeftTheViewMovesToTheEnd) {
    loadGame();
    GameModeControllerSki* s = ski();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->activeSnows.size(), 3u);
    s->foregroundBuffer = 5.0f;
    s->reset();
    auto y = [&](int i) { return s->activeSnows[i].gameObject->transform()->position().y; };
    EXPECT_FLOAT_EQ(y(0), 7.0f);
    EXPECT_FLOAT_EQ(y(1), -3.0f);
    EXPECT_FLOAT_EQ(y(2), -13.0f);
    EXPECT_FLOAT_EQ(s->activeFGPos, -3.0f);
    s->recycleForegrounds(2.1f);
    EXPECT_EQ(s->activeFG, 0) << "the first tile is still in view";
    s->recycleForegrounds(2.0f);
    EXPECT_EQ(s->activeFG, 1);
    EXPECT_FLOAT_EQ(y(1), -3.0f);
    EXPECT_FLOAT_EQ(y(2), -13.0f);
    EXPECT_FLOAT_EQ(y(0), -23.0f);
    EXPECT_FLOAT_EQ(s->activeFGPos, -13.0f);
}

TEST_F(SkiModeTest, OnlySwitchersMoveTheContinuePointAndTheContinueRuleMeasuresTheLastOne) {
    videoReady = true;
    loadGame();
    GameModeControllerSki* s = ski();
    const auto sw = switchers();
    ASSERT_GE(sw.size(), 2u);
    auto* session = game->game;
    ASSERT_NE(session, nullptr);
    session->score = 10;
    s->levelContinueMinScore = 3.0f;
    EXPECT_FALSE(s->shouldContinue(session, nullptr)) << "no switcher taken yet";

    game->collectItem(star(), ball(), nullptr);
    EXPECT_FALSE(s->lastCollectedItem) << "a star is no continue point";
    game->collectItem(sw[0], ball(), nullptr);
    EXPECT_EQ(s->lastCollectedItem.get(), sw[0]);
    EXPECT_EQ(s->lastSafeColor, ball()->colorType);
    EXPECT_NEAR(s->lastSafePos.y, sw[0]->transform()->position().y, 1e-4f);

    // The progress of the last switcher, not of the obstacle hit, decides.
    const float progress = LevelLayoutModel::Instance->calculateItemProgress(sw[0]);
    s->levelContinueScoreTarget = progress * 100.0f + 1.0f;
    EXPECT_FALSE(s->shouldContinue(session, LevelLayoutModel::Instance->getAllItems().back()));
    s->levelContinueScoreTarget = progress * 100.0f - 1.0f;
    EXPECT_TRUE(s->shouldContinue(session, LevelLayoutModel::Instance->getAllItems().front()));
    session->score = 2;
    EXPECT_FALSE(s->shouldContinue(session, nullptr)) << "below the minimum score";
}

TEST_F(SkiModeTest, AContinueResumesSkiingAtOnce) {
    videoReady = true;
    loadGame();
    pushOff();
    game->collectItem(switchers().at(0), ball(), nullptr);
    collectThreeStars();
    // A bar of another colour just down the slope.
    obstacleAbove(-1.2f, otherColor());
    for (int i = 0; i < 120 && deaths == 0; ++i)
        frames(1);
    ASSERT_EQ(deaths, 1);
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    game->gameContinueView->continueGame();
    seconds(2.2f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Ski) << "no drag is awaited";
    const float y = ballY();
    seconds(0.5f);
    EXPECT_LT(ballY(), y);
}

// The endless step runs with the physics steps: the depth raises the cruise speed, and the ski top speed
// and acceleration follow it.
TEST_F(SkiModeTest, TheEndlessSpeedGrowsWithTheDepthAndTheSkiSpeedsFollowIt) {
    AppModel::ActiveMode(Mode::SkiEndless);
    loadGame();
    GameModeControllerSki* s = ski();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(dynamic_cast<LevelCompositionDelegateSki*>(s->compositionDelegate.get()));
    s->_ballSpeedBase = 4.0f;
    s->endlessSpeedScaleRate = 0.005f;
    s->endlessMaxSpeed = 6.0f;
    s->ballSpeedMaxBase = 2.0f;
    s->ballAccelerationRateBase = 0.25f;
    struct Case {
        float y, speed;
    };
    for (const Case c : {Case{20.0f, 4.0f}, Case{0.0f, 4.0f}, Case{-200.0f, 5.0f}, Case{-1000.0f, 6.0f}}) {
        SCOPED_TRACE(c.y);
        ball()->teleport({0.0f, c.y, 0.0f});
        s->ManagedFixedUpdate();
        EXPECT_FLOAT_EQ(s->ballSpeed(), c.speed);
        EXPECT_FLOAT_EQ(s->itemSpeed(), c.speed / 4.0f);
        EXPECT_FLOAT_EQ(ball()->skiMoveSpeedMinMax.y, 2.0f * c.speed);
        EXPECT_FLOAT_EQ(ball()->skiAccelerationRate, 0.25f * c.speed);
    }
}

TEST_F(SkiModeTest, EndlessPlacesASwitcherFirstAndThenObstaclesOfItsColour) {
    AppModel::ActiveMode(Mode::SkiEndless);
    loadGame();
    auto* composer = dynamic_cast<LevelCompositionDelegateSki*>(ski()->compositionDelegate.get());
    ASSERT_NE(composer, nullptr);
    ASSERT_FALSE(composer->sortedObstacles.empty());
    for (size_t i = 1; i < composer->sortedObstacles.size(); ++i)
        EXPECT_LE(composer->sortedObstacles[i - 1]->endlessStartEnd.x,
                  composer->sortedObstacles[i]->endlessStartEnd.x);
    composer->obstaclesUntilSwitcher = 2;
    // Two obstacles between switchers every time, so that the countdown's end is known.
    composer->switcherItemModulusRange = {2.0f, 2.0f};
    composer->resetToStart();
    composer->currColorPreset = ColorModel::Preset::None;
    engine::GameObject* first = composer->getEndlessCompositionItem(0, 0, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first->getComponent<Collectible>(), nullptr) << "a run's course starts with a switcher";
    EXPECT_NE(composer->currColorPreset, ColorModel::Preset::None);
    engine::GameObject* next = composer->getEndlessCompositionItem(0, 1, 0);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->getComponent<Collectible>(), nullptr) << "then obstacles until the countdown runs out";
    EXPECT_NE(composer->getEndlessCompositionItem(0, 2, 0)->getComponent<Collectible>(), nullptr);
}

// ---- scripted run ----

class SkiScriptTest : public scriptedrun::ScriptedRunTest<SkiModeTest> {};

// The slope runs down: how far the run has come is the depth. The ball goes down at one speed, so
// the depth says little more than the frame: where across the slope it is, and which way it heads,
// tell the search's moments apart.
TEST_F(SkiScriptTest, TheKeptStepsSteerDownTheFirstSlope) {
    loadGame();
    finishWithKeptSteps(
        "modes/SKI-finish.input", {15, 30}, [this] { return -ballY(); }, 600,
        [this] {
            const engine::Vec2 v = ball()->getVelocity();
            const int heading = v.x > 0.5f ? 2 : v.x < -0.5f ? 0 : 1;
            return heading + 3 * static_cast<int>(std::lround(ball()->getPosition().x / 0.4f));
        });
}

TEST_F(SkiScriptTest, APushOffStraightDownRunsIntoAnObstacleOfAnotherColour) {
    loadGame();
    dieGoingStraight();
    EXPECT_GT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
