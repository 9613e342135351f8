#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/LocalAnalytics.h"
#include "engine/backend/LocalGameServices.h"
#include "engine/backend/Services.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/ui/Button.h"
#include "framework/AppModel.h"
#include "framework/AppModelData.h"
#include "framework/GameplayEvents.h"
#include "framework/debug/CustomDebug.h"
#include "game/services/UnthinnedInstall.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/HomeController.h"
#include "services/Analytics.h"
#include "services/RemoteConfigController.h"
#include "support/EngineTest.h"
#include "tools/debug/PersistantDebugConsoleView.h"

namespace {

using engine::backend::DependencyStatus;
using engine::backend::LocalAnalytics;
using engine::backend::LocalGameServices;

// The event takes its listener as a template argument, a plain function that can capture nothing,
// so the count lives outside the fixture and is reset for each launch.
int backendChecksRaised = 0;
void countBackendCheck() {
    ++backendChecksRaised;
}

// The game as a player starts it: the splash, then the home screen.
class StartUpServicesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
        backendChecksRaised = 0;
        // The event is static and keeps its listener until it is removed, which TearDown does with
        // the same function.
        GameplayEvents::OnBackendCheckComplete.add<&countBackendCheck>();
        // The new-feature popup would take the popup queue's one show of a first run.
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
    }
    void TearDown() override {
        GameplayEvents::OnBackendCheckComplete.remove<&countBackendCheck>();
        engine::Graphics::close();
        EngineTest::TearDown();
    }

    static LocalAnalytics& analytics() { return engine::backend::Services::localAnalytics(); }
    static LocalGameServices& gameServices() { return engine::backend::Services::localGameServices(); }

    // Looks before each frame and stops as soon as the scene is active. The last look, after the
    // loop, catches a scene opened by the final frame.
    bool runUntilScene(const std::string& name, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (engine::SceneManager::activeScene() && engine::SceneManager::activeScene()->name() == name)
                return true;
            frames(1);
        }
        return engine::SceneManager::activeScene() && engine::SceneManager::activeScene()->name() == name;
    }
    // 900 frames allow 15 seconds for the splash. A failed assertion returns from this helper
    // alone; the calling test goes on.
    void startTheGame() {
        engine::SceneManager::loadScene(AppModel::SplashScene());
        ASSERT_TRUE(runUntilScene(AppModel::HomeScene(), 900));
    }
    // Leaves the home screen and comes back, as a player back from a run does.
    void visitHomeAgain() {
        engine::SceneManager::loadScene(AppModel::ModeSelectScene());
        // Waits until the home screen has really been left; otherwise the wait for it below could
        // succeed on the visit that is ending.
        ASSERT_TRUE(runUntilScene(AppModel::ModeSelectScene(), 120));
        frames(10);
        engine::SceneManager::loadScene(AppModel::HomeScene());
        ASSERT_TRUE(runUntilScene(AppModel::HomeScene(), 120));
    }
    // The kinds of the records meant for the backend, in the order they were made; records for
    // other receivers are passed over.
    static std::vector<std::string> backendKinds() {
        std::vector<std::string> kinds;
        for (const auto& r : analytics().records())
            if (r.receiver == LocalAnalytics::Receiver::Backend)
                kinds.push_back(r.kind);
        return kinds;
    }
    // Null when there is no home screen or it has no such button, so callers check before use.
    static engine::Button* sendLogButton() {
        HomeController* home = HomeController::instance.get();
        return home && home->sendDebugButton ? home->sendDebugButton->getComponent<engine::Button>()
                                             : nullptr;
    }
};

