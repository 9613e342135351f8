#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

// The base of every modal dialog and panel that opens over a screen: it fades and scales in and out,
// keeps the player's answer, runs a close action, keeps its buttons inert for a moment after opening
// (so the tap that opened it cannot press one), and closes on the back key unless that is forbidden.
// A dialog opened over a parent dialog takes the back key from it until two frames after it closes.
// On a desktop, Return and Space press the dialog's default button: the one the designers named, or
// the dialog's only button. A dialog under another, or one being typed into, leaves the keys alone.
class AlertDialog : public engine::Behaviour {
public:
    enum class AlertDialogResult : int32_t { OK = 0, Cancel = 1 };
    using Action = std::function<void()>;

    // How long the buttons stay inert after opening, in seconds.
    static constexpr float buttonDelay = 0.4f;
    // Plays the button tap as an animated dialog closes. The audio above this floor sets it once as
    // the game loads; it never changes after that, so no run resets it.
    static inline void (*tapSound)() = nullptr;
    // Whether a panel above the dialogs (the sound panel) takes the back key this frame, so the dialog
    // under it stays open. Set once by that panel's floor as the game loads, like tapSound.
    static inline bool (*backKeyTaken)() = nullptr;

    engine::Ref<engine::CanvasGroup> canvasGroup;
    // The part the animations scale; without it only the alpha animates.
    engine::Ref<engine::Transform> dialogTransform;
    bool startShown = false;
    bool destroyOnHide = false;
    bool shown = false;
    float animSpeed = 0.25f;
    float scaleMin = 0.9f;
    bool canEscape = true;
    AlertDialogResult exitResult = AlertDialogResult::OK;
    engine::Ref<AlertDialog> parentDialog;
    engine::Ref<engine::GameObject> standardBannerParent;
    engine::Ref<engine::GameObject> topBannerParent;
    engine::Ref<engine::Button> defaultButton;
    Action onClose;
    std::vector<engine::Ref<engine::Button>> buttons;
    engine::RoutineHandle _closeRoutine;

    template <class F> static void fields(F& f) {
        f("canvasGroup", &AlertDialog::canvasGroup);
        f("dialogTransform", &AlertDialog::dialogTransform);
        f("startShown", &AlertDialog::startShown);
        f("destroyOnHide", &AlertDialog::destroyOnHide);
        f("animSpeed", &AlertDialog::animSpeed);
        f("scaleMin", &AlertDialog::scaleMin);
        f("canEscape", &AlertDialog::canEscape);
        f("parentDialog", &AlertDialog::parentDialog);
        f("standardBannerParent", &AlertDialog::standardBannerParent);
        f("topBannerParent", &AlertDialog::topBannerParent);
        f("defaultButton", &AlertDialog::defaultButton);
    }

    void awake() override;
    void start() override;

    virtual void show(bool animated);
    virtual void show(bool animated, Action closeAction);
    // Shows animated; onOk runs only when the dialog closes with OK, never on a cancel, the back key
    // or a tap beside it.
    void showForOk(Action onOk);
    virtual void SetOnCloseEvent(Action closeEvent);
    virtual void hide(bool animated);
    virtual void exitOK(bool animated);
    virtual void exitOK();
    virtual void exitCancel();

    bool isShown() const { return shown; }
    // Chooses the layout for a banner at the top of the screen or none.
    void accomodateTopBanner(bool topBanner);
    void disableEscape() { canEscape = false; }
    // Allows the back key again after two frame ends.
    void enableEscape();

private:
    engine::Routine animate(bool showing);
    engine::Routine enableButtonsLater();
    engine::Routine listenForClose();
    engine::Routine deferEnableEscape();
    void setPose(float alpha, float scale);
    // The button Return and Space press now, if any.
    engine::Button* keyboardDefault() const;
    void pressDefaultOnKey();

    // The running show or hide animation; a new one replaces it, so a reopening is never undone by
    // the end of the closing before it.
    engine::RoutineHandle mAnimation;
    // The wait before the buttons come back; a show during the hide starts it over.
    engine::RoutineHandle mEnableButtons;
    // The buttons this dialog made inert and has not yet given back.
    std::vector<engine::Ref<engine::Button>> mDisabledButtons;
    // A dialog shown over this one has the keys.
    bool mCovered = false;
};
