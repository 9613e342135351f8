#pragma once
#include <memory>
#include <string>

#include "engine/backend/Services.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/GameObject.h"
#include "framework/GameplayEvents.h"
#include "playerdata/NimboCloudSaveController.h"
#include "services/AuthenticationController.h"
#include "support/BackendServerProcess.h"
#include "support/EngineTest.h"

namespace testsupport {

// A run with the backend server program started on a fresh SQLite file and the game's online
// services object (the account and the cloud save controllers) pointed at it, the backend check done.
class OnlineServicesTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mServer = std::make_unique<BackendServerProcess>(
            PRISMHOP_SERVER_EXECUTABLE, (mFolder / "backend.sqlite").string(), mFolder / "server.log");
        engine::backend::Services::webBackend().setBaseUrl(mServer->url());
        auto* go = engine::GameObject::create("online-services");
        auth = go->addComponent<AuthenticationController>();
        cloud = go->addComponent<NimboCloudSaveController>();
        GameplayEvents::OnBackendCheckComplete.raise();
    }
    void TearDown() override {
        EngineTest::TearDown();
        mServer.reset();
    }

    // Runs frames until done() holds; every backend request answers within its time-out.
    template <class F> void until(F done) {
        while (!done())
            frames(1);
    }
    // Signs the account in on another device's web client (the player's phone, say).
    void signInElsewhere(engine::backend::WebBackend& device, const std::string& email) {
        device.setBaseUrl(mServer->url());
        bool done = false;
        device.signIn(email, "password1", [&](const engine::backend::AccountResult&) { done = true; });
        until([&] { return done; });
    }
    // The account's cloud document as the server keeps it (of userId, or of the signed-in account):
    // its text, "(no value)" when there is none, or the failure text after "!".
    std::string cloudCopy(const std::string& userId = {}) {
        std::string out;
        bool done = false;
        cloud->DownloadFromCloud(
            [&](const NimboSnapshot& s) {
                out = s.hasValue ? s.value : "(no value)";
                done = true;
            },
            [&](const std::string& error) {
                out = "!" + error;
                done = true;
            },
            userId);
        until([&] { return done; });
        return out;
    }

    TempFolder mFolder;
    std::unique_ptr<BackendServerProcess> mServer;
    AuthenticationController* auth = nullptr;
    NimboCloudSaveController* cloud = nullptr;
};

} // namespace testsupport
