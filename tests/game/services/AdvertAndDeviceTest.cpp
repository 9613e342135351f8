/*
 * Drives three services through their singletons and static state: the reward video requests of
 * the advert model, the high frame rate hint and the watchdog's pending record. The advert tests
 * install a control that only counts shows, then play the ad service's part themselves by calling
 * the model's answer methods. A request is settled by its first answer, and an answer for a
 * requester that has been destroyed ends the request without running a handler.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "services/AdModel.h"
#include "services/DeviceMonitor.h"
#include "services/FrameRateWatchdogManager.h"
#include "support/EngineTest.h"

namespace {

class AdvertAndDeviceTest : public testsupport::EngineTest {};

class OneVideo : public IRewardedVideoControl {
public:
    bool isReady() override { return true; }
    void load() override {}
    void show(const std::string&) override { ++shows; }
    int shows = 0;
};

TEST_F(AdvertAndDeviceTest, AVideoAnswersExactlyOnce) {
    OneVideo control;
    auto& ads = AdModel::Instance();
    // The model is handed a pointer to a local object, so the test sets it back to null before the
    // control goes out of scope.
    ads.setRewardedControl(&control);
    int rewards = 0, failures = 0;
    ads.showRewardVideo(
        "bonus", nullptr, [&](const std::string&, int) { ++rewards; }, [&] { ++failures; });
    EXPECT_EQ(control.shows, 1);
    ads.rewardVideoRewarded("Stars", 10);
    // The reward above has already ended the request, so neither this failure nor the repeated
    // reward finds a handler to call.
    ads.rewardVideoFailed();
    ads.rewardVideoRewarded("Stars", 10);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(failures, 0);
    ads.setRewardedControl(nullptr);
    EXPECT_TRUE(AdModel::Created());
}

TEST_F(AdvertAndDeviceTest, AnAnswerAfterItsRequesterHasGoneReachesNoHandler) {
    enum class Answer { Reward, Failure, GiveUp };
    struct Case {
        Answer answer;
        bool requesterGone;
    };
    OneVideo control;
    auto& ads = AdModel::Instance();
    ads.setRewardedControl(&control);
    for (const Case& c :
         {Case{Answer::Reward, false}, Case{Answer::Reward, true}, Case{Answer::Failure, false},
          Case{Answer::Failure, true}, Case{Answer::GiveUp, false}, Case{Answer::GiveUp, true}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.answer) << " gone " << c.requesterGone);
        // Created anew for each case, so the count below covers the lines of this case alone.
        engine::LogCapture log;
        engine::GameObject* requester = engine::GameObject::create("Requester");
        int rewards = 0, failures = 0;
        const uint64_t request = ads.showRewardVideo(
            "EarnStars", requester, [&](const std::string&, int) { ++rewards; }, [&] { ++failures; });
        if (c.requesterGone) {
            engine::destroy(requester);
            // A frame runs between the destroy call and the answer, so the requester is really
            // gone when the answer arrives.
            frames(1);
        }
        switch (c.answer) {
        case Answer::Reward:
            ads.rewardVideoRewarded("Stars", 10);
            break;
        case Answer::Failure:
            ads.rewardVideoFailed();
            break;
        case Answer::GiveUp:
            // Giving up is matched by request id: an id one higher must leave this request
            // pending, and only its own id ends it.
            ads.giveUpRewardRequest(request + 1);
            EXPECT_TRUE(ads.rewardRequestPending()) << "another request's give-up leaves this one";
            ads.giveUpRewardRequest(request);
            break;
        }
        EXPECT_EQ(rewards, !c.requesterGone && c.answer == Answer::Reward ? 1 : 0);
        // Giving up counts as a failure for a living requester, so two of the three answers expect
        // 1 here.
        EXPECT_EQ(failures, !c.requesterGone && c.answer != Answer::Reward ? 1 : 0);
        EXPECT_FALSE(ads.rewardRequestPending()) << "the answer ends the request either way";
        EXPECT_EQ(log.countContaining("Reward video answered after its screen closed: EarnStars"),
                  c.requesterGone ? 1 : 0);
        if (!c.requesterGone)
            engine::destroy(requester);
    }
    ads.setRewardedControl(nullptr);
}

TEST_F(AdvertAndDeviceTest, HighFrameRateHintLastsADelayPastTheTouch) {
    frames(30);
    DeviceMonitor::highFPS();
    EXPECT_FLOAT_EQ(DeviceMonitor::highFPSTime, engine::Time::timeSinceLevelLoad() + 1.0f);
    DeviceMonitor::sAlwaysOn = true;
    // Half a second passes, so a call that still renewed the hint would store a later time than
    // the one kept.
    frames(30);
    const float kept = DeviceMonitor::highFPSTime;
    DeviceMonitor::highFPS();
    EXPECT_EQ(DeviceMonitor::highFPSTime, kept);
    // The flag is static and would otherwise carry over into later tests.
    DeviceMonitor::sAlwaysOn = false;
}

TEST_F(AdvertAndDeviceTest, APendingFrameRateRecordIsSentOnce) {
    auto& watchdog = FrameRateWatchdogManager::Instance();
    watchdog.pendingRecord = Analytics::Parameters{{"fps", int64_t{24}}};
    engine::LogCapture log;
    watchdog.FlushFrameRateAnalytics();
    // The first flush uses up the record, so this one has nothing to send.
    watchdog.FlushFrameRateAnalytics();
    int echoes = 0;
    for (const auto& e : log.entries())
        echoes += e.message == "Event: FrameRate";
    EXPECT_EQ(echoes, 1);
    EXPECT_FALSE(watchdog.pendingRecord);
}

} // namespace
