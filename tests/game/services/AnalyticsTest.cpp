/*
 * Follows events and user properties from the tracking calls to three receivers: the engine's own
 * service, the backend and attribution. The engine's service hears events at once, while the
 * backend's share waits in a queue until the start-up, which runs once per engine run and also
 * decides whether the install is thinned. The local analytics keeps a record of what each receiver
 * got, and the tests compare those records. The cohort and experiment tests check the arithmetic
 * that sorts a device into a group.
 */
#include <gtest/gtest.h>

#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/Services.h"
#include "engine/core/Log.h"
#include "framework/AppModelData.h"
#include "framework/DeviceInfo.h"
#include "framework/StableStringHash.h"
#include "services/Analytics.h"
#include "services/Cohort.h"
#include "services/Experiments.h"
#include "support/EngineTest.h"

namespace {

using Level = Analytics::AnalyticsLevel;
using Receiver = engine::backend::LocalAnalytics::Receiver;
using engine::backend::AnalyticsParameter;

class AnalyticsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Log::setEcho(false);
        // In the sandbox a thinned device still tracks, so tests that leave the environment alone
        // do not depend on the device id.
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    }
    void TearDown() override {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        engine::Log::setEcho(true);
        EngineTest::TearDown();
    }
    engine::backend::LocalAnalytics& services() { return engine::backend::Services::localAnalytics(); }
    // The first device id (dev0, dev1, ...) whose install is, or is not, thinned.
    static std::string deviceThinned(bool thinned) {
        // The search has no upper limit; it ends because both kinds of id turn up among the
        // hashes.
        for (int i = 0;; ++i) {
            const std::string id = "dev" + std::to_string(i);
            // The hashed text is the same prefix and device id that the start-up sends as the user
            // id, so this finds ids the real check will judge the same way.
            if (Cohort::thinnedFor(static_cast<uint32_t>(StableStringHash("Prismhop" + id))) == thinned)
                return id;
        }
    }
};

TEST_F(AnalyticsTest, EventsWaitForTheBackendInOrderAfterTheQueuedProperties) {
    Analytics::track("LevelStart", "Mode", std::string("Classic"), Level::Minimal);
    // Raised between the two events on purpose: the property must still reach the backend ahead of
    // both.
    Analytics::setUserProperty("maxExtent", 12);
    Analytics::track("LevelFail", Level::Minimal);
    EXPECT_EQ(services().eventNames(Receiver::Engine), (std::vector<std::string>{"LevelStart", "LevelFail"}))
        << "the engine's service hears at once";
    EXPECT_TRUE(services().eventNames(Receiver::Backend).empty());
    EXPECT_EQ(Analytics::deferredEventQueue().size(), 2u);

    Analytics::InitBackendPart(true);
    std::vector<std::string> backend;
    for (const auto& r : services().records())
        if (r.receiver == Receiver::Backend)
            backend.push_back(r.kind + ":" + r.name);
    // First come the start-up's own calls, then the queued property, then the held events in the
    // order they were raised, and the cohort last.
    const std::vector<std::string> expected{"collection:on",
                                            "property:sign_up_method",
                                            "userId:Prismhop" + DeviceInfo::uniqueIdentifier(),
                                            "sessionTimeout:30",
                                            "login:login",
                                            "property:maxExtent",
                                            "event:LevelStart",
                                            "event:LevelFail",
                                            "property:Cohort_ftue"};
    EXPECT_EQ(backend, expected);
    Analytics::track("LevelComplete", Level::Minimal);
    EXPECT_EQ(services().eventNames(Receiver::Backend).back(), "LevelComplete") << "sent at once now";
}

TEST_F(AnalyticsTest, ParametersReachTheBackendInTheRaisersOrderAsTextsExceptWideIntegersAndDoubles) {
    Analytics::InitBackendPart(true);
    // The backend keeps 64-bit integers and doubles as numbers. The 32-bit integer, the float and
    // the bool become text, so 25 arrives as "25" and true as "True".
    Analytics::track("EarnCurrency",
                     {{"amount", int32_t{25}},
                      {"balance", int64_t{1} << 40},
                      {"ratio", 0.5},
                      {"scale", 1.25f},
                      {"double", true},
                      {"currency", std::string("Stars")}},
                     Level::Minimal);
    const auto& event = services().records().back();
    ASSERT_EQ(event.name, "EarnCurrency");
    // The list is in the raiser's order, not sorted by label, and the comparison checks types as
    // well as values.
    const std::vector<AnalyticsParameter> expected{
        {"amount", std::string("25")},  {"balance", int64_t{1} << 40},   {"ratio", 0.5},
        {"scale", std::string("1.25")}, {"double", std::string("True")}, {"currency", std::string("Stars")}};
    EXPECT_EQ(event.parameters, expected);
}

