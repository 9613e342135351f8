/*
 * Shows the account panel by sign-in state and runs its buttons: sign in, register, sign out,
 * manual upload and download of the cloud copy, and account deletion. Upload and download both
 * fetch the cloud copy first, show its summary beside the local one, and act only when the player
 * confirms. The throbber goes on before a request and is taken off by the popup or confirmation
 * that ends it, so a new path has to finish in one of those. Answers arrive later, so each handler
 * holds a reference to the view and tests it before touching the view.
 */
#include "screens/CloudsaveView.h"

#include <string_view>
#include <vector>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/BackgroundTask.h"
#include "framework/GameplayEvents.h"
#include "playerdata/ProgressModel.h"
#include "services/AuthenticationController.h"

ENGINE_REGISTER_COMPONENT(CloudsaveView);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnLoginButtonCLick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnRegisterButtonCLick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnLogoutButtonClick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnUploadBtnClick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnDownloadButtonClick);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, DebugRestore);
ENGINE_REGISTER_UI_ACTION(CloudsaveView, OnDeleteButtonClick);

namespace {

// The address rule, written out by hand rather than as a pattern (the library's pattern engine is
// heavy, and the compiler mistakes its insides for uninitialised reads under the sanitizers).
// Before the at sign: one letter, two or more word characters, or dot-separated groups of them.
// After it: four dot-separated numbers up to 255, or labels of a letter and at least one more word
// character, each closed by a dot, then 2 to 4 letters.
bool isLetter(char c) {
    // Plain ASCII ranges, independent of the locale; a byte of an accented UTF-8 letter is not a
    // letter here, so such addresses are refused.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isWordChar(char c) {
    return isLetter(c) || isDigit(c) || c == '_' || c == '-';
}

// The parts are views into s and hold no text of their own, so the string behind s must outlive
// them. Empty parts are kept: "a..b" gives "a", "" and "b", and an empty string gives one empty
// part, so the result is never empty.
std::vector<std::string_view> splitDots(std::string_view s) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t dot = s.find('.'); dot != std::string_view::npos; dot = s.find('.', from)) {
        parts.push_back(s.substr(from, dot - from));
        from = dot + 1;
    }
    parts.push_back(s.substr(from));
    return parts;
}

bool allWordChars(std::string_view s) {
    // Refusing an empty part is what rejects a leading, trailing or doubled dot, since splitDots
    // passes those on as empty parts.
    if (s.empty())
        return false;
    for (char c : s)
        if (!isWordChar(c))
            return false;
    return true;
}

// 0 to 255, three digits allowed a leading 0 or 1.
bool isOctet(std::string_view s) {
    if (s.empty() || s.size() > 3)
        return false;
    for (char c : s)
        if (!isDigit(c))
            return false;
    // One or two digits reach 99 at most, so only three digits need the range check below.
    if (s.size() < 3)
        return true;
    // Compares digit by digit: "199" passes on its first digit, "249" on its second, "255" on its
    // third, while "256" and "300" fail.
    return s[0] <= '1' || (s[0] == '2' && (s[1] <= '4' || (s[1] == '5' && s[2] <= '5')));
}

bool validLocalPart(std::string_view local) {
    const std::vector<std::string_view> parts = splitDots(local);
    for (std::string_view p : parts)
        if (!allWordChars(p))
            return false;
    // Only a single character is still in question here, and it must be a letter: "a" passes, "7"
    // does not, "7b" and "7.b" do. An empty local part was already refused in the loop, so
    // local[0] exists.
    return parts.size() > 1 || local.size() > 1 || isLetter(local[0]);
}

bool validDomain(std::string_view domain) {
    const std::vector<std::string_view> parts = splitDots(domain);
    if (parts.size() < 2)
        return false;
    if (parts.size() == 4) {
        bool numbers = true;
        for (std::string_view p : parts)
            numbers = numbers && isOctet(p);
        if (numbers)
            return true;
    }
    const std::string_view top = parts.back();
    if (top.size() < 2 || top.size() > 4)
        return false;
    for (char c : top)
        if (!isLetter(c))
            return false;
    // The last part is left out, as it was checked above under its own rule.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (parts[i].size() < 2 || !isLetter(parts[i][0]) || !allWordChars(parts[i]))
            return false;
    return true;
}

