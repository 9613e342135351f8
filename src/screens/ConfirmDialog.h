#pragma once
#include "screens/InformDialog.h"

// A dialog whose confirm action runs only when the player answers OK, after the close action.
class ConfirmDialog : public InformDialog {
public:
    Action _onExitOk;

    using InformDialog::show;
    virtual void show(bool animated, const std::string& headerTxt, const std::string& bodyTxt, Action onClose,
                      Action onExitOk);

    using AlertDialog::exitOK;
    // OK from a button: closes (running the close action), then confirms.
    void exitOK() override;
};