TEST_F(AnalyticsTest, HeldEventsKeepTheirParametersOrderAndALabelGivenTwiceKeepsItsFirstValue) {
    // Mode is given twice; Star, the first value, wins and Paper is dropped, leaving two
    // parameters.
    Analytics::track("ModeSelect", "Mode", std::string("Star"), "Completed", 3, "Mode", std::string("Paper"),
                     Level::Minimal);
    // The score is a 64-bit integer and must still be one after waiting in the queue, not text.
    Analytics::track("LevelStart", {{"Score", int64_t{4}}, {"Diff", std::string("Hard")}}, Level::Minimal);
    Analytics::InitBackendPart(true);
    std::vector<std::vector<AnalyticsParameter>> sent;
    for (const auto& r : services().records())
        if (r.receiver == Receiver::Backend && r.kind == "event")
            sent.push_back(r.parameters);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<AnalyticsParameter>{{"Mode", std::string("Star")},
                                                        {"Completed", std::string("3")}}));
    EXPECT_EQ(sent[1],
              (std::vector<AnalyticsParameter>{{"Score", int64_t{4}}, {"Diff", std::string("Hard")}}));
}

TEST_F(AnalyticsTest, LevelsAboveMinimalAreDroppedButNameOnlyEventsStillReachAttribution) {
    Analytics::InitBackendPart(true);
    Analytics::track("HomePlay", Level::Normal);
    // Unlike the event above, this one carries a parameter, so attribution does not get it either.
    Analytics::track("ModeSelect", "mode", 3, Level::Normal);
    EXPECT_TRUE(services().eventNames(Receiver::Engine).empty());
    EXPECT_TRUE(services().eventNames(Receiver::Backend).empty());
    EXPECT_EQ(services().eventNames(Receiver::Attribution), std::vector<std::string>{"HomePlay"});
}

TEST_F(AnalyticsTest, AThinnedProductionInstallSendsThinnedLastAndThenOnlyAttribution) {
    // The id and the environment are set before the start-up, because the start-up is where
    // thinning takes effect.
    DeviceInfo::setUniqueIdentifier(deviceThinned(true));
    AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
    Analytics::InitBackendPart(true);
    EXPECT_FALSE(Analytics::trackingEnabled());
    Analytics::track("HomeLogin", Level::Minimal);
    // Carries a parameter, so it reaches no receiver at all, while the name-only event before it
    // still reaches attribution.
    Analytics::track("LevelStart", "Mode", 1, Level::Minimal);
    EXPECT_EQ(services().eventNames(Receiver::Backend).back(), "Thinned");
    EXPECT_EQ(services().eventNames(Receiver::Engine).back(), "Thinned");
    EXPECT_EQ(services().eventNames(Receiver::Attribution),
              (std::vector<std::string>{"Thinned", "HomeLogin"}));
}

TEST_F(AnalyticsTest, SandboxAndUnthinnedInstallsKeepTracking) {
    // Tracking stops only when both conditions meet, a thinned id and production; each pair here
    // has just one of them.
    for (const auto& [id, env] : {std::pair{deviceThinned(true), AppModelData::Environment::Sandbox},
                                  std::pair{deviceThinned(false), AppModelData::Environment::Production}}) {
        // The start-up runs once per engine run, so each pair needs a fresh run, with its id and
        // environment set afterwards.
        engine::Application::shutdown();
        engine::Application::init({});
        DeviceInfo::setUniqueIdentifier(id);
        AppModelData::Instance().setEnvironment(env);
        Analytics::InitBackendPart(true);
        EXPECT_TRUE(Analytics::trackingEnabled()) << id;
    }
}

TEST_F(AnalyticsTest, ABackendThatNeverStartsKeepsOnlyTheNewestQueuedEvents) {
    engine::LogCapture log;
    Analytics::InitBackendPart(false, "UnavailableOther");
    EXPECT_EQ(log.countContaining("UnavailableOther"), 1);
    // Five events more than the queue holds: E0 to E4 are pushed out and E5 becomes the oldest one
    // left.
    for (size_t i = 0; i < Analytics::maxDeferred + 5; ++i)
        Analytics::track("E" + std::to_string(i), Level::Minimal);
    ASSERT_EQ(Analytics::deferredEventQueue().size(), Analytics::maxDeferred);
    EXPECT_EQ(Analytics::deferredEventQueue().front().key, "E5");
    EXPECT_EQ(log.countContaining("dropping the oldest"), 1) << "one line, not one per event";
    // The limit applies only to the backend's queue; the engine's service has heard every event.
    EXPECT_EQ(services().eventNames(Receiver::Engine).size(), Analytics::maxDeferred + 5);
    Analytics::InitBackendPart(true);
    // The failed first call used up the start-up, so a later call reporting success changes
    // nothing.
    EXPECT_EQ(Analytics::backendStatus(), Analytics::BackendStatus::Initializing) << "the start-up runs once";
}

