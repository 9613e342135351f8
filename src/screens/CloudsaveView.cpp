#include "screens/CloudsaveView.h"

#include <regex>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"
#include "framework/Anim.h"
#include "framework/BackgroundTask.h"
#include "framework/GameplayEvents.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/NimboCloudSaveController.h"
#include "playerdata/ProgressModel.h"
#include "services/AuthenticationController.h"

ENGINE_REGISTER_COMPONENT(CloudsaveView);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnLoginButtonCLick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnRegisterButtonCLick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnLogoutButtonClick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnUploadBtnClick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnDeleteButtonClick);

namespace {

// Before the at sign: one letter, two or more word characters, or dot-separated groups of them.
// After it: four dot-separated numbers up to 255, or labels of a letter and at least one more word
// character, each closed by a dot, then 2 to 4 letters.
const char* const kEmailPattern =
    R"(^(([\w-]+\.)+[\w-]+|([a-zA-Z]{1}|[\w-]{2,}))@((([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])\.([0-1]?[0-9]{1,2}|25[0-5]|2[0-4][0-9])){1}|([a-zA-Z]+[\w-]+\.)+[a-zA-Z]{2,4})$)";

const char* const kBadEmail = "Incorrect email format, please fix any errors and try again.";
const char* const kEmptyPassword = "Password can't be empty, please fix and try again.";

void setActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object)
        object->setActive(on);
}

} // namespace

bool CloudsaveView::IsValidEmail(const std::string& email) {
    // Long inputs are refused before the pattern sees them: no address is this long.
    if (email.size() > 254)
        return false;
    static const std::regex pattern(kEmailPattern);
    return std::regex_match(email, pattern);
}

std::string CloudsaveView::CredentialsProblem(const std::string& email, const std::string& password) {
    if (email.empty())
        return kBadEmail;
    if (password.empty())
        return kEmptyPassword;
    if (!IsValidEmail(email))
        return kBadEmail;
    return {};
}

void CloudsaveView::onEnable() {
    CheckLoginState();
    GameplayEvents::OnAuthStateChange.add<&CloudsaveView::CheckLoginState>(this);
}

void CloudsaveView::onDisable() {
    GameplayEvents::OnAuthStateChange.remove<&CloudsaveView::CheckLoginState>(this);
}

void CloudsaveView::CheckLoginState() {
    setActive(_loginView, false);
    setActive(_logoutView, false);
    const auto* auth = AuthenticationController::instance.get();
    if (!auth || !auth->authenticated) {
        setActive(_loginView, true);
        return;
    }
    setActive(_logoutView, true);
    if (_userNametxt)
        _userNametxt->setText(auth->displayName.empty() ? auth->emailAddress : auth->displayName);
}

void CloudsaveView::ShowPopup(const std::string& header, const std::string& body) {
    engine::Log::info("Inform popup");
    setThrobber(false);
    if (!_messageText)
        return;
    std::string text = header.empty() ? body : header + ": " + body;
    for (char& c : text)
        if (c == '\n')
            c = ' ';
    _messageText->setText(text);
}

bool CloudsaveView::IsValidCredentials(const std::string& email, const std::string& password) {
    const std::string problem = CredentialsProblem(email, password);
    if (problem.empty())
        return true;
    ShowPopup("Failed", problem);
    return false;
}

void CloudsaveView::setThrobber(bool on) {
    setActive(_throbberView, on);
    if (on && _messageText)
        _messageText->setText("");
}

void CloudsaveView::OnLoginButtonCLick() {
    MasterAudioModel::playButtonTap();
    auto* auth = AuthenticationController::instance.get();
    const std::string email = _emailInput ? _emailInput->text() : std::string();
    const std::string password = _passwordInput ? _passwordInput->text() : std::string();
    if (!auth || !IsValidCredentials(email, password))
        return;
    setThrobber(true);
    engine::Ref<CloudsaveView> self = this;
    auth->SighIn(email, password, [self](const std::string& header, const std::string& body) {
        if (self)
            self->ShowPopup(header, body);
    });
}

