#pragma once
#include <functional>

#include "framework/ManagedUpdateController.h"
#include "play/ITapGameController.h"
#include "play/InputControllerBase.h"

// Turns touches into taps for the game: a rise of the touch count is a tap, unless it lands on the
// user interface or the game refuses it; after a refusal taps wait until every finger is up.
class TapInputController : public InputControllerBase, public IManagedUpdate, public IManagedFixedUpdate {
public:
    engine::Ref<engine::GameObject> focusObject;
    engine::Ref<ITapGameController> gameDelegate;
    bool tapActive = false;
    bool tapDisabled = false;
    bool tapAnywhere = true;
    float raycastSize = 0.1f;
    engine::Vec3 tapPos2D;
    engine::Vec3 tapStartPos2D;
    int32_t tapCount = 0;
    std::function<void()> performTap;

    template <class F> static void fields(F& f) {
        InputControllerBase::fields(f);
        f("tapAnywhere", &TapInputController::tapAnywhere);
        f("raycastSize", &TapInputController::raycastSize);
    }

    TapInputController();
    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onApplicationPause(bool paused) override;
    void ManagedUpdate() override;
    void ManagedFixedUpdate() override {}

    void setDelegate(ITapGameController* delegate) { gameDelegate = delegate; }
    void DefineInput();
    void EnableNT() { DefineInput(); }
    void DisableNT() {}
    void PerformAndroidTap();
    void PerformIOSTap() { PerformAndroidTap(); }
    void PerformEditorTap();
    void startTap(float x, float y);
    void releaseTap(bool forced) { tapActive = false; }
    engine::Vec3 convertToWorld(float x, float y) {
        return InputControllerBase::convertToWorld(x, y, focusObject);
    }

private:
    void updateInput();
    void refuse();
};
