/*
 * Checks the e-mail rule with a table, then drives the home screen's settings panel through the
 * life of one account on a running backend server: sign-up, sign-out, sign-in, upload, download
 * and deletion. The panel test is a single story, so its order matters: later steps use the
 * account, the typed address, the cloud document and the finished levels that earlier ones left. A
 * step presses a button by its object name, waits for the throbber or a dialog, and then compares
 * the popup and the models. Cloud content is read back through the save controller, not from the
 * panel's texts.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "OnlineServicesTest.h"
#include "engine/backend/Services.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "playerdata/Inventory.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/NimboCloudSaveController.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "screens/CloudSettingsView.h"
#include "screens/CloudsaveView.h"
#include "screens/ConfirmDialog.h"
#include "screens/HomeController.h"
#include "screens/InformDialog.h"
#include "services/AuthenticationController.h"
#include "support/BackendServerProcess.h"

// Calls the view's static checks directly, so neither a scene nor a server is needed.
TEST(CloudsaveViewEmail, AddressCheckTable) {
    struct Case {
        const char* email;
        bool valid;
    };
    const Case cases[] = {
        {"ada@example.org", true},
        {"a@example.org", true},    // one letter before the at sign
        {"ab@example.org", true},   // two word characters
        {"a-_1@example.org", true}, // word characters include hyphen and underscore
        {"ada.lovelace.x@example.org", true},
        {"ada@mail.example.co", true},
        {"ada@192.168.0.1", true}, // four numbers up to 255
        {"ada@256.1.1.1", false},
        {"ada@1.2.3", false},
        {"ada@e.org", false},         // the label before the last dot has one character
        {"ada@example.abcde", false}, // the closing label has five letters
        {"ada@example.o", false},
        {"1@example.org", false}, // a single character must be a letter
        {".ada@example.org", false},
        {"ada@@example.org", false},
        {"ada example@example.org", false},
        {"ada@example.org ", false},
        {"adaexample.org", false},
        {"ada@", false},
        {"", false},
    };
    // The address is printed in quotes so that a trailing space or the empty string can be seen in
    // a failure.
    for (const Case& c : cases)
        EXPECT_EQ(CloudsaveView::IsValidEmail(c.email), c.valid) << '"' << c.email << '"';
    // 300 letters and "@example.org" make 312 characters. Apart from its length the address has
    // the form of rows accepted above, so this pins a length limit.
    EXPECT_FALSE(CloudsaveView::IsValidEmail(std::string(300, 'a') + "@example.org"));

    const std::string badEmail = "Incorrect email format, please fix any errors and try again.";
    const std::string noPassword = "Password can't be empty, please fix and try again.";
    EXPECT_EQ(CloudsaveView::CredentialsProblem("", ""), badEmail) << "the e-mail is told first";
    EXPECT_EQ(CloudsaveView::CredentialsProblem("ada@example.org", ""), noPassword);
    // The five calls fix an order: an empty address is told first, then an empty password, and a
    // malformed address comes last. That is why this pair gets the password text, while the same
    // address with "pw" gets the e-mail text.
    EXPECT_EQ(CloudsaveView::CredentialsProblem("not-an-address", ""), noPassword);
    EXPECT_EQ(CloudsaveView::CredentialsProblem("not-an-address", "pw"), badEmail);
    EXPECT_EQ(CloudsaveView::CredentialsProblem("ada@example.org", "pw"), "");
}

// The settings panel of the home screen against the running backend server.
class SettingsCloudPanelTest : public testsupport::OnlineServicesTest {
protected:
    // Returns as soon as the button's handler does; waiting for an answer is the caller's part. A
    // failed ASSERT leaves this helper but not the test that called it, so the name is printed to
    // show which press went wrong.
    static void press(const char* name) {
        auto* go = engine::GameObject::find(name);
        ASSERT_TRUE(go) << name;
        auto* button = go->getComponent<engine::Button>();
        ASSERT_TRUE(button) << name;
        button->press();
    }

    // What the account's popup says, header first; nothing while it is closed.
    static std::string popup(const CloudsaveView* view) {
        // A missing dialog, an inactive object and a dialog that is not shown all count as closed.
        // An empty header gives the body alone, so "Registered" is a body without a header, while
        // "Failed: Incorrect..." has both.
        const InformDialog* dialog = view->_informPopup.get();
        if (!dialog || !dialog->gameObject()->activeSelf() || !dialog->isShown())
            return "(no popup)";
        const std::string& header = dialog->_headerText->text;
        const std::string& body = dialog->_bodyText->text;
        return header.empty() ? body : header + ": " + body;
    }

    // With PRISMHOP_SHOTS set to a folder, the panel's states are kept there as pictures.
    static void shot(const std::string& name) {
        const char* folder = std::getenv("PRISMHOP_SHOTS");
        if (!folder)
            return;
        // Draws first, so the picture holds the state of this moment and not that of an earlier
        // frame.
        engine::RenderSystem::drawFrame();
        EXPECT_TRUE(engine::Graphics::saveScreenshot(std::string(folder) + "/" + name + ".png"));
    }
    // PRISMHOP_SHOT_SIZE ("1080x1920") chooses the screen for the pictures.
    static bool openScreen() {
        // These sizes stand unless the variable replaces them: sscanf leaves a number it cannot
        // read untouched, so unreadable text still opens 540 by 960.
        int width = 540, height = 960;
        if (const char* size = std::getenv("PRISMHOP_SHOT_SIZE"))
            std::sscanf(size, "%dx%d", &width, &height);
        return testsupport::openPhoneScreen(width, height);
    }
};

TEST_F(SettingsCloudPanelTest, OpeningKeepsTheCloudChoiceAndTheAccountSignsUpInAndOut) {
    ASSERT_TRUE(openScreen());
    SettingsModel::markCheckpointVersion("Update Dialog-seen", 1 << 30);
    // Starts from off, so a panel that switched the sync on while opening would be caught by the
    // check below.
    SettingsModel::Instance().setEnableCloud(false);
    engine::SceneManager::loadScene(AppModel::HomeScene());
    frames(70); // past the start's input block
    HomeController* home = HomeController::instance.get();
    ASSERT_TRUE(home && home->audioPanel);
    home->viewSettings();
    frames(2);

    auto* settings = engine::findObjectOfType<CloudSettingsView>();
    auto* view = engine::findObjectOfType<CloudsaveView>();
    ASSERT_TRUE(settings && view);
    EXPECT_FALSE(SettingsModel::Instance().enableCloudSync)
        << "opening the settings keeps the player's choice";
    // The size is asserted because the first element is indexed next. The off and on objects must
    // be active in turn, in step with the setting.
    ASSERT_EQ(settings->cloudOffParents.size(), 1u);
    EXPECT_TRUE(settings->cloudOffParents[0]->activeSelf());
    EXPECT_FALSE(settings->cloudOnParents[0]->activeSelf());
    settings->toggleEnableCloud();
    EXPECT_TRUE(SettingsModel::Instance().enableCloudSync);
    EXPECT_TRUE(settings->cloudOnParents[0]->activeSelf());

    EXPECT_TRUE(view->_loginView->activeSelf());
    EXPECT_FALSE(view->_logoutView->activeSelf());

    // A bad address never reaches the server.
    view->_emailInput->setText("ada@e.org");
    view->_passwordInput->setText("password1");
    // No wait follows, because the panel refuses the address itself: the popup is there at once
    // and the throbber does not start.
    press("Sign Up");
    EXPECT_EQ(popup(view), "Failed: Incorrect email format, please fix any errors and try again.");
    EXPECT_FALSE(view->_throbberView->activeSelf());
    EXPECT_FALSE(auth->authenticated);

    // The server's reason is shown whole, under the outcome.
    view->_emailInput->setText("ada@example.org");
    // Two characters pass the panel's own check, which asks just for a password that is not empty,
    // so this refusal has to come from the server.
    view->_passwordInput->setText("pw");
    press("Sign Up");
    // until() has no frame limit, so this and the later waits rely on the throbber being hidden
    // after a failure as well as after a success.
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_EQ(popup(view),
              "Failed: Registration failed due to an error: \nthe password must be 6 to 128 characters long");
    EXPECT_FALSE(auth->authenticated);
    frames(30);
    shot("account-short-password");

    view->_passwordInput->setText("password1");
    press("Sign Up");
    // Shows that the request is under way. Had the throbber not started, the next wait would end
    // at once and the popup would be read too early.
    EXPECT_TRUE(view->_throbberView->activeSelf());
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_EQ(popup(view), "Registered");
    ASSERT_TRUE(auth->authenticated);
    EXPECT_FALSE(view->_loginView->activeSelf());
    EXPECT_TRUE(view->_logoutView->activeSelf());
    EXPECT_EQ(view->_userNametxt->text, "ada@example.org") << "no display name: the e-mail is shown";
    EXPECT_TRUE(view->_manualCloud->activeSelf());
    EXPECT_FALSE(view->_restoreView->activeSelf()) << "the developer's restore is for sandbox builds";

    press("Sign Out");
    frames(1);
    EXPECT_FALSE(auth->authenticated);
    EXPECT_EQ(popup(view), "Signed out");
    EXPECT_TRUE(view->_loginView->activeSelf());
    // The password is cleared, but the address is not typed again: the sign-ins below use the one
    // still in the field.
    EXPECT_TRUE(view->_passwordInput->text().empty());

    view->_passwordInput->setText("wrong");
    press("Sign In");
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_FALSE(auth->authenticated);
    EXPECT_EQ(popup(view), "Failed: Operation failed: \nthe e-mail address or the password is wrong");

    view->_passwordInput->setText("password1");
    press("Sign In");
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_EQ(popup(view), "Authenticated!");
    EXPECT_TRUE(auth->authenticated);
    EXPECT_TRUE(view->_logoutView->activeSelf());

    // Nothing to download yet: the player is told, and nothing changes.
    ProgressModel& progress = ProgressModel::Instance();
    Inventory& inventory = Inventory::Instance();
    // This level has two uses: it must survive the failed download, and it is the progress that
    // the upload later has to carry.
    progress.setLevelDone(AppModel::Mode::ClassicChallenge, ProgressModel::Tier::Easy, 0);
    shot("account-signed-in");
    press("Download");
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_EQ(popup(view), "Failed");
    EXPECT_TRUE(progress.getLevelDone(AppModel::Mode::ClassicChallenge, ProgressModel::Tier::Easy, 0));

    // The upload shows both summaries first; only OK writes the document.
    AlertDialog* confirmView = view->_confirmView.get();
    ASSERT_TRUE(confirmView);
    press("Upload");
    EXPECT_TRUE(view->_throbberView->activeSelf());
    // The throbber runs while the cloud's side is looked up; the question comes after that, so the
    // wait is for the dialog.
    until([&] { return confirmView->isShown(); });
    EXPECT_EQ(view->_topHeaderText->text, "CONFIRM UPLOAD");
    EXPECT_EQ(view->_cloudMetadataText->text,
              "No cloud data found.\n Would you like to upload your progress to the cloud?");
    EXPECT_EQ(view->_localMetadataText->text, progress.getSummaryString());
    frames(30);
    shot("account-upload-confirm");
    confirmView->exitCancel();
    frames(16);
    // Asks the server through the controller, so the check does not depend on what the panel
    // claims.
    EXPECT_EQ(cloudCopy(), "(no value)") << "a cancelled upload writes nothing";

    press("Upload");
    until([&] { return confirmView->isShown(); });
    frames(2);
    confirmView->exitOK();
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_EQ(popup(view), "Progress saved to the cloud");
    // Reads the stored text back and parses it. The summary is held twice, in the document and in
    // its metadata, and both must match the local one.
    const auto document = NimboCloudData::Load(cloudCopy());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->summaryString, progress.getSummaryString());
    ASSERT_TRUE(document->metaData);
    EXPECT_EQ(document->metaData->progress, progress.getSummaryString());
    const auto* classic =
        document->GetProgressData(ProgressModel::KeyForMode(AppModel::Mode::ClassicChallenge));
    ASSERT_TRUE(classic);
    ProgressModel::ModeData back;
    // The level is unpacked into a fresh ModeData, so the flag tested below comes from the
    // server's document and not from this device's progress.
    back.id = AppModel::Mode::ClassicChallenge;
    classic->copyTo(back);
    EXPECT_TRUE(ProgressModel::ModeData::GETStatusFlag(back.easy, 0, ProgressModel::Done));

    // The download: a cancel keeps this device's coins, OK takes the cloud's balances and keeps
    // the levels done on either side.
    const int cloudCoins = inventory.getCurrency(Inventory::Currency::Coins);
    // Makes the two sides differ after the upload: the cloud has cloudCoins, this device
    // cloudCoins + 30, and level 1 is done just here. Cancel must leave the + 30, while OK must
    // drop it and still keep level 1, as balances are replaced and levels merged.
    inventory.earn(Inventory::Currency::Coins, 30);
    progress.setLevelDone(AppModel::Mode::ClassicChallenge, ProgressModel::Tier::Easy, 1);
    press("Download");
    until([&] { return confirmView->isShown(); });
    EXPECT_EQ(view->_topHeaderText->text, "CONFIRM DOWNLOAD");
    // Compares with the document fetched from the server earlier, since no upload has happened in
    // between.
    EXPECT_EQ(view->_cloudMetadataText->text, document->summaryString);
    EXPECT_EQ(view->_localMetadataText->text, progress.getSummaryString());
    frames(30);
    shot("account-download-confirm");
    confirmView->exitCancel();
    frames(16);
    EXPECT_EQ(inventory.getCurrency(Inventory::Currency::Coins), cloudCoins + 30);
    press("Download");
    until([&] { return confirmView->isShown(); });
    frames(2);
    confirmView->exitOK();
    frames(2);
    EXPECT_EQ(popup(view), "Progress loaded from the cloud");
    EXPECT_EQ(inventory.getCurrency(Inventory::Currency::Coins), cloudCoins);
    EXPECT_TRUE(progress.getLevelDone(AppModel::Mode::ClassicChallenge, ProgressModel::Tier::Easy, 1));
    EXPECT_TRUE(progress.cloudSynced);

    // Deleting asks twice; a cancel at either question keeps the account.
    ConfirmDialog* dialog = view->_confirmDialog.get();
    // The delete questions use this ConfirmDialog; uploads and downloads ask through the separate
    // confirmView.
    ASSERT_TRUE(dialog);
    press("Delete");
    frames(2);
    EXPECT_TRUE(dialog->isShown());
    EXPECT_EQ(dialog->_headerText->text, "CONFIRM DELETE");
    dialog->exitCancel();
    // The long wait gives a second question time to appear if the cancel were taken for a yes.
    frames(90);
    EXPECT_TRUE(auth->authenticated);
    EXPECT_FALSE(dialog->isShown());

    press("Delete");
    frames(30);
    dialog->exitOK();
    until([&] { return dialog->isShown(); });
    // One dialog object asks both questions, so its body text is what tells the second from the
    // first.
    EXPECT_EQ(dialog->_bodyText->text, "Are you sure?");
    frames(30);
    dialog->exitCancel();
    frames(90);
    EXPECT_TRUE(auth->authenticated);

    // With the server gone the player is told the upload failed.
    mServer.reset();
    press("Upload");
    // The upload has to look up the cloud copy before asking, so without a server it ends in the
    // popup and the confirm dialog stays closed.
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_EQ(popup(view), "Failed");
    EXPECT_FALSE(confirmView->isShown());

    // A delete that does not reach the server keeps the account, and the player stays signed in to it.
    auto deleteAnsweringYesTwice = [&] {
        // Leaves the request running after the second yes, so that callers can look at the
        // throbber before they wait for the result.
        press("Delete");
        frames(30);
        dialog->exitOK();
        until([&] { return dialog->isShown(); });
        frames(30);
        dialog->exitOK();
    };
    deleteAnsweringYesTwice();
    until([&] { return !view->_throbberView->activeSelf(); });
    // rfind with position 0 matches at the start of the text or not at all, so this tests a prefix
    // and leaves the reason after it open.
    EXPECT_EQ(popup(view).rfind("Failed: The account was not deleted", 0), 0u) << popup(view);
    EXPECT_TRUE(auth->authenticated);
    EXPECT_TRUE(view->_logoutView->activeSelf());
    EXPECT_FALSE(view->_loginView->activeSelf());

    // Back with the server on the same database, the account is deleted after both answers.
    mServer = std::make_unique<testsupport::BackendServerProcess>(
        PRISMHOP_SERVER_EXECUTABLE, (mFolder / "backend.sqlite").string(), mFolder / "server.log");
    // The web client still holds the former process's address, so it is pointed at the new one.
    // The same database file keeps the account, and the delete goes ahead without a new sign-in.
    engine::backend::Services::webBackend().setBaseUrl(mServer->url());
    deleteAnsweringYesTwice();
    EXPECT_TRUE(view->_throbberView->activeSelf());
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_EQ(popup(view), "Completed: Account deleted");
    EXPECT_FALSE(auth->authenticated);
    EXPECT_TRUE(view->_loginView->activeSelf());
    // The password is the one that signed in before, so the refusal comes from the account being
    // gone and not from a typing error.
    view->_passwordInput->setText("password1");
    press("Sign In");
    until([&] { return !view->_throbberView->activeSelf(); });
    EXPECT_FALSE(auth->authenticated) << "the deleted account no longer signs in";

    // Closing and opening the settings again leaves the choice alone too.
    home->audioPanel->hide();
    frames(30);
    // The toggle near the start left the sync on, so it is switched off again while the panel is
    // hidden; otherwise reopening would not be tested against an off choice.
    SettingsModel::Instance().setEnableCloud(false);
    home->viewSettings();
    frames(2);
    EXPECT_FALSE(SettingsModel::Instance().enableCloudSync);
}
