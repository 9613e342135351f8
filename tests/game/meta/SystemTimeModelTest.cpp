/*
 * Drives the clock check against a local HTTP server whose Date header is set relative to a
 * scripted engine clock, so no test depends on the real time or an outside host. A test calls
 * place() to put a model in the scene and then check(), which sets the header, requests a check
 * and runs frames until the answer has been taken in. The results are read from the model's
 * counter and window, the achievement stats and the server's request count. The clock and the
 * stats are shared state, so tests move the first and compare differences in the second.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequest.h"
#include "game/framework/ScriptedRandom.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/SystemTimeModel.h"
#include "support/EngineTest.h"
#include "support/LocalHttpServer.h"

namespace {

using namespace std::chrono;
using testsupport::LocalHttpServer;

// HTTP dates are in GMT, hence gmtime_r and not local time. The format carries whole seconds, so
// any fraction in `t` is lost.
std::string httpDate(system_clock::time_point t) {
    const std::time_t tt = system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%a, %d %b %Y %H:%M:%S GMT", &tm);
    return buffer;
}

// The check placed in a scene, asking only the local server (every draw picks the first address).
class SystemTimeModelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Clock::setUtcNow(sys_days(2026y / December / 24) + 10h);
    }
    SystemTimeModel& place(bool online = true) {
        // Reachability is set before the component exists because the model's starting counter
        // depends on it: goodCheck is 2 after an online start and 0 after an offline one.
        engine::WebRequest::setNetworkReachable(online);
        auto* go = engine::GameObject::create("clock check");
        auto* model = go->addComponent<SystemTimeModel>();
        model->outsideAddresses = {server.url()};
        model->requestTimeoutSeconds = 0.3f;
        frames(1);
        return *model;
    }
    // Asks for a check and lets it answer; the server says the device clock is off by `ahead`.
    void check(seconds ahead) {
        // A positive `ahead` puts the server later than the device: at 10:00:00, 3min sends
        // 10:03:00. The header is fixed here, so the clock must not be moved between this line and
        // the request.
        server.setDate(httpDate(engine::Clock::utcNow() + ahead));
        random.push({0.0f});
        SystemTimeModel::UpdateTime();
        engine::WebRequest::waitForAll();
        frames(2);
    }
    float stat(AchieveStatsKey key) { return AchieveStats::Instance().getStat(key); }

    LocalHttpServer server;
    ScriptedRandom random;
};

TEST_F(SystemTimeModelTest, WithoutACheckInTheSceneTheClockCountsAsValid) {
    EXPECT_EQ(SystemTimeModel::Instance(), nullptr);
    EXPECT_TRUE(SystemTimeModel::ValidTime());
    SystemTimeModel::UpdateTime();
    EXPECT_EQ(server.requests(), 0);
}

TEST_F(SystemTimeModelTest, TheAnswerIsGoodOnlyWithinThreeMinutesEitherWay) {
    struct Case {
        seconds ahead;
        bool good;
    };
    // Exactly three minutes already counts as bad in both directions, so the limit is exclusive;
    // 2min 59s is the last good whole second.
    const Case cases[] = {{0s, true},    {2min + 59s, true}, {-(2min + 59s), true},
                          {3min, false}, {-3min, false},     {2h, false}};
    for (const auto& c : cases) {
        auto& model = place();
        // The stats carry over from case to case, so each case measures its own change from these
        // values.
        const float good = stat(AchieveStatsKey::GoodTimeChecks), bad = stat(AchieveStatsKey::BadTimeChecks);
        check(c.ahead);
        ASSERT_EQ(model.pendingChecks(), 0);
        ASSERT_TRUE(model.networkTime.has_value());
        EXPECT_EQ(stat(AchieveStatsKey::GoodTimeChecks) - good, c.good ? 1.0f : 0.0f) << c.ahead.count();
        EXPECT_EQ(stat(AchieveStatsKey::BadTimeChecks) - bad, c.good ? 0.0f : 1.0f) << c.ahead.count();
        EXPECT_EQ(model.goodCheck, 1) << "a bad answer leaves the counter where the check's start put it";
        // The model must be gone before the next place(), or the new one would find it in the
        // scene and destroy itself.
        engine::destroyImmediate(model.gameObject());
    }
}

TEST_F(SystemTimeModelTest, TwoFailedChecksMakeTheClockInvalidUntilOneSucceeds) {
    auto& model = place();
    EXPECT_EQ(model.goodCheck, 2);
    server.setDate("");
    // One draw for each of the two checks requested by hand below; check() pushes its own.
    random.push({0.0f, 0.0f});
    SystemTimeModel::UpdateTime();
    EXPECT_TRUE(SystemTimeModel::ValidTime()) << "valid while the first check waits";
    engine::WebRequest::waitForAll();
    frames(2);
    EXPECT_EQ(model.goodCheck, 1);
    EXPECT_FALSE(model.networkTime.has_value()) << "an answer without a Date header marks nothing";
    SystemTimeModel::UpdateTime();
    // The counter drops when a check starts, not when it fails. It went from 2 to 1 on the first
    // request, so the second one makes the clock invalid before its answer arrives.
    EXPECT_FALSE(SystemTimeModel::ValidTime());
    engine::WebRequest::waitForAll();
    frames(2);
    check(10s);
    EXPECT_TRUE(SystemTimeModel::ValidTime());
    EXPECT_EQ(model.goodCheck, 1);
}

TEST_F(SystemTimeModelTest, AGoodCheckHoldsForAnHourUnlessTheClockGoesBack) {
    auto& model = place();
    check(0s);
    const int asked = server.requests();
    engine::Clock::advance(59min);
    SystemTimeModel::UpdateTime();
    EXPECT_EQ(model.pendingChecks(), 0) << "inside the window no check is made";
    // Ends five minutes before the first check was made, which is outside the window although less
    // than an hour away, so the next request reaches the server.
    engine::Clock::advance(-59min - 5min);
    check(0s);
    EXPECT_EQ(server.requests(), asked + 1);
    // Counted from the second check: made at about 9:55, it holds until about 10:55, and this
    // moves the clock to about 10:56.
    engine::Clock::advance(61min);
    check(0s);
    EXPECT_EQ(server.requests(), asked + 2);
}

TEST_F(SystemTimeModelTest, OfflineTheClockIsInvalidAndNothingIsAsked) {
    auto& model = place(false);
    EXPECT_EQ(model.goodCheck, 0);
    EXPECT_FALSE(SystemTimeModel::ValidTime());
    const float bad = stat(AchieveStatsKey::BadTimeChecks);
    SystemTimeModel::UpdateTime();
    EXPECT_EQ(model.pendingChecks(), 0);
    EXPECT_EQ(model.pastGoodTime, model.futureGoodTime) << "the window collapses";
    EXPECT_EQ(stat(AchieveStatsKey::BadTimeChecks), bad) << "an offline request is not a bad check";
    engine::WebRequest::setNetworkReachable(true);
    engine::Clock::advance(1s); // the collapsed window is one moment: any later time checks again
    check(0s);
    EXPECT_TRUE(SystemTimeModel::ValidTime());
}

TEST_F(SystemTimeModelTest, ACheckThatGetsNoAnswerTimesOutAsAFailedCheck) {
    auto& model = place();
    // Twice the 0.3 second timeout that place() sets, so the request gives up before the server
    // answers.
    server.setDelayMs(600);
    random.push({0.0f});
    SystemTimeModel::UpdateTime();
    engine::WebRequest::waitForAll();
    frames(2);
    EXPECT_EQ(model.pendingChecks(), 0) << "the check ends instead of waiting for ever";
    EXPECT_EQ(model.goodCheck, 1);
    EXPECT_FALSE(model.networkTime.has_value());
}

TEST_F(SystemTimeModelTest, ALaterCheckDestroysItselfAndTheFirstStays) {
    auto& first = place();
    // Held through a Ref because the component destroys itself during the next frame; the Ref then
    // tests false, where a raw pointer would dangle.
    engine::Ref<SystemTimeModel> second(
        engine::GameObject::create("another")->addComponent<SystemTimeModel>());
    frames(1);
    EXPECT_EQ(SystemTimeModel::Instance(), &first);
    EXPECT_FALSE(second);
}

} // namespace
