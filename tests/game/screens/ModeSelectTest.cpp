/*
 * Loads the real mode select scene and checks what the player sees: the list of mode tiles, the
 * level grid a tile opens, and the way between them. Progress, rules and jump requests are mostly
 * written first, then loadSelect() builds the scene and open() has the list show the grid for one
 * mode. The helpers read live scene objects, so their pointers last until the next scene load.
 * List and grid take turns being active, and closing the grid is a fade that has to be waited out.
 * Challenges are set after loadSelect(), which overwrites them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "framework/AlertDialog.h"
#include "framework/Formatter.h"
#include "meta/ChallengeModel.h"
#include "play/GameControllerPrismhop.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameLevelGroupView.h"
#include "screens/GameModeEndlessSelectView.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectController.h"
#include "screens/GameModeSelectView.h"
#include "screens/HighlightNewMode.h"
#include "screens/LevelSelectLevelRow.h"
#include "screens/LevelSelectLevelView.h"
#include "services/RemoteConfigData.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;
using Face = LevelSelectLevelView::Face;

// The mode select scene as the game loads it.
class ModeSelectTest : public testsupport::EngineTest {
protected:
    // Progress or a jump request that should count from the start must be in place before this
    // call. It may be called again within a test to come back to a freshly built scene; pointers
    // taken before that are then stale.
    void loadSelect() {
        // As the player arrives: from home, through the transition, which remembers the way back.
        TransitionView::ChangeSceneSequence(AppModel::ModeSelectScene(), AppModel::HomeScene());
        // Loading is only requested here; processPendingLoads() carries it out, and the two frames
        // let the new objects start before the first of them is touched.
        engine::SceneManager::loadScene(AppModel::ModeSelectScene());
        engine::SceneManager::processPendingLoads();
        frames(2);
        // The grid picks the day's challenges when it first wakes; after that the tests place them.
        if (!grid()->gameObject()->activeSelf()) {
            // A jump request may have opened the grid during the two frames above. Then it is
            // already awake and has to stay open, so the on-and-off switch is for a grid still
            // closed.
            grid()->gameObject()->setActive(true);
            grid()->gameObject()->setActive(false);
        }
        // Today's challenges are somewhere no test looks unless it says so.
        auto& challenges = ChallengeModel::Instance();
        challenges.currentDailyChallenge = ChallengeLevel(Mode::Tavora, Tier::Hard, 40, 112);
        challenges.currentDoubleChallenge = ChallengeLevel(Mode::Tavora, Tier::Hard, 41, 113);
    }
    // Counts 60 frames to a second and rounds up, so a wait is not cut short: 0.5 gives 30 frames,
    // and 0.51 is 30.6 and gives 31.
    void seconds(float s) { frames(static_cast<int>(std::ceil(s * 60.0f))); }
    GameModeSelectController* list() { return GameModeSelectController::instance; }
    // The grid wakes only when it first opens; the list holds it from the start.
    GameModeLevelSelectController* grid() { return list()->levelSelect.get(); }
    // Gives the first tile of the mode, or null when the list has none. Empty entries are skipped,
    // so a list with gaps can be searched too.
    GameModeSelectView* tile(Mode mode) {
        for (auto& view : list()->activeViews)
            if (view && view->modeID == mode)
                return view.get();
        return nullptr;
    }
    // Goes straight to the list's playMode(), past the tile's own playMode(), where a locked tile
    // stops. The title, colour and endless row still come from the tile. A missing tile fails the
    // test, but the assertion returns from this helper alone and the test body runs on.
    void open(Mode mode) {
        GameModeSelectView* view = tile(mode);
        ASSERT_NE(view, nullptr) << AppModel::ModeEnumName(mode);
        list()->playMode(mode, AppModel::ModeName(mode), view->titleColor, view->endlessRow.get(), false);
        frames(1);
    }

    // The grid's content, top to bottom.
    std::vector<engine::GameObject*> content() {
        // Takes direct children in sibling order and leaves out inactive ones, so index 0 is the
        // first thing visible in the grid. For a mode with endless play that is the ENDLESS
        // header, and index 1 is the endless tile.
        std::vector<engine::GameObject*> out;
        for (engine::Transform* child : grid()->levelParent->children())
            if (child->gameObject()->activeSelf())
                out.push_back(child->gameObject());
        return out;
    }
    std::vector<std::string> headers() {
        std::vector<std::string> out;
        for (auto* object : content())
            if (auto* header = object->getComponent<GameLevelGroupView>())
                out.push_back(header->titleLabel->getText());
        return out;
    }
    std::vector<LevelSelectLevelRow*> rows() {
        std::vector<LevelSelectLevelRow*> out;
        for (auto* object : content())
            if (auto* row = object->getComponent<LevelSelectLevelRow>())
                out.push_back(row);
        return out;
    }
    int spacers() {
        // Kept in a local because content() returns a new vector on each call, and begin() and
        // end() must come from the same one. The bottom spacer is left out of the count since it
        // pads the end of the grid and separates no rows.
        const auto objects = content();
        return static_cast<int>(std::count_if(objects.begin(), objects.end(), [](engine::GameObject* o) {
            return o->name().find("Spacer") != std::string::npos && o->name() != "Bottom Spacer";
        }));
    }
    // A row can hold more button slots than it has levels. A slot counts when its object is active
    // and its background is drawn as well, so the size of the result is the number of levels in
    // the row.
    static std::vector<LevelSelectLevelView*> shown(LevelSelectLevelRow* row) {
        std::vector<LevelSelectLevelView*> out;
        for (auto& view : row->levelViews)
            if (view->gameObject()->activeSelf() && view->bg->enabled())
                out.push_back(view.get());
        return out;
    }
    // The display level counts from zero across all tiers of the mode, one less than the number on
    // the label: 58 finds the button labelled 59. Null means no visible button has that level.
    LevelSelectLevelView* button(int displayLevel) {
        for (auto* row : rows())
            for (auto* view : shown(row))
                if (view->displayLevel == displayLevel)
                    return view;
        return nullptr;
    }
    // Inactive children are searched too, so the badge is still found after it has been put away,
    // and a test can check that or switch it on again.
    engine::GameObject* badgeObject() {
        for (engine::Transform* child : list()->gameModeParent->children())
            if (child->gameObject()->getComponent<HighlightNewMode>())
                return child->gameObject();
        return nullptr;
    }
    // Needs a button that carries a CanvasGroup; the result is used without a check.
    static float alpha(LevelSelectLevelView* view) {
        return view->gameObject()->getComponent<engine::CanvasGroup>()->alpha;
    }
};

TEST_F(ModeSelectTest, ThreeTiersOf34LevelsGiveRowsOfFourUnderTheirHeadersAfterTheEndlessTile) {
    loadSelect();
    open(Mode::Star);
    ASSERT_TRUE(grid()->gameObject()->activeSelf());
    EXPECT_FALSE(list()->gameObject()->activeSelf());
    EXPECT_EQ(headers(), (std::vector<std::string>{"ENDLESS", "EASY", "MEDIUM", "HARD"}))
        << "the locked secret tier has no header";
    // Index 0 is the ENDLESS header, so the tile right below it is index 1.
    auto* endless = content()[1]->getComponent<GameModeEndlessSelectView>();
    ASSERT_NE(endless, nullptr) << "the endless tile follows its header";
    EXPECT_EQ(endless->modeID, Mode::StarEndless);

    const auto r = rows();
    // 34 levels in rows of four make 8 full rows and one of two, 9 rows to a tier and 27 for three
    // tiers. Nine rows have 8 gaps between them, which gives 24 spacers.
    ASSERT_EQ(r.size(), 27u);
    EXPECT_EQ(spacers(), 24) << "spacers only between the rows of one tier";
    // Rows 8, 17 and 26 are the last of their tiers and hold the two levels left over, as 34 = 8 *
    // 4 + 2.
    for (size_t i = 0; i < r.size(); ++i)
        EXPECT_EQ(shown(r[i]).size(), i % 9 == 8 ? 2u : 4u) << "row " << i;
    EXPECT_EQ(grid()->countShownLevels(), 102);
    EXPECT_EQ(grid()->levelMax->getText(), "102");
    // The comparison works both ways: the button at index 3 must show a star and the others must
    // not. The two-button rows have no index 3 on show, so no star is expected there.
    for (size_t i = 0; i < r.size(); ++i)
        for (auto* view : shown(r[i]))
            EXPECT_EQ(view->face() == Face::Star, view->transform()->siblingIndex() == 3)
                << "the fourth button of every row shows a star, level " << view->displayLevel + 1;

    const bool buttons[] = {true, true, true, false, false, false};
    for (int t : {0, 1, 2, 3, 5})
        EXPECT_EQ(grid()->headerBtns[static_cast<size_t>(t)]->activeSelf(), buttons[t]) << "tier " << t;
}

TEST_F(ModeSelectTest, AnUnlockedSecretTierIsRevealedOnceThenShownAtOnce) {
    // Fifteen starred easy levels are enough to unlock the secret tier. They are stored before the
    // scene loads, so the first opening of the grid already finds it unlocked.
    for (int i = 0; i < 15; ++i)
        ProgressModel::Instance().setLevelFlag(Mode::Star, Tier::Easy, i, ProgressModel::Star);
    loadSelect();
    open(Mode::Star);
    EXPECT_EQ(headers(), (std::vector<std::string>{"ENDLESS", "EASY", "MEDIUM", "HARD", "SECRET"}));
    // The 102 levels of the three open tiers and the one secret level.
    EXPECT_EQ(grid()->countShownLevels(), 103);
    ASSERT_EQ(grid()->secretLevels.size(), 1u);
    LevelSelectLevelView* secret = grid()->secretLevels[0].get();
    EXPECT_EQ(secret->difficulty, Tier::Secret);
    EXPECT_FLOAT_EQ(alpha(secret), 1.0f) << "shown for two frames";
    // open() has run one frame, so this is the third since the grid was opened. The button has
    // gone from fully visible to invisible by now, and the reveal is already recorded as seen
    // before the fade back in has finished.
    frames(2);
    EXPECT_FLOAT_EQ(alpha(secret), 0.0f);
    EXPECT_TRUE(GameModeModel::HasRevealedSecret(Mode::Star));
    // The two waits bracket the fade: 0.7 seconds in it is unfinished, and after 1.5 seconds in
    // all it must be complete.
    seconds(0.7f);
    EXPECT_LT(alpha(secret), 1.0f) << "still fading in";
    seconds(0.8f);
    EXPECT_FLOAT_EQ(alpha(secret), 1.0f);

    grid()->hide();
    // The list comes back when the grid's fade-out has ended, so the next open() has to wait for
    // it.
    seconds(0.5f);
    ASSERT_TRUE(list()->gameObject()->activeSelf());
    open(Mode::Star);
    // With the frame inside open() this is the fourth. On the first visit the button had dropped
    // to zero by the third, so full alpha here shows that the reveal did not start over.
    frames(3);
    ASSERT_EQ(grid()->secretLevels.size(), 1u);
    EXPECT_FLOAT_EQ(alpha(grid()->secretLevels[0].get()), 1.0f) << "a later visit shows it at once";
}

TEST_F(ModeSelectTest, ATierWithoutLevelsShowsNoHeaderAndNoRow) {
    // Five easy levels, no medium ones and three hard ones. The rules are replaced before the
    // scene loads, so the tiles and the grid are both built from them.
    GameModeModel::Settings().setRules(Mode::Tavora, GameModeSettings::ModeRules::newMode(5, 0, 3, 0, 0));
    loadSelect();
    // With the colour list empty, building the headers must not rely on finding an entry for a
    // tier.
    grid()->bannerColors.clear();
    open(Mode::Tavora);
    EXPECT_EQ(headers(), (std::vector<std::string>{"ENDLESS", "EASY", "HARD"}));
    // The five easy levels take a row of four and a row of one, and the three hard ones a row of
    // their own. The medium tier adds nothing between them, not even an empty row.
    ASSERT_EQ(rows().size(), 3u);
    EXPECT_EQ(shown(rows()[0]).size(), 4u);
    EXPECT_EQ(shown(rows()[1]).size(), 1u);
    EXPECT_EQ(shown(rows()[2]).size(), 3u);
    EXPECT_FALSE(grid()->headerBtns[1]->activeSelf());
}

TEST_F(ModeSelectTest, AModeTheTableDoesNotHoldOpensAnEmptyGridWithoutFailing) {
    loadSelect();
    // Called on the list directly, with the name, colour and a null endless row given by hand,
    // because open() would insist on a tile to take them from.
    list()->playMode(Mode::Cave, "CAVE", engine::Color::white(), nullptr, false);
    frames(2);
    EXPECT_TRUE(grid()->gameObject()->activeSelf());
    EXPECT_TRUE(headers().empty());
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(grid()->levelMax->getText(), "0");
    EXPECT_EQ(grid()->title->getText(), "CAVE");
}

TEST_F(ModeSelectTest, DoneLevelsTheTableDoesNotHoldAreIgnoredWithOneLogLine) {
    auto& progress = ProgressModel::Instance();
    // Easy level 2 is the one entry that exists in the mode. Index 60 lies past the end of the
    // easy tier, and the mode has no bonus level 40, so both must stay out of the counts.
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 2);
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 60);
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Bonus, 40);
    int lines = 0;
    // Added before the scene loads so that the first count of the progress is heard. The
    // comparison adds 1 for a matching message and 0 for others.
    const int token = engine::Log::addListener([&](const engine::LogEntry& e) {
        lines += e.message.find("Progress of mode ClassicChallenge") != std::string::npos;
    });
    loadSelect();
    EXPECT_EQ(tile(Mode::ClassicChallenge)->countDone(), 1);
    // The day challenge test below uses display level 124 of this mode, so it has at least 125
    // levels. One done level is then at most 0.8 percent, which the tile shows as 0%.
    EXPECT_EQ(tile(Mode::ClassicChallenge)->levelPct->getText(), "0%");
    // The tiles are refreshed and the grid is opened on purpose: both go through the same progress
    // again, and the log must still hold a single line at the end.
    list()->updateViews();
    open(Mode::ClassicChallenge);
    EXPECT_EQ(grid()->countDoneLevels(), 1);
    EXPECT_EQ(grid()->levelDone->getText(), "1");
    // The listener writes to a local of this test, so it has to be gone before the test returns.
    engine::Log::removeListener(token);
    EXPECT_EQ(lines, 1);
}

TEST_F(ModeSelectTest, ButtonsShowTheirModesIconsUntilCollectedAndTheChallengeBadge) {
    auto& progress = ProgressModel::Instance();
    // The marker stands for the chest at display level 7 having been collected. That is why level
    // 7 shows its number below while level 3 still shows a chest.
    progress.setLevelMarker(Mode::Dungeon, "chest7", 1);
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Medium, 2);
    loadSelect();
    // Set after loadSelect(), which would overwrite it. Medium index 2 is display level 58 here,
    // because 56 easy levels come before it.
    ChallengeModel::Instance().currentDailyChallenge =
        ChallengeLevel(Mode::ClassicChallenge, Tier::Medium, 2, 58);
    struct Case {
        Mode mode;
        int displayLevel;
        Face face;
    };
    // Display levels count from zero, so 3 and 7 are the fourth buttons of the first two rows,
    // where a mode's icon sits. Level 4 opens the second row and has a plain number.
    const Case cases[] = {
        {Mode::Lucky, 3, Face::Clover},
        {Mode::Lucky, 4, Face::Number},
        {Mode::Lucky, 7, Face::Clover},
        {Mode::Dungeon, 3, Face::Chest},
        {Mode::Dungeon, 7, Face::Number},
        {Mode::ClassicChallenge, 3, Face::Number},
        {Mode::ClassicChallenge, 58, Face::Challenge},
    };
    for (const auto& c : cases) {
        // The previous case left its grid open. It is hidden and its fade waited out, so that each
        // mode is opened from the list. The last case's grid stays open for the checks after the
        // loop.
        if (grid()->gameObject()->activeSelf()) {
            grid()->hide();
            seconds(0.5f);
        }
        open(c.mode);
        LevelSelectLevelView* view = button(c.displayLevel);
        ASSERT_NE(view, nullptr) << AppModel::ModeEnumName(c.mode) << " " << c.displayLevel;
        EXPECT_EQ(view->face(), c.face) << AppModel::ModeEnumName(c.mode) << " " << c.displayLevel;
        // The label is visible for a plain number alone, but its text is filled in behind an icon
        // too: level 58 shows the challenge face and still holds "59".
        EXPECT_EQ(view->levelLabel->gameObject()->activeSelf(), c.face == Face::Number);
        EXPECT_EQ(view->levelLabel->getText(), std::to_string(c.displayLevel + 1));
    }
    // Level 58 is both done and today's challenge, so the marks of both must show together. Its
    // neighbour 57 is neither and has the plain unlocked look, which shows that the marks do not
    // spill over.
    LevelSelectLevelView* challenge = button(58);
    EXPECT_TRUE(challenge->challengeBadge->activeSelf());
    EXPECT_TRUE(challenge->doneCheck->activeSelf()) << "a done challenge level shows the done mark";
    EXPECT_EQ(challenge->bg->color, challenge->colorDone);
    EXPECT_FALSE(button(57)->doneCheck->activeSelf());
    EXPECT_EQ(button(57)->bg->color, button(57)->colorUnlocked);
}

TEST_F(ModeSelectTest, TheChallengeBadgeOnAModesTilePulsesWhileItShows) {
    loadSelect();
    GameModeSelectView* view = tile(Mode::Lucky);
    ASSERT_NE(view, nullptr);
    // The flag makes the tile carry the badge without being today's challenge mode. It has to be
    // set before show(), after which the badge is looked up.
    view->forceBadge = true;
    view->show(false, 0.0f);
    engine::GameObject* badge = nullptr;
    // Passing true includes inactive children, so a badge that exists but is switched off is still
    // found here.
    for (auto* made : view->gameObject()->getComponentsInChildren<engine::CanvasGroup>(true))
        if (made->gameObject()->name().find("Challenge Badge") != std::string::npos)
            badge = made->gameObject();
    ASSERT_NE(badge, nullptr) << "the tile of today's challenge mode carries the badge";
    auto* group = badge->getComponent<engine::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    // It fades a little and back, over and over, on the interface's clock.
    float low = 1.0f, high = 0.0f;
    // 120 frames are about two seconds, long enough to catch both ends of the pulse. The starting
    // values are turned round, low at 1 and high at 0, so the samples alone decide the result.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        low = std::min(low, group->alpha);
        high = std::max(high, group->alpha);
    }
    // A frame rarely falls exactly on the turning point of the fade, hence the small tolerance at
    // both ends.
    EXPECT_NEAR(low, 0.7f, 0.02f);
    EXPECT_NEAR(high, 1.0f, 0.02f);
    badge->setActive(false);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f) << "put away, it is left whole";
}

// Positions are the local y of the content, measured from the viewport's half height. Headers and
// rows lie at negative y, so subtracting their y scrolls down to them: with a half height of 500,
// a row at -400 and a buffer of 100, the level position before its final 64 is 500 + 400 + 100 =
// 1000.
TEST_F(ModeSelectTest, ScrollPositionsFollowTheHeadersAndRows) {
    loadSelect();
    open(Mode::ClassicChallenge);
    auto* viewport = engine::RectTransform::cast(grid()->levelParent->parent());
    const float v = viewport->rect().height;
    const float c = engine::RectTransform::cast(grid()->levelParent.get())->rect().height;
    const float buffer = grid()->scrollToBuffer;
    // With content shorter than the viewport, c - v / 2 would fall below the start v / 2, and the
    // limit at the content's end would hide the formulas checked here.
    ASSERT_GT(c, v);
    EXPECT_FLOAT_EQ(grid()->getStartPosition(), v / 2);
    EXPECT_FLOAT_EQ(grid()->levelParent->localPosition().y, v / 2) << "a visit starts at the top";

    // The list of active headers begins with the easy tier; the ENDLESS header above it is not
    // part of it.
    const float easyY = grid()->activeHeaders[0]->transform()->localPosition().y;
    EXPECT_FLOAT_EQ(grid()->getHeaderPosition(Tier::Easy), v / 2 - easyY + 0.32f * buffer);
    EXPECT_FLOAT_EQ(grid()->getHeaderPosition(Tier::Secret), grid()->getHeaderPosition(Tier::Hard))
        << "a tier without a header takes the one before it";
    EXPECT_FLOAT_EQ(grid()->getHeaderPosition(Tier::BeyondLast), grid()->getHeaderPosition(Tier::Bonus));
    EXPECT_FLOAT_EQ(grid()->getHeaderPosition(Tier::Bonus), c - v / 2 + buffer)
        << "held at the content's end";
    // Without a row the level's y counts as 0, which leaves buffer + v / 2. The limit is applied
    // first and the 64 taken off afterwards, so even a level at the very end stops 64 short of the
    // limit.
    EXPECT_FLOAT_EQ(grid()->getLevelPosition(100000), std::min(buffer + v / 2, c - v / 2 + buffer) - 64)
        << "a level without a row counts as at the top";
    const float rowY = grid()->levelRowMap.at(60)->localPosition().y;
    EXPECT_FLOAT_EQ(grid()->getLevelPosition(60), std::min(buffer + v / 2 - rowY, c - v / 2 + buffer) - 64);

    grid()->scrollToHeader(Tier::Hard);
    // Longer than the scroll takes, so the content must have come to rest exactly on the target.
    seconds(0.6f);
    EXPECT_FLOAT_EQ(grid()->levelParent->localPosition().y, grid()->getHeaderPosition(Tier::Hard));
}

TEST_F(ModeSelectTest, TheDayChallengeInTheModeScrollsToItsRowInsteadOfTheTop) {
    loadSelect();
    // Placed between loading and opening: loadSelect() would replace it, and the grid decides
    // where to scroll when it opens.
    ChallengeModel::Instance().currentDailyChallenge =
        ChallengeLevel(Mode::ClassicChallenge, Tier::Hard, 4, 124);
    open(Mode::ClassicChallenge);
    seconds(0.7f);
    EXPECT_FLOAT_EQ(grid()->levelParent->localPosition().y, grid()->getLevelPosition(124));
    // Guards the check above. If the two positions were equal, a grid that stayed at the top would
    // pass as well.
    EXPECT_NE(grid()->getLevelPosition(124), grid()->getStartPosition());
}

TEST_F(ModeSelectTest, AJumpRequestOpensItsModeOnceAndIsThenForgotten) {
    struct Case {
        Mode mode;
        bool gridOpen;
        // Read when gridOpen is true, so the value in the Paper case plays no part.
        Mode gridMode;
    };
    const Case cases[] = {
        {Mode::ClassicChallenge, true, Mode::ClassicChallenge},
        {Mode::Paper, false, Mode::Paper}, // no tile on the list
        // An endless run left for the menu lands on its level mode's grid and starts nothing.
        {Mode::ClassicEndless, true, Mode::ClassicChallenge},
    };
    for (const auto& c : cases) {
        // The request is kept in static members and so outlives the scene change. It has to be
        // made before loadSelect(), because the new list acts on it as it starts and then clears
        // it.
        GameModeSelectController::requestJumpTo(c.mode, 7);
        EXPECT_EQ(GameModeLevelSelectController::jumpToLevel, 7);
        loadSelect();
        EXPECT_FALSE(GameModeSelectController::jumpToActive) << AppModel::ModeEnumName(c.mode);
        EXPECT_EQ(grid()->gameObject()->activeSelf(), c.gridOpen) << AppModel::ModeEnumName(c.mode);
        EXPECT_EQ(list()->gameObject()->activeSelf(), !c.gridOpen) << AppModel::ModeEnumName(c.mode);
        if (c.gridOpen) {
            EXPECT_EQ(grid()->currentMode, c.gridMode);
        }
        // Time enough for a run started by mistake to change the scene, which the name check would
        // then show.
        seconds(0.8f);
        EXPECT_EQ(engine::SceneManager::activeScene()->name(), AppModel::ModeSelectScene())
            << AppModel::ModeEnumName(c.mode);
    }
}

// Endless play started from the grid and left from its pause menu lands on the grid it came from,
// each time: the list must not start the endless run again by itself.
TEST_F(ModeSelectTest, MenuFromAnEndlessRunLandsOnItsGridAndStartsNothing) {
    loadSelect();
    open(Mode::ClassicChallenge);
    // Repeated because a request left over from one round trip would show up on the next one, not
    // on the first.
    for (int visit = 0; visit < 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        // Looked up again on each visit, since coming back has built the scene anew and the
        // earlier tile is gone.
        auto* endless = content()[1]->getComponent<GameModeEndlessSelectView>();
        ASSERT_NE(endless, nullptr);
        endless->playMode();
        // Covers the transition into the game scene. The scene and the active mode are asserted so
        // that a failed start ends the test here and not at the pause menu.
        seconds(1.5f);
        ASSERT_EQ(engine::SceneManager::activeScene()->name(),
                  AppModel::GameSceneForMode(Mode::ClassicEndless));
        ASSERT_EQ(AppModel::ActiveMode(), Mode::ClassicEndless);
        GameControllerPrismhop* game = GameControllerPrismhop::instance.get();
        ASSERT_NE(game, nullptr);
        game->requestPauseGame();
        seconds(0.6f);
        // In the pause menu it is the cancel button that leads back to mode select. Pressing it
        // takes the same path as the player's tap.
        engine::Transform* menu = game->pauseMenu->transform()->find("Panel/Cancel Button");
        ASSERT_NE(menu, nullptr);
        menu->gameObject()->getComponent<engine::Button>()->press();
        seconds(3.0f);
        ASSERT_EQ(engine::SceneManager::activeScene()->name(), AppModel::ModeSelectScene());
        EXPECT_TRUE(grid()->gameObject()->activeSelf());
        EXPECT_FALSE(list()->gameObject()->activeSelf());
        EXPECT_EQ(grid()->currentMode, Mode::ClassicChallenge);
    }
}

TEST_F(ModeSelectTest, TheNewModeBadgeSitsOnTheFourthTileUntilTheListHasBeenSeen) {
    loadSelect();
    auto* badge = badgeObject();
    ASSERT_NE(badge, nullptr);
    auto* highlight = badge->getComponent<HighlightNewMode>();
    GameModeSelectView* newest = tile(GameModeModel::Settings().newestMode);
    EXPECT_TRUE(badge->activeSelf());
    // Sibling indices count from zero, so 3 is the fourth place on the list.
    EXPECT_EQ(newest->transform()->siblingIndex(), 3);
    EXPECT_EQ(highlight->_highlightText->getText(), "NEW");
    EXPECT_EQ(badge->transform()->position(), newest->transform()->position());

    // Leaving the list is what marks the badge as seen. The scene is then loaded again, and badge
    // and tiles must be looked up afresh.
    list()->exit();
    loadSelect();
    badge = badgeObject();
    EXPECT_FALSE(badge->activeSelf()) << "seen once, the badge is gone";
    EXPECT_NE(tile(GameModeModel::Settings().newestMode)->transform()->siblingIndex(), 3)
        << "and the tile stays in its own place";

    // A remote highlight of its own version comes back once, with "NEW" for an empty text.
    highlight = badge->getComponent<HighlightNewMode>();
    RemoteConfigData::Instance().isHighlightActive = true;
    RemoteConfigData::Instance().highlightMode = Mode::Star;
    RemoteConfigData::Instance().highlightText = "";
    RemoteConfigData::Instance().highlightVersion = 2;
    badge->setActive(true);
    // Called by hand so that the new settings apply at once, without a frame in between. The later
    // steps leave it to the badge's own frame update.
    highlight->CheckHighlight();
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(highlight->_highlightText->getText(), "NEW");
    EXPECT_EQ(tile(Mode::Star)->transform()->siblingIndex(), 3);
    // The checkpoint name is "Highlight" followed by the version, so marking version 2 as seen
    // hides this highlight and leaves version 3 free to show.
    SettingsModel::markCheckpoint(Mode::Star, "Highlight2");
    frames(1);
    EXPECT_FALSE(badge->activeSelf());

    RemoteConfigData::Instance().isHighlightActive = true;
    RemoteConfigData::Instance().highlightMode = Mode::Star;
    RemoteConfigData::Instance().highlightText = "HOT";
    RemoteConfigData::Instance().highlightVersion = 3;
    // The step before left the badge switched off, so it is switched on again before the frame
    // that picks up the new version.
    badge->setActive(true);
    frames(1);
    EXPECT_TRUE(badge->activeSelf()) << "a new version shows it again";
    EXPECT_EQ(highlight->_highlightText->getText(), "HOT");

    RemoteConfigData::Instance().isHighlightActive = true;
    RemoteConfigData::Instance().highlightMode = Mode::Paper;
    RemoteConfigData::Instance().highlightText = "HOT";
    RemoteConfigData::Instance().highlightVersion = 1;
    frames(1);
    EXPECT_FALSE(badge->activeSelf()) << "a mode without a tile in this build clears at once";
    // The highlight counts as seen although it was not shown, so it will not be tried again.
    EXPECT_TRUE(SettingsModel::checkCheckpoint(Mode::Paper, "Highlight1", false));
}

TEST_F(ModeSelectTest, TheBackKeyFadesTheGridOutOnceAndLeavesTheListOpen) {
    loadSelect();
    open(Mode::ClassicChallenge);
    // Down and up each get a frame of their own, so the game sees a full key press and not two
    // changes within one frame.
    auto press = [this] {
        engine::Input::keyDown(engine::KeyCode::Escape);
        frames(1);
        engine::Input::keyUp(engine::KeyCode::Escape);
        frames(1);
    };
    press();
    EXPECT_TRUE(grid()->hiding);
    frames(6);
    // The second press comes while the grid is still fading. It must neither restart the fade nor
    // reach the list behind it, where the same key would leave the scene.
    press();
    seconds(0.3f);
    EXPECT_FALSE(grid()->gameObject()->activeSelf());
    EXPECT_TRUE(list()->gameObject()->activeSelf());
    EXPECT_FALSE(grid()->hiding);
    // A few more frames, so that an exit begun by the second press has time to show.
    frames(8);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), AppModel::ModeSelectScene())
        << "the key closed the grid, not the list";
}

TEST_F(ModeSelectTest, TheTotalCounterSumsTheTiles) {
    ProgressModel::Instance().setLevelDone(Mode::ClassicChallenge, Tier::Easy, 0);
    ProgressModel::Instance().setLevelDone(Mode::Rebound, Tier::Easy, 3);
    loadSelect();
    // A tile whose mode is not playable yet.
    tile(Mode::Rebound)->playable = false;
    // show() is run again because the flag was changed after the tile was set up; the lock and the
    // counts are redrawn from it.
    tile(Mode::Rebound)->show(false, 0.0f);
    int total = 0;
    // Sums what the active tiles hold, as the counter does. Its left side is 2 because the level
    // done in Rebound still counts after that tile is locked.
    for (auto& view : list()->activeViews)
        if (view->gameObject()->activeSelf())
            total += view->countTotal();
    EXPECT_EQ(list()->totalCounter->getText(), "2 / " + Formatter::commaSep(total));
    EXPECT_EQ(tile(Mode::Rebound)->levelDone->getText(), "1");
    EXPECT_FALSE(tile(Mode::Rebound)->isOpenable()) << "not playable yet";
    EXPECT_TRUE(tile(Mode::Rebound)->lockedParent->activeSelf());
    EXPECT_TRUE(tile(Mode::ClassicChallenge)->isOpenable());
    EXPECT_FALSE(tile(Mode::ClassicChallenge)->lockedParent->activeSelf());

    // The tile's own playMode() is used, not open(), since this is where a locked tile has to
    // stop.
    tile(Mode::Rebound)->playMode();
    frames(1);
    EXPECT_TRUE(list()->gameObject()->activeSelf()) << "a locked tile opens nothing";
}

// The tiles of the level modes are played from: each opens its level grid.
TEST_F(ModeSelectTest, TheFreedomFamilyAndFireflyTilesOpenTheirLevelGrids) {
    for (Mode mode : {Mode::Freedom, Mode::Halloween, Mode::Firefly, Mode::Tavora, Mode::Lava, Mode::Tower,
                      Mode::Dungeon, Mode::Easter, Mode::UpDown}) {
        SCOPED_TRACE(AppModel::ModeEnumName(mode));
        // Loaded anew for each mode, because the grid opened by the one before has taken the place
        // of the list.
        loadSelect();
        GameModeSelectView* view = tile(mode);
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->isOpenable());
        EXPECT_FALSE(view->lockedParent->activeSelf());
        // Goes through the tile as a tap would, so its lock check is part of what is tested.
        view->playMode();
        frames(2);
        ASSERT_TRUE(grid()->gameObject()->activeSelf()) << "the tile opened its grid";
        EXPECT_EQ(headers(), (std::vector<std::string>{"ENDLESS", "EASY", "MEDIUM", "HARD"}));
    }
}

// Valentines has no endless play; its secret tier stays hidden until its key is found.
TEST_F(ModeSelectTest, TheValentinesTileOpensItsThreeTiers) {
    loadSelect();
    GameModeSelectView* view = tile(Mode::Valentines);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isOpenable());
    view->playMode();
    frames(2);
    ASSERT_TRUE(grid()->gameObject()->activeSelf());
    // Without endless play there is no ENDLESS header, and the easy tier moves up to the first
    // place.
    EXPECT_EQ(headers(), (std::vector<std::string>{"EASY", "MEDIUM", "HARD"}));
}

} // namespace
