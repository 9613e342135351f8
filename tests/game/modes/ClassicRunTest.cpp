/*
 * Plays the classic mode through a loaded game and checks the course, the finish, deaths, the
 * tutorial, scheduled pick-ups and the summary. Tests that need another mode or level set the
 * AppModel statics before loadGame(), because the load reads them. After that, tap() drives the
 * ball, frames() and seconds() let the game run, and results are read from the shared
 * LevelLayoutModel instance, the mode controller and the fixture's counters. The last test replays
 * a stored input script through a wrapper around the same fixture.
 */
#include "game/play/GameRunFixture.h"

#include <cmath>
#include <string>

#include "framework/AlertDialog.h"
#include "game/modes/ScriptedRun.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/classic/GameModeControllerClassic.h"
#include "modes/classic/TutorialObstacle.h"
#include "obstacles/ColorObstacle.h"
#include "playerdata/SettingsModel.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

// Adds nothing to its base, but gives these tests their own suite name and a type for the scripted
// runs to wrap.
class ClassicRunTest : public GameRunTest {};

TEST_F(ClassicRunTest, TheFirstClassicLevelIsBuiltFromItsFile) {
    loadGame();
    LevelLayoutModel* model = LevelLayoutModel::Instance.get();
    ASSERT_NE(model, nullptr);
    const auto& items = model->getAllItems();
    // An ASSERT, since front() and back() below are undefined on an empty vector. Three is the
    // smallest course: a start, one part and an end.
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items.front()->isStart());
    EXPECT_TRUE(items.back()->isEnd());
    ASSERT_TRUE(mode()->startItem);
    EXPECT_EQ(mode()->startItem.get(), items.front());
    EXPECT_TRUE(mode()->endItem);
    EXPECT_NEAR(ballY(), mode()->getBallStartPosition().y, 1e-4f);
    // Stacked upward in file order, each above the one before.
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_GE(items[i]->getPosition().y, items[i - 1]->getPosition().y);
}

