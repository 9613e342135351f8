#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "screens/ConfirmDialog.h"

// The account part of the settings panel: signs the player up, in and out of the backend account
// Signed out it shows the e-mail and
// password fields; signed in, the account's name, the upload, sign-out and delete buttons.
class CloudsaveView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> _loginView, _logoutView, _throbberView;
    engine::Ref<engine::InputField> _emailInput, _passwordInput;
    engine::Ref<engine::Text> _userNametxt;
    // Where the account controller's messages and the upload's outcome are shown.
    engine::Ref<engine::Text> _messageText;
    // Asks twice before an account is deleted.
    engine::Ref<ConfirmDialog> _confirmDialog;
    float deleteConfirmDelay = 1.0f;

    template <class F> static void fields(F& f) {
        f("_loginView", &CloudsaveView::_loginView);
        f("_logoutView", &CloudsaveView::_logoutView);
        f("_throbberView", &CloudsaveView::_throbberView);
        f("_emailInput", &CloudsaveView::_emailInput);
        f("_passwordInput", &CloudsaveView::_passwordInput);
        f("_userNametxt", &CloudsaveView::_userNametxt);
        f("_messageText", &CloudsaveView::_messageText);
        f("_confirmDialog", &CloudsaveView::_confirmDialog);
        f("deleteConfirmDelay", &CloudsaveView::deleteConfirmDelay);
    }

    // Empty when the pair may be sent to the account service, else the message that says why not.
    // An empty e-mail is reported before an empty password.
    static std::string CredentialsProblem(const std::string& email, const std::string& password);
    static bool IsValidEmail(const std::string& email);

    void onEnable() override;
    void onDisable() override;

    void CheckLoginState();
    void ShowPopup(const std::string& header, const std::string& body);
    void OnLoginButtonCLick();
    void OnRegisterButtonCLick();
    void OnLogoutButtonClick();
    void OnUploadBtnClick();
    void OnDeleteButtonClick();

private:
    bool IsValidCredentials(const std::string& email, const std::string& password);
    void setThrobber(bool on);
    // Sign in, or sign up: the typed address and password checked first, the answer shown.
    void submitCredentials(bool signUp);
    void askDeleteAgain();
    void deleteAccount();
};
