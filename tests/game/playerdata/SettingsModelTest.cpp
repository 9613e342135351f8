/*
 * Runs SettingsModel on top of Preferences: defaults, what outlives a restart, debug values tied
 * to the environment, one-time actions, checkpoints and the newcomer window. The first Instance()
 * call of an engine run loads the settings, so stored values and the environment must be set up
 * before it. The fixture supplies the UTC time from a field the tests can move, and can restart
 * the engine on the same data folder. After such a restart the tests ask for Instance() again and
 * do not reuse the earlier reference.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "framework/AppModelData.h"
#include "framework/Rfc1123.h"
#include "framework/debug/CustomDebug.h"
#include "playerdata/SettingsModel.h"
#include "support/EngineTest.h"

namespace {

using engine::Preferences;
using namespace std::chrono;
using Env = AppModelData::Environment;

// 5 March 2026 is a Thursday, which the checkpoint test relies on when it expects "Thu, 05 Mar
// 2026 12:00:00 GMT".
constexpr sys_seconds kMidday = sys_seconds{sys_days{year{2026} / March / 5}} + hours{12};

class SettingsModelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The environment is changed by several tests and put back in TearDown, so that it does
        // not leak into the next one.
        savedEnv = AppModelData::Instance().activeEnv;
        // The lambda reads the field at each call, so changing now is enough to move the game's
        // time.
        engine::Clock::setUtcSource([this] { return engine::Clock::TimePoint(now); });
    }
    void TearDown() override {
        AppModelData::Instance().setEnvironment(savedEnv);
        EngineTest::TearDown();
    }
    // Starts the engine again on the same data folder, as a new launch of the game would.
    void relaunch() {
        // The preferences have to be on disk before the shutdown, because the next run is meant to
        // find them there.
        Preferences::save();
        engine::Application::shutdown();
        engine::Application::init({});
        // Set again after init so that the new run also works with the test's time and not the
        // real one.
        engine::Clock::setUtcSource([this] { return engine::Clock::TimePoint(now); });
    }

    Env savedEnv{};
    sys_seconds now = kMidday;
};

TEST_F(SettingsModelTest, AFreshInstallationHasTheDefaults) {
    auto& s = SettingsModel::Instance();
    EXPECT_EQ(s.customBallName, "ball0");
    EXPECT_EQ(s.schemeName, "Standard");
    EXPECT_EQ(s.trailName, "Standard");
    EXPECT_TRUE(s.enableCloudSync);
    EXPECT_FALSE(s.autoCloudSync);
    EXPECT_EQ(s.newbieTimeWindow, 180);
    // The fallback of -1 tells a stored 0 from a missing key: the defaults must really have been
    // written.
    EXPECT_EQ(Preferences::getInt("Settings-autoCloud", -1), 0);
    EXPECT_EQ(Preferences::getInt("Settings-enableCloud", -1), 1);
    EXPECT_EQ(Preferences::getInt("Initial-Auto-Setting"), 1);
}

TEST_F(SettingsModelTest, TheFirstLoadCarriesAnOldCloudChoiceOverOnce) {
    // Stored before the first Instance() call, so the load meets it as the choice of an old
    // installation and turns it to on.
    Preferences::setInt("Settings-enableCloud", 0);
    EXPECT_TRUE(SettingsModel::Instance().enableCloudSync) << "sync is enabled for old installations";
    EXPECT_EQ(Preferences::getInt("Settings-autoCloud", -1), 0);

    // This is a choice made after the one-time action. If the action ran at every start, sync
    // would be on again after the relaunch.
    SettingsModel::Instance().setEnableCloud(false);
    relaunch();
    EXPECT_FALSE(SettingsModel::Instance().enableCloudSync) << "the one-time action never runs again";
}

TEST_F(SettingsModelTest, SettingsSurviveARestartButTheRunOnlyOnesDoNot) {
    auto& s = SettingsModel::Instance();
    s.setCustomBall("ball7");
    s.setScheme("Neon");
    s.setTrail("Sparks");
    s.setScreenshotMode(true);
    s.setAutoCloud(true);
    s.toggleBannerPosition();
    s.toggleAutoTest();
    // Makes sure all four run-only settings were on before the restart, so that finding them off
    // afterwards means they were reset and not that the setters did nothing.
    EXPECT_TRUE(s.screenshotMode && s.autoCloudSync && s.bannerAtTop && s.autoTest);
    relaunch();
    auto& t = SettingsModel::Instance();
    EXPECT_EQ(t.customBallName, "ball7");
    EXPECT_EQ(t.schemeName, "Neon");
    EXPECT_EQ(t.trailName, "Sparks");
    EXPECT_FALSE(t.screenshotMode);
    EXPECT_FALSE(t.autoCloudSync);
    EXPECT_FALSE(t.bannerAtTop);
    EXPECT_FALSE(t.autoTest);
}

TEST_F(SettingsModelTest, DebugValuesCountOnlyInTheSandbox) {
    for (Env env : {Env::Sandbox, Env::Production}) {
        // Both rounds store their values in the sandbox; only the environment of the run that
        // reads them differs.
        AppModelData::Instance().setEnvironment(Env::Sandbox);
        auto& s = SettingsModel::Instance();
        s.setInvincibleLevel(SettingsModel::InvincibleLevel::On);
        s.setFpsCounter(true);
        // These two only toggle, and in the second round they are already on from the first, so an
        // unconditional call would switch them off.
        if (!s.adTestMode)
            s.toggleAdTesting();
        if (!s.debugConsoleEnabled)
            s.toggleDebugConsole();
        relaunch();
        // The build data is read afresh with each run of the engine: the environment is set for this one.
        AppModelData::Instance().setEnvironment(env);
        const bool sandbox = env == Env::Sandbox;
        // Has to come after the environment is set, as this call loads the settings and decides
        // which debug values count.
        auto& t = SettingsModel::Instance();
        EXPECT_EQ(t.invincLevel == SettingsModel::InvincibleLevel::On, sandbox);
        EXPECT_EQ(t.showFpsCounter, sandbox);
        EXPECT_EQ(t.adTestMode, sandbox);
        EXPECT_EQ(t.debugConsoleEnabled, sandbox);
        // Production ignores the stored value without erasing it, so it counts again in a later
        // sandbox run.
        EXPECT_EQ(Preferences::getInt("Settings-invinciBall"), 1) << "the stored value stays";
    }
}

TEST_F(SettingsModelTest, TheDebugConsoleToggleTellsTheConsole) {
    std::vector<bool> told;
    auto handle = CustomDebug::onDebugViewValueChanged.add([&](bool on) { told.push_back(on); });
    SettingsModel::Instance().toggleDebugConsole();
    SettingsModel::Instance().toggleDebugConsole();
    // The listener refers to a local vector, so it must not stay registered once the test is over.
    CustomDebug::onDebugViewValueChanged.remove(handle);
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    // Two toggles end at off, and the fallback of -1 shows that the 0 was stored.
    EXPECT_EQ(Preferences::getInt("Settings-debugConsole", -1), 0);
}

TEST_F(SettingsModelTest, DebugObjectsFollowTheBuild) {
    auto* debugObject = engine::GameObject::create("debug");
    auto* productionObject = engine::GameObject::create("production");
    // The second round starts from the first one's result, debug on and production off, so both
    // objects have to be switched in both directions.
    for (Env env : {Env::Sandbox, Env::Production}) {
        AppModelData::Instance().setEnvironment(env);
        const bool sandbox = env == Env::Sandbox;
        // The null entry must be skipped, as a list may hold an object that is not there. The
        // return value says whether debug features are on.
        EXPECT_EQ(SettingsModel::Instance().enableDebugFeatures({debugObject, nullptr}, {productionObject}),
                  sandbox);
        EXPECT_EQ(debugObject->activeSelf(), sandbox);
        EXPECT_EQ(productionObject->activeSelf(), !sandbox);
    }
}

TEST_F(SettingsModelTest, OnceRunsItsActionOnce) {
    int runs = 0;
    for (int i = 0; i < 3; ++i)
        SettingsModel::Once("release-larkwin", [&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(SettingsModelTest, CheckpointLabels) {
    // The checkpoint calls are overloaded for a text, a mode, and a mode with a suffix; wrapping
    // them in functions lets one loop test all three forms against the label they should build.
    struct Case {
        std::string label;
        std::function<void()> mark;
        std::function<bool()> check;
    };
    using M = AppModel::Mode;
    // For example, Paper with "Secret" gives the label "Mode-Paper-Secret", whose time is stored
    // under "Mode-Paper-Secret-DateTime".
    const Case cases[] = {
        {"hatch-dialog-shown", [] { SettingsModel::markCheckpoint(std::string("hatch-dialog-shown")); },
         [] { return SettingsModel::checkCheckpoint(std::string("hatch-dialog-shown"), false); }},
        {"Mode-ClassicChallenge", [] { SettingsModel::markCheckpoint(M::ClassicChallenge); },
         [] { return SettingsModel::checkCheckpoint(M::ClassicChallenge, false); }},
        {"Mode-TavoraEndless", [] { SettingsModel::markCheckpoint(M::TavoraEndless); },
         [] { return SettingsModel::checkCheckpoint(M::TavoraEndless, false); }},
        {"Mode-Paper-Secret", [] { SettingsModel::markCheckpoint(M::Paper, "Secret"); },
         [] { return SettingsModel::checkCheckpoint(M::Paper, "Secret", false); }},
        {"Mode-Lucky-Highlight3", [] { SettingsModel::markCheckpoint(M::Lucky, "Highlight3"); },
         [] { return SettingsModel::checkCheckpoint(M::Lucky, "Highlight3", false); }},
    };
    for (const auto& c : cases) {
        // The checks pass false, so asking does not itself set the mark that the next step is
        // meant to set.
        EXPECT_FALSE(c.check()) << c.label;
        c.mark();
        EXPECT_EQ(Preferences::getString(c.label + "-DateTime"), "Thu, 05 Mar 2026 12:00:00 GMT") << c.label;
        EXPECT_TRUE(c.check()) << c.label;
        EXPECT_EQ(SettingsModel::getCheckpointTime(c.label), kMidday) << c.label;
    }
    // Addresses "Mode-Paper", which was never marked. Removing it must neither fail nor take
    // "Mode-Paper-Secret" with it, although that label begins the same way.
    SettingsModel::unmarkCheckpoint(M::Paper);
    SettingsModel::unmarkCheckpoint(M::TavoraEndless);
    EXPECT_FALSE(SettingsModel::checkCheckpoint(M::TavoraEndless, false));
    EXPECT_TRUE(SettingsModel::checkCheckpoint(M::Paper, "Secret", false)) << "only the named label goes";
}

TEST_F(SettingsModelTest, CheckingWithMarkingPassesTheFirstQuestionOnly) {
    EXPECT_FALSE(SettingsModel::checkCheckpoint("review-dialog-shown", false));
    EXPECT_FALSE(Preferences::hasKey("review-dialog-shown-DateTime"))
        << "asking without marking stores nothing";
    // The answer describes the state before the call: this one sets the mark but still returns
    // false, and the next returns true. A caller can so show something once with a single call.
    EXPECT_FALSE(SettingsModel::checkCheckpoint("review-dialog-shown", true));
    EXPECT_TRUE(SettingsModel::checkCheckpoint("review-dialog-shown", true));
    EXPECT_TRUE(SettingsModel::checkCheckpoint("review-dialog-shown", false));
    Preferences::setString("Endless-Seen-DateTime", "");
    EXPECT_FALSE(SettingsModel::checkCheckpoint("Endless-Seen", false)) << "an empty text is not a mark";
}

TEST_F(SettingsModelTest, VersionCheckpoints) {
    // With no version stored the answer is false, and the true argument then stores 5.
    EXPECT_FALSE(SettingsModel::checkCheckpointVersion("feature-seen", 5, true));
    EXPECT_EQ(Preferences::getInt("feature-seen-Version"), 5);
    EXPECT_TRUE(SettingsModel::checkCheckpointVersion("feature-seen", 5, true));
    // The stored 5 does not reach 6, and because marking is off it stays 5.
    EXPECT_FALSE(SettingsModel::checkCheckpointVersion("feature-seen", 6, false));
    EXPECT_EQ(Preferences::getInt("feature-seen-Version"), 5);
    // Marking writes the number as given and does not keep the higher of the two.
    SettingsModel::markCheckpointVersion("feature-seen", 3);
    EXPECT_EQ(Preferences::getInt("feature-seen-Version"), 3) << "marking may lower the version";
}

TEST_F(SettingsModelTest, BadStoredValuesGiveTheDefaultAndOneLogLine) {
    engine::LogCapture log;
    // Echo is a setting of the log and not of this capture, so it is switched back on at the end.
    engine::Log::setEcho(false);
    Preferences::setString("bad-DateTime", "yesterday");
    EXPECT_EQ(SettingsModel::getCheckpointTime("bad"), SettingsModel::minDate());
    EXPECT_EQ(log.countContaining("getCheckpointTime: Unable to convert 'yesterday' to a date."), 1);
    // A label never marked gives the same minimum date as an unreadable one, so callers cannot
    // tell the two apart by the result.
    EXPECT_EQ(SettingsModel::getCheckpointTime("never-marked"), SettingsModel::minDate());

    // Each text breaks one rule: a weekday that does not fit the date, a day without its leading
    // zero, hour 24, a day February does not have, and a zone other than GMT.
    const char* notDates[] = {"Fri, 05 Mar 2026 12:00:00 GMT", "Thu, 5 Mar 2026 12:00:00 GMT",
                              "Thu, 05 Mar 2026 24:00:00 GMT", "Thu, 30 Feb 2026 12:00:00 GMT",
                              "Thu, 05 Mar 2026 12:00:00 UTC"};
    for (const char* text : notDates)
        EXPECT_FALSE(Rfc1123::parse(text)) << text;

    // Drops the date message, so the counts below cover the loading of the settings alone.
    log.clear();
    // The two types are swapped, a text where a number is read and a number where a text is read;
    // each must fall back by itself and log one line.
    Preferences::setString("Settings-invinciBall", "on");
    Preferences::setInt("Settings-customBall", 3);
    // Outside the sandbox invincibility would be off anyway, and the check below would say nothing
    // about the bad value.
    AppModelData::Instance().setEnvironment(Env::Sandbox);
    auto& s = SettingsModel::Instance();
    EXPECT_EQ(s.invincLevel, SettingsModel::InvincibleLevel::Off);
    EXPECT_EQ(s.customBallName, "ball0");
    EXPECT_EQ(log.countContaining("Settings-invinciBall"), 1);
    EXPECT_EQ(log.countContaining("Settings-customBall"), 1);
    engine::Log::setEcho(true);
}

TEST_F(SettingsModelTest, NewcomersAreThoseWhoseFirstStartIsRecent) {
    auto& s = SettingsModel::Instance();
    // Loading marks the first start, so the model keeps the answer from before that mark, while
    // isFirstRun already sees it.
    EXPECT_TRUE(s.firstSession) << "nothing was stored before";
    EXPECT_FALSE(SettingsModel::isFirstRun()) << "loading the settings marked the first start";
    EXPECT_TRUE(s.newbie(180)) << "counted from this start, not from the beginning of time";
    // The window excludes its end: 179 seconds after the first start still counts, 180 no longer
    // does.
    now += seconds{179};
    EXPECT_TRUE(s.newbie(180));
    now += seconds{1};
    EXPECT_FALSE(s.newbie(180));
    // Goes back to 120 seconds, inside the window again, so the false below can only come from
    // advert testing.
    now -= seconds{60};
    s.toggleAdTesting();
    EXPECT_FALSE(s.newbie(180)) << "never while testing adverts";
}

} // namespace
