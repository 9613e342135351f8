/*
 * Checks how frame rates are measured and judged, and how the device monitor handles turns and the
 * drag threshold. FPSCounter gathers frames into half-second windows and passes each rate to the
 * manager, whose watchdogs respond once the rate has stayed low long enough; one of them leaves a
 * record that waits for a flush. The watchdog and threshold sums are tested as plain calculations,
 * the rest with the engine running.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/Services.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "framework/DeviceInfo.h"
#include "game/services/UnthinnedInstall.h"
#include "services/Analytics.h"
#include "services/DeviceMonitor.h"
#include "services/FrameRateWatchdogManager.h"
#include "stage/FPSCounter.h"
#include "support/EngineTest.h"

namespace {

using Orientation = DeviceInfo::Orientation;

// Kept at file level because the listener is bound as a plain function, which can't capture a
// test's locals. A test that uses it clears it first.
std::vector<Orientation> heard;
void heardTurn(Orientation o) {
    heard.push_back(o);
}

// The windows (one rate each) after which a watchdog at 35 responds.
std::vector<int> responses(const std::vector<float>& rates) {
    std::vector<int> at;
    int window = 0;
    // The last three arguments are the 60 s rate limit, the limit of 2 responses and the 2.5 s for
    // which the rate must stay low, which makes five windows of 0.5 s. The lambda sees window by
    // reference and so notes the current one.
    FrameRateWatchdog w(
        "test", 35.0f, [&](FrameRateWatchdog&) { at.push_back(window); }, 60.0f, 2, 2.5f);
    for (float rate : rates) {
        ++window;
        w.update(0.5f, rate);
    }
    return at;
}

TEST(FrameRateWatchdogTest, RespondsAfterAWholeLowWindowThenWaitsOutItsRateLimit) {
    // Five low windows make 2.5 s; one window at the threshold starts the count again.
    EXPECT_EQ(responses({20, 20, 20, 20, 40, 20, 20, 20, 20, 20}), (std::vector<int>{10}));
    // A rate of exactly 35 does not count as low. It splits the row into two runs of four windows,
    // 2 s each, and neither is enough.
    EXPECT_EQ(responses({20, 20, 20, 20, 35, 20, 20, 20, 20}), (std::vector<int>{}));
    // After a response the clock must run below 0 again: 121 more windows, 60.5 s of measuring.
    std::vector<float> low(5 + 121 + 121, 20.0f);
    // The first response comes at window 5. After it, 120 windows bring the 60 s down to 0 and the
    // 121st takes it below, which gives 5 + 121 = 126. The next would fall on 247, the last window
    // in the list.
    EXPECT_EQ(responses(low), (std::vector<int>{5, 126})) << "and no third: the count limit is 2";
}

class FrameRateTest : public testsupport::EngineTest {};

TEST_F(FrameRateTest, FortyFramesASecondKeepsOneRecordSentOnceAtTheNextFlush) {
    useUnthinnedInstall();
    Analytics::Init();
    Analytics::InitBackendPart(true, "Available");
    FrameRateWatchdogManager& m = FrameRateWatchdogManager::Instance();
    ASSERT_EQ(m.watchdogs.size(), 2u);
    // Five windows of 0.5 s fill the 2.5 s. A rate of 40 lies below 50 but above 35, so only the
    // second watchdog responds and uses up one of its count.
    for (int i = 0; i < 5; ++i)
        m.Update(0.5f, 40.0f);
    EXPECT_EQ(m.watchdogs[0].countLimit, INT_MAX) << "the banner's watchdog waits for 35";
    EXPECT_EQ(m.watchdogs[1].countLimit, INT_MAX - 1);
    ASSERT_TRUE(m.isLowPerfRecordPending());
    EXPECT_EQ(std::get<float>(m.pendingRecord->at("rate")), 40.0f);
    EXPECT_EQ(std::get<float>(m.pendingRecord->at("threshold")), 50.0f);
    auto sent = [] {
        int n = 0;
        for (const auto& r : engine::backend::Services::localAnalytics().records())
            n += r.kind == "event" && r.name == "FrameRate" &&
                 r.receiver == engine::backend::LocalAnalytics::Receiver::Backend;
        return n;
    };
    m.FlushFrameRateAnalytics();
    EXPECT_EQ(sent(), 1);
    // The first flush took the pending record with it, so a second one has nothing to send and the
    // count stays at 1.
    m.FlushFrameRateAnalytics();
    EXPECT_EQ(sent(), 1);
    EXPECT_FALSE(m.isLowPerfRecordPending());
}

TEST_F(FrameRateTest, TheCounterMeasuresHalfSecondWindowsAtTheEnginesTimeScale) {
    auto* go = engine::GameObject::create("frame rate");
    auto* counter = go->addComponent<FPSCounter>();
    counter->fpsLabel = go->addComponent<engine::Text>();
    FrameRateWatchdogManager& m = FrameRateWatchdogManager::Instance();
    for (int i = 0; i < 4; ++i)
        counter->step(0.125f, 0.0f);
    EXPECT_EQ(m.watchdogs[0].latestRate, 0.0f) << "a stopped clock measures nothing";
    // 16 frames of 1/32 s make one window of 0.5 s, and 16 / 0.5 = 32. These steps are exact in
    // binary, so the rate can be compared without a tolerance.
    for (int i = 0; i < 16; ++i)
        counter->step(1.0f / 32.0f, 1.0f);
    EXPECT_EQ(m.watchdogs[0].latestRate, 32.0f);
}

TEST_F(FrameRateTest, ACounterWithoutItsLabelSwitchesItselfOff) {
    auto* counter = engine::GameObject::create("frame rate")->addComponent<FPSCounter>();
    frames(1);
    EXPECT_FALSE(counter->enabled());
}

TEST(DeviceMonitorTest, TheDragThresholdFollowsTheScreensDensity) {
    struct Case {
        float dpi;
        int pixels;
    };
    // The threshold grows with the density over 160: 10 * 420 / 160 = 26.25 gives 26, and 176
    // gives 11. It doesn't fall below the base, so 120, which would come to 7.5, and an unknown
    // density of 0 both give 10.
    for (const Case c :
         {Case{160, 10}, Case{420, 26}, Case{480, 30}, Case{0, 10}, Case{120, 10}, Case{176, 11}})
        EXPECT_EQ(DeviceMonitor::dragThresholdFor(10.0f, c.dpi), c.pixels) << c.dpi;
}

TEST_F(FrameRateTest, LyingFlatAnnouncesNoTurnAndTheMonitorScalesTheDragThreshold) {
    heard.clear();
    DeviceInfo::setOrientation(Orientation::Portrait);
    DeviceMonitor::onOrientationChanged.add<&heardTurn>();
    engine::GameObject::create("device")->addComponent<DeviceMonitor>();
    frames(2);
    EXPECT_EQ(engine::EventSystem::current().pixelDragThreshold,
              DeviceMonitor::dragThresholdFor(10.0f, engine::Graphics::dpi()));
    // Lying flat and coming back to the same orientation is no turn. Below, flat and then
    // landscape is one, and only the landscape is announced.
    DeviceInfo::setOrientation(Orientation::FaceUp);
    frames(30);
    DeviceInfo::setOrientation(Orientation::Portrait);
    frames(30);
    EXPECT_TRUE(heard.empty());
    DeviceInfo::setOrientation(Orientation::FaceUp);
    frames(30);
    DeviceInfo::setOrientation(Orientation::LandscapeRight);
    frames(30);
    // Removed before the orientation is reset, so that the reset can't add an entry to the list
    // and no later test is heard here.
    DeviceMonitor::onOrientationChanged.remove<&heardTurn>();
    DeviceInfo::setOrientation(std::nullopt);
    EXPECT_EQ(heard, (std::vector<Orientation>{Orientation::LandscapeRight}));
}

} // namespace
