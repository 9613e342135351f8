#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/LocalAdMediation.h"
#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/Services.h"
#include "engine/core/Time.h"
#include "framework/GameplayEvents.h"
#include "services/AdBannerController.h"
#include "services/AdModel.h"
#include "services/AdModelMediation.h"
#include "services/AdRVControlMediation.h"
#include "support/EngineTest.h"

namespace {

using engine::backend::AdKind;
using engine::backend::LocalAdMediation;

class AdvertControlsTest : public testsupport::EngineTest {
protected:
    LocalAdMediation& service() { return engine::backend::Services::localAdMediation(); }
    AdModel& ads() { return AdModel::Instance(); }
    AdRVControlMediation& rewarded() {
        // The cast is unchecked, so it holds only while the model's rewarded control is the
        // mediation one.
        return *static_cast<AdRVControlMediation*>(ads().rewardedVideoControl());
    }

    // Loads a rewarded video and lets the stand-in answer.
    void loadVideo() {
        ads().loadRewardVideo();
        frames(2);
    }

    // Holds counts rather than flags, so that a request answered twice shows up as 2.
    struct Outcome {
        int rewards = 0;
        int failures = 0;
        std::string label;
        int amount = 0;
    };
    // The handlers keep a reference to the outcome, so it must outlive the request. The requester
    // is null, which still lets answers through.
    void request(Outcome& o, const std::string& placement = "EarnStars") {
        ads().showRewardVideo(
            placement, nullptr,
            [&o](const std::string& label, int amount) {
                ++o.rewards;
                o.label = label;
                o.amount = amount;
            },
            [&o] { ++o.failures; });
    }
    // Adds a handler for this test only.
    void track(Event<>& event, std::function<void()> fn) {
        // The event is kept beside its handle because a handle can only be removed from the event
        // that issued it.
        mHandlers.emplace_back(&event, event.add(std::move(fn)));
    }
    // The handlers refer to locals of a test body that has already ended, so they are removed
    // before the base class tears the engine down.
    void TearDown() override {
        for (auto& [event, handle] : mHandlers)
            event->remove(handle);
        EngineTest::TearDown();
    }
    std::vector<std::pair<Event<>*, Event<>::Handle>> mHandlers;

