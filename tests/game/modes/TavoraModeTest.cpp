/*
 * Plays a mode in which a spawner throws fireballs at a climbing ball and enough pick-ups carry
 * the ball upward. Apart from the throw formula and the shipped-level checks, the tests load a
 * level through the fixture, tap to start the run, then drive the controller directly or let
 * frames pass. The controller, the spawner and the power bar share state: a pick-up raises the
 * target height, stops the spawner and moves the bar. Since the tutorial swallows a tap and throws
 * are timed from a jump, the order of taps and waits matters throughout.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"

#include <cmath>
#include <set>

#include "engine/core/Templates.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/ui/RectTransform.h"
#include "levels/BallisticSpawner.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/tavora/GameModeControllerTavora.h"
#include "modes/tavora/GameTimerViewTavora.h"
#include "obstacles/TavoraObstacle.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

// With gravity g and height h the upward speed is sqrt(2gh), the climb lasts that speed over g,
// and the sideways speed is the offset divided by that time. If g were 10, a target 3 across and 5
// up would need 10 upward for one second and so 3 sideways.
TEST(BallisticSpawnerAimTest, TheLaunchVelocityTopsOutAtTheTargetHeightOrFallsBackToAStraightThrow) {
    const float g = std::abs(engine::Physics2D::gravity().y);
    struct Case {
        engine::Vec3 from, to;
        float gravScale;
        engine::Vec3 expected;
    };
    const float vy5 = std::sqrt(2.0f * g * 5.0f);
    // Gravity scale 0.5 halves g both here and in the climb time below; scaling just one of them
    // would put the top of the arc beside the target.
    const float vy2 = std::sqrt(2.0f * g * 0.5f * 2.0f);
    // The last two rows have no height to climb, so the arc formula does not apply. The offset (3,
    // -4) is 5 long and is doubled to (6, -8), while a zero offset has no direction and must give
    // zero rather than a division by zero.
    const Case cases[] = {
        {{0, 0, 0}, {3, 5, 0}, 1.0f, {3.0f / (vy5 / g), vy5, 0}},
        {{1, 1, 0}, {-1, 3, 0}, 0.5f, {-2.0f / (vy2 / (g * 0.5f)), vy2, 0}},
        // Level or downward: the direction, ten units long.
        {{0, 0, 0}, {3, -4, 0}, 1.0f, {6, -8, 0}},
        {{2, 2, 0}, {2, 2, 0}, 1.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const engine::Vec3 v = BallisticSpawner::computeFiringVelocity(c.from, c.to, c.gravScale);
        EXPECT_NEAR(v.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(v.z, 0.0f, 1e-6f);
    }
}

// Pick-ups are handed straight to the game instead of waiting for a thrown fireball to hit the
// ball, which keeps the tests independent of where a throw lands.
class TavoraTest : public GameRunTest {
protected:
    // The tier argument counts for the level mode alone; with any other mode it is replaced by the
    // endless tier. A fatal failure inside loadModeLevel returns from that call only, so the
    // wrapping macro is what stops this helper before it reads the controller.
    void loadTavora(int level = 0, Mode which = Mode::Tavora, Tier tier = Tier::Easy) {
        ASSERT_NO_FATAL_FAILURE(
            loadModeLevel(tavora, which, which == Mode::Tavora ? tier : Tier::Endless, level));
        ASSERT_TRUE(tavora->fireballSpawner);
        ASSERT_TRUE(tavora->timerViewTavora) << "the power bar is up";
    }
    BallisticSpawner* spawner() const { return tavora->fireballSpawner.get(); }
    // Reads the pool's active count, so this is the number of fireballs out at the moment and not
    // a total over the run.
    int thrown() const { return spawner()->prefabPool->getActiveCount(spawner()->prefab.get()); }
    // The collected item is the spawner itself, not a fireball, so a test that cares which
    // fireball disappears has to set lastHitItem first.
    void takeFireball() { game->collectItem(spawner(), ball(), nullptr); }
    // Set while loadTavora runs and null before it, so spawner() and the helpers built on it need
    // a loaded level.
    GameModeControllerTavora* tavora = nullptr;
};

TEST_F(TavoraTest, TheSpawnerThrowsThreeSecondsAfterTheStartAndFiveAfterAPickUp) {
    loadTavora();
    tap();
    // Timed from the run's start, as the mode's reset restarts the spawner.
    spawner()->reset();
    // The count is compared with this value rather than with zero, so a fireball already out does
    // not upset the timing check.
    const int before = thrown();
    // 2.8 seconds and then 0.4 more make 3.2, which brackets the three-second mark without
    // depending on the exact frame of the throw.
    seconds(2.8f);
    EXPECT_EQ(thrown(), before) << "nothing before three seconds";
    seconds(0.4f);
    ASSERT_EQ(thrown(), before + 1) << "the first fireball at three seconds";
    // A throw starts outside the view below a side and flies up toward the top.
    engine::GameObject* ball1 = nullptr;
    // Inactive children are passed over, as the pool may keep unused fireballs there; if several
    // are active, the last one is kept.
    for (auto* t : spawner()->gameObject()->transform()->children())
        if (t->gameObject()->activeSelf())
            ball1 = t->gameObject();
    ASSERT_NE(ball1, nullptr);
    auto* body = ball1->getComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->velocity().y, 0.0f);

    // A pick-up stops the throwing until the ball climbs past the target height; then the wait is five
    // seconds.
    spawner()->lastHitItem = ball1;
    takeFireball();
    EXPECT_FALSE(ball1->activeSelf()) << "the touched fireball goes";
    // The wait is already set to its full five seconds at the pick-up, while the spawner is still
    // inactive.
    EXPECT_FLOAT_EQ(spawner()->timeRemain, 5.0f);
    EXPECT_FALSE(spawner()->isActive());
}

// Nothing is thrown at a ball the player has not set off, in a level or the endless run, nor after a
// tap that only puts the tutorial away; the first throw is timed from the first jump.
TEST_F(TavoraTest, NothingIsThrownBeforeTheFirstJumpWhichTimesTheFirstThrow) {
    for (Mode which : {Mode::Tavora, Mode::TavoraEndless}) {
        SCOPED_TRACE(AppModel::ModeEnumName(which));
        loadTavora(0, which);
        seconds(10.0f);
        EXPECT_EQ(thrown(), 0) << "no throw while the ball waits";
        // Taken before either tap, so the later comparison shows that the second tap really was a
        // jump.
        const float rest = ballY();
        if (tavora->tutorialParent && tavora->tutorialParent->activeInHierarchy()) {
            tap();
            // Five seconds is longer than the three-second delay, so a timer wrongly started by
            // the tutorial tap would have thrown by now.
            seconds(5.0f);
            EXPECT_EQ(thrown(), 0) << "the tap that puts the tutorial away is no start";
        }
        tap();
        ASSERT_GT(ballY(), rest) << "the ball jumps";
        seconds(2.8f);
        EXPECT_EQ(thrown(), 0) << "nothing before three seconds from the jump";
        seconds(0.4f);
        EXPECT_EQ(thrown(), 1) << "the first fireball three seconds after the jump";
    }
}

TEST_F(TavoraTest, OneFireballCarriesTheBallAndThrowsComeBackThirtyThenTenUnitsHigher) {
    loadTavora();
    // Set after loading, because setting up the start item writes this count too and would replace
    // an earlier value.
    tavora->fireballsToTavora = 1;
    tap();
    const float y = ballY();
    takeFireball();
    EXPECT_TRUE(tavora->tavoraActive);
    EXPECT_TRUE(ball()->isInvincible());
    // With a pick-up at height 2 the target becomes 32: 10 for the usual gap and 20 for the carry.
    EXPECT_NEAR(tavora->targetFireHeight, y + 30.0f, 0.01f) << "the pick-up height + 10 + the carry";
    EXPECT_FALSE(spawner()->isActive());
    EXPECT_EQ(ball()->state, ColorBall::BallState::MovingToPoint);

    // A star taken while carried counts double, and one on the score.
    Collectible* worthOne = star(1);
    // The doubling applies to the collectible count; the score below still rises by one for the
    // same star.
    EXPECT_EQ(tavora->getCollectibleCount(worthOne), 2);
    const float score = game->game->score;
    game->collectItem(worthOne, ball(), nullptr);
    EXPECT_FLOAT_EQ(game->game->score, score + 1.0f);

    // The limit of 600 frames turns a carry that never ends into a failed assertion instead of an
    // endless loop.
    for (int i = 0; i < 600 && tavora->tavoraActive; ++i)
        frames(1);
    ASSERT_FALSE(tavora->tavoraActive) << "the carry arrives";
    const float arrival = ballY();
    EXPECT_GT(arrival, y + 5.0f);
    // The height is read after the frame that ended the carry, so the tolerance is a whole unit
    // instead of the 0.01 used at the pick-up.
    EXPECT_NEAR(tavora->targetFireHeight, arrival + 10.0f, 1.0f) << "then the arrival height + 10";
}

TEST_F(TavoraTest, WithTwoFireballsTheFirstFillsHalfTheBarAndWaitsForAFiveUnitClimb) {
    loadTavora();
    tavora->fireballsToTavora = 2;
    // The bar holds its own number of steps, so it has to be set along with the controller's count
    // for the fractions to agree.
    tavora->timerViewTavora->configureSteps(2);
    tap();
    const float y = ballY();
    takeFireball();
    EXPECT_FALSE(tavora->tavoraActive);
    EXPECT_EQ(tavora->fireballsCollected, 1);
    EXPECT_NEAR(tavora->targetFireHeight, y + 5.0f, 0.01f);
    // The bar is read after a second of play, when one fireball out of two must stand at 1 / 2 =
    // 0.5.
    seconds(1.0f);
    EXPECT_NEAR(tavora->timerViewTavora->sliderPos, 0.5f, 1e-4f);
}

TEST_F(TavoraTest, AContinueCutsThePowerUpShortWithoutTheFinalJump) {
    loadTavora();
    tavora->fireballsToTavora = 1;
    tap();
    takeFireball();
    ASSERT_TRUE(tavora->tavoraActive);
    // The continue is called in the middle of the carry with no death before it, so the checks see
    // what the continue itself undoes.
    tavora->continueGame(nullptr);
    EXPECT_FALSE(tavora->tavoraActive);
    EXPECT_FALSE(ball()->isInvincible()) << "vulnerable again at once";
    EXPECT_NE(ball()->state, ColorBall::BallState::MovingToPoint);
}

TEST_F(TavoraTest, TheLevelsFireballCountWinsAndOneBelowOneGivesTheModesDefault) {
    loadTavora();
    ASSERT_TRUE(tavora->startItemTavora) << "the level starts with the mode's start item";
    // levelFireballs is what the start item should hold after reading the entry, and used is what
    // the controller should end up with. A negative count and a missing one are both stored as 0,
    // which the controller then turns into its default of 1.
    struct Case {
        const char* json;
        int levelFireballs;
        int used;
    };
    const Case cases[] = {
        {R"([{"name":"start","customParams":{"fireballs":"2"}}])", 2, 2},
        {R"([{"name":"start","customParams":{"fireballs":"0"}}])", 0, 1},
        {R"([{"name":"start","customParams":{"fireballs":"-3"}}])", 0, 1},
        {R"([{"name":"start"}])", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const std::string text = c.json;
        const auto entries = LevelLayoutLoader::Instance().loadObstacles(&text, "case");
        ASSERT_TRUE(entries);
        // The same start item takes every row, so the 2 from the first row must be overwritten
        // even by the entry without parameters. The entry has to be read before setupStartItem,
        // which passes the count on.
        tavora->startItemTavora->updateFromEntry(&entries->front());
        EXPECT_EQ(tavora->startItemTavora->levelFireballs, c.levelFireballs);
        tavora->setupStartItem(game->obstacleParent.get());
        EXPECT_EQ(tavora->fireballsToTavora, c.used);
        // A count of zero reaching a division would show up here as infinity or NaN.
        EXPECT_TRUE(std::isfinite(tavora->powerFraction()));
    }
}

TEST_F(TavoraTest, ThePowerBarFillsByTheFractionAndItsIconStopsAtTheTop) {
    loadTavora();
    GameTimerViewTavora* bar = tavora->timerViewTavora.get();
    bar->configureSteps(1);
    auto* slider = dynamic_cast<engine::RectTransform*>(bar->powerSlider->transform());
    ASSERT_NE(slider, nullptr);
    struct Case {
        float pct, height, icon;
    };
    // In the last row the fill goes on to 1.5 times its full height while the icon stays at its
    // top position.
    const Case cases[] = {{0.0f, 0.0f, 0.0f}, {0.5f, 0.5f, 0.5f}, {1.0f, 1.0f, 1.0f}, {1.5f, 1.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pct);
        bar->setPower(c.pct, false);
        EXPECT_NEAR(slider->sizeDelta().y, bar->sliderHeightMax_1Ball * c.height, 1e-3f);
        const engine::Vec3 icon = bar->sliderIcon->localPosition();
        // The icon moves in a straight line between its lowest and highest positions, so a factor
        // of 0.5 puts it midway.
        const engine::Vec3 expected =
            bar->iconPosMin_1Ball + (bar->iconPosMax - bar->iconPosMin_1Ball) * c.icon;
        EXPECT_NEAR(icon.y, expected.y, 1e-3f);
    }
    // Three steps keep the layout and only empty the bar.
    bar->configureSteps(2);
    const float twoStep = bar->sliderHeightMax;
    // The bar is filled first, so the zero read after the next configureSteps shows that the call
    // emptied it.
    bar->setPower(0.7f, false);
    bar->configureSteps(3);
    EXPECT_FLOAT_EQ(bar->sliderHeightMax, twoStep);
    EXPECT_FLOAT_EQ(bar->sliderPos, 0.0f);
}

TEST_F(TavoraTest, ATapWhileTheTutorialIsUpOnlyPutsItAway) {
    loadTavora();
    tavora->forceTutorial = true;
    tavora->viewTutorial();
    ASSERT_TRUE(tavora->tutorialParent);
    const float y = ballY();
    // False means the tap was used up by the tutorial. The same point is tapped again below, so
    // the position cannot explain the different answer.
    EXPECT_FALSE(tavora->tapStart(engine::Vec2{270.0f, 400.0f})) << "the tap is not a jump";
    frames(2);
    EXPECT_NEAR(ballY(), y, 0.01f);
    EXPECT_TRUE(tavora->tapStart(engine::Vec2{270.0f, 400.0f})) << "the next tap jumps";
}

TEST_F(TavoraTest, EveryTierHoldsItsLevelsEachItsOwnAndEveryEntryResolves) {
    const shippedlevels::Content content = shippedlevels::content("tavora");
    ASSERT_TRUE(content);
    // The numbers are the level counts of the three tiers, so adding or removing a shipped level
    // means changing them here.
    shippedlevels::expectGrowingTiers(content, {34, 38, 46});
}

TEST_F(TavoraTest, EndlessPlayThrowsFireballsToo) {
    loadTavora(0, Mode::TavoraEndless);
    tap();
    for (int i = 0; i < 60 * 4; i += 9) {
        tap();
        frames(7);
    }
    // A fireball taken during the tapping may no longer be active, but its pick-up leaves the
    // spawner inactive, so an inactive spawner counts as one throw.
    EXPECT_GE(thrown() + (spawner()->isActive() ? 0 : 1), 1);
}

// The mode's own ember bars come with its endless play: painted in the colour they were given, they
// end the attempt of a ball of any other colour and let one of their own colour through.
TEST_F(TavoraTest, TheEmberBarsOfEndlessPlayStopOnlyABallOfAnotherColour) {
    for (const bool sameColour : {false, true}) {
        SCOPED_TRACE(sameColour ? "the ball's colour" : "another colour");
        loadTavora(0, Mode::TavoraEndless);
        tap(); // puts the tutorial away
        const shippedlevels::Content content = shippedlevels::content("tavora");
        ASSERT_TRUE(content);
        engine::GameObject* prefab = ObstacleCatalog::findPrefab(content.catalogs, "ember-bars");
        ASSERT_NE(prefab, nullptr);
        engine::GameObject* bars = engine::instantiate(prefab, game->obstacleParent->transform());
        auto* item = bars->getComponent<LevelItem>();
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->endlessAvailable);
        // Placed just above the resting ball, so the jump below runs into the bars.
        bars->transform()->setPosition({0.0f, ballY() + 0.8f, 0.0f});
        const ColorModel::Preset colour = sameColour ? ball()->colorType : otherColor();
        const auto embers = bars->getComponentsInChildren<TavoraObstacle>();
        ASSERT_EQ(embers.size(), 16u);
        for (TavoraObstacle* ember : embers)
            ember->setColor(colour);
        // The sprite's colour is read after a frame has run with the new colour set.
        frames(1);
        EXPECT_EQ(embers.front()->sprite->color, ColorModel::getColor(colour));
        // The death count may carry over from the first round of the loop, so a change is looked
        // for and not a fixed number.
        const int before = deaths;
        tap();
        for (int i = 0; i < 60 && deaths == before; ++i)
            frames(1);
        // Checks both directions: another colour must kill within the 60 frames, and the ball's
        // own colour must last through all of them.
        EXPECT_EQ(deaths > before, !sameColour);
    }
}

// The power bar stands over the play, not over the summary; a retry brings it back.
TEST_F(TavoraTest, ThePowerBarGoesAwayForTheSummaryAndComesBackOnARetry) {
    for (Mode which : {Mode::Tavora, Mode::TavoraEndless}) {
        SCOPED_TRACE(AppModel::ModeEnumName(which));
        loadTavora(0, which);
        ASSERT_TRUE(tavora->customUIParent);
        tap();
        frames(10);
        EXPECT_TRUE(tavora->customUIParent->activeInHierarchy());
        game->failGame();
        // Gives the summary time to come up before the bar is checked.
        seconds(2.0f);
        EXPECT_FALSE(tavora->customUIParent->activeInHierarchy()) << "the bar stands over the summary";
        game->restartGame();
        frames(2);
        EXPECT_TRUE(tavora->customUIParent->activeInHierarchy()) << "the retry has no bar";
    }
}

// ---- scripted runs ----

using TavoraScriptTest = scriptedrun::ScriptedRunTest<TavoraTest>;

TEST_F(TavoraScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadTavora();
    // The stored inputs fit this level and the way the ball moves, so a change to either can call
    // for new ones.
    finishWithKeptTaps("modes/TAVORA-finish.input");
}

TEST_F(TavoraScriptTest, TappingBlindlyDies) {
    loadTavora();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
