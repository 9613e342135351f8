/*
 * Presses the buttons of the debug settings panel and checks the effect on currency, settings,
 * ads, progress and the log. The first fixture instantiates the panel from its template and
 * presses buttons directly, so it needs no screen. The second opens a phone-sized screen and
 * reaches the panel by tapping through the home scene. Both run in the sandbox environment, since
 * the panel removes itself elsewhere. The helpers part, press and label work on the shared panel
 * pointer, which must be set first, by openPanel or by the case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "../screens/ScreenTaps.h"
#include "engine/backend/LocalAdMediation.h"
#include "engine/backend/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/AppModelData.h"
#include "framework/Formatter.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "services/AdModel.h"
#include "support/EngineTest.h"
#include "tools/debug/SettingsView.h"

namespace {

using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;
using engine::LogLevel;

// The debug settings panel as the home screen carries it, pressed through its own buttons.
class DebugSettingsPanelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must come before the panel is instantiated, as only the sandbox keeps it. TearDown
        // returns to production, because the environment is held by a singleton that outlasts the
        // case.
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    }
    void TearDown() override {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        EngineTest::TearDown();
    }

    engine::GameObject* openPanel() {
        panel = engine::Templates::instantiate("debug-settings");
        // One frame lets the panel settle before a case reads or presses its parts.
        frames(1);
        return panel;
    }
    // Paths start below the child named "Panel", so "Stars Row/Balance" means "Panel/Stars
    // Row/Balance". A part that is not there fails the case and names its path.
    engine::GameObject* part(const std::string& path) {
        engine::Transform* t = panel->transform()->find("Panel/" + path);
        EXPECT_TRUE(t) << path;
        return t ? t->gameObject() : nullptr;
    }
    // Calls the button directly instead of tapping at a position, so layout and covering objects
    // play no role. The frame afterwards lets the change reach the labels.
    void press(const std::string& path) {
        auto* button = part(path)->getComponent<engine::Button>();
        ASSERT_TRUE(button) << path;
        button->press();
        frames(1);
    }
    // The caption sits in a child named "Label". If that child has no text, the placeholder shows
    // up in the failure message in place of a misleading empty string.
    std::string label(const std::string& path) {
        auto* text = part(path + "/Label")->getComponent<engine::Text>();
        return text ? text->getText() : "<no text>";
    }
    static int stars() { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }

    engine::GameObject* panel = nullptr;
};

TEST_F(DebugSettingsPanelTest, StarPressesAddMoreEachTimeAndANewPanelStartsAgainAtAHundred) {
    openPanel();
    // Each press adds 50 more than the one before: 100, 150, then 200. Differences are compared,
    // so the balance that the player starts with doesn't matter.
    for (int expected : {100, 150, 200}) {
        const int before = stars();
        press("Stars Row/Add Stars");
        EXPECT_EQ(stars() - before, expected);
    }
    EXPECT_EQ(part("Stars Row/Balance")->getComponent<engine::Text>()->getText(),
              Formatter::commaSep(stars()));

    // The growing amount belongs to the panel and not to the saved game, so after the old panel is
    // gone a new one begins at 100 again.
    engine::destroy(panel);
    frames(1);
    openPanel();
    const int before = stars();
    press("Stars Row/Add Stars");
    EXPECT_EQ(stars() - before, 100);
}

TEST_F(DebugSettingsPanelTest, EachSwitchFlipsItsSettingAndShowsIt) {
    SettingsModel& s = SettingsModel::Instance();
    s.setFpsCounter(true); // a stored setting shows on the panel from the start
    openPanel();
    struct Row {
        const char* row;
        std::function<bool()> on;
    };
    // Each row pairs a path with a function that reads the setting afresh on each call, so the
    // same entry serves before and after a press.
    const Row rows[] = {
        {"Invincibility Row", [&] { return s.invincLevel == SettingsModel::InvincibleLevel::On; }},
        {"FPS counter Row", [&] { return s.showFpsCounter; }},
        {"Screenshot mode Row", [&] { return s.screenshotMode; }},
        {"Auto test Row", [&] { return s.autoTest; }},
        {"Ad testing Row", [&] { return s.adTestMode; }},
        {"Debug console Row", [&] { return s.debugConsoleEnabled; }},
    };
    for (const Row& r : rows) {
        const std::string sw = std::string(r.row) + "/Switch";
        EXPECT_EQ(label(sw), r.on() ? "ON" : "OFF") << r.row;
        const bool first = r.on();
        // Three presses work from either starting state. The FPS counter starts on and goes off,
        // on, off; a switch that starts off goes on, off, on. Value and label are compared after
        // each press, so a label that lags behind is noticed.
        for (bool expected : {!first, first, !first}) {
            press(sw);
            EXPECT_EQ(r.on(), expected) << r.row;
            EXPECT_EQ(label(sw), expected ? "ON" : "OFF") << r.row;
        }
    }

    press("Banner Row/Switch");
    EXPECT_TRUE(s.bannerAtTop);
    // The position is held in two places, the settings and the ad model, and one press has to
    // change both.
    EXPECT_TRUE(AdModel::Instance().bannerAtTop);
    EXPECT_EQ(label("Banner Row/Switch"), "Top");
    press("Banner Row/Switch");
    EXPECT_EQ(label("Banner Row/Switch"), "Bottom");
}

TEST_F(DebugSettingsPanelTest, ScreenshotModeHidesTheBannerAndSwitchingItOffDoesNotShowIt) {
    // The ad model is created before the log capture begins, so anything it logs while being set
    // up stays out of the count.
    AdModel::Instance();
    openPanel();
    auto& ads = engine::backend::Services::localAdMediation();
    engine::LogCapture log;
    press("Screenshot mode Row/Switch");
    ASSERT_TRUE(SettingsModel::Instance().screenshotMode);
    // Counts matching lines since the capture began, adding each comparison as 0 or 1. The total
    // doesn't restart between presses, so a second result of 1 means that switching the mode off
    // asked for no further hide.
    auto hides = [&] {
        int n = 0;
        for (const auto& e : log.entries())
            n += e.message == "requesting ad banner to hide";
        return n;
    };
    EXPECT_EQ(hides(), 1);
    press("Screenshot mode Row/Switch");
    EXPECT_FALSE(SettingsModel::Instance().screenshotMode);
    EXPECT_EQ(hides(), 1);
    EXPECT_EQ(ads.showRequests(engine::backend::AdKind::Banner), 0);
    EXPECT_EQ(ads.loadRequests(engine::backend::AdKind::Banner), 0);
}

TEST_F(DebugSettingsPanelTest, TheTestErrorIsReportedAsAnExceptionAndTheGameGoesOn) {
    openPanel();
    engine::LogCapture log;
    press("Test Error");
    int reported = 0;
    // Both the level and the text must match for a line to count. The text alone would also accept
    // an ordinary error that repeats the message.
    for (const auto& e : log.entries())
        reported += e.level == LogLevel::Exception &&
                    e.message.find("Throwing an exception for testing purposes, ignore") != std::string::npos;
    EXPECT_EQ(reported, 1);
    frames(5);
    // This is the first star press on the panel, so it adds 100. The frames before it show that
    // the engine kept running after the exception.
    const int before = stars();
    press("Stars Row/Add Stars");
    EXPECT_EQ(stars() - before, 100) << "the panel still answers after the error";
}

TEST_F(DebugSettingsPanelTest, ModeButtonsCompleteTheirModesAndTheTestsKeepProgress) {
    openPanel();
    ProgressModel& progress = ProgressModel::Instance();
    press("Complete Some");
    for (Mode m : {Mode::ClassicChallenge, Mode::Launch, Mode::Brick, Mode::Gravity, Mode::Easter, Mode::Star,
                   Mode::Tower, Mode::UpDown})
        EXPECT_TRUE(progress.isModeComplete(m)) << AppModel::ModeEnumName(m);
    EXPECT_FALSE(progress.isModeComplete(Mode::Tavora)) << "only the named modes";

    engine::LogCapture log;
    press("Save-Load Cycle");
    EXPECT_EQ(log.countContaining("Starting save-load cycle"), 1);
    EXPECT_EQ(log.countContaining("Finished save-load cycle"), 1);
    // The model is fetched again rather than read through the earlier reference, so the check
    // looks at whatever instance is current after loading.
    EXPECT_TRUE(ProgressModel::Instance().isModeComplete(Mode::Brick)) << "saving and loading keeps progress";

    // A mode the statistics call complete whose levels were lost gets them back.
    AchieveStats::Instance().setModeComplete(Mode::Rebound);
    ASSERT_FALSE(ProgressModel::Instance().getLevelDone(Mode::Rebound, Tier::Easy, 0));
    press("Restore");
    EXPECT_TRUE(ProgressModel::Instance().getLevelDone(Mode::Rebound, Tier::Easy, 0));

    press("Complete All");
    // A challenge mode for which findMode gives null has no progress to complete, so it is let
    // through; the others must be complete.
    for (Mode m : AppModel::allChallengeModes())
        EXPECT_TRUE(ProgressModel::Instance().findMode(m) == nullptr ||
                    ProgressModel::Instance().isModeComplete(m))
            << AppModel::ModeEnumName(m);
}

TEST_F(DebugSettingsPanelTest, TheMediationDebuggerOpensOverThePanelAndCloses) {
    openPanel();
    press("Mediation");
    engine::GameObject* screen = part("Mediation Debugger");
    ASSERT_TRUE(screen->activeSelf());
    const std::string report = part("Mediation Debugger/Report")->getComponent<engine::Text>()->getText();
    EXPECT_EQ(report, SettingsView::mediationReport());
    // Comparing the text with mediationReport() would also succeed if both were empty, so a piece
    // of real content is looked for as well.
    EXPECT_NE(report.find("Rewarded: "), std::string::npos);
    press("Mediation Debugger/Back");
    EXPECT_FALSE(screen->activeSelf());
}

TEST_F(DebugSettingsPanelTest, OnlyASandboxBuildKeepsThePanel) {
    for (auto env : {AppModelData::Environment::Sandbox, AppModelData::Environment::Production}) {
        AppModelData::Instance().setEnvironment(env);
        // The reference turns false once its object is destroyed, which is how the case sees that
        // the panel removed itself. In the sandbox it survives the two frames and is destroyed by
        // hand before the next round.
        engine::Ref<engine::GameObject> kept = engine::Templates::instantiate("debug-settings");
        frames(2);
        EXPECT_EQ(static_cast<bool>(kept), env == AppModelData::Environment::Sandbox);
        if (kept)
            engine::destroy(kept);
        frames(1);
    }
}

// The home screen's DEBUG button opens the panel in a sandbox build and is gone in production.
class DebugSettingsHomeTest : public DebugSettingsPanelTest {
protected:
    void SetUp() override {
        DebugSettingsPanelTest::SetUp();
        // Taps go through screen positions, so this fixture needs an open screen, which the
        // directly pressed panel does not. TearDown closes it before the base fixture cleans up,
        // in the reverse order of the set-up.
        ASSERT_TRUE(testsupport::openPhoneScreen());
    }
    void TearDown() override {
        engine::Graphics::close();
        DebugSettingsPanelTest::TearDown();
    }
    // Returns false if the home scene never becomes active. The two seconds of frames afterwards
    // give the screen time to settle before anything is tapped.
    bool openHome() {
        engine::SceneManager::loadScene(AppModel::HomeScene());
        if (!screentaps::waitForScene(AppModel::HomeScene()))
            return false;
        frames(120);
        return true;
    }
};

TEST_F(DebugSettingsHomeTest, TheDebugButtonOpensThePanelInASandboxBuild) {
    ASSERT_TRUE(openHome());
    ASSERT_FALSE(engine::findObjectOfType<SettingsView>()) << "closed until asked for";
    engine::GameObject* button = engine::GameObject::find("Debug Settings Button");
    ASSERT_TRUE(button);
    screentaps::tap(button);
    auto* view = engine::findObjectOfType<SettingsView>();
    ASSERT_TRUE(view);
    // The home screen opened this panel, not openPanel, so the shared pointer is set by hand for
    // label and part to work.
    panel = view->gameObject();
    EXPECT_EQ(label("Invincibility Row/Switch"), "OFF");

    // Closing only deactivates the panel. The object still exists, which is why its state can be
    // read afterwards.
    screentaps::tap(part("Close"));
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(DebugSettingsHomeTest, AProductionBuildHasNoDebugButton) {
    // Replaces the sandbox chosen in SetUp, and does so before the home scene loads so that the
    // scene comes up under production.
    AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
    ASSERT_TRUE(openHome());
    EXPECT_FALSE(engine::GameObject::find("Debug Settings Button"));
    // The search includes inactive objects. A panel may be present in the scene as long as it is
    // not active in the hierarchy.
    for (auto* view : engine::findObjectsOfType<SettingsView>(true))
        EXPECT_FALSE(view->gameObject()->activeInHierarchy());
}

} // namespace
