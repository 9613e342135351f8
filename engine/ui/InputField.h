#pragma once
#include <cstdint>
#include <string>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A text field the player types into (account e-mail and password, generator settings). A press selects
// it and editing starts; typed text goes in at the caret, checked against the content type and the
// character limit; Return ends a single-line edit, Escape ends it and restores the text from before, and
// pressing anything else ends it too. The label shows the text (asterisks in password mode); the
// placeholder shows while the text is empty.
class InputField : public Selectable,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public ITextInputHandler {
public:
    // A content type fixes the line type, input type and character check; Custom uses the fields' own.
    enum class ContentType : int32_t {
        Standard = 0,
        Autocorrected = 1,
        IntegerNumber = 2,
        DecimalNumber = 3,
        Alphanumeric = 4,
        Name = 5,
        EmailAddress = 6,
        Password = 7,
        Pin = 8,
        Custom = 9,
    };
    enum class InputType : int32_t { Standard = 0, AutoCorrect = 1, Password = 2 };
    enum class LineType : int32_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };
    enum class CharacterValidation : int32_t {
        None = 0,
        Integer = 1,
        Decimal = 2,
        Alphanumeric = 3,
        Name = 4,
        EmailAddress = 5,
    };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    InputType inputType = InputType::Standard;
    LineType lineType = LineType::SingleLine;
    CharacterValidation characterValidation = CharacterValidation::None;
    // Most characters the text may hold; 0 for no limit.
    int characterLimit = 0;
    bool readOnly = false;
    std::string asteriskChar = "*";
    // Caret blinks per second; 0 keeps it on.
    float caretBlinkRate = 0.85f;
    UIEvent<std::string> onValueChanged;
    UIEvent<std::string> onEndEdit;

    template <class F> static void fields(F& f) {
        Selectable::fields(f);
        f("textComponent", &InputField::textComponent);
        f("placeholder", &InputField::placeholder);
        f("contentType", &InputField::contentType);
        f("inputType", &InputField::inputType);
        f("lineType", &InputField::lineType);
        f("characterValidation", &InputField::characterValidation);
        f("characterLimit", &InputField::characterLimit);
        f("readOnly", &InputField::readOnly);
        f("asteriskChar", &InputField::asteriskChar);
        f("caretBlinkRate", &InputField::caretBlinkRate);
        f.template property<std::string>("text", &InputField::text, &InputField::setFieldText);
        f("onValueChanged", &InputField::onValueChanged);
        f("onEndEdit", &InputField::onEndEdit);
    }

    const std::string& text() const { return mText; }
    // Sets the text through the field's checks (limit, characters, lines) and tells the listeners.
    void setText(const std::string& value) { set(value, true); }
    void setTextWithoutNotify(const std::string& value) { set(value, false); }
    // What the label shows: the text, or one asterisk per character in password mode.
    std::string displayedText() const;
    bool isPasswordMode() const { return effectiveInputType() == InputType::Password; }

    bool isFocused() const { return mFocused; }
    // Starts editing (selects the field); deactivateInputField ends it.
    void activateInputField();
    void deactivateInputField();
    // Caret position in characters.
    int caretPosition() const { return mCaret; }
    void setCaretPosition(int position);
    // Where the caret stands in the label's text (bytes), and whether it shows in this frame's blink.
    size_t caretByteOffset() const;
    bool caretVisible() const;

    LineType effectiveLineType() const;
    InputType effectiveInputType() const;
    CharacterValidation effectiveValidation() const;

    void onPointerDown(PointerEventData& e) override;
    void onSelect() override;
    void onDeselect() override;
    bool onTextInput(const std::string& utf8) override;
    bool onKey(UIKey key) override;
    bool wantsTextInput() const override { return mFocused && !readOnly; }

    void onEngineEnable() override;
    void onEngineDisable() override;
    void onFieldsLoaded() override;

private:
    void setFieldText(std::string value) { mText = std::move(value); }
    void set(const std::string& value, bool notify);
    // The character to insert for c at `pos` of `text`, or 0 to refuse it.
    char32_t validate(const std::u32string& text, size_t pos, char32_t c) const;
    std::u32string sanitise(const std::u32string& text) const;
    void commit(std::u32string chars, bool notify);
    void updateLabel();
    void endEdit(bool cancelled);

    std::string mText;
    std::string mOriginalText;
    int mCaret = 0;
    // Real time of the last focus or edit: the caret shows solid for a while after either.
    float mBlinkStart = 0.0f;

    bool mFocused = false;
    bool mCancelled = false;
};

} // namespace engine