TEST_F(StartUpServicesTest, TheLaunchStartsAnalyticsThenTheBackendCheckAndTheBackendPartWhateverItAnswers) {
    struct Case {
        DependencyStatus status;
        Analytics::BackendStatus backend;
    };
    // The second status stands for a check that fails: the event is still raised, but the backend
    // part stays at Initializing.
    for (const Case& c :
         {Case{DependencyStatus::Available, Analytics::BackendStatus::Initialized},
          Case{DependencyStatus::UnavailableMissing, Analytics::BackendStatus::Initializing}}) {
        SCOPED_TRACE(engine::backend::dependencyStatusName(c.status));
        // A fresh application, so the second pass does not find the first one's services. The
        // listener added by SetUp stays attached across the restart; the count of 1 in each pass
        // relies on it.
        engine::Application::shutdown();
        engine::Application::init({});
        backendChecksRaised = 0;
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
        // The check runs during the launch, so its answer has to be in place before.
        engine::backend::Services::localBackendDependencies().script(c.status);
        // An install that is not thinned keeps sending after the backend is ready.
        useUnthinnedInstall();
        engine::LogCapture log;
        startTheGame();
        frames(30);

        EXPECT_TRUE(Analytics::trackingInitiated());
        EXPECT_EQ(engine::backend::Services::localBackendDependencies().checksAsked(), 1);
        ASSERT_TRUE(RemoteConfigController::Instance);
        EXPECT_EQ(RemoteConfigController::Instance->dependencyStatus(), c.status);
        EXPECT_EQ(Analytics::backendStatus(), c.backend);
        EXPECT_EQ(backendChecksRaised, 1) << "raised once, whatever the check answered";

        // An event from after the launch shows the difference: it goes straight out when the
        // backend is ready and waits in the queue when it is not.
        Analytics::track("LevelStart", "Mode", std::string("Classic"), Analytics::Level::Minimal);
        const auto sent = analytics().eventNames(LocalAnalytics::Receiver::Backend);
        if (c.status == DependencyStatus::Available) {
            const std::vector<std::string> kinds = backendKinds();
            ASSERT_GE(kinds.size(), 5u);
            // Just the first five records are fixed; more may follow. The size check before it
            // keeps the range inside the list.
            EXPECT_EQ(
                std::vector<std::string>(kinds.begin(), kinds.begin() + 5),
                (std::vector<std::string>{"collection", "property", "userId", "sessionTimeout", "login"}));
            ASSERT_FALSE(sent.empty());
            EXPECT_EQ(sent.back(), "LevelStart") << "sent at once";
            EXPECT_TRUE(Analytics::deferredEventQueue().empty());
        } else {
            EXPECT_TRUE(sent.empty());
            ASSERT_FALSE(Analytics::deferredEventQueue().empty());
            EXPECT_EQ(Analytics::deferredEventQueue().back().key, "LevelStart") << "held for the backend";
            EXPECT_GE(log.countContaining("UnavailableMissing"), 1);
        }

        // The splash again (the clip splash shares the services) keeps the one controller.
        engine::SceneManager::loadScene("hopSplashClipScene");
        frames(5);
        EXPECT_EQ(engine::backend::Services::localBackendDependencies().checksAsked(), 1);
        EXPECT_EQ(backendChecksRaised, 1);
    }
}

// Reports depend on a finished sign-in. The first home visit starts it and is over with its
// evaluation before the answer comes; the second finds the player signed in and reports.
TEST_F(StartUpServicesTest, AchievementsArePresentedFromTheSecondHomeVisitWithoutTheStatisticsScreen) {
    startTheGame();
    frames(5);
    EXPECT_EQ(gameServices().recordsOf(LocalGameServices::Request::Authenticate).size(), 1u)
        << "the home screen's first use of the game services signs in";
    EXPECT_TRUE(GameServicesModel::Instance().isSignedIn());
    EXPECT_TRUE(GameServicesModel::Instance().triedSignIn());
    EXPECT_TRUE(gameServices().recordsOf(LocalGameServices::Request::ReportProgress).empty())
        << "the first visit registered no evaluation: the sign-in had not answered yet";

    visitHomeAgain();
    // Ten seconds for the reports to go out.
    frames(600);
    std::vector<std::string> unlocked;
    for (const auto& r : gameServices().recordsOf(LocalGameServices::Request::ReportProgress))
        unlocked.push_back(r.id);
    const auto& model = GameServicesModel::Instance();
    const std::vector<std::string> always{model.achievementNativeId("unlock_ad_1"),
                                          model.achievementNativeId("skip_ad_1")};
    // Compares the whole list, so an extra report, a repeated one or another order fails too.
    EXPECT_EQ(unlocked, always) << "the two rows every player has earned, in table order";
    // Still the one request from the first visit: coming back does not sign in again.
    EXPECT_EQ(gameServices().recordsOf(LocalGameServices::Request::Authenticate).size(), 1u);
}

