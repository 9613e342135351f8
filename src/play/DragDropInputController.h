#pragma once
#include "framework/ManagedUpdateController.h"
#include "play/IDragDropGameController.h"
#include "play/InputControllerBase.h"

// Turns the first touch (or the held left mouse button) into one drag for the game: start, moves and
// end, checked once per physics step. A drag the game refuses waits until nothing is pressed.
class DragDropInputController : public InputControllerBase, public IManagedFixedUpdate {
public:
    engine::Ref<engine::GameObject> focusObject;
    engine::Ref<IDragDropGameController> gameDelegate;
    float raycastSize = 0.1f;
    bool focusObjectRequired = false;
    bool dragRequiresMovement = false;
    bool dragActive = false;
    bool dragDisabled = false;
    engine::Vec3 dragPos2D;
    engine::Vec3 dragStartPos2D;
    engine::Vec3 dragPos;
    engine::Vec3 dragStartPos;

    template <class F> static void fields(F& f) {
        InputControllerBase::fields(f);
        f("raycastSize", &DragDropInputController::raycastSize);
        f("focusObjectRequired", &DragDropInputController::focusObjectRequired);
        f("dragRequiresMovement", &DragDropInputController::dragRequiresMovement);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedFixedUpdate() override;

    void setDelegate(IDragDropGameController* delegate) { gameDelegate = delegate; }
    void startDrag(float x, float y);
    void updateDrag(float x, float y);
    void stopDrag(bool forced);
    engine::Vec3 convertToWorld(float x, float y) {
        return InputControllerBase::convertToWorld(x, y, focusObject);
    }

private:
    void updateInput();
    void refuse();
};
