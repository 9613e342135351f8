/*
 * Plays an advert as a panel over the game. awake registers a presenter with the local mediation,
 * which calls present for a show; a button then goes through press to finish, which reports the
 * end of the show with or without its reward.
 */
#include "services/AdStandInPanel.h"

#include "engine/backend/LocalAdMediation.h"
#include "engine/backend/Services.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/UIActions.h"

ENGINE_REGISTER_COMPONENT(AdStandInPanel);
ENGINE_REGISTER_UI_ACTION(AdStandInPanel, reward);
ENGINE_REGISTER_UI_ACTION(AdStandInPanel, close);

void AdStandInPanel::awake() {
    engine::Ref<AdStandInPanel> self(this);
    engine::backend::Services::localAdMediation().setPresenter(
        [self](engine::backend::AdKind kind, const std::string& unit) {
            if (AdStandInPanel* panel = self.get())
                panel->present(kind, unit);
            else
                engine::backend::Services::localAdMediation().finishShow(kind, unit, true);
        });
    if (root)
        root->setActive(false);
}

void AdStandInPanel::onDestroy() {
    // An advert on show when the panel goes is closed without its reward.
    if (mShowing)
        finish(false);
    engine::backend::Services::localAdMediation().setPresenter(nullptr);
}

void AdStandInPanel::present(engine::backend::AdKind kind, const std::string& unit) {
    mShowing = true;
    mShownAt = engine::Time::unscaledTime();
    mKind = kind;
    mUnit = unit;
    transform()->setAsLastSibling();
    if (root)
        root->setActive(true);
}

void AdStandInPanel::press(bool paid) {
    // Measured in unscaled time, so the delay still runs out while game time is paused. With
    // inputDelay 1, a press 0.4 s after present is ignored and one at 1.2 s ends the show.
    if (engine::Time::unscaledTime() - mShownAt < inputDelay)
        return;
    finish(paid);
}

void AdStandInPanel::finish(bool paid) {
    if (!mShowing)
        return;
    // Cleared before finishShow, so if that call leads straight to another present, the new show's
    // state stands.
    mShowing = false;
    if (root)
        root->setActive(false);
    engine::backend::Services::localAdMediation().finishShow(mKind, mUnit, paid);
}
