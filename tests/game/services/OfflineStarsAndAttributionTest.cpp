/*
 * Checks that stars earned without a connection are counted in the preferences and sent as one
 * analytics event, and that attribution starts once and keeps the advertising id out of the log.
 * The star tests raise currency events, step frames at sixty a second and steer the tracker's
 * requests through its probe address or the reachability switch. What happened is read back from
 * the stored count, the local analytics records and the captured log. An answer arrives on a
 * thread and takes effect in a later frame, so waits for one call waitForAll() before stepping.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Preferences.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "game/services/UnthinnedInstall.h"
#include "services/Analytics.h"
#include "services/AttributionController.h"
#include "services/TestCurrencyTracker.h"
#include "support/EngineTest.h"
#include "support/LocalHttpServer.h"

namespace {

using engine::backend::LocalAnalytics;

LocalAnalytics& analytics() {
    return engine::backend::Services::localAnalytics();
}

// Filters on the receiver as well as the name, so a copy of the event meant for another receiver
// does not count.
int offlineStarEvents() {
    int n = 0;
    for (const auto& r : analytics().records())
        n +=
            r.kind == "event" && r.name == "OFFLINE_STARS" && r.receiver == LocalAnalytics::Receiver::Backend;
    return n;
}

// Counts log entries, not occurrences: an entry that holds the text twice adds one.
int lines(const engine::LogCapture& log, const std::string& text) {
    int n = 0;
    for (const auto& e : log.entries())
        n += e.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

class OfflineStarsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        useUnthinnedInstall();
        Analytics::Init();
        Analytics::InitBackendPart(true, "Available");
    }
    TestCurrencyTracker* tracker(const std::string& probe) {
        // The address is set after the component is added, but no frame runs in between, so the
        // caller's first frames() already has it in place.
        auto* t = engine::GameObject::create("online-services")->addComponent<TestCurrencyTracker>();
        t->_probeUrl = probe;
        return t;
    }
    // Runs frames until the tracker has stopped checking (the request's answer comes from a thread).
    void untilDone(TestCurrencyTracker* t) {
        // Gives up quietly after 600 frames, ten seconds, so a caller that depends on the outcome
        // has to check _checkIsActive itself.
        for (int i = 0; i < 600 && t->_checkIsActive; ++i) {
            engine::WebRequest::waitForAll();
            frames(1);
        }
    }
    // An absent key reads as 0, the same as a count cleared after sending.
    static int stored() { return engine::Preferences::getInt(TestCurrencyTracker::PREFS_KEY, 0); }
};

// Stars of the first second are not counted; later ones are while the device is offline, and the
// count goes out as one event once a request gets through, then counting stops.
TEST_F(OfflineStarsTest, StarsEarnedOfflineAreReportedOnceARequestGetsThrough) {
    testsupport::LocalHttpServer server;
    engine::WebRequest::setNetworkReachable(false);
    TestCurrencyTracker* t = tracker(server.url());
    frames(2);
    GameplayEvents::OnCurrencyEarn.raise(5);
    EXPECT_EQ(stored(), 0) << "within the first second";
    // 2 + 70 frames make 1.2 seconds, just past the first one. The 5 raised earlier stay out, so
    // the stored count is 3 + 4 = 7.
    frames(70);
    GameplayEvents::OnCurrencyEarn.raise(3);
    GameplayEvents::OnCurrencyEarn.raise(4);
    EXPECT_EQ(stored(), 7);
    EXPECT_EQ(offlineStarEvents(), 0);

    engine::WebRequest::setNetworkReachable(true);
    // Eleven seconds of frames let the tracker come round to another try by itself; untilDone()
    // then takes up an answer still under way.
    frames(60 * 11);
    untilDone(t);
    EXPECT_FALSE(t->_checkIsActive);
    EXPECT_EQ(offlineStarEvents(), 1);
    ASSERT_FALSE(analytics().records().empty());
    // Takes the last record as the star event, so no other record may follow it. The size is
    // asserted before indexing, and std::get would throw if the amount were not held as int64_t.
    const auto& params = analytics().records().back().parameters;
    ASSERT_EQ(params.size(), 2u);
    EXPECT_EQ(params[0].name, "amount");
    EXPECT_EQ(std::get<int64_t>(params[0].value), 7);
    EXPECT_EQ(stored(), 0);
    GameplayEvents::OnCurrencyEarn.raise(9);
    EXPECT_EQ(stored(), 0) << "online now: no more counting this run";
}

TEST_F(OfflineStarsTest, AFailedRequestKeepsCountingAndAnEarlierRunsCountIsReportedWithTheFirstSuccess) {
    // Written before the tracker exists, as if left by an earlier run. The count then grows to 12
    // + 2 = 14 and 14 + 1 = 15.
    engine::Preferences::setInt(TestCurrencyTracker::PREFS_KEY, 12);
    engine::LogCapture log;
    // Nothing listens on the address the server had, so the request fails and is tried again.
    std::string deadUrl;
    {
        testsupport::LocalHttpServer gone;
        deadUrl = gone.url();
    }
    TestCurrencyTracker* t = tracker(deadUrl);
    frames(70);
    // Stops at the first logged failure or after 120 frames, two seconds; the check after the loop
    // tells which.
    for (int i = 0; i < 120 && lines(log, "Caught web request error") == 0; ++i) {
        engine::WebRequest::waitForAll();
        frames(1);
    }
    EXPECT_GE(lines(log, "Caught web request error"), 1);
    GameplayEvents::OnCurrencyEarn.raise(2);
    EXPECT_EQ(stored(), 14) << "counted while requests fail";

    // A server that answers only its failure is no way through either.
    {
        testsupport::LocalHttpServer failing;
        failing.setBody(testsupport::LocalHttpServer::Body::ServerError);
        t->_probeUrl = failing.url();
        // The tracker spaces out its tries, so the loop allows a minute of frames for one to reach
        // this server.
        for (int i = 0; i < 60 * 60 && failing.requests() == 0; ++i)
            frames(1);
        // The server has seen the request, but the tracker may not have handled the answer yet.
        // Without this wait and the two frames the checks below could pass too early.
        engine::WebRequest::waitForAll();
        frames(2);
        ASSERT_GT(failing.requests(), 0);
    }
    EXPECT_TRUE(t->_checkIsActive);
    EXPECT_EQ(offlineStarEvents(), 0);
    GameplayEvents::OnCurrencyEarn.raise(1);
    EXPECT_EQ(stored(), 15) << "counted while the server fails";

    testsupport::LocalHttpServer server;
    t->_probeUrl = server.url();
    for (int i = 0; i < 60 * 60 && t->_checkIsActive; ++i) {
        engine::WebRequest::waitForAll();
        frames(1);
    }
    EXPECT_EQ(offlineStarEvents(), 1);
    EXPECT_EQ(std::get<int64_t>(analytics().records().back().parameters[0].value), 15);
    EXPECT_EQ(stored(), 0);
}

// A quarter of an hour without the internet: the tracker says once that it is offline, tries again
// ever more rarely, and leaves no line repeated in the log.
TEST_F(OfflineStarsTest, AQuarterHourOfflineLogsTheStateOnceAndRepeatsNoLine) {
    engine::LogCapture log;
    std::string deadUrl;
    {
        testsupport::LocalHttpServer gone;
        deadUrl = gone.url();
    }
    TestCurrencyTracker* t = tracker(deadUrl);
    // 60 * 60 * 15 = 54000 frames, or 900 seconds. Waiting for requests before each frame keeps
    // the run from depending on how fast the thread fails.
    for (int frame = 0; frame < 60 * 60 * 15; ++frame) {
        engine::WebRequest::waitForAll();
        frames(1);
    }
    EXPECT_TRUE(t->_checkIsActive) << "still offline, still checking";
    EXPECT_EQ(lines(log, "Caught web request error"), 1);
    std::map<std::string, int> seen;
    // A new message starts at 0 in the map and becomes 1; a second sighting makes it 2 and fails
    // with its text.
    for (const auto& e : log.entries())
        EXPECT_EQ(++seen[e.message], 1) << "repeated: " << e.message;
    GameplayEvents::OnCurrencyEarn.raise(3);
    EXPECT_EQ(stored(), 3) << "offline stars are still counted";
}

// With nothing stored, a request that gets through has no count to send. The second tracker sits
// on another object, and _instance must still be the first one.
TEST_F(OfflineStarsTest, NoStoredStarsSendNoEventAndASecondTrackerRemovesItself) {
    testsupport::LocalHttpServer server;
    TestCurrencyTracker* t = tracker(server.url());
    engine::GameObject* second = engine::GameObject::create("later scene");
    second->addComponent<TestCurrencyTracker>();
    frames(70);
    untilDone(t);
    EXPECT_EQ(offlineStarEvents(), 0);
    EXPECT_EQ(TestCurrencyTracker::_instance.get(), t);
    EXPECT_EQ(engine::findObjectsOfType<TestCurrencyTracker>().size(), 1u);
}

// Runs on the plain engine set-up: unlike the star tests, it does not start Analytics itself.
class AttributionTest : public testsupport::EngineTest {};

TEST_F(AttributionTest, StartsOnceWithTheTokenFromTheDataAndLogsReportsWithoutTheAdvertisingId) {
    engine::LogCapture log;
    engine::GameObject::create("online-services")->addComponent<AttributionController>();
    engine::GameObject::create("later scene")->addComponent<AttributionController>();
    frames(3);
    const auto& config = analytics().attributionConfig();
    ASSERT_TRUE(config);
    EXPECT_EQ(config->appToken, "q2wvdk0tbnx5");
    EXPECT_EQ(config->environment, AppModel::isSandbox()
                                       ? engine::backend::AttributionConfig::Environment::Sandbox
                                       : engine::backend::AttributionConfig::Environment::Production);
    EXPECT_EQ(engine::findObjectsOfType<AttributionController>().size(), 1u);
    EXPECT_EQ(lines(log, "Session tracked successfully!"), 1);

    // Calls the registered callback directly, so a failure report needs no network. The fields go
    // by position: the third is the advertising id, the fourth the event token and the last the
    // retry flag.
    config->onEventFailed(
        {"no connection", "2026-12-27T10:00:00Z", "ad-id-of-the-player", "abc123", "", "{}", true});
    EXPECT_EQ(lines(log, "Event tracking failed!"), 1);
    EXPECT_EQ(lines(log, "EventToken: abc123"), 1);
    EXPECT_EQ(lines(log, "WillRetry: True"), 1);
    EXPECT_EQ(lines(log, "ad-id-of-the-player"), 0) << "the advertising id is the player's";
}

} // namespace