const char* const kBadEmail = "Incorrect email format, please fix any errors and try again.";
const char* const kEmptyPassword = "Password can't be empty, please fix and try again.";
const char* const kNoCloudData =
    "No cloud data found.\n Would you like to upload your progress to the cloud?";
const char* const kUnreadable = "Error occurred while downloading cloud data.\n Please try again later";

// An object not assigned in the scene is skipped, so callers need no check of their own.
void setActive(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object)
        object->setActive(on);
}

} // namespace

bool CloudsaveView::IsValidEmail(const std::string& email) {
    // No address is this long.
    if (email.size() > 254)
        return false;
    // Exactly one at sign is accepted. If it is the last character, the domain is an empty view,
    // which splits into a single part and is refused by validDomain.
    const size_t at = email.find('@');
    if (at == std::string::npos || email.find('@', at + 1) != std::string::npos)
        return false;
    const std::string_view view(email);
    return validLocalPart(view.substr(0, at)) && validDomain(view.substr(at + 1));
}

// Gives the text to show the player, or an empty string when the credentials can be sent. The
// order decides which problem is named: with a malformed address and no password, the player hears
// about the password first.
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
    // Read once directly, because a sign-in change raised while the view was disabled did not
    // reach it.
    CheckLoginState();
    GameplayEvents::OnAuthStateChange.add<&CloudsaveView::CheckLoginState>(this);
}

void CloudsaveView::onDisable() {
    // Pairs with the add in onEnable: the event is given the bare this, so a disabled view must
    // not stay registered.
    GameplayEvents::OnAuthStateChange.remove<&CloudsaveView::CheckLoginState>(this);
}

void CloudsaveView::CheckLoginState() {
    // Everything is hidden first, so each outcome below only names what it shows and nothing
    // remains from the previous state.
    setActive(_loginView, false);
    setActive(_logoutView, false);
    setActive(_manualCloud, false);
    setActive(_restoreView, false);
    const auto* auth = AuthenticationController::instance.get();
    // A missing controller counts as signed out.
    if (!auth || !auth->authenticated) {
        setActive(_loginView, true);
        return;
    }
    setActive(_logoutView, true);
    setActive(_manualCloud, true);
    setActive(_restoreView, AppModel::isSandbox());
    if (_userNametxt)
        _userNametxt->setText(auth->displayName.empty() ? auth->emailAddress : auth->displayName);
}

void CloudsaveView::ShowPopup(const std::string& header, const std::string& body) {
    engine::Log::info("Inform popup");
    // Comes before the popup check, so the throbber ends even when there is no popup to show.
    setThrobber(false);
    if (!_informPopup)
        return;
    _informPopup->gameObject()->setActive(true);
    _informPopup->show(true, header, body, nullptr);
}

// Not a pure check: a refusal also opens the popup with the reason.
bool CloudsaveView::IsValidCredentials(const std::string& email, const std::string& password) {
    const std::string problem = CredentialsProblem(email, password);
    if (problem.empty())
        return true;
    ShowPopup("Failed", problem);
    return false;
}

void CloudsaveView::setThrobber(bool on) {
    setActive(_throbberView, on);
}

void CloudsaveView::OnLoginButtonCLick() {
    submitCredentials(false);
}

void CloudsaveView::OnRegisterButtonCLick() {
    submitCredentials(true);
}

void CloudsaveView::submitCredentials(bool signUp) {
    MasterAudioModel::playButtonTap();
    auto* auth = AuthenticationController::instance.get();
    // A missing input reads as empty text, which CredentialsProblem then refuses.
    const std::string email = _emailInput ? _emailInput->text() : std::string();
    const std::string password = _passwordInput ? _passwordInput->text() : std::string();
    if (!auth || !IsValidCredentials(email, password))
        return;
    // Turned on only after the checks, since from here on only the answer's popup turns it off.
    setThrobber(true);
    engine::Ref<CloudsaveView> self = this;
    // Serves both requests. It only reports the answer; the panels change when OnAuthStateChange
    // runs CheckLoginState.
    auto answered = [self](const std::string& header, const std::string& body) {
        if (self)
            self->ShowPopup(header, body);
    };
    if (signUp)
        auth->CreateUser(email, password, answered);
    else
        auth->SighIn(email, password, answered);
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
            // The panels are read again whatever the answer was, so they show the state the
            // controller is really in.
            self->CheckLoginState();
        }
    });
    // Cleared at once, without waiting for the answer; the email stays for the next sign-in.
    if (_passwordInput)
        _passwordInput->setText("");
}

