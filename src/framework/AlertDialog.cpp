/*
 * Drives a dialog from opening to closing with routines that share the shown flag. show activates
 * the object and starts the opening animation, a key listener and the wait that gives the buttons
 * back; hide clears the flag, starts the closing animation or switches the object off at once,
 * then runs the close action. The exit methods record the answer before they call hide, because
 * the close action may read it there. The listener checks the keys each frame while the dialog is
 * shown.
 */
#include "framework/AlertDialog.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UIActions.h"
#include "framework/Anim.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(AlertDialog);

namespace {
[[maybe_unused]] const bool registeredActions = [] {
    // show and exitOK are overloaded, so a cast has to pick the signature; a bare address would be
    // ambiguous.
    engine::UIActions::add("exitOK", static_cast<void (AlertDialog::*)()>(&AlertDialog::exitOK));
    engine::UIActions::add("exitCancel", &AlertDialog::exitCancel);
    engine::UIActions::add("hide", &AlertDialog::hide);
    engine::UIActions::add("show", static_cast<void (AlertDialog::*)(bool)>(&AlertDialog::show));
    return true;
}();

bool escapeHeld() {
    return engine::Input::getKey(engine::KeyCode::Escape);
}
} // namespace

void AlertDialog::awake() {
    if (!canvasGroup)
        canvasGroup = gameObject()->getComponent<engine::CanvasGroup>();
}

void AlertDialog::start() {
    if (startShown)
        show(true);
}

void AlertDialog::show(bool animated) {
    show(animated, nullptr);
}

void AlertDialog::showForOk(Action onOk) {
    // The answer is read when the dialog closes, not now. show resets it to Cancel, so a hide that
    // passes through no exit method skips onOk.
    show(true, [this, onOk = std::move(onOk)] {
        if (onOk && exitResult == AlertDialogResult::OK)
            onOk();
    });
}

void AlertDialog::show(bool animated, Action closeAction) {
    exitResult = AlertDialogResult::Cancel;
    canEscape = true;
    if (parentDialog) {
        parentDialog->canEscape = false;
        parentDialog->mCovered = true;
    }
    // Stored before the shown check, so showing an open dialog again swaps its close action but
    // restarts neither animation nor listener.
    onClose = std::move(closeAction);
    gameObject()->setActive(true);
    if (shown)
        return;
    shown = true;

    if (mAnimation)
        stopRoutine(mAnimation);
    if (animated) {
        mAnimation = startRoutine(animate(true));
    } else {
        // This must come before the listener and the button wait are started below, or it would
        // end them too.
        stopAllRoutines();
        setPose(1.0f, 1.0f);
    }
    _closeRoutine = startRoutine(listenForClose());

    // Inert for a moment; only the buttons that were live are given back later, so a button the
    // dialog's owner switched off stays off. A show during the hide waits the whole delay again.
    if (mEnableButtons)
        stopRoutine(mEnableButtons);
    buttons.clear();
    for (engine::Button* button : gameObject()->getComponentsInChildren<engine::Button>(true)) {
        buttons.emplace_back(button);
        // Buttons still inert from an earlier show fail this test, so they are not listed again,
        // yet they stay in the list for the new wait to give back.
        if (button->interactable) {
            button->interactable = false;
            mDisabledButtons.emplace_back(button);
        }
    }
    mEnableButtons = startRoutine(enableButtonsLater());
}

void AlertDialog::SetOnCloseEvent(Action closeEvent) {
    onClose = std::move(closeEvent);
}

void AlertDialog::hide(bool animated) {
    if (parentDialog) {
        parentDialog->enableEscape();
        parentDialog->mCovered = false;
    }
    // A second animated hide ends here, so it neither restarts the animation nor runs the close
    // action again.
    if (animated && !shown)
        return;
    shown = false;

    if (animated) {
        if (tapSound)
            tapSound();
        if (mAnimation)
            stopRoutine(mAnimation);
        // The object stays active until the fade is over, since an inactive one runs no routines;
        // animate switches it off at the end.
        mAnimation = startRoutine(animate(false));
    } else {
        gameObject()->setActive(false);
        if (destroyOnHide)
            engine::destroy(gameObject());
    }
    // The close action does not wait for the closing animation, so it can run while the dialog is
    // still fading.
    if (onClose)
        onClose();
    if (_closeRoutine) {
        stopRoutine(_closeRoutine);
        _closeRoutine = {};
    }
}

