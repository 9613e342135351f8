/*
 * Places the advert components on game objects and lets frames run them against the local ad
 * service: the delayed first loads, the button that follows video availability, the single banner
 * controller and the panel that stands in for an advert. Where a component has references to set,
 * its object is kept inactive until they are in place, so activation finds them filled.
 */
#include <gtest/gtest.h>

#include "engine/backend/LocalAdMediation.h"
#include "engine/backend/Services.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/ui/Button.h"
#include "services/AdBannerController.h"
#include "services/AdModel.h"
#include "services/AdStandInPanel.h"
#include "services/AdSystemController.h"
#include "services/VideoAdButtonState.h"
#include "support/EngineTest.h"

namespace {

using engine::backend::AdKind;

class AdvertSceneComponentsTest : public testsupport::EngineTest {
protected:
    engine::backend::LocalAdMediation& service() { return engine::backend::Services::localAdMediation(); }
};

TEST_F(AdvertSceneComponentsTest, TheFirstAdvertsLoadSixSecondsAfterTheServiceIsReady) {
    auto* go = engine::GameObject::create("ads");
    go->addComponent<AdSystemController>();
    frames(2);
    ASSERT_TRUE(AdModel::Ready());
    const float readyAt = engine::Time::time();
    // The 10 s limit turns a load that never comes into a failed check instead of an endless loop.
    while (service().loadRequests(AdKind::Rewarded) == 0 && engine::Time::time() < readyAt + 10.0f) {
        EXPECT_EQ(service().loadRequests(AdKind::Interstitial), 0);
        frames(1);
    }
    EXPECT_NEAR(engine::Time::time() - readyAt, AdSystemController::loadDelay, 0.05f);
    // The loop saw no interstitial request before any frame it ran, so both requests fall in the
    // same frame.
    EXPECT_EQ(service().loadRequests(AdKind::Interstitial), 1) << "the interstitial is asked for first";
    EXPECT_EQ(service().loadRequests(AdKind::Rewarded), 1);
}

TEST_F(AdvertSceneComponentsTest, TheVideoButtonWakesWhenAVideoLoadsWhileOnline) {
    engine::WebRequest::setNetworkReachable(true);
    auto* go = engine::GameObject::create("button");
    go->setActive(false);
    auto* button = go->addComponent<engine::Button>();
    auto* state = go->addComponent<VideoAdButtonState>();
    state->_button = button;
    // The load starts before the object is activated, so the button first sees a video that is on
    // its way but not ready.
    AdModel::Instance().loadRewardVideo();
    go->setActive(true);
    EXPECT_FALSE(button->interactable) << "still loading";
    // The button is not touched again: the finished load alone has to wake it.
    frames(2);
    EXPECT_TRUE(button->interactable);
    go->setActive(false);
    // The video is still loaded, so only the lost network can switch the button off when the
    // object is activated again.
    engine::WebRequest::setNetworkReachable(false);
    go->setActive(true);
    EXPECT_FALSE(button->interactable) << "offline";
}

TEST_F(AdvertSceneComponentsTest, OnlyTheFirstBannerControllerSurvives) {
    auto* first = engine::GameObject::create("banner parent 1");
    auto* a = engine::GameObject::create("banner 1");
    a->transform()->setParent(first->transform());
    a->addComponent<AdBannerController>();
    auto* second = engine::GameObject::create("banner parent 2");
    auto* b = engine::GameObject::create("banner 2");
    b->transform()->setParent(second->transform());
    b->addComponent<AdBannerController>();
    frames(2);
    EXPECT_EQ(engine::findObjectsOfType<AdBannerController>().size(), 1u);
    // The survivor is the one created first; the later one gives way instead of taking over the
    // instance.
    EXPECT_EQ(AdBannerController::instance.get(), a->getComponent<AdBannerController>());
}

TEST_F(AdvertSceneComponentsTest, TheStandInPanelEndsTheAdvertWithThePlayersButton) {
    // Runs the same advert twice, ending it once with the reward button and once with the close
    // button.
    for (bool paid : {true, false}) {
        auto* go = engine::GameObject::create("panel");
        auto* root = engine::GameObject::create("root");
        root->transform()->setParent(go->transform());
        go->setActive(false);
        auto* panel = go->addComponent<AdStandInPanel>();
        panel->root = root;
        go->setActive(true);
        AdModel::Instance().loadRewardVideo();
        frames(2);
        int rewards = 0, failures = 0;
        AdModel::Instance().showRewardVideo(
            "EarnStars", nullptr, [&](const std::string&, int) { ++rewards; }, [&] { ++failures; });
        frames(2);
        ASSERT_TRUE(panel->isShowing());
        EXPECT_TRUE(root->activeSelf());
        EXPECT_EQ(rewards + failures, 0) << "the advert waits for the player";
        // Only a couple of frames have passed since the advert opened, which is inside the input
        // delay, so this tap is ignored.
        paid ? panel->reward() : panel->close();
        EXPECT_TRUE(panel->isShowing()) << "a tap as the advert opens was meant for the screen under it";
        // Converts the delay from seconds to frames at 60 a second; the extra frame makes up for
        // the fraction the cast cuts off.
        frames(static_cast<int>(panel->inputDelay * 60.0f) + 1);
        paid ? panel->reward() : panel->close();
        EXPECT_EQ(rewards, paid ? 1 : 0);
        EXPECT_EQ(failures, paid ? 0 : 1);
        EXPECT_FALSE(root->activeSelf());
        // The panel is removed and a frame run so that it cannot answer the advert of the next
        // turn.
        engine::destroy(go);
        frames(1);
    }
}

} // namespace
