/*
 * Checks how a GameController handles input, saving and pausing as the application leaves and
 * returns. The tests send pause and focus notifications through engine::Application; the
 * controller answers in appPaused() and appResumed(), saving the inventory on the way out and
 * restoring the remembered input state on the way back. The test's own controller adds holds on
 * the time channels, so that a background stay can be told from an open pause menu. Inventory,
 * TimeModel and the list of opened addresses are shared state that the tests read directly.
 */
#include <gtest/gtest.h>

#include "audio/AudioPanel.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"
#include "framework/TimeModel.h"
#include "play/GameController.h"
#include "play/GameSession.h"
#include "playerdata/Inventory.h"
#include "support/EngineTest.h"

namespace {

using Channel = TimeModel::Channel;

// A scene controller that pauses play the way the game scene's does: the level and player channels
// go with the application to the background and come back from it, and the pause menu holds them.
class PausingController : public GameController {
public:
    // Counts returns from the background, so that a test can show that a focus change did not
    // cause one.
    int resumed = 0;
    void appPaused() override {
        GameController::appPaused();
        // The background hold is kept apart from pause(): backgroundResume() lifts only this hold,
        // and a channel the pause menu stopped stays stopped.
        TimeModel::Instance().backgroundPause(Channel::Level);
        TimeModel::Instance().backgroundPause(Channel::Player);
    }
    void appResumed() override {
        ++resumed;
        GameController::appResumed();
        TimeModel::Instance().backgroundResume(Channel::Level);
        TimeModel::Instance().backgroundResume(Channel::Player);
    }
    void openPauseMenu() {
        TimeModel::Instance().pause(Channel::Level);
        TimeModel::Instance().pause(Channel::Player);
        inputPause();
    }
};

class GameControllerTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        controller = engine::GameObject::create("game")->addComponent<PausingController>();
    }
    bool inventorySavePending() { return Inventory::Instance().needsSave(); }

    PausingController* controller = nullptr;
};

TEST_F(GameControllerTest, TheNewestControllerIsTheActiveOne) {
    EXPECT_EQ(GameController::activeGameController.get(), controller);
    auto* second = engine::GameObject::create("second")->addComponent<GameController>();
    EXPECT_EQ(GameController::activeGameController.get(), second);
}

TEST_F(GameControllerTest, InputDelayCountsFromTheSceneLoad) {
    controller->inputStart();
    frames(60); // 1 s
    controller->requestInputDelay(2.0f);
    EXPECT_FALSE(controller->isInputActive());
    // 60 + 119 = 179 frames is 2.98 s, just before the end at 1 + 2 = 3 s; two more make 181
    // frames, or 3.02 s, clear of the boundary on the other side.
    frames(119);
    EXPECT_FALSE(controller->isInputActive()) << "still short of 3 s after the load";
    frames(2);
    EXPECT_TRUE(controller->isInputActive());

    controller->inputDelay(10.0f);
    controller->requestInputResume();
    EXPECT_TRUE(controller->isInputActive()) << "starting input lifts any delay";
    controller->requestInputPause();
    EXPECT_FALSE(controller->isInputActive());
}

TEST_F(GameControllerTest, TwoBackgroundNotificationsSaveOnceAndRememberTheFirstInputState) {
    controller->inputStart();
    Inventory::Instance().earn(Inventory::Currency::Stars, 3);
    ASSERT_TRUE(inventorySavePending());
    engine::Application::notifyPause(true);
    EXPECT_FALSE(inventorySavePending()) << "saved on the way out";
    EXPECT_FALSE(controller->inputActive);
    EXPECT_TRUE(controller->didLeaveApp);

    Inventory::Instance().earn(Inventory::Currency::Stars, 1);
    // Input is already off by now. Were its state recorded again here, the first one would be lost
    // and coming back would leave input off.
    engine::Application::notifyPause(true);
    EXPECT_TRUE(inventorySavePending()) << "a second notification in the background saves nothing";

    engine::Application::notifyPause(false);
    EXPECT_TRUE(controller->inputActive) << "input was on when the first notification came";
    EXPECT_TRUE(GameSession::appInForeground);
}