    int revenueReports() {
        int n = 0;
        for (const auto& r : engine::backend::Services::localAnalytics().records())
            n += r.kind == "adRevenue";
        return n;
    }
};

TEST_F(AdvertControlsTest, FailedLoadsBackOffByTheTableAndASuccessResetsIt) {
    // The delay doubles with each attempt and stays at 64 from the sixth on. Attempts count from
    // 1, hence the i + 1 below: attempt 3 gives 8 and attempt 8 gives 64.
    const std::vector<float> table{2, 4, 8, 16, 32, 64, 64, 64};
    for (size_t i = 0; i < table.size(); ++i)
        EXPECT_FLOAT_EQ(AdVideoControlMediation::retryDelay(static_cast<int>(i) + 1), table[i]);

    service().script(LocalAdMediation::LoadAnswer::FailsToLoad);
    ads().loadRewardVideo();
    frames(1);
    // The waits between one request reaching the service and the next, as the timer asks again.
    std::vector<float> waits;
    // The first wait is measured from here, just after the frame in which the first load failed.
    float last = engine::Time::time();
    int seen = service().loadRequests(AdKind::Rewarded);
    while (waits.size() < 7) {
        frames(1);
        // A changed counter means the timer has asked again. Stepping one frame at a time keeps
        // each measured wait within about a frame of the real one, well inside the 0.05 s
        // tolerance used below.
        if (service().loadRequests(AdKind::Rewarded) != seen) {
            seen = service().loadRequests(AdKind::Rewarded);
            waits.push_back(engine::Time::time() - last);
            last = engine::Time::time();
        }
        if (waits.empty() || waits.size() < 7) {
            // While backing off nothing reaches the service and the control reads as failed.
            if (!rewarded()._canLoad) {
                // A load asked for by hand during the back-off is refused without reaching the
                // service, so it cannot shorten the wait or add to the counter being measured.
                const int before = service().loadRequests(AdKind::Rewarded);
                EXPECT_FALSE(ads().loadRewardVideo());
                EXPECT_EQ(service().loadRequests(AdKind::Rewarded), before);
                EXPECT_TRUE(ads().didRewardedVideoFail());
            }
        }
    }
    const std::vector<float> expected{2, 4, 8, 16, 32, 64, 64};
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(waits[i], expected[i], 0.05f) << "wait " << i;

    // One success: the next failure waits 2 s again.
    service().script(LocalAdMediation::LoadAnswer::Loads);
    // Covers the longest wait, 64 s at 60 frames a second, plus a few frames for the answer, so
    // the pending retry is sure to have run.
    frames(64 * 60 + 10);
    EXPECT_TRUE(ads().rewardVideoReady());
    EXPECT_EQ(rewarded()._retryAttempt, 0);
    EXPECT_TRUE(ads().loadRewardVideo()) << "a loaded video does not ask the service again";
    service().script(LocalAdMediation::ShowAnswer::Pays);
    Outcome o;
    request(o);
    // Changed only after the show was requested, so it applies to the load that follows the paid
    // video. That load fails and becomes attempt 1, not attempt 8 or later.
    service().script(LocalAdMediation::LoadAnswer::FailsToLoad);
    frames(3);
    EXPECT_EQ(o.rewards, 1);
    EXPECT_EQ(rewarded()._retryAttempt, 1);
    seen = service().loadRequests(AdKind::Rewarded);
    // 100 frames are about 1.7 s, still short of the 2 s wait; the 30 frames after them pass it,
    // and exactly one new request goes out.
    frames(100);
    EXPECT_EQ(service().loadRequests(AdKind::Rewarded), seen);
    frames(30);
    EXPECT_EQ(service().loadRequests(AdKind::Rewarded), seen + 1);
}

TEST_F(AdvertControlsTest, ShowingWithoutAReadyVideoFailsAtOnceAndAsksForALoad) {
    int adFailed = 0;
    track(GameplayEvents::OnAdFailed, [&] { ++adFailed; });
    Outcome o;
    // Nothing has been loaded in this test, so the model has no video to show.
    request(o);
    EXPECT_EQ(o.failures, 1) << "inside the call";
    EXPECT_EQ(o.rewards, 0);
    EXPECT_EQ(adFailed, 1);
    EXPECT_TRUE(ads().isRewardedVideoLoading());
    EXPECT_EQ(service().showRequests(AdKind::Rewarded), 0);
    // The load started by the failed show may finish in these frames, but it must not bring the
    // ended request back to life.
    frames(5);
    EXPECT_EQ(o.failures, 1);
    EXPECT_EQ(o.rewards, 0);
}

// One scripted show answer with the number of rewards, failures and revenue reports it must lead
// to.
struct ShowCase {
    const char* name;
    LocalAdMediation::ShowAnswer answer;
    int rewards;
    int failures;
    int revenue;
};

class AdvertShowTest : public AdvertControlsTest, public ::testing::WithParamInterface<ShowCase> {};

// Every request ends once: paid, closed without the reward (a failure, so no blocker stays up) or
// failed to display; a paid video reports its revenue once.
TEST_P(AdvertShowTest, EachRequestHasExactlyOneOutcome) {
    const ShowCase c = GetParam();
    int sentReward = 0, hidden = 0;
    std::vector<std::string> order;
    track(GameplayEvents::OnRewardedSentReward, [&] {
        order.push_back("sent");
        ++sentReward;
    });
    track(GameplayEvents::OnRewardedHidden, [&] { ++hidden; });
    loadVideo();
    ASSERT_TRUE(ads().rewardVideoReady());
    // Set after the load and before the show, so the video is ready and only its ending differs
    // between the cases.
    service().script(c.answer);
    Outcome o;
    ads().showRewardVideo(
        "EarnStars", nullptr,
        [&](const std::string&, int) {
            order.push_back("reward");
            ++o.rewards;
        },
        [&] { ++o.failures; });
    frames(3);
    EXPECT_EQ(o.rewards, c.rewards);
    EXPECT_EQ(o.failures, c.failures);
    EXPECT_EQ(revenueReports(), c.revenue);
    EXPECT_FALSE(ads().rewardRequestPending());
    EXPECT_FALSE(ads().adVisible);
    if (c.rewards) {
        // The requester's handler runs before the event, so listeners to the event find the reward
        // already granted.
        EXPECT_EQ(order, (std::vector<std::string>{"reward", "sent"}));
    }
    // A late second report finds no request.
    ads().rewardVideoRewarded("Stars", 1);
    ads().rewardVideoFailed();
    EXPECT_EQ(o.rewards, c.rewards);
    EXPECT_EQ(o.failures, c.failures);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AdvertShowTest,
    ::testing::Values(ShowCase{"Pays", LocalAdMediation::ShowAnswer::Pays, 1, 0, 1},
                      ShowCase{"Closes", LocalAdMediation::ShowAnswer::ClosesWithoutPaying, 0, 1, 0},
                      ShowCase{"FailsToDisplay", LocalAdMediation::ShowAnswer::FailsToDisplay, 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertControlsTest, ASecondRequestReplacesTheFirst) {
    loadVideo();
    // With this answer the video stays open, which keeps the first request pending while the
    // second one arrives.
    service().script(LocalAdMediation::ShowAnswer::Never);
    Outcome first, second;
    request(first, "DailyDouble");
    request(second, "DoubleDCReward");
    // The second show finds no ready video: only its requester hears.
    EXPECT_EQ(second.failures, 1);
    // A replaced request is dropped silently: its handlers hear neither a reward nor a failure.
    EXPECT_EQ(first.failures + first.rewards, 0);
    loadVideo();
    service().script(LocalAdMediation::ShowAnswer::Pays);
    Outcome third;
    // Both requests are made before another frame runs, so the first is still unanswered when the
    // third takes its place.
    request(first, "DailyDouble");
    request(third, "ExtraSpin");
    frames(3);
    EXPECT_EQ(first.rewards + first.failures, 0);
    // The sum is compared because this test cares that the last requester gets one answer, not
    // which one.
    EXPECT_EQ(third.rewards + third.failures, 1);
}

TEST_F(AdvertControlsTest, AFailedBackgroundLoadNeverAnswersAPendingRequest) {
    int adFailed = 0;
    track(GameplayEvents::OnAdFailed, [&] { ++adFailed; });
    loadVideo();
    service().script(LocalAdMediation::ShowAnswer::Never);
    Outcome o;
    request(o, "DoubleTierReward");
    service().script(LocalAdMediation::LoadAnswer::FailsToLoad);
    // The interstitial load fails while the rewarded video is still open. Both kinds raise the
    // same failure event, so the model has to keep that event apart from the pending request.
    ads().loadInterstitialVideo();
    frames(3);
    EXPECT_EQ(adFailed, 1) << "listeners still hear of the failed load";
    EXPECT_EQ(o.failures, 0);
    EXPECT_TRUE(ads().rewardRequestPending());
    // The video then pays: the single answer is the reward, never both.
    service().finishShow(AdKind::Rewarded, AdModelMediation::Instance().rewardedAdUnit, true);
    EXPECT_EQ(o.rewards, 1);
    EXPECT_EQ(o.failures, 0);
}

// Tells whether the service sends its own reward report for a paid video before the video closes.
struct SpecialCase {
    const char* name;
    bool reportsReward;
};

class SpecialNetworkTest : public AdvertControlsTest, public ::testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialNetworkTest, ClosingAPaidVideoWithoutItsRewardReportGrantsOnce) {
    // For this network name a paid video that closes without a reward report is granted by the
    // close itself. When the report does arrive, the close must not grant a second time.
    service().setNetworkName(AdModelMediation::Instance().specialNetworkName);
    service().setReportsReward(GetParam().reportsReward);
    std::vector<std::string> order;
    track(GameplayEvents::OnRewardedHidden, [&] { order.push_back("hidden"); });
    loadVideo();
    service().script(LocalAdMediation::ShowAnswer::Pays);
    Outcome o;
    ads().showRewardVideo(
        "EarnStars", nullptr,
        [&](const std::string& label, int amount) {
            order.push_back("reward");
            ++o.rewards;
            o.label = label;
            o.amount = amount;
        },
        [&] { ++o.failures; });
    frames(3);
    EXPECT_EQ(o.rewards, 1);
    EXPECT_EQ(o.failures, 0);
    // The reward comes before the hidden event in both cases, including the one where only the
    // close brings it.
    EXPECT_EQ(order, (std::vector<std::string>{"reward", "hidden"}));
    if (!GetParam().reportsReward) {
        EXPECT_EQ(o.label, "");
        // With no report there is no amount to pass on, so the grant made at the close uses 1.
        EXPECT_EQ(o.amount, 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, SpecialNetworkTest,
                         ::testing::Values(SpecialCase{"Silent", false}, SpecialCase{"Reporting", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdvertControlsTest, TheSettingsComeFromTheDataFileAndHidingTheBannerCreatesTheModel) {
    // The next check means something only if nothing has created the model yet, so the helper that
    // calls Instance() must not be used before this line.
    EXPECT_FALSE(AdModel::Created());
    AdBannerController::HideBanner();
    EXPECT_TRUE(AdModel::Created());
    const auto& m = AdModelMediation::Instance();
    EXPECT_EQ(m.rewardedAdUnit, "6d2f0b84ce71a5e9");
    EXPECT_EQ(m.interstitialAdUnit, "0c81e6a2b5d97f34");
    EXPECT_EQ(m.bannerAdUnit, "7be04c19da6e2b83");
    EXPECT_EQ(m.sdkKey.size(), 86u);
    EXPECT_EQ(service().sdkKey(), m.sdkKey);
    // Creating the model only starts the service; it reports ready some frame later, within the
    // two run below.
    EXPECT_FALSE(AdModel::Ready());
    frames(2);
    EXPECT_TRUE(AdModel::Ready());
}

TEST_F(AdvertControlsTest, InterstitialsAndBannersNeverShow) {
    int done = 0;
    for (int i = 0; i < 5; ++i) {
        ads().showInterstitialVideo("TestVideo", [&](bool closed) {
            EXPECT_FALSE(closed);
            ++done;
        });
        // The callback runs inside the call, with false for closed, so code waiting on the advert
        // carries on at once.
        EXPECT_EQ(done, i + 1);
        // Each turn also counts a game start, so five of them still do not make an interstitial
        // due.
        AdModel::trackGameStart();
    }
    EXPECT_FALSE(ads().shouldShowInterstitial());
    ads().setBannerPosition(true);
    EXPECT_FALSE(ads().loadNewBanner(true));
    ads().showBanner();
    EXPECT_EQ(service().showRequests(AdKind::Interstitial), 0);
    EXPECT_EQ(service().showRequests(AdKind::Banner), 0);
}

} // namespace
