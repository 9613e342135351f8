/*
 * Slides a panel between a resting place below the screen and its shown position, with play paused
 * while it is open. Show and Hide set a target, and update then moves the body toward it frame by
 * frame. The mOpen flag pairs each pause with one unpause: whichever of Hide, the dialog's close
 * action or onDisable comes first clears it and raises the request, and the others then skip
 * theirs.
 */
#include "screens/PromotionView.h"

#include <cmath>
#include <numbers>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "framework/GameplayEvents.h"
#include "play/GameplayStates.h"
#include "screens/HomeController.h"
#include "services/Analytics.h"

ENGINE_REGISTER_COMPONENT(PromotionView);
ENGINE_REGISTER_UI_ACTION(PromotionView, Show);
ENGINE_REGISTER_UI_ACTION(PromotionView, Hide);

void PromotionView::start() {
    measure();
    // If Show ran before start, the slide already under way keeps its position.
    if (_body && !mOpen && !mSliding)
        _body->setAnchoredPosition(_hidePosition);
}

void PromotionView::measure() {
    _showPosition = {0.0f, 0.0f};
    // Well below the screen in the canvas's own units, whatever the screen's size.
    float height = 0.0f;
    if (_body)
        if (auto* parent = dynamic_cast<engine::RectTransform*>(_body->parent()))
            height = parent->rect().height;
    // A parent 1000 units high puts the hidden panel at y = -1500. Without a rect parent the
    // height is 0 and both positions coincide.
    _hidePosition = {0.0f, -1.5f * height};
}

void PromotionView::onEnable() {
    if (_promoBtn) {
        // Cleared first, so enabling again can't leave two listeners that would each handle one
        // click.
        _promoBtn->onClick.removeAllListeners();
        _promoBtn->onClick.addListener([this] { OnPromotionClick(); });
    }
}

void PromotionView::onDisable() {
    if (_promoBtn)
        _promoBtn->onClick.removeAllListeners();
    // A panel closed by its dialog (the back key) or by leaving the screen unpauses all the same.
    if (mOpen) {
        mOpen = false;
        GameplayEvents::RequestUnpause.raise();
    }
    mSliding = false;
    if (_body)
        _body->setAnchoredPosition(_hidePosition);
}

void PromotionView::Show() {
    // A continue in progress keeps the panel away, except where a home controller exists.
    if (GameplayStates::continueInProgress && !HomeController::instance)
        return;
    if (!gameObject()->activeSelf())
        gameObject()->setActive(true);
    if (HomeController* home = HomeController::instance.get())
        home->blockInput(_animTime);
    Analytics::track("xPromo open", Analytics::Level::Minimal);
    if (!mOpen) {
        GameplayEvents::RequestPause.raise();
        measure();
        // Placed at the bottom only when at rest; a panel caught on its way down turns back from
        // where it is.
        if (_body && !mSliding)
            _body->setAnchoredPosition(_hidePosition);
    }
    mOpen = true;
    slideTo(_showPosition, true);
    if (auto* dialog = getComponent<AlertDialog>(); dialog && !dialog->isShown())
        dialog->show(true, [this] {
            if (mOpen) {
                mOpen = false;
                GameplayEvents::RequestUnpause.raise();
            }
        });
}

void PromotionView::Hide() {
    if (_scrollRect)
        _scrollRect->setVerticalNormalizedPosition(1.0f);
    // The flag is cleared before the dialog is hidden below, so its close action can't unpause a
    // second time.
    if (mOpen) {
        mOpen = false;
        GameplayEvents::RequestUnpause.raise();
    }
    slideTo(_hidePosition, false);
    if (auto* dialog = getComponent<AlertDialog>(); dialog && dialog->isShown())
        dialog->hide(true);
}

void PromotionView::OnPromotionClick() {
    Hide();
    Analytics::track("xPromo download click", Analytics::Level::Minimal);
    if (appUrl.empty() || !engine::Application::openUrl(appUrl))
        engine::Log::warning("The promoted game's page could not be opened: " + appUrl);
}

void PromotionView::slideTo(engine::Vec2 target, bool easeOut) {
    if (!_body)
        return;
    // Starting from the current position lets a slide be reversed midway without a jump.
    mFrom = _body->anchoredPosition();
    mTo = target;
    mEaseOut = easeOut;
    mSlideTime = 0.0f;
    mSliding = true;
}

void PromotionView::update() {
    if (!mSliding || !_body)
        return;
    // Unscaled time keeps the panel moving even when the game's time scale is 0.
    mSlideTime += engine::Time::unscaledDeltaTime();
    // A slide of no length lands at once.
    const float t = _animTime > 0.0f ? std::min(1.0f, mSlideTime / _animTime) : 1.0f;
    const float half = std::numbers::pi_v<float> * 0.5f;
    // Showing slows toward its end and hiding gathers speed from rest: at t = 0.5 the factors are
    // about 0.71 and 0.29.
    const float k = mEaseOut ? std::sin(t * half) : 1.0f - std::cos(t * half);
    _body->setAnchoredPosition({mFrom.x + (mTo.x - mFrom.x) * k, mFrom.y + (mTo.y - mFrom.y) * k});
    if (t >= 1.0f)
        mSliding = false;
}