TEST_F(GameControllerTest, ComingBackWithInputOffLeavesItOff) {
    controller->inputPause();
    engine::Application::notifyPause(true);
    engine::Application::notifyPause(false);
    EXPECT_FALSE(controller->inputActive);
    engine::Application::notifyPause(false);
    EXPECT_FALSE(controller->inputActive) << "a repeated resume changes nothing";
}

TEST_F(GameControllerTest, LosingFocusUnderThePauseMenuKeepsPlayPaused) {
    controller->inputStart();
    controller->openPauseMenu();
    engine::Application::notifyFocus(false);
    EXPECT_TRUE(TimeModel::Instance().isPaused(Channel::Level));
    EXPECT_TRUE(TimeModel::Instance().isPaused(Channel::Player));
    EXPECT_EQ(controller->resumed, 0) << "focus loss is no return from the background";
    engine::Application::notifyFocus(true);
    EXPECT_TRUE(TimeModel::Instance().isPaused(Channel::Level));
}

TEST_F(GameControllerTest, ABackgroundStayUnderThePauseMenuKeepsPlayPaused) {
    controller->inputStart();
    controller->openPauseMenu();
    engine::Application::notifyFocus(false);
    engine::Application::notifyPause(true);
    engine::Application::notifyPause(false);
    engine::Application::notifyFocus(true);
    // Proves that the return was really handled, so the channel below is not paused merely because
    // no resume arrived.
    EXPECT_TRUE(controller->resumedFromBackground());
    EXPECT_TRUE(TimeModel::Instance().isPaused(Channel::Level)) << "paused before leaving, paused after";
    EXPECT_FALSE(controller->inputActive);
}

TEST_F(GameControllerTest, ABackgroundStayDuringPlayResumesPlay) {
    controller->inputStart();
    engine::Application::notifyFocus(false);
    engine::Application::notifyPause(true);
    // Only the background hold stops the channel here, since the pause menu was not opened; that
    // is why the return can start play again.
    EXPECT_TRUE(TimeModel::Instance().isPaused(Channel::Level));
    engine::Application::notifyPause(false);
    engine::Application::notifyFocus(true);
    EXPECT_FALSE(TimeModel::Instance().isPaused(Channel::Level));
    EXPECT_TRUE(controller->inputActive);
}

TEST_F(GameControllerTest, FacebookFallsBackToTheWebPageWhenTheAppStays) {
    controller->startRoutine(controller->openFacebookPage());
    // The application is not sent to the background in these 70 frames, about 1.17 s, which is the
    // case the web page is there for.
    frames(70);
    const auto& urls = engine::Application::openedUrls();
    ASSERT_FALSE(urls.empty());
    EXPECT_EQ(urls.back(), AppModel::FacebookHttpUrl());
}

TEST_F(GameControllerTest, SetupAudioFindsTheTaggedPanelAndHidesIt) {
    auto* panelObject = engine::GameObject::create("settings");
    // setupAudio() finds the panel by this tag, so the text has to match the one it looks for.
    panelObject->setTag("audio panel");
    auto* panel = panelObject->addComponent<AudioPanel>();
    controller->setupAudio();
    EXPECT_EQ(controller->audioPanel.get(), panel);
    EXPECT_FALSE(panelObject->activeSelf());
}

TEST_F(GameControllerTest, ButtonsOpenTheirAddresses) {
    // Set up before the calls, so that their log lines are captured.
    engine::LogCapture log;
    controller->rateApp();
    controller->viewMerch();
    controller->viewSocial();
    frames(2);
    const auto& urls = engine::Application::openedUrls();
    ASSERT_GE(urls.size(), 3u);
    // Counted from the end, so that addresses opened earlier do not matter; the order is that of
    // the three calls.
    EXPECT_EQ(urls[urls.size() - 3], AppModel::AppTrackingLink());
    EXPECT_EQ(urls[urls.size() - 2], AppModel::MerchUrl());
    EXPECT_EQ(urls[urls.size() - 1], AppModel::InstagramUrl());
    int echoes = 0;
    for (const auto& e : log.entries())
        echoes += e.message == "Event: GameViewMerch";
    EXPECT_EQ(echoes, 1);
}

} // namespace