void AlertDialog::exitOK(bool animated) {
    exitResult = AlertDialogResult::OK;
    hide(animated);
}

void AlertDialog::exitOK() {
    exitResult = AlertDialogResult::OK;
    hide(true);
}

void AlertDialog::exitCancel() {
    exitResult = AlertDialogResult::Cancel;
    hide(true);
}

void AlertDialog::accomodateTopBanner(bool topBanner) {
    if (standardBannerParent)
        standardBannerParent->setActive(!topBanner);
    if (topBannerParent)
        topBannerParent->setActive(topBanner);
}

void AlertDialog::enableEscape() {
    // An inactive dialog runs no routines; its next show allows the back key anyway.
    if (!gameObject()->activeInHierarchy()) {
        canEscape = true;
        return;
    }
    startRoutine(deferEnableEscape());
}

engine::Routine AlertDialog::deferEnableEscape() {
    // These waits outlast the frame in which the upper dialog closed, so the key press that closed
    // it cannot close this one as well.
    co_await engine::endOfFrame();
    co_await engine::endOfFrame();
    canEscape = true;
}

engine::Button* AlertDialog::keyboardDefault() const {
    if (defaultButton)
        return defaultButton.get();
    engine::Button* only = nullptr;
    for (engine::Button* button : gameObject()->getComponentsInChildren<engine::Button>()) {
        if (only)
            return nullptr;
        only = button;
    }
    return only;
}

void AlertDialog::pressDefaultOnKey() {
    if (mCovered || (backKeyTaken && backKeyTaken()) ||
        !(engine::Input::getKeyDown(engine::KeyCode::Return) ||
          engine::Input::getKeyDown(engine::KeyCode::Space)))
        return;
    for (engine::InputField* field : gameObject()->getComponentsInChildren<engine::InputField>())
        if (field->isFocused())
            return;
    // An inert button (the moment after opening) ignores the press, as it ignores a tap.
    if (engine::Button* button = keyboardDefault())
        button->press();
}

void AlertDialog::setPose(float alpha, float scale) {
    if (canvasGroup)
        canvasGroup->alpha = alpha;
    if (dialogTransform)
        dialogTransform->setLocalScale({scale, scale, scale});
}

engine::Routine AlertDialog::animate(bool showing) {
    auto step = [this, showing](float e) {
        // With scaleMin 0.9 and p 0.5, alpha is 0.5 and the scale 0.95 in both directions. The
        // clamp keeps an overshooting value from pushing the pose past its ends.
        const float p = engine::Mathf::clamp01(e);
        if (showing)
            setPose(p, scaleMin + (1.0f - scaleMin) * p);
        else
            setPose(1.0f - p, 1.0f - (1.0f - scaleMin) * p);
    };
    co_await Anim::interp(step, nullptr, animSpeed, 0.0f,
                          showing ? Anim::Modes::EaseOut : Anim::Modes::EaseIn);
    if (showing)
        co_return;
    if (dialogTransform)
        dialogTransform->setLocalScale({1.0f, 1.0f, 1.0f});
    gameObject()->setActive(false);
    if (destroyOnHide)
        engine::destroy(gameObject());
}

engine::Routine AlertDialog::enableButtonsLater() {
    co_await engine::wait(buttonDelay);
    for (auto& button : mDisabledButtons)
        if (button)
            button->interactable = true;
    mDisabledButtons.clear();
}

engine::Routine AlertDialog::listenForClose() {
    // A key already held when the dialog opens (the press that opened it) must be released first.
    bool armed = !escapeHeld();
    while (shown) {
        pressDefaultOnKey();
        // The button's action may have closed the dialog, and then the back key must not be tested
        // any more.
        if (!shown)
            co_return;
        if (!armed) {
            armed = !escapeHeld();
        } else if (engine::Input::getKeyDown(engine::KeyCode::Escape)) {
            if (canEscape && !(backKeyTaken && backKeyTaken())) {
                engine::Log::info("alertDialog " + Extensions::getDeepName(gameObject(), 2) +
                                  " saw escape, canEscape " + (canEscape ? "True" : "False"));
                _closeRoutine = {}; // this routine ends here; hide must not stop it under itself
                hide(true);
                co_return;
            }
            armed = false;
        }
        co_await engine::nextFrame();
    }
}
