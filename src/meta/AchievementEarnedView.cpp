/*
 * Shows unlocked achievements one at a time in a single shared notice. showNotice() creates it
 * when needed, then opens the entry or queues it in mWaiting while the dialog is up. open() fills
 * the texts and starts the timer that hides the dialog; the dialog's callback leads to openNext(),
 * which opens the following entry after the fade.
 */
#include "meta/AchievementEarnedView.h"

#include <cctype>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "framework/AlertDialog.h"
#include "framework/Anim.h"
#include "framework/SmartCanvas.h"
#include "playerdata/GameServicesModel.h"

ENGINE_REGISTER_COMPONENT(AchievementEarnedView);

namespace {
const bool noticeSet = (GameServicesModel::unlockNotice = &AchievementEarnedView::showNotice, true);
} // namespace

void AchievementEarnedView::showNotice(const AchievementsModel::Def& entry) {
    if (!notice) {
        if (!SmartCanvas::Instance)
            return;
        notice = engine::Templates::instantiate("achievement-unlock", SmartCanvas::Instance->transform());
        if (!notice)
            return;
    }
    auto* view = notice->getComponent<AchievementEarnedView>();
    auto* dialog = notice->getComponent<AlertDialog>();
    if (!view || !dialog) {
        engine::Log::warning("the achievement notice needs its view and its dialog");
        return;
    }
    if (dialog->isShown())
        view->mWaiting.push_back(entry);
    else
        view->open(entry);
}

void AchievementEarnedView::open(const AchievementsModel::Def& entry) {
    updateView(entry);
    // Over whatever the screen shows now.
    transform()->setAsLastSibling();
    // Both callbacks can outlive their objects, so they hold Refs and test them before use.
    engine::Ref<AchievementEarnedView> self(this);
    AlertDialog* dialog = getComponent<AlertDialog>();
    dialog->show(true, [self] {
        if (self)
            self->openNext();
    });
    engine::Ref<AlertDialog> shown(dialog);
    startRoutine(Anim::delay(shownFor, [shown] {
        if (shown)
            shown->hide(true);
    }));
}

void AchievementEarnedView::openNext() {
    // The notice goes inactive as it fades out, so the canvas keeps the time.
    if (mWaiting.empty() || !SmartCanvas::Instance)
        return;
    const float fade = getComponent<AlertDialog>()->animSpeed;
    engine::Ref<AchievementEarnedView> self(this);
    // With a fade of 0.3 the wait is 0.4 seconds; the queue is checked again because it may have
    // changed meanwhile.
    SmartCanvas::Instance->startRoutine(Anim::delay(fade + 0.1f, [self] {
        if (!self || self->mWaiting.empty())
            return;
        // Copied before pop_front(), which destroys the element that front() refers to.
        const AchievementsModel::Def next = self->mWaiting.front();
        self->mWaiting.pop_front();
        self->open(next);
    }));
}

void AchievementEarnedView::updateView(const AchievementsModel::Def& entry) {
    std::string upper = entry.displayName;
    // std::toupper needs a value in unsigned char range; a negative char would be undefined
    // behaviour.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (title)
        title->setText(upper);
    if (body)
        body->setText(entry.desc);
}
