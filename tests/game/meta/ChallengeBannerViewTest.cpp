/*
 * Checks the challenge banner's texts, colours and button as it goes through progress, completion
 * and the locked state. A banner is assembled by hand with its child graphics, and frames are then
 * run so that its animations and timed checks can play out. The locked case also scripts the local
 * ad service, whose rewarded video decides when the banner offers to unlock.
 */
#include <gtest/gtest.h>

#include "engine/backend/LocalAdMediation.h"
#include "engine/backend/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "meta/ChallengeBannerView.h"
#include "services/AdModel.h"
#include "support/EngineTest.h"

namespace {

class ChallengeBannerViewTest : public testsupport::EngineTest {
protected:
    // Builds the banner while its object is inactive and activates it last, so the view does not
    // start with its graphic, label and icon pointers unset. The button sits on the same object as
    // the view, which is where the locked test looks it up.
    ChallengeBannerView* banner() {
        auto* go = engine::GameObject::create("banner");
        go->setActive(false);
        auto* button = go->addComponent<engine::Button>();
        (void)button;
        auto* view = go->addComponent<ChallengeBannerView>();
        auto child = [&](const char* name) { return engine::GameObject::create(name, go->transform()); };
        view->bannerGraphic = child("graphic")->addComponent<engine::Image>();
        view->bannerText = child("title")->addComponent<engine::Text>();
        view->progressLabel = child("progress")->addComponent<engine::Text>();
        view->rewardAmount = child("amount")->addComponent<engine::Text>();
        view->progressCompleteIcon = child("tick")->addComponent<engine::Image>();
        view->rewardIcon = child("reward")->addComponent<engine::Image>();
        view->lockObjects.push_back(child("lock"));
        go->setActive(true);
        return view;
    }
};

TEST_F(ChallengeBannerViewTest, ABannerShownCompleteTwiceEndsTheSame) {
    auto* view = banner();
    view->setProgress(2, 3);
    EXPECT_EQ(view->progressLabel->text, "2/3");
    view->setStreakBanner(false);
    EXPECT_EQ(view->bannerText->text, "ANY MODE");
    EXPECT_EQ(view->bannerGraphic->color, view->bannerStreakColor);
    int completed = 0;
    view->setComplete([&] { ++completed; });
    // The second completion arrives before a frame has run, while the first is still pending. It
    // must neither lose the first call's callback nor run it twice, and one second later the tick
    // has to be at full size, not stuck partway.
    view->setModeBanner(AppModel::Mode::ClassicChallenge, -1, true);
    EXPECT_EQ(view->bannerText->text, "COMPLETE");
    frames(60);
    EXPECT_EQ(completed, 1);
    EXPECT_FLOAT_EQ(view->progressCompleteIcon->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(view->progressLabel->gameObject()->activeSelf());
    EXPECT_EQ(view->bannerGraphic->color, view->bannerCompleteColor);
    EXPECT_EQ(view->rewardAmount->color, view->rewardCompleteColor);
}

TEST_F(ChallengeBannerViewTest, ALockedDoubleUnlocksAtTheFirstCheckAfterItsVideoIsReady) {
    auto& service = engine::backend::Services::localAdMediation();
    // Set before the banner is locked, because locking sends the load request at once; left
    // unanswered, it keeps the banner unavailable.
    service.script(engine::backend::LocalAdMediation::LoadAnswer::Never);
    auto* view = banner();
    auto* button = view->getComponent<engine::Button>();
    view->setLocked(nullptr);
    EXPECT_EQ(view->bannerText->text, "UNAVAILABLE");
    EXPECT_FALSE(button->interactable);
    EXPECT_EQ(service.loadRequests(engine::backend::AdKind::Rewarded), 1);
    const float start = engine::Time::time();
    frames(180);
    // The video is ready 3 s in.
    service.script(engine::backend::LocalAdMediation::LoadAnswer::Loads);
    service.load(engine::backend::AdKind::Rewarded, "6d2f0b84ce71a5e9");
    // The checks fall at 2.5, 2.75, 3.0 and 3.25 s. The video arrives at 3 s, so the check at 3.25
    // s is the first to find it. The 5 s limit ends the loop if the text never changes.
    while (view->bannerText->text != "UNLOCK" && engine::Time::time() - start < 5.0f)
        frames(1);
    EXPECT_NEAR(engine::Time::time() - start, 3.25f, 0.05f) << "2.5 s, then steps of 0.25 s";
    EXPECT_TRUE(button->interactable);
    // The lock still shows because the banner only offers the unlock at this point; the video has
    // not been watched.
    EXPECT_TRUE(view->lockObjects[0]->activeSelf());
    EXPECT_EQ(view->bannerGraphic->color, view->bannerLockedColor);
}

} // namespace
