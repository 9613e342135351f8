/*
 * Shows and hides a dialog by switching its whole object at once, whatever `animated` says.
 */
#include "screens/AlertDialog.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AlertDialog);

void AlertDialog::show(bool animated) {
    gameObject()->setActive(true);
}

void AlertDialog::hide(bool animated) {
    gameObject()->setActive(false);
}

bool AlertDialog::isShowing() const {
    return gameObject()->activeInHierarchy();
}
