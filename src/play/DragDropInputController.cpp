/*
 * Polls touch and mouse on each fixed update and feeds one drag at a time to the game delegate.
 * updateInput() picks between startDrag(), updateDrag() and stopDrag() from two flags: dragActive
 * while a drag runs, and dragDisabled while a press must first be lifted. The delegate can turn a
 * drag down at its start or at a later move, and both ways end in refuse().
 */
#include "play/DragDropInputController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "services/DeviceMonitor.h"

ENGINE_REGISTER_COMPONENT(DragDropInputController);

void DragDropInputController::onEnable() {
    ManagedUpdateController::RegisterFixedUpdate(this);
    init();
}

void DragDropInputController::onDisable() {
    ManagedUpdateController::UnregisterFixedUpdate(this);
}

void DragDropInputController::ManagedFixedUpdate() {
    if (!gameDelegate)
        return;
    updateInput();
}

// Relies on the caller's check that gameDelegate is set.
void DragDropInputController::updateInput() {
    const bool touched = engine::Input::touchCount() > 0;
    const bool pressed = touched || engine::Input::getMouseButton(0);
    // With touches present the mouse is ignored.
    const engine::Vec2 point = touched ? engine::Input::getTouch(0).position : engine::Input::mousePosition();
    if (gameDelegate->isDragInputActive()) {
        if (dragDisabled) {
            if (!pressed)
                dragDisabled = false;
            return;
        }
        if (dragActive) {
            DeviceMonitor::highFPS();
            if (!pressed)
                stopDrag(false);
            else
                updateDrag(point.x, point.y);
            return;
        }
        if (pressed)
            startDrag(point.x, point.y);
        return;
    }
    // A press held while the game takes no input may start a drag later only if the delegate
    // allows it; otherwise it has to be lifted first.
    if (pressed)
        dragDisabled = !gameDelegate->allowInputResume();
    else
        dragDisabled = false;
    stopDrag(false);
}

// Drops the drag without calling the delegate's stopDrag(), since the refusal came from this side
// or from the delegate's own answer.
void DragDropInputController::refuse() {
    focusObject = nullptr;
    dragActive = false;
    dragDisabled = true;
}

void DragDropInputController::startDrag(float x, float y) {
    if (checkUIPointer(x, y)) {
        refuse();
        return;
    }
    if (dragActive)
        return;
    if (engine::GameObject* under = objectUnder(convertToWorld(x, y), raycastSize)) {
        dragActive = true;
        focusObject = under;
    } else if (!focusObjectRequired) {
        focusObject = nullptr;
        dragActive = true;
    }
    dragStartPos2D = dragPos2D = engine::Vec3(x, y, 0.0f);
    // Converted again on the plane of the object just grabbed.
    dragStartPos = dragPos = convertToWorld(x, y);
    if (dragActive && gameDelegate && gameDelegate->startDrag(focusObject, dragPos, engine::Vec2(x, y))) {
        DeviceMonitor::highFPS();
        return;
    }
    // Also reached when an object is required and none was hit, so sliding a held finger onto an
    // object does not grab it.
    refuse();
}

void DragDropInputController::updateDrag(float x, float y) {
    const engine::Vec3 p = convertToWorld(x, y);
    // dragPos moves on even when the step is too small to report, so each step is measured against
    // the one before and tiny steps do not add up.
    const engine::Vec3 previous = dragPos;
    dragPos = p;
    dragPos2D = engine::Vec3(x, y, 0.0f);
    if (dragRequiresMovement && (p - previous).sqrMagnitude() <= engine::Mathf::Epsilon)
        return;
    if (!gameDelegate || !gameDelegate->updateDrag(focusObject, p, engine::Vec2(x, y)))
        refuse();
}

void DragDropInputController::stopDrag(bool forced) {
    if (!dragActive)
        return;
    // The state is cleared before the delegate hears of the end, so a stopDrag() made from inside
    // that call returns at once. The positions sent are the last ones stored during the drag.
    engine::GameObject* held = focusObject;
    dragActive = false;
    focusObject = nullptr;
    if (gameDelegate)
        gameDelegate->stopDrag(held, dragPos, engine::Vec2(dragPos2D.x, dragPos2D.y));
}
