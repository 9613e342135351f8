/*
 * Takes the player's answer to the rating question and leads it to a thank-you. Stars, Happy and
 * Grumpy are recorded through feedback, then split: a happy answer opens the review page, an
 * unhappy one opens the feedback dialog or, when none is wired, the support link. The delayed
 * steps are chained routines that end in gratitudeMessage, which shows the thank-you dialog and
 * pays stars unless a checkpoint says they were already given.
 */
#include "screens/ReviewDialog.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIActions.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/SettingsModel.h"
#include "screens/HomeController.h"
#include "services/Analytics.h"
#include "services/AuthenticationController.h"

ENGINE_REGISTER_COMPONENT(ReviewDialog);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, Rate1Star);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, Rate2Star);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, Rate3Star);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, Rate4Star);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, Rate5Star);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, Happy);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, Grumpy);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, submitFeedback);
ENGINE_REGISTER_UI_ACTION(ReviewDialog, noFeedback);

namespace {

constexpr const char* kStarsGranted = "review-stars-granted";

void openLink(const std::string& url) {
    if (!engine::Application::openUrl(url))
        engine::Log::warning("Could not open " + url);
}

std::string supportUrl() {
    // Without an authentication controller the link is built with an empty user id.
    const auto* auth = AuthenticationController::instance.get();
    return AppModel::SupportUrl(auth ? auth->userID : std::string());
}

} // namespace

void ReviewDialog::show(bool animated, Action closeAction) {
    AlertDialog::show(animated, std::move(closeAction));
    // Set on each opening, so the result of an earlier one doesn't carry over.
    exitResult = AlertDialogResult::Cancel;
    fiddleStars(0);
    // A timer left from an earlier opening is stopped first; otherwise it could close this one too
    // soon.
    if (mAutoHide)
        stopRoutine(mAutoHide);
    if (autoHideAfter >= 0.0f)
        mAutoHide = startRoutine(Anim::delay(autoHideAfter, [this] { hide(true); }));
}

void ReviewDialog::fiddleStars(int n) {
    // The first n images get closedStar and the rest openStar: n = 3 changes indexes 0 to 2, and n
    // = 0 clears the row. Unset images are skipped.
    for (size_t i = 0; i < stars.size(); ++i)
        if (stars[i])
            stars[i]->sprite = static_cast<int>(i) < n ? closedStar : openStar;
}

void ReviewDialog::waitThenHide(float timeToWait) {
    startRoutine(Anim::delay(timeToWait, [this] { hide(true); }));
}

void ReviewDialog::feedback(const std::string& response) {
    Analytics::track("ReviewPrompt", "response", response, Analytics::Level::Minimal);
    AchieveStats::Instance().setDirect("reviewPrompt", true);
}

void ReviewDialog::rate(int n) {
    fiddleStars(n);
    feedback(std::to_string(n) + "star");
    // Four or five stars take the happy path, one to three the unhappy one.
    if (n >= 4)
        enjoying();
    else
        notEnjoying();
}

void ReviewDialog::Happy() {
    feedback("happy");
    enjoying();
}

void ReviewDialog::Grumpy() {
    feedback("grumpy");
    notEnjoying();
}

void ReviewDialog::enjoying() {
    MasterAudioModel::playButtonTap();
    engine::Log::info("Enjoying, send them to app store");
    // The page opens 0.25 s after the tap and the thanks follow 2 s later. Both waits are routines
    // of this dialog, the second started only when the first has ended.
    startRoutine(Anim::delay(0.25f, [this] {
        openLink(AppModel::ReviewUrl());
        startRoutine(Anim::delay(2.0f, [this] { gratitudeMessage(); }));
    }));
}

void ReviewDialog::notEnjoying() {
    MasterAudioModel::playButtonTap();
    if (feedbackDialog) {
        // This dialog closes without animation before the next one opens, and the return leaves
        // the support link to that dialog's own buttons.
        hide(false);
        feedbackDialog->gameObject()->setActive(true);
        feedbackDialog->show(true);
        return;
    }
    sendToSupport();
}

void ReviewDialog::sendToSupport() {
    engine::Log::info("Not enjoying, send them to support");
    startRoutine(Anim::delay(0.25f, [this] {
        openLink(supportUrl());
        startRoutine(Anim::delay(2.0f, [this] { gratitudeMessage(); }));
    }));
}

void ReviewDialog::submitFeedback() {
    MasterAudioModel::playButtonTap();
    sendToSupport();
}

void ReviewDialog::noFeedback() {
    MasterAudioModel::playButtonTap();
    // The thanks come all the same: the wait runs on, whatever the closing does.
    engine::Ref<ReviewDialog> self(this);
    // The home controller runs the wait, so it doesn't depend on this dialog staying active. The
    // reference is tested again after the 2 s because the dialog may be gone by then. Without a
    // home controller no thanks follow.
    HomeController* home = HomeController::instance.get();
    hide(false);
    if (home)
        home->startRoutine(Anim::delay(2.0f, [self] {
            if (self)
                self->gratitudeMessage();
        }));
}

void ReviewDialog::gratitudeMessage() {
    // With no thank-you dialog wired, this one closes after 0.5 s and no stars are paid.
    if (!gratitudeDialog) {
        waitThenHide(0.5f);
        return;
    }
    exitOK(false);
    gratitudeDialog->gameObject()->setActive(true);
    gratitudeDialog->show(true);
    // The stars come with the first answer only: an answer through the feedback question leaves the
    // prompt to come back, and must not pay again each time.
    if (SettingsModel::checkCheckpoint(kStarsGranted, false))
        return;
    SettingsModel::markCheckpoint(kStarsGranted);
    const HomeController* home = HomeController::instance.get();
    // The home controller sets the amount, with 100 as the fallback, and either passes through the
    // star multiplier.
    const int granted = home ? home->reviewStarsGranted : 100;
    Inventory::Instance().earn(Inventory::Currency::Stars, Inventory::starMultiplier(granted));
}
