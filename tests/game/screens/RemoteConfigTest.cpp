/*
 * Checks how remotely served settings are parsed, fetched, applied and finally shown on the home
 * screen. The parser tests call static functions on plain strings; the fixture tests prepare the
 * local backend service, add a controller through launch(), and then read the outcome from the
 * shared RemoteConfigData instance, the log, the preferences and the service's own counters.
 * Whatever a test serves or scripts has to be in place before launch(), because the backend check
 * and the fetch are answered within the frames it runs.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "audio/MasterAudioModel.h"
#include "engine/audio/AudioSource.h"
#include "engine/backend/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Text.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/SettingsModel.h"
#include "services/RemoteConfigController.h"
#include "services/RemoteConfigData.h"
#include "services/RemoteConfigUIController.h"
#include "support/EngineTest.h"

namespace {

using engine::backend::FetchFailureReason;
using engine::backend::FetchInfo;
using engine::backend::LastFetchStatus;
using engine::backend::TaskResult;
using Mode = AppModel::Mode;
using Tier = GameModeModelTypes::LevelDifficulty;

// Kept at namespace scope because the handler is registered as a template argument and can carry
// no state of its own. The test that uses it sets it back to zero first.
int checksRaised = 0;
void countCheck() {
    ++checksRaised;
}

// Lines of any level that contain the text.
int lines(const engine::LogCapture& log, const std::string& text) {
    // Counts entries, not occurrences: an entry holding the text twice adds one.
    int n = 0;
    for (const auto& e : log.entries())
        n += e.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Looks the service up on each call, so a test that restarts the application halfway keeps no
// reference from before the restart.
engine::backend::LocalRemoteConfig& remote() {
    return engine::backend::Services::localRemoteConfig();
}

TEST(RemoteConfigDataTest, PopupValuesSplitIntoTextAndVersion) {
    struct Case {
        const char* input;
        const char* text;
        int version;
        bool warns;
    };
    // The separator alone decides the warning: "Sale|" has one, so its empty version reads as 0 in
    // silence, while "New balls!" has none and warns. A version that is not a number also gives 0,
    // and parts after the second are ignored, so "New balls!|3|extra|more" still gives 3.
    const Case cases[] = {
        {"New balls!|3", "New balls!", 3, false},
        {"New balls!|three", "New balls!", 0, false},
        {"New balls!", "New balls!", 0, true},
        {"New balls!|3|extra|more", "New balls!", 3, false},
        {"|7", "", 7, false},
        {"Sale|", "Sale", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        // A new capture for each case, so that a warning from an earlier input is not counted
        // again.
        engine::LogCapture log;
        const auto [text, version] = RemoteConfigData::ParsePopupValues(c.input);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(version, c.version);
        EXPECT_EQ(log.countContaining("old style popup message, pls update"), c.warns ? 1 : 0);
    }
}

// The remote start level is outside input: whatever does not name a level of the game starts the
// first classic challenge level.
TEST(RemoteConfigDataTest, StartDataThatNamesNoLevelFallsBackToTheFirstClassicLevel) {
    const RemoteConfigData::StartLevelData first;
    struct Case {
        const char* text;
        RemoteConfigData::StartLevelData want;
    };
    // A single bad field discards the whole value. Mode 5 is accepted in the row that gives
    // Launch, Medium, 3, yet with difficulty 42 or level -4 the result is the complete fallback,
    // not Launch with one field repaired. Small numbers are not enough either: mode 2 with
    // difficulty 0 and level 0 is refused.
    const Case cases[] = {
        {"", first},
        {"not json", first},
        {"[1, 2]", first},
        {R"({"startMode": "Line"})", first},
        {R"({"startMode": 999, "startDifficulty": 0, "startLevel": 0})", first},
        {R"({"startMode": 2, "startDifficulty": 0, "startLevel": 0})", first},
        {R"({"startMode": 5, "startDifficulty": 42, "startLevel": 0})", first},
        {R"({"startMode": 5, "startDifficulty": 1, "startLevel": -4})", first},
        {R"({"startMode": 5, "startDifficulty": 1, "startLevel": 3})", {Mode::Launch, Tier::Medium, 3}},
        {R"({"startMode": 0, "startDifficulty": 4, "startLevel": 0})",
         {Mode::ClassicEndless, Tier::Endless, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RemoteConfigData::ParseStartData(c.text), c.want);
    }
}

class RemoteConfigTest : public testsupport::EngineTest {
protected:
    // The launch's controller, as the splash places it; the check and the fetch answer on later frames.
    RemoteConfigController* launch() {
        auto* c = engine::GameObject::create("online-services")->addComponent<RemoteConfigController>();
        frames(20);
        return c;
    }
};

// A document with every kind of trouble: a key left out keeps its designed value, a value of the
// wrong type reads as the designed one, and values out of range are held in range where they are used.
TEST_F(RemoteConfigTest, AFetchedDocumentChangesOnlyWhatItGivesWell) {
    // Copied before the launch, so the comparisons below are made against values the fetch cannot
    // have touched.
    const RemoteConfigData designed = RemoteConfigData::designed();
    // The booleans and numbers come in mixed forms: "true" as a string still counts as a boolean,
    // while "sometimes" and "many" cannot be converted. The cadence 9999999999 is above the 32-bit
    // limit of 2147483647; cut to 32 bits it would become 1410065407, a believable but wrong
    // number.
    remote().serve({
        {"music_track", 1},
        {"show_popup", "true"},
        {"popup_text", "Try Tavora|4"},
        {"game_modes_btn", "ALL MODES"},
        {"allow_invincibility", "sometimes"},
        {"death_cadence", "many"},
        {"interstitial_cadence", 9999999999LL},
        {"start_data", R"({"startMode": 5, "startDifficulty": 1, "startLevel": 2})"},
        {"is_highlight_active", true},
        {"highlight_mode", "TAVORA"},
        {"highlight_version", 2},
    });
    engine::LogCapture log;
    RemoteConfigController* c = launch();
    ASSERT_TRUE(c->isInitialized());
    EXPECT_EQ(lines(log, "ActivateAsync completed successfully"), 1);
    const RemoteConfigData& d = RemoteConfigData::Instance();
    EXPECT_EQ(d.musicTrack, 1);
    EXPECT_TRUE(d.showPopup);
    // One served string fills two fields: "Try Tavora|4" is split at the bar into the text and
    // version 4.
    EXPECT_EQ(d.popupText, "Try Tavora");
    EXPECT_EQ(d.popupVersion, 4);
    EXPECT_EQ(d.gameModesBtn, "ALL MODES");
    EXPECT_EQ(d.allowInvincibility, designed.allowInvincibility) << "not a boolean";
    EXPECT_EQ(d.deathCadence, designed.deathCadence) << "not a number";
    EXPECT_EQ(d.interstitialCadence, INT32_MAX) << "held at the 32-bit end, not wrapped";
    EXPECT_EQ(d.startLevelData, (RemoteConfigData::StartLevelData{Mode::Launch, Tier::Medium, 2}));
    EXPECT_EQ(d.showPopup2, designed.showPopup2) << "left out";
    EXPECT_EQ(d.popupText2, designed.popupText2);
    EXPECT_EQ(d.popupVersion2, designed.popupVersion2);
    EXPECT_EQ(d.appUrl, designed.appUrl);
    EXPECT_EQ(d.completionCadenceTimer, designed.completionCadenceTimer);
    EXPECT_TRUE(d.highlightsMode());
    // The served name is "TAVORA", so finding the mode does not depend on matching the
    // enumerator's capitals.
    EXPECT_EQ(d.highlightMode, Mode::Tavora);
    EXPECT_EQ(d.highlightVersion, 2);
    // The fallback passed here is 0, so reading 1 shows that the completed fetch stored the
    // preference.
    EXPECT_EQ(engine::Preferences::getInt(RemoteConfigController::remotePreferenceKey(), 0), 1);
}

// Every way a fetch can fall short leaves the designed values applied (the version of a designed
// popup included), except a fetch still pending, which applies nothing for the run.
TEST_F(RemoteConfigTest, AFetchThatFallsShortAppliesTheDesignedValues) {
    // The last two flags vary separately: applied says whether the defaults are set a second time,
    // completed whether the fetch task ran to its end and the preference was stored. A throttled
    // fetch does both, a cancelled one only the first, a pending one only the second.
    struct Case {
        const char* name;
        TaskResult result;
        LastFetchStatus status;
        FetchFailureReason reason;
        const char* line;
        bool applied, completed;
    };
    // The first two rows pair a cancelled or faulted task with a Success status and still expect
    // the cancel or error line, so the task's result has to be looked at before the fetch info.
    const Case cases[] = {
        {"cancelled", TaskResult::Cancelled, LastFetchStatus::Success, FetchFailureReason::Error,
         "::Fetch canceled. Activating defaults", true, false},
        {"faulted", TaskResult::Faulted, LastFetchStatus::Success, FetchFailureReason::Error,
         ":Fetch encountered an error. Activating defaults", true, false},
        {"throttled", TaskResult::Completed, LastFetchStatus::Failure, FetchFailureReason::Throttled,
         "Fetch throttled until 12:00", true, true},
        {"failed", TaskResult::Completed, LastFetchStatus::Failure, FetchFailureReason::Error,
         "Fetch failed for unknown reason", true, true},
        {"pending", TaskResult::Completed, LastFetchStatus::Pending, FetchFailureReason::Error,
         "Latest Fetch call still pending.", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a restarted application; the exact counts of fetches and defaults
        // below would otherwise add up from case to case.
        engine::Application::shutdown();
        engine::Application::init({});
        // Text and version are separate fields here but travel as one string when served. The
        // defaults must therefore carry both, as in "Designed|6"; the bare text would come back as
        // version 0 and log the old style warning.
        RemoteConfigData::Instance().popupVersion = 6;
        RemoteConfigData::Instance().popupText = "Designed";
        FetchInfo info;
        info.lastFetchStatus = c.status;
        info.lastFetchFailureReason = c.reason;
        info.throttledEndTime = "12:00";
        remote().scriptFetch(c.result, info);
        // Applying defaults would overwrite what the run set here with the same values.
        RemoteConfigData::Instance().musicTrack = 5;
        engine::LogCapture log;
        RemoteConfigController* controller = launch();
        EXPECT_EQ(lines(log, c.line), 1);
        EXPECT_EQ(log.countContaining("old style popup message"), 0);
        EXPECT_EQ(RemoteConfigData::Instance().popupVersion, 6);
        EXPECT_EQ(RemoteConfigData::Instance().popupText, "Designed");
        EXPECT_EQ(remote().fetchesAsked(), 1);
        EXPECT_EQ(engine::Preferences::getInt(RemoteConfigController::remotePreferenceKey(), 0),
                  c.completed ? 1 : 0);
        EXPECT_EQ(remote().defaultsSet(), c.applied ? 2 : 1) << "once before the fetch, again on failure";
        EXPECT_TRUE(controller->isInitialized());
    }
}

TEST_F(RemoteConfigTest, UnavailableServicesFetchNothingAndStillRaiseTheCheckOnce) {
    checksRaised = 0;
    // Registered before the launch, since the event is raised during its frames, and removed
    // straight after so that later raises do not reach the counter.
    GameplayEvents::OnBackendCheckComplete.add<&countCheck>();
    engine::backend::Services::localBackendDependencies().script(
        engine::backend::DependencyStatus::UnavailableUpdating);
    RemoteConfigController* c = launch();
    GameplayEvents::OnBackendCheckComplete.remove<&countCheck>();
    EXPECT_EQ(checksRaised, 1);
    EXPECT_EQ(remote().fetchesAsked(), 0);
    EXPECT_EQ(remote().defaultsSet(), 0);
    // Differs from a failed fetch, after which the controller still counts as initialized. Here it
    // stops before even the first setting of defaults.
    EXPECT_FALSE(c->isInitialized());
}

// The stand-in reads the document the environment names, so a run of the game can be handed one.
TEST_F(RemoteConfigTest, TheStandInServesTheFileTheEnvironmentNames) {
    const std::string path = (dataDir() / "remote.json").string();
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the launch reads it.
    std::ofstream(path) << R"({"game_modes_btn": "PLAY MORE"})";
    // Set after the application has started and still effective, so the variable is read later
    // than startup. It belongs to the whole process and is cleared right after the launch, or
    // later tests would be served this file too.
    setenv("PRISMHOP_REMOTE_CONFIG", path.c_str(), 1);
    launch();
    unsetenv("PRISMHOP_REMOTE_CONFIG");
    EXPECT_EQ(RemoteConfigData::Instance().gameModesBtn, "PLAY MORE");

    engine::Application::shutdown();
    engine::Application::init({});
    std::ofstream(path) << "not json";
    setenv("PRISMHOP_REMOTE_CONFIG", path.c_str(), 1);
    engine::LogCapture log;
    launch();
    unsetenv("PRISMHOP_REMOTE_CONFIG");
    EXPECT_EQ(log.countContaining("holds no JSON object"), 1);
    // Also shows that "PLAY MORE" from the first run does not survive the restart.
    EXPECT_EQ(RemoteConfigData::Instance().gameModesBtn, RemoteConfigData::designed().gameModesBtn);
}

// The home screen: its game-modes label, and its music track each time it loads.
TEST_F(RemoteConfigTest, TheHomeScreenTakesItsLabelAndMusicTrackFromTheValues) {
    ASSERT_TRUE(testsupport::openPhoneScreen());
    SettingsModel::markCheckpointVersion("Update Dialog-seen", GameModeModel::Settings().newestBuildNumber);
    // Served and launched before the scene loads, so the values are in place when the home screen
    // takes them. The label is expected with its tags intact.
    remote().serve({{"game_modes_btn", "<b>ALL MODES</b>"}, {"music_track", 0}});
    launch();
    engine::SceneManager::loadScene(AppModel::HomeScene());
    frames(10);
    auto* ui = engine::findObjectOfType<RemoteConfigUIController>();
    ASSERT_TRUE(ui && ui->_gameModesBtnTxt);
    EXPECT_EQ(ui->_gameModesBtnTxt->text, "<b>ALL MODES</b>");
    MasterAudioModel* master = MasterAudioModel::instance;
    ASSERT_TRUE(master && master->music);
    // Guards the back() below, which is undefined on an empty list.
    ASSERT_GE(master->_musicClips.size(), 1u);
    // An index beyond the end: with three clips this is track 8, and the clip at index 2 should
    // play. The scene is loaded again because the track is chosen on loading; the master pointer
    // is used across that load, so the audio model has to outlive the scene.
    RemoteConfigData::Instance().musicTrack = static_cast<int>(master->_musicClips.size()) + 5;
    engine::SceneManager::loadScene(AppModel::HomeScene());
    frames(10);
    EXPECT_EQ(master->music->clip, master->_musicClips.back()) << "a track past the list plays the last";
    engine::Graphics::close();
}

} // namespace