// The detailed message goes to the log; the player sees only "Failed".
void CloudsaveView::OnFail(const std::string& message) {
    engine::Log::warning("OnFail : " + message);
    ShowPopup("", "Failed");
}

void CloudsaveView::confirm(const std::string& cloudSummary, std::function<void()> onOk) {
    // The fetch is over by now, so the throbber ends even if there is no confirmation view; in
    // that case onOk is dropped and nothing is changed.
    setThrobber(false);
    if (!_confirmView)
        return;
    if (_cloudMetadataText)
        _cloudMetadataText->setText(cloudSummary);
    _confirmView->gameObject()->setActive(true);
    // Only OK acts: closing the view any other way leaves both copies as they are.
    _confirmView->showForOk(std::move(onOk));
}

// The common start of upload and download. Null means not signed in or no controller, and the
// caller must stop; otherwise the throbber is already on and the caller must start its request,
// whose answer ends it. The header and warning are set here because confirm fills in only the
// cloud summary.
NimboCloudSaveController* CloudsaveView::startConfirmation(const char* header, const char* redline) {
    MasterAudioModel::playButtonTap();
    auto* cloud = NimboCloudSaveController::Instance.get();
    const auto* auth = AuthenticationController::instance.get();
    if (!cloud || !auth || !auth->authenticated)
        return nullptr;
    if (_topHeaderText)
        _topHeaderText->setText(header);
    if (_redlineText)
        _redlineText->setText(redline);
    setThrobber(true);
    return cloud;
}

NimboCloudSaveController::FailCallback CloudsaveView::failHere() {
    engine::Ref<CloudsaveView> self = this;
    return [self](const std::string& message) {
        if (self)
            self->OnFail(message);
    };
}

// Keeps three outcomes apart: no copy gives the text offering a first upload, a readable copy
// gives its summary, and an unreadable one gives nullopt with the reason in why. A readable copy
// with an empty summary is shown as no data.
std::optional<std::string> CloudsaveView::UploadSummary(const NimboSnapshot& snapshot, std::string& why) {
    if (!snapshot.hasValue)
        return kNoCloudData;
    const auto document = NimboCloudData::Load(snapshot.value, &why);
    if (!document)
        return std::nullopt;
    return document->summaryString.empty() ? std::string(kNoCloudData) : document->summaryString;
}

void CloudsaveView::OnUploadBtnClick() {
    engine::Log::info("OnUploadBtnClick");
    auto* cloud = startConfirmation(
        "CONFIRM UPLOAD",
        "Load this data to the cloud? Your current save data will overwrite your save on the cloud.");
    if (!cloud)
        return;
    engine::Ref<CloudsaveView> self = this;
    // The current copy is fetched before anything is written, so the player can see what the
    // upload would replace.
    cloud->FetchForUpload(
        [self](const NimboSnapshot& snapshot) {
            if (self)
                self->onUploadFetched(snapshot);
        },
        failHere());
}

void CloudsaveView::onUploadFetched(const NimboSnapshot& snapshot) {
    engine::Log::info("On Upload Fetch Complete");
    if (_localMetadataText)
        _localMetadataText->setText(ProgressModel::Instance().getSummaryString());
    std::string why;
    const auto summary = UploadSummary(snapshot, why);
    // An unreadable copy ends the upload here, before any confirmation is offered.
    if (!summary) {
        OnFail(std::string(kUnreadable) + " (" + why + ")");
        return;
    }
    engine::Ref<CloudsaveView> self = this;
    confirm(*summary, [self] {
        if (self)
            self->upload();
    });
}

