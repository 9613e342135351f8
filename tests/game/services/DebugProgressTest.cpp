/*
 * Drives the cloud-progress panel through the home screen's own buttons and compares its dialogs,
 * the local progress and the cloud copy after each step. openHome loads the scene under a chosen
 * environment, openPanel goes through the debug settings and stores the panel, and the tests then
 * call its handlers or press its buttons. Push, pull and wipe go through a confirm dialog that
 * answer() closes, and their outcome is read from the info popup or from the models. Upload and
 * fetch need a signed-in account, so the tests create one after checking what the panel says
 * without it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OnlineServicesTest.h"
#include "engine/backend/Services.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "framework/AppModel.h"
#include "framework/AppModelData.h"
#include "framework/GameplayEvents.h"
#include "playerdata/Inventory.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/NimboCloudSaveController.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/DebugProgress.h"
#include "services/AuthenticationController.h"
#include "support/BackendServerProcess.h"
#include "support/DrawingOn.h"
#include "tools/debug/SettingsView.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
using Currency = Inventory::Currency;

// The home screen's cloud-progress panel against the running backend server.
class DebugProgressTest : public testsupport::OnlineServicesTest {
protected:
    void SetUp() override {
        OnlineServicesTest::SetUp();
        SettingsModel::markCheckpointVersion("Update Dialog-seen", 1 << 30);
    }
    // The environment lives in a shared instance that outlasts the test, so it is put back to
    // Production before the base class takes down the rest.
    void TearDown() override {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        OnlineServicesTest::TearDown();
    }
    void openHome(AppModelData::Environment env) {
        // Set before the scene loads, so that the home screen starts under this environment and
        // decides by it whether to keep the debug button.
        AppModelData::Instance().setEnvironment(env);
        ASSERT_TRUE(testsupport::openPhoneScreen());
        engine::SceneManager::loadScene(AppModel::HomeScene());
        frames(70); // past the start's input block
    }
    // The panel opens from the debug settings' CLOUD PROGRESS button, behind the home screen's DEBUG
    // button, which only sandbox builds keep.
    static engine::GameObject* debugButton() { return engine::GameObject::find("Debug Settings Button"); }
    // The ASSERT macros need a function that returns void, so the panel is handed over in the
    // member and not as a return value. Call openHome with Sandbox first, or there is no button to
    // press.
    void openPanel() {
        engine::GameObject* debug = debugButton();
        ASSERT_TRUE(debug);
        debug->getComponent<engine::Button>()->press();
        frames(2);
        auto* settings = engine::findObjectOfType<SettingsView>();
        ASSERT_TRUE(settings);
        engine::Transform* cloudButton = settings->transform()->find("Panel/Cloud Progress");
        ASSERT_TRUE(cloudButton);
        cloudButton->gameObject()->getComponent<engine::Button>()->press();
        frames(20);
        panel = engine::findObjectOfType<DebugProgress>();
        ASSERT_TRUE(panel && panel->gameObject()->activeInHierarchy());
    }
    // Answers a dialog once its buttons listen.
    void answer(AlertDialog& dialog, bool ok) {
        until([&] { return dialog.isShown(); });
        frames(30);
        ok ? dialog.exitOK() : dialog.exitCancel();
        frames(20);
    }
    // Joins header and body with a colon, so that one comparison covers both texts of the popup.
    std::string info() const {
        return panel->_infoPopup->_headerText->text + ": " + panel->_infoPopup->_bodyText->text;
    }
    void waitInfo() {
        until([&] { return panel->_infoPopup->isShown(); });
        frames(30);
    }
    // Close each popup before the next step: waitInfo asks only whether one is shown, so a popup
    // left open would satisfy it at once with the old text.
    void closeInfo() {
        panel->_infoPopup->exitOK();
        frames(20);
    }

    DebugProgress* panel = nullptr;
};

} // namespace

// The panel may well be part of a Production scene, so the loop asks that each one found is
// inactive, not that there is none.
TEST_F(DebugProgressTest, OnlySandboxBuildsOfferThePanel) {
    openHome(AppModelData::Environment::Production);
    EXPECT_FALSE(debugButton());
    for (auto* found : engine::findObjectsOfType<DebugProgress>(true))
        EXPECT_FALSE(found->gameObject()->activeInHierarchy());
    openHome(AppModelData::Environment::Sandbox);
    openPanel();
}

TEST_F(DebugProgressTest, PullPushAndWipeEachAskFirst) {
    openHome(AppModelData::Environment::Sandbox);
    openPanel();
    // One dialog serves both push and pull, so the header text is what tells which of them is
    // asking.
    AlertDialog& confirm = *panel->_confirmView;

    // With no id entered, the pull ends in the info popup and never gets to the confirm dialog.
    panel->OnPullBtnClick();
    waitInfo();
    EXPECT_EQ(info(), "Empty field: Pls fill user id");
    closeInfo();

    bool signedUp = false;
    auth->CreateUser("ada@example.org", "password1",
                     [&](const std::string&, const std::string&) { signedUp = true; });
    until([&] { return signedUp; });
    ASSERT_TRUE(auth->authenticated);
    // The pull reads the account named in this field, here the signed-in player's own.
    panel->_inputUserID->setText(auth->userID);

    // Push: with no cloud copy yet, only OK uploads.
    ProgressModel& progress = ProgressModel::Instance();
    Inventory& inventory = Inventory::Instance();
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 0);
    panel->OnPushBtnClick();
    until([&] { return confirm.isShown(); });
    EXPECT_EQ(panel->_topHeaderText->text, "CONFIRM UPLOAD");
    EXPECT_EQ(panel->_cloudMetadataText->text,
              "No cloud data found.\n Would you like to upload your progress to the cloud?");
    EXPECT_EQ(panel->_localMetadataText->text, progress.getSummaryString());
    answer(confirm, false);
    EXPECT_EQ(cloudCopy(), "(no value)") << "a cancelled push uploads nothing";
    panel->OnPushBtnClick();
    answer(confirm, true);
    waitInfo();
    EXPECT_EQ(info(), "Pushed: The local progress is in the cloud.");
    closeInfo();
    const auto pushed = NimboCloudData::Load(cloudCopy());
    ASSERT_TRUE(pushed);

    // Pull: the cloud's balances come back, the levels of both sides stay.
    const int coins = inventory.getCurrency(Currency::Coins);
    inventory.earn(Currency::Coins, 25);
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 1);
    // Since the push, this device has gained 25 coins and level 1. The pull must take the coins
    // back but keep the level, which the cloud copy lacks: a balance of 100 that rose to 125
    // returns to 100.
    panel->OnPullBtnClick();
    until([&] { return confirm.isShown(); });
    EXPECT_EQ(panel->_topHeaderText->text, "CONFIRM DOWNLOAD");
    EXPECT_EQ(panel->_cloudMetadataText->text, pushed->summaryString);
    answer(confirm, true);
    waitInfo();
    EXPECT_EQ(info(), "Pulled: The cloud copy was merged into this device.");
    closeInfo();
    EXPECT_EQ(inventory.getCurrency(Currency::Coins), coins);
    EXPECT_TRUE(progress.getLevelDone(Mode::ClassicChallenge, Tier::Easy, 1));

    // Another account's copy is refused by the server; nothing local changes.
    panel->_inputUserID->setText("someone-else");
    // The refusal comes from the fetch, before there is anything to confirm, so the confirm dialog
    // must stay closed.
    panel->OnPullBtnClick();
    waitInfo();
    EXPECT_EQ(info().rfind("Failed: IsFaulted :: ", 0), 0u) << info();
    closeInfo();
    EXPECT_FALSE(confirm.isShown());

    // The wipe asks first; a cancel keeps everything.
    engine::Preferences::setString("debug-marker", "kept");
    panel->OnResetBtnClick();
    answer(*panel->_resetDialog, false);
    EXPECT_TRUE(progress.getLevelDone(Mode::ClassicChallenge, Tier::Easy, 0));
    EXPECT_EQ(engine::Preferences::getString("debug-marker", ""), "kept");
    // This time the wipe is confirmed. The marker is a plain preference outside the progress
    // models, so its loss shows that the wipe reaches the stored preferences as well.
    panel->OnResetBtnClick();
    answer(*panel->_resetDialog, true);
    EXPECT_FALSE(progress.getLevelDone(Mode::ClassicChallenge, Tier::Easy, 0));
    EXPECT_EQ(engine::Preferences::getString("debug-marker", ""), "");
}

TEST_F(DebugProgressTest, TheDeveloperButtonsWorkOnTheLastUploadAndTheLastFetch) {
    // The snapshot the panel uploads carries a screenshot.
    testsupport::DrawingOn drawing;
    openHome(AppModelData::Environment::Sandbox);
    openPanel();
    // Counts lines of any level.
    auto logged = [](const engine::LogCapture& log, const std::string& text) {
        // Each comparison adds 1 or 0, so an entry counts once even if the text occurs in it
        // twice.
        int n = 0;
        for (const auto& e : log.entries())
            n += e.message.find(text) != std::string::npos;
        return n;
    };
    // Finds a button by its path below the panel, so renaming or moving one in the scene fails
    // here with its name.
    auto press = [&](const std::string& name) {
        engine::Transform* t = panel->transform()->find("Window/Panel/" + name);
        ASSERT_TRUE(t) << name;
        t->gameObject()->getComponent<engine::Button>()->press();
        frames(2);
    };
    {
        // Both buttons must cope with having nothing to work on: no fetch has filled the snapshot
        // and no upload has left a text to dump.
        engine::LogCapture log;
        press("Snapshot");
        EXPECT_GT(logged(log, "local snapshot is null"), 0) << "nothing fetched yet";
        press("Dump");
        EXPECT_GT(logged(log, "Dump: the last upload does not read as a cloud document"), 0);
    }

    bool signedUp = false;
    auth->CreateUser("ada@example.org", "password1",
                     [&](const std::string&, const std::string&) { signedUp = true; });
    until([&] { return signedUp; });
    ASSERT_TRUE(auth->authenticated);
    Inventory& inventory = Inventory::Instance();
    const int coins = inventory.getCurrency(Currency::Coins);
    press("Upload Now");
    // A filled progressString shows only that there is an upload text. The fetch after it proves
    // that the text arrived, and also gives the Snapshot button something to show.
    until([&] { return !cloud->progressString().empty(); });
    const std::string uploaded = cloudCopy();
    EXPECT_EQ(uploaded, cloud->progressString()) << "the upload reached the signed-in account";

    {
        // A new capture, so that the lines logged before the upload can't satisfy these checks.
        engine::LogCapture log;
        press("Dump");
        EXPECT_GT(logged(log, "csd version 1"), 0);
        press("Snapshot");
        EXPECT_GT(logged(log, "local snapshot value != null"), 0);
        EXPECT_GT(logged(log, "complete callback"), 0);
        EXPECT_EQ(logged(log, uploaded), 0) << "the document's text stays out of the log";
    }
    // The last upload merged back with overwrite: the balance it held returns.
    inventory.earn(Currency::Coins, 40);
    // The upload was made before the 40 coins were earned. With 100 coins at that time, the
    // balance goes from 140 back to 100, whereas adding the two sides would give 240.
    press("Reload");
    EXPECT_EQ(inventory.getCurrency(Currency::Coins), coins);
}
