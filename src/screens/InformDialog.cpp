/*
 * Fills in the header and body, then leaves opening and the close callback to AlertDialog.
 */
#include "screens/InformDialog.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(InformDialog);

void InformDialog::setTexts(const std::string& headerTxt, const std::string& bodyTxt) {
    if (_headerText)
        _headerText->text = headerTxt;
    if (_bodyText)
        _bodyText->text = bodyTxt;
}

void InformDialog::show(bool animated, const std::string& headerTxt, const std::string& bodyTxt,
                        Action onClose) {
    // The texts go in first, so the dialog never opens with old ones.
    setTexts(headerTxt, bodyTxt);
    AlertDialog::show(animated, std::move(onClose));
}
