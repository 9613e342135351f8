/*
 * Checks the home screen's decisions first on a bare HomeController and its models, then in loaded
 * scenes driven frame by frame. The early tests feed tables of cases to the popup queue, the
 * endless announcement, the day streak and the start level, and compare the results with worked
 * values. The later ones load the splash or home scene, wait for scenes by name and press buttons
 * or keys. Popups, progress, settings and the active mode live in singletons or statics, so
 * looping tests reset or rewrite what one case could pass to the next. Time moves when a test runs
 * frames or sets the clock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "framework/AlertDialog.h"
#include "framework/AppModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/GameModeLevelSelectController.h"
#include "screens/GameModeSelectController.h"
#include "screens/HomeController.h"
#include "screens/HomeIntroAnim.h"
#include "screens/PopupManager.h"
#include "screens/StatsController.h"
#include "screens/StatsWheelView.h"
#include "support/DrawingOn.h"
#include "support/EngineTest.h"

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

namespace {

class HomeScreenTest : public testsupport::EngineTest {
protected:
    // Puts the controller on a bare object without loading the home scene, so nothing that a scene
    // would wire is set here. No frame runs either; a test that needs one to pass first calls
    // frames itself, as the input block test does.
    HomeController* makeHome() {
        auto* go = engine::GameObject::create("Home");
        return go->addComponent<HomeController>();
    }

    // Whether a log line containing the text was written while `f` ran.
    template <class F> static bool logs(const std::string& text, F&& f) {
        // The capture opens before f runs, so lines logged earlier cannot satisfy the search.
        // Matching is by substring, which lets a caller give just the fixed beginning of a message
        // that ends in a varying value.
        engine::LogCapture capture;
        f();
        for (const auto& line : capture.entries())
            if (line.message.find(text) != std::string::npos)
                return true;
        return false;
    }
};

// ---- popup queue ----

struct Candidate {
    const char* id;
    // The larger number wins; equal numbers are settled by the order of registration.
    int priority;
};

// The order of the candidates is part of the case, since it decides ties and which of two equal
// ids is kept.
struct PrecedenceCase {
    std::vector<Candidate> candidates;
    const char* shown;
};

TEST_F(HomeScreenTest, ThePopupQueueShowsTheHighestPriorityFirstRegisteredAmongEquals) {
    // In the third row all three stand at 600, so Credits-popup wins by being registered first. In
    // the last row the second "a" is refused, which leaves "a" at 5 and lets "b" win with 6; had
    // the 9 replaced the 5, "a" would be shown.
    const std::vector<PrecedenceCase> cases = {
        {{{"achievement-eval", 0}}, "achievement-eval"},
        {{{"achievement-eval", 0}, {"dated-feature-dialog", 595}}, "dated-feature-dialog"},
        {{{"Credits-popup", 600}, {"endless-highlight", 600}, {"remote-popupDialog", 600}}, "Credits-popup"},
        {{{"endless-highlight", 600}, {"remote-popupDialog", 600}, {"review-dialog", 605}}, "review-dialog"},
        {{{"update-popup-a", 610}, {"update-popup-b", 609}, {"review-dialog", 605}}, "update-popup-a"},
        {{{"update-popup-a", 610}, {"review-dialog", 605}, {"hatch-dialog", 650}}, "hatch-dialog"},
        {{{"a", 5}, {"a", 9}, {"b", 6}}, "b"},
    };
    for (const PrecedenceCase& c : cases) {
        PopupManager& queue = PopupManager::Instance();
        // The queue is a singleton. Without the reset, entries of the previous case would still
        // compete, and an id used again, such as review-dialog, would be refused as a duplicate.
        queue.reset();
        std::vector<std::string> shown;
        for (const Candidate& e : c.candidates) {
            // The callback keeps its own copy of the id but refers to this pass's vector, so it
            // may run only while that vector is alive.
            const std::string id = e.id;
            queue.registerEntry(id, e.priority, [&shown, id] { shown.push_back(id); });
        }
        EXPECT_TRUE(queue.show());
        // A size of one proves that the losing candidates' callbacks did not run, and it must hold
        // before the first element is read.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], c.shown);
        ASSERT_NE(queue.getActiveEntry(), nullptr);
        EXPECT_EQ(queue.getActiveEntry()->id, c.shown);
    }
}

TEST_F(HomeScreenTest, ThePopupQueueKeepsTheFirstOfADuplicateAndShowsNothingWhenEmpty) {
    PopupManager& queue = PopupManager::Instance();
    queue.reset();
    // Two checks in one: the inner one wants show to return false for an empty queue, the outer
    // one wants no selection to be logged.
    EXPECT_FALSE(logs("Selected popup entry", [&] { EXPECT_FALSE(queue.show()); }));
    queue.hide(); // nothing active: nothing happens

    int hides = 0;
    queue.registerEntry(
        "x", 1, [] {}, [&hides] { ++hides; });
    // The refused entry carries priority 99, so the priority of 1 read below shows that the first
    // registration was kept and not overwritten.
    EXPECT_TRUE(logs("Duplicate popup registration: x", [&] { queue.registerEntry("x", 99, [] {}); }));
    EXPECT_EQ(queue.getEntries().size(), 1u);
    EXPECT_EQ(queue.getEntries()[0].priority, 1);
    EXPECT_TRUE(queue.show());
    EXPECT_TRUE(queue.show()) << "a second show presents the same candidate again";
    queue.hide();
    // One call of the hide callback after two shows: showing the same entry again does not add a
    // second hide.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(queue.getActiveEntry(), nullptr);
}

// ---- the endless announcement ----

struct EndlessCase {
    bool force;
    bool seen;
    // Stored as the Tavora endless top score. The limit lies between 5 and 6: a best of 6 counts
    // as having played another endless mode, a best of 5 does not.
    float otherEndlessBest;
    // Rounded to a whole number before the finished levels are added; the popup needs a sum of at
    // least 5.
    float classicBest;
    int levelsDone;
    bool expected;
    // The stored checkpoint after the call, kept apart from the answer because asking can itself
    // mark the popup as seen.
    bool seenAfter;
};

TEST_F(HomeScreenTest, TheEndlessPopupIsNeededForPlayersWhoPlayedEnoughButNoOtherEndlessMode) {
    // The rows sit on both sides of the limit of 5: 4.5 becomes 4 and fails, 5.5 becomes 6 and
    // passes, 2 + 3 = 5 passes, 0 + 4 = 4 fails. Rounding halves upwards would turn 4.5 into 5 and
    // break the fourth row.
    const std::vector<EndlessCase> cases = {
        {true, true, 100, 0, 0, true, true},      // forced
        {false, true, 0, 100, 0, false, true},    // already seen
        {false, false, 6, 100, 0, false, true},   // played other endless modes: marked seen
        {false, false, 5, 4.5f, 0, false, false}, // 4.5 rounds half to even, to 4
        {false, false, 0, 5.5f, 0, true, false},  // 5.5 rounds to 6
        {false, false, 0, 2, 3, true, false},     // best plus done levels reach 5
        {false, false, 0, 0, 4, false, false},
    };
    for (const EndlessCase& c : cases) {
        // The engine is restarted for each case so that scores and finished levels of the one
        // before do not count in the next. The controller has to be made after this, as it belongs
        // to the new run.
        engine::Application::shutdown();
        engine::Application::init({});
        HomeController* home = makeHome();
        home->forceEndlessHighlight = c.force;
        if (c.seen)
            SettingsModel::markCheckpoint(HomeController::endlessSeenKey);
        else
            SettingsModel::unmarkCheckpoint(HomeController::endlessSeenKey);
        ProgressModel& progress = ProgressModel::Instance();
        progress.setTopScore(Mode::TavoraEndless, c.otherEndlessBest);
        progress.setTopScore(Mode::ClassicEndless, c.classicBest);
        for (int i = 0; i < c.levelsDone; ++i)
            progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, i);
        EXPECT_EQ(home->needEndlessPopup(), c.expected) << "case with classic best " << c.classicBest;
        // Read after needEndlessPopup, because in the third row it is that call which marks the
        // popup as seen.
        EXPECT_EQ(SettingsModel::checkCheckpoint(HomeController::endlessSeenKey, false), c.seenAfter);
    }
}

// ---- days played ----

TEST_F(HomeScreenTest, ConsecutiveLocalDaysRaiseTheStreakAndASkippedDayResetsIt) {
    using namespace std::chrono;
    // With a zero offset the local day is the UTC day, and starting at noon keeps the steps of 24
    // hours well away from midnight.
    engine::Clock::setLocalOffset(hours(0));
    engine::Clock::setUtcNow(sys_days{2026y / March / 1} + hours(12));
    HomeController* home = makeHome();
    AchieveStats& stats = AchieveStats::Instance();
    // The advance counts from the previous step, not from the first day.
    struct Step {
        int advanceDays;
        int streak;
    };
    // The visits fall on March 1, 1, 2, 3, 5 and 6. The second visit on the 1st leaves the streak
    // at 1, the 2nd and 3rd raise it to 3, missing the 4th starts it again at 1, and the 6th makes
    // it 2.
    const std::vector<Step> steps = {{0, 1}, {0, 1}, {1, 2}, {1, 3}, {2, 1}, {1, 2}};
    for (const Step& s : steps) {
        engine::Clock::advance(hours(24 * s.advanceDays));
        home->updateDaysPlayed();
        EXPECT_EQ(stats.getInt(AchieveStatsKey::ConsecGameDays, 0), s.streak);
    }
    // A clock set back a day changes nothing.
    engine::Clock::advance(-hours(24));
    // The clock now reads March 5 after a visit on the 6th. The streak stays at 2: going back is
    // neither a new day nor a gap.
    home->updateDaysPlayed();
    EXPECT_EQ(stats.getInt(AchieveStatsKey::ConsecGameDays, 0), 2);
}

// ---- the play button's start level ----

struct StartCase {
    // The first three fields and modeName fill the remote config; mode, tier and expectedLevel are
    // what the choice must hold.
    Mode startMode;
    Tier difficulty;
    int level;
    const char* modeName;
    Mode mode;
    Tier tier;
    int expectedLevel;
};

TEST_F(HomeScreenTest, ThePlayButtonStartsTheRemoteLevelClampedToTheLevelsThatExist) {
    // The level counts come from the model, so the expectations follow the level table when it
    // changes.
    const int easy = GameModeModel::getLevelsForGroup(Mode::ClassicChallenge, Tier::Easy);
    const int medium = GameModeModel::getLevelsForGroup(Mode::ClassicChallenge, Tier::Medium);
    ASSERT_GT(easy, 2);
    // Medium level 2 is expected to pass unclamped below, which takes at least three medium
    // levels.
    ASSERT_GT(medium, 2);
    // Endless drops the remote tier and level, so Hard 7 becomes Easy 0, and the name "TAVORA"
    // does not override the mode. Level 100000 is cut to the last medium index and -4 is raised to
    // 0. A tier of 57 or Endless falls back to Easy but keeps level 3.
    const std::vector<StartCase> cases = {
        {Mode::ClassicChallenge, Tier::Easy, 0, "CLASSIC", Mode::ClassicChallenge, Tier::Easy, 0},
        {Mode::ClassicEndless, Tier::Hard, 7, "TAVORA", Mode::ClassicEndless, Tier::Easy, 0},
        {Mode::ClassicChallenge, Tier::Medium, 2, "CLASSIC", Mode::ClassicChallenge, Tier::Medium, 2},
        {Mode::Tavora, Tier::Easy, 1, "", Mode::ClassicChallenge, Tier::Easy, 1},
        // Values past the end of the table.
        {Mode::ClassicChallenge, Tier::Medium, 100000, "CLASSIC", Mode::ClassicChallenge, Tier::Medium,
         medium - 1},
        {Mode::ClassicChallenge, Tier::Easy, -4, "CLASSIC", Mode::ClassicChallenge, Tier::Easy, 0},
        {Mode::ClassicChallenge, static_cast<Tier>(57), 3, "CLASSIC", Mode::ClassicChallenge, Tier::Easy, 3},
        {Mode::ClassicChallenge, Tier::Endless, 3, "CLASSIC", Mode::ClassicChallenge, Tier::Easy, 3},
    };
    for (const StartCase& c : cases) {
        RemoteConfigData config;
        config.startLevelData.startMode = c.startMode;
        config.startLevelData.startDifficulty = c.difficulty;
        config.startLevelData.startLevel = c.level;
        config.startMode = c.modeName;
        const HomeController::StartChoice choice = HomeController::chooseStartLevel(config);
        EXPECT_EQ(choice.mode, c.mode) << "remote level " << c.level;
        EXPECT_EQ(choice.tier, c.tier) << "remote level " << c.level;
        EXPECT_EQ(choice.level, c.expectedLevel) << "remote level " << c.level;
        // The display number runs on across the tiers. If Easy had 40 levels, Medium level 2 would
        // display as 42, while an easy level displays as its own index. The cases end in no tier
        // but Easy and Medium, so no further sum is needed.
        const int before = c.tier == Tier::Medium ? easy : 0;
        EXPECT_EQ(choice.displayLevel, c.mode == Mode::ClassicEndless ? 0 : before + c.expectedLevel);
    }
}

TEST_F(HomeScreenTest, WithoutRemoteStartThePlayButtonStartsTheFirstOpenUndoneLevel) {
    ProgressModel& progress = ProgressModel::Instance();
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 0);
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 1);
    // A default config stands for no remote start. Easy 0 and 1 are done, so index 2 is the first
    // one left, and with no tier before Easy the display number is also 2.
    const HomeController::StartChoice choice = HomeController::chooseStartLevel(RemoteConfigData{});
    EXPECT_EQ(choice.mode, Mode::ClassicChallenge);
    EXPECT_EQ(choice.tier, Tier::Easy);
    EXPECT_EQ(choice.level, 2);
    EXPECT_EQ(choice.displayLevel, 2);
}

// ---- the input block ----

TEST_F(HomeScreenTest, ADelayedPopupBlocksTheButtonsThatCheckTheBlockForItsDelay) {
    HomeController* home = makeHome();
    frames(1);
    home->blockInput(1.0f);
    EXPECT_TRUE(logs("Input Blocked for next: ", [&] { EXPECT_TRUE(home->IsInputBlocked()); }));
    EXPECT_FALSE(home->isInputActive());
    // Tavora serves as a marker. A start from the play button would replace it with the chosen
    // mode, so finding it unchanged shows that playGame stopped early.
    AppModel::ActiveMode(Mode::Tavora);
    home->playGame();
    EXPECT_EQ(AppModel::ActiveMode(), Mode::Tavora) << "play is refused while blocked";
    // At 60 frames a second, 61 frames are just longer than the one-second block.
    frames(61);
    EXPECT_FALSE(home->IsInputBlocked());
    EXPECT_TRUE(home->isInputActive());
}

// ---- statistics screen ----

TEST_F(HomeScreenTest, StatisticsWheelsShowNothingDoneForAnEmptyWholeAndPlayTimeReadsInWords) {
    auto* go = engine::GameObject::create("Wheel");
    auto* view = go->addComponent<StatsWheelView>();
    view->wheel = go->addComponent<engine::Image>();
    auto* textGo = engine::GameObject::create("Percent", go->transform());
    view->percentage = textGo->addComponent<engine::Text>();
    // A whole of zero must give 0% and an empty wheel instead of a division by zero. The fraction
    // text is not set yet, so this call and the next also show that setValue works without it.
    view->setValue(0, 0);
    EXPECT_EQ(view->wheel->fillAmount, 0.0f);
    EXPECT_EQ(view->percentage->text, "0%");
    view->setValue(2, 3);
    // Two thirds are 66.67 percent; the value is cut, not rounded to 67.
    EXPECT_EQ(view->percentage->text, "66%");
    view->fraction = engine::GameObject::create("Fraction", go->transform())->addComponent<engine::Text>();
    view->setValue(1200, 3328);
    EXPECT_EQ(view->fraction->text, "1,200/3,328") << "counts read as they do everywhere else";

    // Just the largest unit is named and the rest is cut, so 119 seconds read as one minute and
    // 3599 as 59 minutes. The singular is used at exactly 1.
    const std::vector<std::pair<float, std::string>> times = {
        {0.0f, "0 seconds"},   {59.9f, "59 seconds"},   {60.0f, "1 minute"}, {119.0f, "1 minute"},
        {120.0f, "2 minutes"}, {3599.0f, "59 minutes"}, {3600.0f, "1 hour"}, {7200.0f, "2 hours"},
    };
    for (const auto& [seconds, words] : times)
        EXPECT_EQ(StatsController::formatPlayTime(seconds), words) << seconds;
}

// ---- from the splash to a level ----

class HomeSceneRunTest : public HomeScreenTest {
protected:
    // As a member it exists before SetUp opens the screen and lives until after TearDown has
    // closed it.
    testsupport::DrawingOn drawing;
    // The base set-up runs first because the screen is opened inside the engine it prepares;
    // TearDown undoes the two in reverse. If the screen does not open, the fatal failure keeps the
    // test body from running.
    void SetUp() override {
        HomeScreenTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
    }
    void TearDown() override {
        engine::Graphics::close();
        HomeScreenTest::TearDown();
    }

    // Looks before running a frame, so a scene that is already active returns true at once; tests
    // that reload the home scene therefore run frames of their own afterwards. The check after the
    // loop catches a scene that arrives with the last frame. A timeout gives false, which the
    // caller has to assert.
    bool runUntilScene(const std::string& name, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (engine::SceneManager::activeScene() && engine::SceneManager::activeScene()->name() == name)
                return true;
            frames(1);
        }
        return engine::SceneManager::activeScene() && engine::SceneManager::activeScene()->name() == name;
    }

    // The path is relative to the Safe Area object. A missing area, child or Button component
    // gives null, so callers can report which name failed.
    engine::Button* findButton(const std::string& path) {
        auto* canvas = engine::GameObject::find("Safe Area");
        if (!canvas)
            return nullptr;
        engine::Transform* t = canvas->transform()->find(path);
        return t ? t->gameObject()->getComponent<engine::Button>() : nullptr;
    }
};

TEST_F(HomeSceneRunTest, TheSplashHandsOverToTheHomeScreenWhosePlayButtonStartsAClassicLevel) {
    // The new-feature popup would cover the buttons on a first run.
    SettingsModel::markCheckpointVersion("Update Dialog-seen", GameModeModel::Settings().newestBuildNumber);
    engine::SceneManager::loadScene(AppModel::SplashScene());
    frames(2);
    ASSERT_TRUE(engine::SceneManager::activeScene());
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), AppModel::SplashScene());
    frames(60);
    EXPECT_EQ(engine::SceneManager::activeScene()->name(), AppModel::SplashScene())
        << "the home screen waits for the intro";
    ASSERT_TRUE(runUntilScene(AppModel::HomeScene(), 600));
    EXPECT_EQ(AppModel::ActiveMode(), Mode::ClassicEndless) << "the splash makes classic endless active";
    // Two seconds, so that the input block at the screen's start is over before the play button is
    // pressed below.
    frames(120);

    const std::string shot = (dataDir() / "home.png").string();
    engine::Graphics::requestScreenshot(shot);
    // The request is served while a frame is drawn, so one has to run before the file can exist.
    frames(1);
    EXPECT_TRUE(std::filesystem::exists(shot));

    // Every button is where a tap finds it.
    const std::vector<std::string> buttons = {
        "Play Button",  "Modes Button",  "Endless Button",  "Challenge Button",
        "Prize Button", "Store Button",  "Settings Button", "Stats Button",
        "Rate Button",  "Social Button", "Credits Button",  "Feedback Button",
    };
    for (const std::string& name : buttons) {
        engine::Button* button = findButton(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->gameObject()->activeInHierarchy()) << name;
        auto* rect = static_cast<engine::RectTransform*>(button->transform());
        engine::Vec3 corners[4];
        rect->getWorldCorners(corners);
        // Corners 0 and 2 lie opposite each other, so their mean is the button's middle, the point
        // a tap is tried at.
        const engine::Vec2 centre{(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
        EXPECT_GE(centre.x, 0.0f) << name;
        EXPECT_LE(centre.x, 540.0f) << name;
        EXPECT_GE(centre.y, 0.0f) << name;
        EXPECT_LE(centre.y, 960.0f) << name;
        const auto hits = engine::EventSystem::current().raycastAll(centre);
        ASSERT_FALSE(hits.empty()) << name;
        // The front hit is what a tap would reach. It may be the button or something inside it,
        // such as a label; anything else means the button is covered.
        EXPECT_TRUE(hits.front().gameObject->transform()->isChildOf(button->transform()) ||
                    hits.front().gameObject.get() == button->gameObject())
            << name << " is covered by " << hits.front().gameObject->name();
    }

    // No level is done yet, so the start is the first easy level, index 0, as checked below.
    findButton("Play Button")->press();
    ASSERT_TRUE(runUntilScene(AppModel::GameSceneForMode(Mode::ClassicChallenge), 120));
    EXPECT_EQ(AppModel::ActiveMode(), Mode::ClassicChallenge);
    EXPECT_EQ(AppModel::ActiveDifficulty, Tier::Easy);
    EXPECT_EQ(AppModel::ActiveLevel, 0);
    frames(30);
}

// The new-feature popup is news only to a returning player, and only of a mode that opens.
TEST_F(HomeSceneRunTest, TheNewFeaturePopupWaitsForAReturningPlayerAndAModeThatOpens) {
    struct Case {
        const char* name;
        bool firstSession;
        Mode newestMode;
        bool shown;
    };
    const Case cases[] = {
        {"a first run", true, Mode::ClassicChallenge, false},
        {"a mode that does not open", false, Mode::Cave, false},
        {"a returning player", false, Mode::ClassicChallenge, true},
    };
    // The settings are shared and handed out as const. The test changes newestMode in place, so
    // the old value is saved first and put back after the loop, or later tests would see the
    // changed mode.
    auto& settings = const_cast<GameModeSettings&>(GameModeModel::Settings());
    const Mode newest = settings.newestMode;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored version is removed before the scene loads, so that what an earlier case
        // marked as seen does not hold the popup back.
        engine::Preferences::deleteKey("Update Dialog-seen-Version");
        SettingsModel::Instance().firstSession = c.firstSession;
        settings.newestMode = c.newestMode;
        engine::SceneManager::loadScene(AppModel::HomeScene());
        ASSERT_TRUE(runUntilScene(AppModel::HomeScene(), 60));
        frames(240);
        auto* home = engine::findObjectOfType<HomeController>();
        ASSERT_NE(home, nullptr);
        ASSERT_FALSE(home->newFeatureDialogs.empty());
        AlertDialog* dialog = home->newFeatureDialogs.front().get();
        EXPECT_EQ(dialog->gameObject()->activeSelf(), c.shown);
        // The checkpoint is set by showing the popup or by a first session. The three rows thus
        // expect true, false and true, although just the last one shows the dialog.
        EXPECT_EQ(
            SettingsModel::checkCheckpointVersion("Update Dialog-seen", settings.newestBuildNumber, false),
            c.shown || c.firstSession)
            << "a first run has seen everything; a mode that does not open stays news for later";
        if (c.shown) {
            home->viewNewMode();
            ASSERT_TRUE(runUntilScene(AppModel::ModeSelectScene(), 120));
            frames(2);
            auto* grid = GameModeSelectController::instance->levelSelect.get();
            EXPECT_TRUE(grid->gameObject()->activeSelf()) << "SHOW ME opens the new mode's grid";
            EXPECT_EQ(grid->currentMode, c.newestMode);
        }
    }
    settings.newestMode = newest;
}

// On a desktop the keyboard answers the home screen's dialogs: the back key asks whether to quit,
// Return keeps playing (the safe answer is the default where the other one leaves or overwrites).
TEST_F(HomeSceneRunTest, ReturnPressesEachDialogsDefaultButtonAndStaysInTheGame) {
    // With the update dialog marked as seen it does not open by itself and take the keys meant for
    // the quit dialog.
    SettingsModel::markCheckpointVersion("Update Dialog-seen", GameModeModel::Settings().newestBuildNumber);
    engine::SceneManager::loadScene(AppModel::HomeScene());
    ASSERT_TRUE(runUntilScene(AppModel::HomeScene(), 300));
    frames(120);
    const std::vector<std::pair<std::string, std::string>> defaults = {
        {"Quit Dialog", "Stay"},     {"Credits Dialog", "Close"},         {"Promotion", "Not Now"},
        {"Social Dialog", "Close"},  {"Feedback Dialog", "Write"},        {"Update Dialog", "ShowMe"},
        {"Review Dialog", "NotNow"}, {"Review Feedback Dialog", "Write"}, {"Dated Feature Dialog", "ShowMe"},
        {"Privacy Dialog", "Agree"},
    };
    for (const auto& [dialogName, buttonName] : defaults) {
        engine::GameObject* object = engine::GameObject::find("Safe Area");
        ASSERT_TRUE(object);
        engine::Transform* dialog = object->transform()->find(dialogName);
        ASSERT_TRUE(dialog) << dialogName;
        auto* alert = dialog->gameObject()->getComponent<AlertDialog>();
        ASSERT_TRUE(alert && alert->defaultButton) << dialogName;
        EXPECT_EQ(alert->defaultButton->gameObject()->name(), buttonName) << dialogName;
        // Close, Write and ShowMe each name a button in two dialogs, so the name alone would not
        // show that the default belongs to this dialog.
        EXPECT_TRUE(alert->defaultButton->transform()->isChildOf(dialog)) << dialogName;
    }

    auto* quit = engine::GameObject::find("Safe Area")
                     ->transform()
                     ->find("Quit Dialog")
                     ->gameObject()
                     ->getComponent<AlertDialog>();
    // The key is held for one frame and then released, so that the screen sees a single press; the
    // 40 frames after it give the dialog time to open before Return arrives.
    engine::Input::keyDown(engine::KeyCode::Escape);
    frames(1);
    engine::Input::keyUp(engine::KeyCode::Escape);
    frames(40);
    ASSERT_TRUE(quit->isShown());
    engine::Input::keyDown(engine::KeyCode::Return);
    frames(1);
    engine::Input::keyUp(engine::KeyCode::Return);
    frames(30);
    EXPECT_FALSE(quit->isShown());
    // Any answer could close the dialog. That no quit was requested shows that Return pressed
    // Stay.
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_TRUE(runUntilScene(AppModel::HomeScene(), 1));
}

} // namespace
