#pragma once
#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "playerdata/NimboCloudSaveController.h"
#include "screens/ConfirmDialog.h"
#include "screens/InformDialog.h"

// The account part of the settings panel: signs the player up, in and out of the backend account,
// and moves the progress between this device and the account's cloud copy. Signed out it shows the
// e-mail and password fields; signed in, the account's name and sign-out, and the upload, download
// and delete buttons. Upload and download first show both summaries and act only on OK.
class CloudsaveView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _loginView, _logoutView, _manualCloud, _throbberView;
    // The developer's restore control: shown only to a signed-in player of a sandbox build.
    engine::Ref<engine::GameObject> _restoreView;
    engine::Ref<engine::InputField> _emailInput, _passwordInput;
    engine::Ref<engine::Text> _userNametxt;
    // Where the account controller's messages and the upload's outcome are shown, whole.
    engine::Ref<InformDialog> _informPopup;
    // Asks twice before an account is deleted.
    engine::Ref<ConfirmDialog> _confirmDialog;
    float deleteConfirmDelay = 1.0f;
    // The upload and download confirmation: both summaries, OK and Cancel.
    engine::Ref<AlertDialog> _confirmView;
    engine::Ref<engine::Text> _topHeaderText, _redlineText, _cloudMetadataText, _localMetadataText;

    template <class F> static void fields(F& f) {
        f("_loginView", &CloudsaveView::_loginView);
        f("_logoutView", &CloudsaveView::_logoutView);
        f("_manualCloud", &CloudsaveView::_manualCloud);
        f("_restoreView", &CloudsaveView::_restoreView);
        f("_throbberView", &CloudsaveView::_throbberView);
        f("_emailInput", &CloudsaveView::_emailInput);
        f("_passwordInput", &CloudsaveView::_passwordInput);
        f("_userNametxt", &CloudsaveView::_userNametxt);
        f("_informPopup", &CloudsaveView::_informPopup);
        f("_confirmDialog", &CloudsaveView::_confirmDialog);
        f("deleteConfirmDelay", &CloudsaveView::deleteConfirmDelay);
        f("_confirmView", &CloudsaveView::_confirmView);
        f("_topHeaderText", &CloudsaveView::_topHeaderText);
        f("_redlineText", &CloudsaveView::_redlineText);
        f("_cloudMetadataText", &CloudsaveView::_cloudMetadataText);
        f("_localMetadataText", &CloudsaveView::_localMetadataText);
    }

    // Empty when the pair may be sent to the account service, else the message that says why not.
    // An empty e-mail is reported before an empty password.
    static std::string CredentialsProblem(const std::string& email, const std::string& password);
    static bool IsValidEmail(const std::string& email);
    // What an upload's confirmation shows of the cloud copy its fetch found: the copy's summary, or
    // an offer of a first upload when there is none; none when the copy does not read (why says).
    static std::optional<std::string> UploadSummary(const NimboSnapshot& snapshot, std::string& why);

    void onEnable() override;
    void onDisable() override;

    void CheckLoginState();
    void ShowPopup(const std::string& header, const std::string& body);
    void OnLoginButtonCLick();
    void OnRegisterButtonCLick();
    void OnLogoutButtonClick();
    void OnUploadBtnClick();
    void OnDownloadButtonClick();
    // Asks for the account's deletion backup; the outcome goes to the log.
    void DebugRestore();
    void OnDeleteButtonClick();

    // A cloud fetch or upload that failed: the detail goes to the log, the player reads "Failed".
    void OnFail(const std::string& message);

private:
    bool IsValidCredentials(const std::string& email, const std::string& password);
    void setThrobber(bool on);
    // Sign in, or sign up: the typed address and password checked first, the answer shown.
    void submitCredentials(bool signUp);
    void askDeleteAgain();
    void deleteAccount();
    // Shows the confirmation with both summaries; onOk runs only when it closes with OK.
    void confirm(const std::string& cloudSummary, std::function<void()> onOk);
    void upload();
    // The confirmation's texts set and the throbber shown; null (nothing done) without a signed-in
    // account's cloud save.
    NimboCloudSaveController* startConfirmation(const char* header, const char* redline);
    // A failure callback that shows the failure while the view is there.
    NimboCloudSaveController::FailCallback failHere();
    void onUploadFetched(const NimboSnapshot& snapshot);
    void onDownloaded(const NimboSnapshot& snapshot);
};
