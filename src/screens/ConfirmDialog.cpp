/*
 * Keeps the OK action before the base dialog opens; an OK records the result, hides the dialog,
 * then runs that action.
 */
#include "screens/ConfirmDialog.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ConfirmDialog);

void ConfirmDialog::show(bool animated, const std::string& headerTxt, const std::string& bodyTxt,
                         Action onClose, Action onExitOk) {
    setTexts(headerTxt, bodyTxt);
    _onExitOk = std::move(onExitOk);
    InformDialog::show(animated, headerTxt, bodyTxt, std::move(onClose));
}

void ConfirmDialog::exitOK() {
    // Set before hiding, so code run by the hide already reads OK.
    exitResult = AlertDialogResult::OK;
    hide(true);
    if (_onExitOk)
        _onExitOk();
}
