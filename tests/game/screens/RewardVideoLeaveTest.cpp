#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ScreenTaps.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Graphics.h"
#include "framework/AppModel.h"
#include "meta/ChallengeModel.h"
#include "meta/PrizeWheelModel.h"
#include "playerdata/Inventory.h"
#include "screens/ChallengeController.h"
#include "screens/wheel/PrizeWheelController.h"
#include "services/AdModel.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

// An advert service whose video is always ready and never answers until the test says so.
class SilentVideos : public IRewardedVideoControl {
public:
    bool isReady() override { return true; }
    void load() override {}
    void show(const std::string& placement) override {
        ++shows;
        last = placement;
    }
    int shows = 0;
    std::string last;
};

// The player asks for a video on a screen, leaves it by the back key while the video has not
// answered, the watchdog's time runs out, and only then the advert answers: nothing of the left
// screen may run (under the sanitizers a callback on it is a use after free).
class RewardVideoLeaveTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
        timeout = TransitionView::rewardVideoTimeout;
        TransitionView::rewardVideoTimeout = 2.0f;
        AdModel::Instance().setRewardedControl(&videos);
    }
    void TearDown() override {
        TransitionView::rewardVideoTimeout = timeout;
        EngineTest::TearDown();
        engine::Graphics::close();
    }
    static int stars() { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }

    SilentVideos videos;
    float timeout = 0.0f;
};

TEST_F(RewardVideoLeaveTest, LeavingAScreenWhileItsVideoIsOutDropsTheVideosAnswers) {
    struct Case {
        std::string button;
        std::string scene;
        std::string placement;
        std::function<void()> beforeTap;
        std::function<void()> askForVideo;
    };
    const Case cases[] = {
        {"Prize Button", AppModel::PrizeWheelScene(), "ExtraSpin",
         [] { PrizeWheelModel::Instance().setSpun(true); },
         [] { engine::findObjectOfType<PrizeWheelController>()->extraSpin(); }},
        {"Challenge Button", AppModel::ChallengeScene(), "DailyDouble", [] {},
         [] { engine::findObjectOfType<ChallengeController>()->playDoubleChallenge(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        videos.shows = 0;
        ASSERT_TRUE(screentaps::openFromHome(c.button, c.scene, c.beforeTap));
        const int before = stars();
        c.askForVideo();
        for (int i = 0; i < 120 && videos.shows == 0; ++i)
            frames(1);
        ASSERT_EQ(videos.shows, 1);
        EXPECT_EQ(videos.last, c.placement);

        screentaps::pressBack();
        ASSERT_TRUE(screentaps::waitForScene(AppModel::HomeScene()))
            << "the back key leaves the covered screen";
        engine::LogCapture log;
        frames(static_cast<int>(TransitionView::rewardVideoTimeout * 60.0f) + 60);
        AdModel::Instance().rewardVideoFailed();
        AdModel::Instance().rewardVideoRewarded("Stars", 1);
        frames(30);
        EXPECT_EQ(stars(), before);
        EXPECT_TRUE(ChallengeModel::Instance().doubleSlot.isLocked()) << "a left screen unlocks nothing";
        EXPECT_TRUE(screentaps::isScene(AppModel::HomeScene()));
        bool dropped = false;
        for (const auto& e : log.entries())
            dropped |= e.message == "Reward video answered after its screen closed: " + c.placement;
        EXPECT_TRUE(dropped);
    }
}

} // namespace