TEST_F(StartUpServicesTest, DebugConsoleAndSendLogButtonExistOnlyWhereDebugFeaturesAreAllowed) {
    // Each environment gets a launch of its own, because whether the console stays is decided when
    // it is made.
    for (auto env : {AppModelData::Environment::Production, AppModelData::Environment::Sandbox}) {
        const bool sandbox = env == AppModelData::Environment::Sandbox;
        SCOPED_TRACE(sandbox ? "sandbox" : "production");
        engine::Application::shutdown();
        engine::Application::init({});
        SettingsModel::markCheckpointVersion("Update Dialog-seen",
                                             GameModeModel::Settings().newestBuildNumber);
        // After init and before the launch, so that the splash already sees it.
        AppModelData::Instance().setEnvironment(env);
        startTheGame();
        frames(5);

        auto* console = DebugView::PersistantDebugConsoleView::Instance();
        engine::Button* sendLog = sendLogButton();
        ASSERT_TRUE(sendLog);
        EXPECT_EQ(sendLog->gameObject()->activeInHierarchy(), sandbox);
        if (!sandbox) {
            EXPECT_FALSE(console) << "removed as it was made";
            EXPECT_FALSE(engine::GameObject::find("Debug Console"));
            continue;
        }
        ASSERT_TRUE(console);
        EXPECT_EQ(console->gameObject()->scene(), engine::SceneManager::dontDestroyOnLoadScene())
            << "the splash's console lives on; the home screen's copy removed itself";
        ASSERT_TRUE(console->_togleButton);
        EXPECT_FALSE(console->_togleButton->gameObject()->activeSelf()) << "the setting is off";

        // No frame runs between the toggle and the check, so the console has to react to the
        // change of the setting itself.
        SettingsModel::Instance().toggleDebugConsole();
        EXPECT_TRUE(console->_togleButton->gameObject()->activeSelf());
        console->_togleButton->press();
        frames(2);
        EXPECT_TRUE(console->panel->activeInHierarchy());
        // The pool may hold more lines than are in use, so the enabled ones are counted.
        int shown = 0;
        for (const auto& line : console->linePool())
            shown += line.IsEnabled() ? 1 : 0;
        EXPECT_EQ(shown, static_cast<int>(CustomDebug::ConsoleContents().size()))
            << "the open console shows every captured line";
        EXPECT_GT(shown, 0);

        // Logged after the count above, which it would otherwise change, and worded so that it can
        // be found in the mail.
        CustomDebug::Log("a line for the report");
        const size_t opened = engine::Application::openedUrls().size();
        sendLog->press();
        frames(30);
        ASSERT_EQ(engine::Application::openedUrls().size(), opened + 1);
        const std::string& mail = engine::Application::openedUrls().back();
        // Searching backwards from position 0 can match at the very start alone, so this tests the
        // prefix.
        EXPECT_EQ(mail.rfind("mailto:", 0), 0u) << mail;
        // The log travels inside the address, so its spaces arrive as %20.
        EXPECT_NE(mail.find("a%20line%20for%20the%20report"), std::string::npos) << mail;
        EXPECT_FALSE(sendLog->gameObject()->activeSelf()) << "sent once per visit";
    }
}

} // namespace