TEST_F(ClassicRunTest, ARunThatClimbsToTheFinishCompletesTheLevel) {
    loadGame();
    // The ball passes every part, so the run reaches the finish line of the real level.
    ball()->setInvincible(1000.0f);
    // Read before the first tap, so that the loop can tell a switched colour from the starting
    // one.
    const ColorModel::Preset firstColor = ball()->colorType;
    bool colorChanged = false;
    // The counter only limits the attempt and measures no real time: steps of 0.3 up to 60 allow
    // about 200 taps with 16 frames after each. Reaching the finish ends the loop early.
    for (float time = 0.0f; time < 60.0f && !game->gameDone; time += 0.3f) {
        tap();
        frames(16);
        // Once true it stays true, so a later switcher that gives the first colour back does not
        // undo it.
        colorChanged = colorChanged || ball()->colorType != firstColor;
    }
    ASSERT_TRUE(game->gameDone) << "the finish was reached, ball at " << ballY();
    EXPECT_EQ(deaths, 0);
    // Holds exactly when no LevelFail was logged: 1 + 0 equals 1, but 1 + 1 does not.
    EXPECT_EQ(analytics.count("LevelComplete") + analytics.count("LevelFail"),
              analytics.count("LevelComplete"));
    EXPECT_GT(game->game->score, 0.0f) << "stars were taken on the way";
    EXPECT_TRUE(colorChanged) << "a switcher on the way gave the ball a new colour";
    // The summary is read only after this wait, which gives it time to come up.
    seconds(2.0f);
    EXPECT_TRUE(summaryView(game)->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
    EXPECT_TRUE(summaryView(game)->runStarsLabel->gameObject()->activeInHierarchy());
    EXPECT_NE(summaryView(game)->runStarsLabel->text, "+0 STARS") << "the stars taken on the way show";
    ASSERT_TRUE(summaryView(game)->runScoreLabel);
    EXPECT_TRUE(summaryView(game)->runScoreLabel->gameObject()->activeInHierarchy());
    // The score is a float and the label a whole number. lround rounds halves away from zero, so
    // 12.5 must show as SCORE 13.
    EXPECT_EQ(summaryView(game)->runScoreLabel->text,
              "SCORE " + std::to_string(static_cast<int>(std::lround(game->game->score))))
        << "the run's score shows under the result";
}

TEST_F(ClassicRunTest, TappingBlindlyIntoTheRingsDies) {
    loadGame();
    // The ball is left vulnerable here, unlike in the climb to the finish. The loop stops after
    // the first death, so a count of 2 below would mean one death was reported twice.
    for (float time = 0.0f; time < 30.0f && deaths == 0; time += 0.2f) {
        tap();
        frames(10);
    }
    EXPECT_EQ(deaths, 1) << "the ball met a part of another colour";
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

TEST_F(ClassicRunTest, ALevelWithoutAFilePlaysTheFirstEasyLevelAndProgressFollowsIt) {
    // All three values differ from the Easy, 0 and 0 expected later, so those checks pass only if
    // the load rewrote them.
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Medium;
    AppModel::ActiveLevel = 300;
    AppModel::ActiveDisplayLevel = 356;
    std::vector<std::string> lines;
    // Attached before the load, which is when the message is written. The lambda holds a reference
    // to lines, so the listener has to be removed before this test returns.
    const int listener =
        engine::Log::addListener([&](const engine::LogEntry& e) { lines.push_back(e.message); });
    loadGame();
    engine::Log::removeListener(listener);
    EXPECT_EQ(AppModel::ActiveDifficulty, GameModeModelTypes::LevelDifficulty::Easy);
    EXPECT_EQ(AppModel::ActiveLevel, 0);
    EXPECT_EQ(AppModel::ActiveDisplayLevel, 0);
    // One message must contain both phrases; two separate lines with one each would not do. The
    // requested Medium level 300 appears in it as tier 1 level 300.
    const bool named = std::any_of(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("tier 1 level 300") != std::string::npos &&
               l.find("first easy level") != std::string::npos;
    });
    EXPECT_TRUE(named) << "the log says which file was missing";
    EXPECT_TRUE(LevelLayoutModel::Instance->getAllItems().front()->isStart());
}

TEST_F(ClassicRunTest, TheTutorialShowsOnTheFirstRunUntilTheFirstTapAndAForcedOneIsNeverStacked) {
    loadGame();
    auto* classic = dynamic_cast<GameModeControllerClassic*>(mode());
    ASSERT_NE(classic, nullptr);
    ASSERT_TRUE(classic->tutorialParent) << "a new player's first classic level shows the tutorial";
    ASSERT_TRUE(classic->modeTutorial);
    EXPECT_TRUE(classic->modeTutorial->isShown());
    // Showing the tutorial is enough to record the mode as seen, before any tap. The unforced
    // ViewTutorial() call below relies on this record to stay hidden.
    EXPECT_TRUE(SettingsModel::checkCheckpoint(Mode::ClassicChallenge, false));
    const float startY = ballY();
    tap();
    seconds(0.2f);
    EXPECT_GT(ballY(), startY) << "the tutorial takes no tap from the ball";
    EXPECT_FALSE(classic->modeTutorial->isShown()) << "the first tap has done what it asks";
    // Kept to compare addresses later: the forced views must bring back this same object, not
    // create another.
    engine::GameObject* shown = classic->tutorialParent.get();
    classic->ViewTutorial();
    EXPECT_FALSE(classic->modeTutorial->isShown()) << "seen: not shown again";

    classic->forceTutorial = true;
    // Counted before the forced calls, so that three of them in a row must leave the total
    // unchanged.
    const size_t dialogs = engine::findObjectsOfType<AlertDialog>(true).size();
    for (int i = 0; i < 3; ++i)
        classic->ViewTutorial();
    EXPECT_TRUE(classic->modeTutorial->isShown());
    EXPECT_EQ(classic->tutorialParent.get(), shown);
    EXPECT_EQ(engine::findObjectsOfType<AlertDialog>(true).size(), dialogs) << "never stacked";

    // A mode without a tutorial marks nothing as seen.
    classic->forceTutorial = false;
    // Without the prefab, and in a mode whose tutorial this test has not yet viewed, the call has
    // nothing to show and must leave no checkpoint behind.
    classic->modeTutorialPrefab = {};
    AppModel::ActiveMode(Mode::ClassicEndless);
    classic->ViewTutorial();
    EXPECT_FALSE(SettingsModel::checkCheckpoint(Mode::ClassicEndless, false));
}

// While the first tutorial is up, the first ring marks the one arc that lets the ball through in its
// colour; the first tap puts the tutorial and the marks away.
TEST_F(ClassicRunTest, TheTutorialMarksTheFirstRingsArcOfTheBallsColourUntilTheFirstTap) {
    loadGame();
    auto* classic = dynamic_cast<GameModeControllerClassic*>(mode());
    ASSERT_NE(classic, nullptr);
    ASSERT_TRUE(classic->modeTutorial);
    ASSERT_TRUE(classic->modeTutorial->isShown());
    const auto hints = game->obstacleParent->getComponentsInChildren<TutorialObstacle>(true);
    ASSERT_EQ(hints.size(), 4u) << "one on each arc of the first ring";
    const ColorModel::Preset colour = ball()->colorType;
    int marked = 0;
    for (TutorialObstacle* hint : hints) {
        ASSERT_TRUE(hint->_sprite && hint->_obstacle);
        const bool shown = hint->_sprite->gameObject()->activeSelf();
        // Comparing the two conditions checks both directions: the matching arc must be marked and
        // the others must not be.
        EXPECT_EQ(shown, hint->_obstacle->colorType == colour);
        if (shown) {
            ++marked;
            EXPECT_EQ(hint->_sprite->color, ColorModel::getColor(colour));
        }
    }
    EXPECT_EQ(marked, 1);
    tap();
    EXPECT_FALSE(classic->modeTutorial->isShown());
    // Uses the pointers gathered before the tap, so the tap must hide the marks and not destroy
    // them.
    for (TutorialObstacle* hint : hints)
        EXPECT_FALSE(hint->_sprite->gameObject()->activeSelf()) << "no marks once the tutorial is away";
}

// The white start bar is solid: the ball that hops and falls back lands on it and stays there.
TEST_F(ClassicRunTest, TheStartGroundHoldsTheBallWhereItStands) {
    loadGame();
    const float startY = ballY();
    tap();
    // Long enough for the hop to end and for a ball slowly sinking through the bar to leave the
    // 0.05 tolerance.
    seconds(10.0f);
    EXPECT_EQ(deaths, 0);
    EXPECT_NEAR(ballY(), startY, 0.05f) << "the ball rests on the bar it stood on, not below it";
}

TEST_F(ClassicRunTest, APlainStarSpawningInTheClassicModeMayComeAsAScheduledPickUp) {
    loadGame();
    engine::GameObject* bonus = engine::GameObject::create("bonus");
    // Starts inactive, so the active check at the end shows that spawning switched the pick-up on.
    bonus->setActive(false);
    StarScheduleEntry row;
    // A threshold of 0 and a chance of 100 percent take level and luck out of the outcome.
    row.levelThreshold = 0;
    row.dropChancePct = 100.0f;
    row.prefab = bonus;
    mode()->starSchedule = {row};
    mode()->warmupPrefabs();
    Collectible* plain = star(1);
    engine::GameObject* item = engine::GameObject::create("item", plain->transform());
    plain->item = item;
    plain->spawnItem(false);
    ASSERT_TRUE(plain->itemOverride) << "the game handed the spawning to the classic mode";
    EXPECT_TRUE(plain->itemOverride->activeInHierarchy());
}

TEST_F(ClassicRunTest, EndlessPlayPutsSwitchersAndGapsBeforeItsItemsAndStartsWithTheFirstForcedColour) {
    AppModel::ActiveMode(Mode::ClassicEndless);
    loadGame();
    LevelLayoutModel* model = LevelLayoutModel::Instance.get();
    ASSERT_NE(model, nullptr);
    // rfind with position 0 is a prefix test: a name such as "gap-2" is skipped, while "big gap"
    // is not.
    auto isCourseItem = [](LevelItem* it) {
        return !dynamic_cast<Collectible*>(it) && it->gameObject()->name().rfind("gap", 0) != 0 &&
               it->gameObject()->name() != "high-score";
    };
    // The course's first forced item gives the start its colour and gets no switcher.
    const LevelItem* firstForcedItem = nullptr;
    for (LevelItem* it : model->getAllItems())
        if (!it->isStart() && isCourseItem(it) && it->endlessForceSwitch != ColorModel::Preset::None) {
            // After the climb this pointer is only compared, never dereferenced, since the item
            // may have been cleared by then.
            firstForcedItem = it;
            break;
        }
    ASSERT_TRUE(firstForcedItem);
    EXPECT_EQ(model->getAllItems().front()->endlessForceSwitch, firstForcedItem->endlessForceSwitch)
        << "the start item takes the first colour";
    // Climb a while, so that the course grows above the view and is cleared below it.
    ball()->setInvincible(1000.0f);
    for (int i = 0; i < 40; ++i) {
        tap();
        frames(16);
    }
    EXPECT_GT(model->getSpawnedItems(), 6);
    const auto& items = model->getAllItems();
    ASSERT_GT(items.size(), 4u);
    ASSERT_TRUE(items.front()->isStart()) << "the start item stays first";
    // With 10 spawned items, for example, the list must hold fewer than 21 entries, the start item
    // included.
    EXPECT_LT(static_cast<int>(items.size()), 2 * model->getSpawnedItems() + 1)
        << "passed items were removed";
    // Stays null past the start item, so the first item left after clearing is not judged: its
    // switcher may already be gone.
    const LevelItem* prev = nullptr;
    int gaps = 0;
    int judged = 0;
    // For start, gap, switcher, star, ring, the star does not move prev, so the ring is checked
    // against the switcher.
    for (size_t i = 1; i < items.size(); ++i) {
        LevelItem* it = items[i];
        auto* c = dynamic_cast<Collectible*>(it);
        const bool gap = it->gameObject()->name().rfind("gap", 0) == 0;
        gaps += gap ? 1 : 0;
        // A forced item is judged by what stands before it, once that has not been cleared below
        // the view.
        if (isCourseItem(it) && it->endlessForceSwitch != ColorModel::Preset::None && prev &&
            it != firstForcedItem) {
            auto* sw = dynamic_cast<const Collectible*>(prev);
            ASSERT_TRUE(sw && sw->type == Collectible::Type::Prismhop) << it->gameObject()->name();
            ++judged;
        }
        // Stars sit inside the item after them; what comes before an item is judged without them.
        if (!(c && c->type == Collectible::Type::Star))
            prev = it;
    }
    // Without this, a course with no forced item left to judge would pass unnoticed.
    EXPECT_GT(judged, 0) << "some switcher was checked";
    EXPECT_LE(gaps, model->getSpawnedItems());
    // The ball starts with a colour it can pass the first item with.
    EXPECT_TRUE(ColorModel::getColorMask(ball()->colorType) != 0);

    // A restart rebuilds the course from the start item, and the ball stands on it again.
    LevelItem* start = items.front();
    // The start pointer was taken beforehand, so the next check proves that the restart keeps the
    // same start item and does not build a new one.
    game->restartGame();
    frames(2);
    EXPECT_EQ(model->getAllItems().front(), start);
    EXPECT_LE(model->getSpawnedItems(), 3) << "grown afresh above the start";
    EXPECT_NEAR(ballY(), mode()->getBallStartPosition().y, 1e-3f);
    EXPECT_FALSE(game->gameDone);
}

// The endless summary heads its score with the mode whose endless run it was.
TEST_F(ClassicRunTest, TheEndlessSummaryNamesItsMode) {
    AppModel::ActiveMode(Mode::ClassicEndless);
    loadGame();
    dieOnObstacle();
    seconds(1.4f);
    GameSummaryViewPrismhop* summary = summaryView(game);
    ASSERT_TRUE(summary->endlessParent->activeSelf());
    // Stops the test here if the label is missing, before the next lines dereference it.
    ASSERT_NE(summary->endlessModeLabel.get(), nullptr);
    EXPECT_EQ(summary->endlessModeLabel->text, "CLASSIC ENDLESS");
    EXPECT_TRUE(summary->endlessModeLabel->gameObject()->activeInHierarchy());
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

using ClassicScriptTest = scriptedrun::ScriptedRunTest<ClassicRunTest>;

TEST_F(ClassicScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadGame();
    // The stored taps are fixed, so a change to the first level's layout or to the ball's movement
    // can make this run miss the finish.
    finishWithKeptTaps("modes/CLASSIC-finish.input");
}

} // namespace
} // namespace runtest
