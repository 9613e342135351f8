/*
 * Turns touches, and Space or Up, into taps for the game delegate. Each managed update compares
 * the number of fingers with the last one; a rise runs performTap, which leads to startTap. There
 * the interface, the object under the finger and the delegate can each turn the tap down. A
 * refused tap sets tapDisabled, which blocks further touches until all fingers are lifted.
 */
#include "play/TapInputController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "playerdata/AchieveStats.h"
#include "services/Analytics.h"
#include "services/DeviceMonitor.h"

ENGINE_REGISTER_COMPONENT(TapInputController);

namespace {
// Keeps performTap callable from construction until DefineInput sets it; calling an empty
// std::function would throw.
const std::function<void()>& doNothing() {
    static const std::function<void()> nothing = [] {};
    return nothing;
}
} // namespace

TapInputController::TapInputController() : performTap(doNothing()) {}

void TapInputController::onEnable() {
    DefineInput();
    ManagedUpdateController::RegisterUpdate(this);
}

void TapInputController::start() {
    DefineInput();
    init();
}

void TapInputController::onDisable() {
    // Pairs with the registration in onEnable, so a disabled component gets no more updates.
    ManagedUpdateController::UnregisterUpdate(this);
}

void TapInputController::onApplicationPause(bool paused) {
    if (!paused)
        Analytics::onResume();
}

void TapInputController::DefineInput() {
    performTap = [this] { PerformAndroidTap(); };
}

void TapInputController::PerformAndroidTap() {
    const int n = engine::Input::touchCount();
    if (n <= 0)
        return;
    // The last touch in the list is taken as the new finger: when a second one lands, index 1 is
    // read.
    const engine::Vec2 p = engine::Input::getTouch(n - 1).position;
    startTap(p.x, p.y);
}

void TapInputController::PerformEditorTap() {
    const engine::Vec2 p = engine::Input::mousePosition();
    startTap(p.x, p.y);
}

void TapInputController::ManagedUpdate() {
    // updateInput uses the delegate without testing it again, so this check has to come first.
    if (!gameDelegate)
        return;
    updateInput();
}

void TapInputController::updateInput() {
    const int n = engine::Input::touchCount();
    // On a desktop, Space and Up hop as a tap anywhere does.
    if (tapAnywhere && gameDelegate->isTapInputActive() &&
        (engine::Input::getKeyDown(engine::KeyCode::Space) ||
         engine::Input::getKeyDown(engine::KeyCode::UpArrow))) {
        // A key has no position, so the screen centre stands in for one.
        const engine::Vec2 centre(static_cast<float>(engine::Screen::width()) * 0.5f,
                                  static_cast<float>(engine::Screen::height()) * 0.5f);
        if (gameDelegate->tapStart(centre))
            AchieveStats::Instance().increment(AchieveStatsKey::Tap, 1);
    }
    if (gameDelegate->isTapInputActive()) {
        // Checked before the finger count, so a second finger cannot tap while the refused one is
        // still down.
        if (tapDisabled) {
            if (n == 0)
                tapDisabled = false;
            tapCount = n;
            return;
        }
        // Only a rise counts: going from one finger to two taps once, and holding both does
        // nothing more.
        if (tapCount < n) {
            performTap();
            tapCount = n;
            return;
        }
        if (n != 0) {
            tapCount = n;
            return;
        }
    } else if (n > 0) {
        // tapCount keeps following the fingers while input is off, so one held until input returns
        // is not taken as new. This flag decides whether another finger beside it may tap or all
        // must lift first.
        tapDisabled = !gameDelegate->allowInputResume();
    } else {
        tapDisabled = false;
    }
    tapActive = false;
    tapCount = n;
}

void TapInputController::refuse() {
    focusObject = nullptr;
    tapActive = false;
    tapDisabled = true;
}

void TapInputController::startTap(float x, float y) {
    if (checkUIPointer(x, y)) {
        refuse();
        return;
    }
    tapActive = true;
    if (tapAnywhere) {
        if (gameDelegate && gameDelegate->tapStart(engine::Vec2(x, y))) {
            AchieveStats::Instance().increment(AchieveStatsKey::Tap, 1);
        } else {
            tapActive = false;
            tapDisabled = true;
        }
        return;
    }
    // Outside tapAnywhere a tap needs a collider within raycastSize of the touched point; empty
    // space is refused.
    engine::GameObject* under = objectUnder(convertToWorld(x, y), raycastSize);
    if (!under) {
        refuse();
        return;
    }
    focusObject = under;
    tapStartPos2D = tapPos2D = engine::Vec3(x, y, 0.0f);
    tapActive = true;
    // The object found only gates the tap; the game is given the screen point. Taps are counted
    // only when the game accepts them.
    if (gameDelegate && gameDelegate->tapStart(engine::Vec2(x, y))) {
        AchieveStats::Instance().increment(AchieveStatsKey::Tap, 1);
        DeviceMonitor::highFPS();
    } else {
        refuse();
    }
}
