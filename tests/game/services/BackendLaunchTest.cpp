#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/backend/Services.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/GameObject.h"
#include "engine/net/WebRequest.h"
#include "services/RemoteConfigController.h"
#include "services/RemoteConfigData.h"
#include "support/BackendServerProcess.h"
#include "support/EngineTest.h"

namespace {

using engine::backend::DependencyStatus;
using engine::backend::Services;

// The launch as the game program makes it: the dependency check and the remote configuration are
// the backend server program's, here on a fresh SQLite file with the operator's document.
class BackendLaunchTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Services::setBackendDependencies(&Services::webBackendDependencies());
        Services::setRemoteConfig(&Services::webRemoteConfig());
        const std::string document = (mFolder / "config.json").string();
        std::ofstream(document) << R"({"game_modes_btn": "PLAY MORE", "interstitial_cadence": "often"})";
        mServer = std::make_unique<testsupport::BackendServerProcess>(
            PRISMHOP_SERVER_EXECUTABLE, (mFolder / "backend.sqlite").string(), mFolder / "server.log",
            std::vector<std::string>{"--config", document});
        Services::webBackend().setBaseUrl(mServer->url());
    }
    void TearDown() override {
        Services::setBackendDependencies(nullptr);
        Services::setRemoteConfig(nullptr);
        EngineTest::TearDown();
        mServer.reset();
    }
    // The splash's controller; runs frames until the values it fetched (or the designed ones) apply.
    RemoteConfigController* launch(const std::string& modesButton) {
        auto* c = engine::GameObject::create("online-services")->addComponent<RemoteConfigController>();
        for (int i = 0;
             i < 600 && !(c->backendChecked() && RemoteConfigData::Instance().gameModesBtn == modesButton);
             ++i) {
            engine::WebRequest::waitForAll();
            frames(1);
        }
        return c;
    }

    testsupport::TempFolder mFolder;
    std::unique_ptr<testsupport::BackendServerProcess> mServer;
};

TEST_F(BackendLaunchTest, TheLaunchTakesTheOperatorsDocumentAndKeepsTheDesignedValuesWithoutTheServer) {
    const RemoteConfigData designed = RemoteConfigData::designed();
    RemoteConfigController* c = launch("PLAY MORE");
    EXPECT_EQ(c->dependencyStatus(), DependencyStatus::Available) << "the server's health route answered";
    EXPECT_EQ(RemoteConfigData::Instance().gameModesBtn, "PLAY MORE");
    EXPECT_EQ(RemoteConfigData::Instance().interstitialCadence, designed.interstitialCadence)
        << "a cadence of \"often\" is no number: the designed one stays";

    // The next run finds the server gone: the check says so and the designed values stand.
    mServer->kill();
    engine::Application::shutdown();
    engine::Application::init({});
    Services::setBackendDependencies(&Services::webBackendDependencies());
    Services::setRemoteConfig(&Services::webRemoteConfig());
    Services::webBackend().setBaseUrl(mServer->url());
    c = launch(designed.gameModesBtn);
    EXPECT_TRUE(c->backendChecked());
    EXPECT_EQ(c->dependencyStatus(), DependencyStatus::UnavailableOther);
    EXPECT_EQ(RemoteConfigData::Instance().gameModesBtn, designed.gameModesBtn);
}

} // namespace
