/*
 * Adds two optional text fields to AlertDialog and an overload of show() that fills them.
 */
#pragma once
#include <string>

#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"

// A dialog with a header and a body text given when it opens.
class InformDialog : public AlertDialog {
public:
    engine::Ref<engine::Text> _headerText;
    engine::Ref<engine::Text> _bodyText;

    template <class F> static void fields(F& f) {
        // Keeps the base dialog's own fields in the list.
        AlertDialog::fields(f);
        f("_headerText", &InformDialog::_headerText);
        f("_bodyText", &InformDialog::_bodyText);
    }

    using AlertDialog::show;
    // Declaring this overload would hide the base versions of show() without the using line above.
    virtual void show(bool animated, const std::string& headerTxt, const std::string& bodyTxt,
                      Action onClose);

protected:
    void setTexts(const std::string& headerTxt, const std::string& bodyTxt);
};
