/*
 * Checks the cloud part of the settings panel: what the load popup says about the kept copy, when
 * its confirm button is enabled, and what confirming does. Tests set the bytes and scripted
 * answers of a local game service, open the panel from the home screen, tap LOAD and step frames
 * until the answer arrives. LOAD only looks at the copy; confirming then loads it or saves this
 * device's progress, depending on what the look found. Star counts show which side won: 40 on the
 * device, 100 in the cloud.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenTaps.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Graphics.h"
#include "game/playerdata/GameServicesSupport.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/CloudSettingsView.h"
#include "screens/HomeController.h"
#include "support/EngineTest.h"

namespace {

using Request = engine::backend::LocalGameServices::Request;
using Answer = engine::backend::LocalGameServices::Answer;
using namespace std::chrono_literals;

const std::string kFile = GameServicesModel::saveFilename;

// The settings panel of the home screen, opened as the player opens it, with the game services'
// stand-in holding the cloud copy.
class CloudSettingsViewTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
        // Midnight on 1 June 2024 with no local offset. A copy saved an hour earlier therefore
        // carries the previous day's date, which the metadata check relies on.
        engine::Clock::setUtcNow(
            engine::Clock::TimePoint(std::chrono::sys_days{std::chrono::year{2024} / 6 / 1}));
        engine::Clock::setLocalOffset(0s);
        // 1 << 30 is 1073741824, meant to lie above the build numbers in use, so that the update
        // dialog counts as seen.
        SettingsModel::markCheckpointVersion("Update Dialog-seen", 1 << 30);
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Graphics::close();
    }

    // Sets the view pointer, which is null until then, so a test must call this before any helper
    // that taps or reads the panel.
    void openSettings() {
        engine::SceneManager::loadScene(AppModel::HomeScene());
        ASSERT_TRUE(screentaps::waitForScene(AppModel::HomeScene()));
        frames(70); // past the start's input block
        HomeController* home = HomeController::instance.get();
        ASSERT_TRUE(home && home->audioPanel);
        home->viewSettings();
        frames(20);
        view = engine::findObjectOfType<CloudSettingsView>();
        ASSERT_TRUE(view);
    }

    // A copy of another device, saved an hour ago, with 100 stars.
    void putCopyInCloud() {
        // The copy has two independent parts: the metadata text that the popup shows and the
        // inventory that a load applies. The "100 stars" in the text is not derived from the
        // inventory, so the two numbers must be kept equal by hand.
        CloudSaveData c;
        CloudSaveMetadata meta(CloudSaveMetadata::Status::ValidData);
        meta.setData("timestamp", ProgressModel::formatTimestamp(engine::Clock::utcNow() - 1h));
        meta.setData("progress", "12/900 levels, 3 balls, 100 stars");
        meta.markMerged("other");
        c.addChunk("metadata", meta);
        Tavora::InventorySaveData inv;
        inv.data = {{"stars", 100}};
        c.addChunk("inventory2", inv);
        testsupport::localGameServices().setSavedGameBytes(kFile, *CloudSaveData::save(c, false));
    }

    void tapLoad() {
        ASSERT_TRUE(view->manualLoad);
        screentaps::tap(view->manualLoad->gameObject());
    }
    // Reads whether the button can be pressed, not how it looks; the tests check its colour
    // separately.
    bool confirmEnabled() const { return view->confirmLoadButton->interactable; }
    std::string metadataText() const { return view->cloudLoadMetadata->text; }
    std::string promptText() const { return view->confirmLoadText->text; }
    int stars() const { return Inventory::Instance().currencyData.stars; }
    // Counts the requests made so far to open the saved game. Comparing two readings shows whether
    // an action went to the cloud again.
    size_t opens() const { return testsupport::localGameServices().recordsOf(Request::OpenSavedGame).size(); }

    CloudSettingsView* view = nullptr;
};

TEST_F(CloudSettingsViewTest, AValidCopyIsShownThenLoadedOverTheLocalProgressOnConfirm) {
    putCopyInCloud();
    openSettings();
    // Set after the home scene has started and different from the copy's 100, so the balance tells
    // whether the local or the cloud inventory is in place.
    Inventory::Instance().currencyData.stars = 40;
    ASSERT_TRUE(view->manualModeParent->activeSelf()) << "the manual mode is what players see";
    // The home screen gave the saved game its cover image.
    const auto& cover = GameServicesModel::Instance().saveIconData;
    ASSERT_TRUE(cover && cover->size() > 8);
    // A PNG begins with the byte 0x89 and the letters PNG. The hex escape ends before the P, which
    // is not a hex digit, so the literal is exactly four bytes.
    EXPECT_EQ(std::string(cover->begin(), cover->begin() + 4), "\x89PNG");
    tapLoad();
    ASSERT_TRUE(view->confirmLoadPopup->isShown());
    frames(30);
    EXPECT_EQ(metadataText(), "05/31/2024 23:00\n12/900 levels, 3 balls, 100 stars")
        << "the copy's time, local";
    EXPECT_EQ(promptText(), "Load this data from cloud? Progress will overwrite your current saved data.");
    EXPECT_TRUE(confirmEnabled());
    EXPECT_NE(view->confirmLoadButtonImage->color, view->disableColor);
    EXPECT_EQ(view->confirmLoadButtonImage->color.a, 1.0f);
    EXPECT_EQ(stars(), 40) << "asking what the copy holds loads nothing";

    screentaps::tap(view->confirmLoadButton->gameObject());
    frames(30);
    EXPECT_FALSE(view->confirmLoadPopup->isShown());
    EXPECT_EQ(stars(), 100) << "a forced overwrite replaces the inventory";
    EXPECT_FALSE(view->cloudOperationThrobber->activeSelf());
    EXPECT_FALSE(view->_informPopup->isShown());
}

TEST_F(CloudSettingsViewTest, TheConfirmButtonStaysOffForEveryCopyThatCannotBeLoaded) {
    struct Case {
        const char* name;
        bool online;
        Answer open;
        bool copy;
        const char* metadata;
        const char* prompt;
    };
    // Both rows keep a valid copy in the cloud, so the refusal comes from the connection or from
    // the failed open and not from the data.
    const Case cases[] = {
        {"offline", false, Answer::Succeed, true, "Cloud Data Unavailable",
         "You are not connected to the internet."},
        {"the open fails", true, Answer::Fail, true, "Invalid Cloud Data",
         "No valid cloud save data was found."},
    };
    openSettings();
    for (const Case& c : cases) {
        if (c.copy)
            putCopyInCloud();
        else
            testsupport::localGameServices().setSavedGameBytes(kFile, {});
        // Reachability and the scripted answer are set in each case, so nothing is inherited from
        // the row before.
        engine::WebRequest::setNetworkReachable(c.online);
        testsupport::localGameServices().script(Request::OpenSavedGame, c.open);
        tapLoad();
        frames(30);
        EXPECT_EQ(metadataText(), c.metadata) << c.name;
        EXPECT_EQ(promptText(), c.prompt) << c.name;
        EXPECT_FALSE(confirmEnabled()) << c.name;
        EXPECT_EQ(view->confirmLoadButtonImage->color, view->disableColor) << c.name;
        // The panel is shared by all rows, so the popup is closed and given time to go before the
        // next tap opens it again.
        view->confirmLoadPopup->exitCancel();
        frames(30);
    }
    engine::WebRequest::setNetworkReachable(true);

    // A service that never answers: the popup waits, and closing it loads nothing.
    testsupport::localGameServices().script(Request::OpenSavedGame, Answer::Never);
    putCopyInCloud();
    const int before = stars();
    tapLoad();
    frames(60);
    EXPECT_EQ(metadataText(), "Checking cloud...");
    EXPECT_FALSE(confirmEnabled());
    // Read after the tap, so the popup's own unanswered request is already counted. exitOK is then
    // called directly, past the disabled button, and must not send another.
    const size_t asked = opens();
    view->confirmLoadPopup->exitOK();
    frames(30);
    EXPECT_EQ(opens(), asked);
    EXPECT_EQ(stars(), before);
}

// With no copy kept yet, LOAD offers to make the first one from this device's progress; the next
// LOAD finds it.
TEST_F(CloudSettingsViewTest, TheFirstLoadWithNoCopyThereSavesThisDevicesProgress) {
    testsupport::localGameServices().setSavedGameBytes(kFile, {});
    openSettings();
    Inventory::Instance().currencyData.stars = 40;
    tapLoad();
    frames(30);
    EXPECT_EQ(metadataText(), "No Cloud Data");
    EXPECT_EQ(promptText(), "No cloud save yet. Save this device's progress to the cloud?");
    ASSERT_TRUE(confirmEnabled());
    screentaps::tap(view->confirmLoadButton->gameObject());
    frames(30);
    EXPECT_FALSE(view->_informPopup->isShown()) << "no error to tell";
    // The stored bytes are decoded again instead of trusting the popup, which proves that the
    // saved copy is readable and holds this device's 40 stars.
    const auto bytes = testsupport::localGameServices().savedGameBytes(kFile);
    ASSERT_TRUE(bytes && !bytes->empty()) << "the first copy is saved";
    const auto copy = CloudSaveData::load(*bytes);
    ASSERT_TRUE(copy);
    const auto* inventory = copy->getChunk<Tavora::InventorySaveData>("inventory2");
    ASSERT_TRUE(inventory);
    EXPECT_EQ(inventory->data.at("stars"), 40);

    tapLoad();
    frames(30);
    // The prompt now offers to load, not to save as on the first LOAD, so the popup has looked at
    // the cloud again.
    EXPECT_EQ(promptText(), "Load this data from cloud? Progress will overwrite your current saved data.");
    view->confirmLoadPopup->exitCancel();
    frames(30);
}

TEST_F(CloudSettingsViewTest, PausingAfterAConfirmedLoadHidesThePopupsAndLoadsNothing) {
    putCopyInCloud();
    openSettings();
    tapLoad();
    frames(30);
    screentaps::tap(view->confirmLoadButton->gameObject());
    frames(30);
    ASSERT_EQ(stars(), 100) << "the confirmed load";
    // The balance is moved away from the copy's 100 again; otherwise a load triggered by the pause
    // would leave no trace.
    Inventory::Instance().currencyData.stars = 40;
    // The popup again, answered valid, left open as the game goes to the background and back.
    tapLoad();
    frames(30);
    ASSERT_TRUE(confirmEnabled());
    const size_t asked = opens();
    engine::Application::notifyPause(true);
    // Checked before any frame runs: the pause must hide the popup at once, without waiting for a
    // closing animation.
    EXPECT_FALSE(view->confirmLoadPopup->gameObject()->activeSelf());
    engine::Application::notifyPause(false);
    frames(60);
    EXPECT_FALSE(view->confirmLoadPopup->isShown());
    EXPECT_FALSE(view->_informPopup->isShown());
    EXPECT_EQ(opens(), asked) << "no sync started";
    EXPECT_EQ(stars(), 40);
}

TEST_F(CloudSettingsViewTest, AFailedLoadShowsTheServicesTextInTheMessagePopup) {
    putCopyInCloud();
    openSettings();
    Inventory::Instance().currencyData.stars = 40;
    tapLoad();
    frames(30);
    ASSERT_TRUE(confirmEnabled());
    // The copy is damaged between the look and the load.
    testsupport::localGameServices().setSavedGameBytes(kFile, {'P', 'H', 'K', 'B'});
    // The popup had judged the earlier bytes valid. The error that follows shows that confirming
    // reads the cloud anew and does not reuse the copy from the look.
    screentaps::tap(view->confirmLoadButton->gameObject());
    frames(30);
    ASSERT_TRUE(view->_informPopup->isShown());
    EXPECT_EQ(view->_informPopup->_bodyText->text, "An error occurred:\nCorrupted cloud data.");
    EXPECT_EQ(view->_informPopup->_headerText->text, "");
    EXPECT_EQ(stars(), 40) << "the local progress is kept";

    // The damaged copy stays until the player chooses: the next LOAD offers to save over it.
    view->_informPopup->exitOK();
    frames(30);
    tapLoad();
    frames(30);
    EXPECT_EQ(promptText(), "The cloud save is partly damaged. Save this device's progress over it?");
    ASSERT_TRUE(confirmEnabled());
    screentaps::tap(view->confirmLoadButton->gameObject());
    frames(30);
    const auto bytes = testsupport::localGameServices().savedGameBytes(kFile);
    ASSERT_TRUE(bytes);
    const auto copy = CloudSaveData::load(*bytes);
    ASSERT_TRUE(copy) << "this device's progress replaced the damaged copy";
    EXPECT_EQ(copy->getChunk<Tavora::InventorySaveData>("inventory2")->data.at("stars"), 40);
    // Saving over the damaged copy also clears the corruption flag.
    EXPECT_FALSE(GameServicesModel::Instance().possibleCorruption);
}

TEST_F(CloudSettingsViewTest, OpeningTheSettingsKeepsCloudSyncOff) {
    SettingsModel::Instance().setEnableCloud(false);
    openSettings();
    EXPECT_FALSE(SettingsModel::Instance().enableCloudSync);
    // Showing the panel a second time covers the redraw as well as the first opening; neither may
    // turn the setting back on.
    view->show();
    EXPECT_FALSE(SettingsModel::Instance().enableCloudSync);
    EXPECT_TRUE(view->cloudOffParents.at(0)->activeSelf());
    // A load asked for while off finds the copy's sync disabled and cannot be confirmed.
    tapLoad();
    frames(30);
    EXPECT_EQ(metadataText(), "Cloud Services Disabled");
    EXPECT_FALSE(confirmEnabled());
}

} // namespace
