#pragma once
#include "framework/AlertDialog.h"

// A panel that opens and closes as a dialog does; its scene gives it the slide.
class SlidingAlertPanel : public AlertDialog {
public:
    template <class F> static void fields(F& f) { AlertDialog::fields(f); }
};