TEST(CohortTest, ThinningAndCohortPicksFollowTheBits) {
    // 13107 and 13108 lie on either side of a fifth of the 16-bit range, so this pair pins the
    // exact edge.
    EXPECT_TRUE(Cohort::thinnedFor(13108));
    EXPECT_FALSE(Cohort::thinnedFor(13107));
    EXPECT_TRUE(Cohort::thinnedFor(0xABCD0000u | 13108)) << "only the low 16 bits count";
    // The shares add up along the list. One tenth of the 16-bit range ends between 6553 and 6554,
    // so 6553 is still classic1 and 6554 is run1; three tenths end between 19660 and 19661. The
    // last share is far larger than needed, so it takes whatever is left.
    const std::vector<Cohort::CohortEntry> ftue{{0, "classic1", 0.1f},
                                                {1, "run1", 0.1f},
                                                {2, "control1", 0.1f},
                                                {3, "ski1", 0.1f},
                                                {4, "endless", 100}};
    struct Case {
        uint32_t x;
        const char* label;
    };
    for (const auto& c : {Case{0, "classic1"}, Case{6553, "classic1"}, Case{6554, "run1"},
                          Case{13107, "run1"}, Case{19660, "control1"}, Case{19661, "ski1"},
                          Case{26214, "ski1"}, Case{26215, "endless"}, Case{65535, "endless"}}) {
        const auto pick = Cohort::pick(ftue, c.x);
        ASSERT_TRUE(pick.has_value()) << c.x;
        EXPECT_EQ(pick->label, c.label) << c.x;
    }
    // The only share covers a quarter of the range, up to about 16384, so 40000 falls outside it
    // and nobody is picked.
    EXPECT_FALSE(Cohort::pick({{0, "a", 0.25f}}, 40000).has_value());
}

TEST_F(AnalyticsTest, ADeviceKeepsItsCohortAcrossRunsAndReportsIt) {
    DeviceInfo::setUniqueIdentifier("device-a");
    const auto first = Cohort::getCohort("ftue");
    ASSERT_TRUE(first.has_value());
    EXPECT_FALSE(Cohort::getCohort("none").has_value());
    Analytics::InitBackendPart(true);
    bool reported = false;
    for (const auto& r : services().records())
        reported |= r.kind == "property" && r.name == "Cohort_ftue" &&
                    r.parameters.at(0).value == AnalyticsParameter::Value(first->label);
    EXPECT_TRUE(reported);
    engine::Application::shutdown();
    engine::Application::init({});
    // The id is set again for the second run, so that both runs are the same device.
    DeviceInfo::setUniqueIdentifier("device-a");
    EXPECT_EQ(Cohort::getCohort("ftue"), first);
}

TEST(ExperimentsTest, WeightsAndPicks) {
    engine::Log::setEcho(false);
    struct Case {
        int cohorts, size;
        std::vector<int> weights;
    };
    // Entry 0 is what the cohorts leave of 100: three of 20 leave 40. Five of 30 would need 150,
    // so it stops at 0 instead of going negative. No cohorts, or a negative size, give entry 0
    // everything.
    for (const auto& c : {Case{3, 20, {40, 20, 20, 20}}, Case{5, 30, {0, 30, 30, 30, 30, 30}},
                          Case{0, 20, {100}}, Case{2, -1, {100}}}) {
        Experiments::Experiment e("x", c.cohorts, c.size);
        EXPECT_EQ(e.cohortWeights, c.weights);
    }
    const Experiments::Experiment e("x", 3, 20);
    // The weights 40, 20, 20, 20 put the edges at 0.4, 0.6, 0.8 and 1.0. A value on an edge
    // belongs to the next cohort, so 0.4 gives 1, and 1.0 lies past the last one and gives -1.
    EXPECT_EQ(e.cohortFor(0.0f), 0);
    EXPECT_EQ(e.cohortFor(0.399f), 0);
    EXPECT_EQ(e.cohortFor(0.4f), 1);
    EXPECT_EQ(e.cohortFor(0.99f), 3);
    EXPECT_EQ(e.cohortFor(1.0f), -1);
    EXPECT_EQ(Experiments::getCohort("no such", false), -1);
    const int picked = Experiments::getCohort("Experiment_ftue>Endless|Level|Home", false);
    EXPECT_GE(picked, 0);
    // A second call must return the first pick rather than draw again.
    EXPECT_EQ(Experiments::getCohort("Experiment_ftue>Endless|Level|Home", false), picked);
    engine::Log::setEcho(true);
}

} // namespace