void CloudsaveView::OnRegisterButtonCLick() {
    MasterAudioModel::playButtonTap();
    auto* auth = AuthenticationController::instance.get();
    const std::string email = _emailInput ? _emailInput->text() : std::string();
    const std::string password = _passwordInput ? _passwordInput->text() : std::string();
    if (!auth || !IsValidCredentials(email, password))
        return;
    setThrobber(true);
    engine::Ref<CloudsaveView> self = this;
    auth->CreateUser(email, password, [self](const std::string& header, const std::string& body) {
        if (self)
            self->ShowPopup(header, body);
    });
}

void CloudsaveView::OnLogoutButtonClick() {
    MasterAudioModel::playButtonTap();
    auto* auth = AuthenticationController::instance.get();
    if (!auth)
        return;
    engine::Ref<CloudsaveView> self = this;
    auth->SignOut([self](const std::string& header, const std::string& body) {
        if (self) {
            self->ShowPopup(header, body);
            self->CheckLoginState();
        }
    });
    if (_passwordInput)
        _passwordInput->setText("");
}

void CloudsaveView::OnUploadBtnClick() {
    engine::Log::info("OnUploadBtnClick");
    MasterAudioModel::playButtonTap();
    auto* cloud = NimboCloudSaveController::Instance.get();
    const auto* auth = AuthenticationController::instance.get();
    if (!cloud || !auth || !auth->authenticated)
        return;
    setThrobber(true);
    const ProgressModel& progress = ProgressModel::Instance();
    const NimboCloudData document =
        NimboCloudData::FromProgress(progress, ProgressModel::getInstallationId().value_or(std::string()));
    engine::Ref<CloudsaveView> self = this;
    // The player sees whether the copy reached the cloud; the reason of a failure goes to the log.
    cloud->UploadToCloud(document, [self](bool success, const std::string& message) {
        if (!success)
            engine::Log::warning("OnFail : " + message);
        if (self)
            self->ShowPopup(success ? "" : "Failed",
                            success ? "Progress saved to the cloud" : "Upload failed");
    });
}

void CloudsaveView::OnDeleteButtonClick() {
    MasterAudioModel::playButtonTap();
    const auto* auth = AuthenticationController::instance.get();
    if (!_confirmDialog || !auth || !auth->authenticated)
        return;
    engine::Ref<CloudsaveView> self = this;
    _confirmDialog->gameObject()->setActive(true);
    _confirmDialog->show(
        true, "CONFIRM DELETE",
        "Are you sure?\nDo you really want to delete your account ? This process cannot be undone.", nullptr,
        [self] {
            if (self)
                self->startRoutine(Anim::delay(self->deleteConfirmDelay, [self] {
                    if (self)
                        self->askDeleteAgain();
                }));
        });
}

void CloudsaveView::askDeleteAgain() {
    engine::Ref<CloudsaveView> self = this;
    _confirmDialog->gameObject()->setActive(true);
    _confirmDialog->show(true, "", "Are you sure?", nullptr, [self] {
        if (self)
            self->deleteAccount();
    });
}

void CloudsaveView::deleteAccount() {
    auto* auth = AuthenticationController::instance.get();
    if (!auth || !auth->authenticated)
        return;
    setThrobber(true);
    engine::Ref<CloudsaveView> self = this;
    GameplayEvents::OnUserAccountDelete.raise(
        auth->emailAddress, auth->userID, [self](const BackgroundTask& task) {
            if (!self)
                return;
            if (task.isCanceled) {
                engine::Log::info("Delete Account canceled");
                self->ShowPopup("", "Operation Canceled");
            } else if (task.isFaulted) {
                engine::Log::warning("DeleteAccount failed due to ::" + task.error);
                self->ShowPopup("Failed",
                                "Something went wrong. Please re-enter your credentials and try again.");
                // The player signs in again before another try; the message above stays.
                if (auto* signedIn = AuthenticationController::instance.get())
                    signedIn->SignOut(nullptr);
            } else {
                self->ShowPopup("Completed", "Account deleted");
            }
            self->CheckLoginState();
        });
}