void CloudsaveView::upload() {
    setThrobber(true);
    engine::Ref<CloudsaveView> self = this;
    // The player sees whether the copy reached the cloud; the reason of a failure goes to the log.
    ProgressModel::Instance().saveToNimboCloud([self](bool success, const std::string& message) {
        // Logged before the view is tested, so a failure is recorded even if the view has gone.
        if (!success)
            engine::Log::warning("OnFail : " + message);
        if (self)
            self->ShowPopup(success ? "" : "Failed",
                            success ? "Progress saved to the cloud" : "Upload failed");
    });
}

void CloudsaveView::OnDownloadButtonClick() {
    auto* cloud = startConfirmation(
        "CONFIRM DOWNLOAD", "Load this data from cloud? Progress will overwrite your current save data.");
    if (!cloud)
        return;
    engine::Ref<CloudsaveView> self = this;
    // This only brings the copy here; local progress stays untouched until onDownloaded gets the
    // player's OK.
    cloud->DownloadFromCloud(
        [self](const NimboSnapshot& snapshot) {
            if (self)
                self->onDownloaded(snapshot);
        },
        failHere());
}

void CloudsaveView::onDownloaded(const NimboSnapshot& snapshot) {
    engine::Log::info("On Download Complete");
    // Unlike in an upload, a missing copy is a failure here, as there is nothing to load.
    if (!snapshot.hasValue) {
        OnFail("Cloud data not found.");
        return;
    }
    std::string why;
    auto document = NimboCloudData::Load(snapshot.value, &why);
    if (!document) {
        OnFail(std::string(kUnreadable) + " (" + why + ")");
        return;
    }
    engine::Log::info("meta info text = " + document->summaryString);
    if (_localMetadataText)
        _localMetadataText->setText(ProgressModel::Instance().getSummaryString());
    document->Dumb();
    engine::Ref<CloudsaveView> self = this;
    // Copied out before the document is moved into the handler below; reading it within that same
    // call could find it already moved from.
    const std::string summary =
        document->summaryString.empty() ? "No cloud data available" : document->summaryString;
    // The handler owns the document, since it runs after this method has returned. The merge does
    // not depend on the view, only the popup does. Being stored in a std::function, the handler
    // needs a document type that can be copied.
    confirm(summary, [self, doc = std::move(*document)] {
        ProgressModel::Instance().MergeFromNimboSave(doc, true);
        if (self)
            self->ShowPopup("", "Progress loaded from the cloud");
    });
}

void CloudsaveView::DebugRestore() {
    MasterAudioModel::playButtonTap();
    if (const auto* auth = AuthenticationController::instance.get())
        GameplayEvents::OnUserRestoreAccount.raise(auth->userID);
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
            // Both questions use the same dialog, so the second is asked after deleteConfirmDelay
            // rather than from within the first one's answer. The view is tested again after the
            // wait, as it may go away meanwhile.
            if (self)
                self->startRoutine(Anim::delay(self->deleteConfirmDelay, [self] {
                    if (self)
                        self->askDeleteAgain();
                }));
        });
}

// Relies on OnDeleteButtonClick having tested _confirmDialog before the first question.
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
    // Checked again because the player may have been signed out while the two questions were open.
    if (!auth || !auth->authenticated)
        return;
    setThrobber(true);
    engine::Ref<CloudsaveView> self = this;
    // The deletion is done by the event's listener, which reports back through the task given to
    // this handler.
    GameplayEvents::OnUserAccountDelete.raise(
        auth->emailAddress, auth->userID, [self](const BackgroundTask& task) {
            if (!self)
                return;
            if (task.isCanceled) {
                engine::Log::info("Delete Account canceled");
                self->ShowPopup("", "Operation Canceled");
            } else if (task.isFaulted) {
                engine::Log::warning("DeleteAccount failed due to ::" + task.error);
                // The account is still there, so the player stays signed in to it and may try again.
                self->ShowPopup("Failed", task.error.empty()
                                              ? "The account was not deleted. Please try again later."
                                              : "The account was not deleted:\n" + task.error);
            } else {
                self->ShowPopup("Completed", "Account deleted");
            }
            // Runs after each of the three outcomes, so the panels follow the actual sign-in state
            // and not the result of the task.
            self->CheckLoginState();
        });
}
