/*
 * Keeps a field's text as UTF-8 and edits it as code points, which is also what mCaret counts.
 * onSelect opens an edit and saves the text; onTextInput and onKey then change a decoded copy at
 * the caret and pass it to commit, which stores it, refreshes the label and tells the listeners.
 * Text set from code passes through sanitise before the same commit. endEdit closes the edit,
 * putting the saved text back first if it was cancelled.
 */
#include "engine/ui/InputField.h"

#include <algorithm>

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Utf8.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(InputField);

namespace {
bool isDigit(char32_t c) {
    return c >= U'0' && c <= U'9';
}
bool isLower(char32_t c) {
    return c >= U'a' && c <= U'z';
}
bool isUpper(char32_t c) {
    return c >= U'A' && c <= U'Z';
}
bool isAsciiLetter(char32_t c) {
    return isLower(c) || isUpper(c);
}
} // namespace

// The other content types are held to a single line whatever lineType says.
InputField::LineType InputField::effectiveLineType() const {
    switch (contentType) {
    case ContentType::Standard:
    case ContentType::Autocorrected:
    case ContentType::Custom:
        return lineType;
    default:
        return LineType::SingleLine;
    }
}

InputField::InputType InputField::effectiveInputType() const {
    switch (contentType) {
    case ContentType::Custom:
        return inputType;
    case ContentType::Autocorrected:
        return InputType::AutoCorrect;
    case ContentType::Password:
    case ContentType::Pin:
        return InputType::Password;
    default:
        return InputType::Standard;
    }
}

// Pin is masked like Password but takes only integer characters, while Password falls to the
// default and has no character check of its own.
InputField::CharacterValidation InputField::effectiveValidation() const {
    switch (contentType) {
    case ContentType::Custom:
        return characterValidation;
    case ContentType::IntegerNumber:
    case ContentType::Pin:
        return CharacterValidation::Integer;
    case ContentType::DecimalNumber:
        return CharacterValidation::Decimal;
    case ContentType::Alphanumeric:
        return CharacterValidation::Alphanumeric;
    case ContentType::Name:
        return CharacterValidation::Name;
    case ContentType::EmailAddress:
        return CharacterValidation::EmailAddress;
    default:
        return CharacterValidation::None;
    }
}

// pos is where c would go in, before insertion, and must not exceed the text's size. The result
// can differ from c, so callers must insert what is returned.
char32_t InputField::validate(const std::u32string& text, size_t pos, char32_t c) const {
    // Line breaks are settled before the control character test, which would refuse them, and skip
    // the content check.
    if (c == U'\n' || c == U'\r')
        return effectiveLineType() == LineType::MultiLineNewline ? U'\n' : 0;
    if (c < 0x20 || c == 0x7F)
        return 0;
    const char32_t before = pos > 0 ? text[pos - 1] : 0;
    const char32_t after = pos < text.size() ? text[pos] : 0;
    switch (effectiveValidation()) {
    case CharacterValidation::None:
        return c;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
        // Nothing goes in front of a leading minus sign.
        if (pos == 0 && !text.empty() && text[0] == U'-')
            return 0;
        if (isDigit(c))
            return c;
        if (c == U'-' && pos == 0)
            return c;
        // A comma is stored as a point, and only the first is taken: "3,5" becomes "3.5", and
        // another separator is refused.
        bool decimal = effectiveValidation() == CharacterValidation::Decimal;
        if (decimal && (c == U'.' || c == U',') && text.find(U'.') == std::u32string::npos)
            return U'.';
        return 0;
    }
    case CharacterValidation::Alphanumeric:
        return isAsciiLetter(c) || isDigit(c) ? c : 0;
    // Only a space starts a new word, so "ann LEE" becomes "Ann Lee" and "o'neil" becomes
    // "O'neil".
    case CharacterValidation::Name: {
        bool wordStart = pos == 0 || before == U' ';
        if (isAsciiLetter(c)) {
            if (wordStart && isLower(c))
                return c - U'a' + U'A';
            if (!wordStart && isUpper(c))
                return c - U'A' + U'a';
            return c;
        }
        if (c > 0x7F)
            return c;
        // A separator can't come first or stand next to another one, on either side of the
        // insertion point.
        if ((c == U' ' || c == U'\'' || c == U'-') && pos > 0 && before != U' ' && before != U'\'' &&
            before != U'-' && after != U' ' && after != U'\'' && after != U'-')
            return c;
        return 0;
    }
    case CharacterValidation::EmailAddress: {
        if (isAsciiLetter(c) || isDigit(c))
            return c;
        if (c == U'@')
            return text.find(U'@') == std::u32string::npos ? c : 0;
        static const std::u32string specials = U"!#$%&'*+-/=?^_`{|}~";
        if (specials.find(c) != std::u32string::npos)
            return c;
        if (c == U'.')
            return before != U'.' && after != U'.' ? c : 0;
        return 0;
    }
    }
    return 0;
}

// Replays the input as if typed at the end, so each check sees only what was accepted so far. As
// an integer, "1-2" becomes "12"; refused characters don't count towards the limit.
std::u32string InputField::sanitise(const std::u32string& in) const {
    std::u32string out;
    for (char32_t c : in) {
        if (characterLimit > 0 && out.size() >= static_cast<size_t>(characterLimit))
            break;
        if (char32_t v = validate(out, out.size(), c))
            out.push_back(v);
    }
    return out;
}

void InputField::set(const std::string& value, bool notify) {
    std::u32string chars = sanitise(utf8::decode(value));
    commit(std::move(chars), notify);
}

// Expects characters that already passed validate. A caller that moves the caret must do so first,
// since the clamp here uses the new length.
void InputField::commit(std::u32string chars, bool notify) {
    std::string next = utf8::encode(chars);
    mCaret = std::clamp(mCaret, 0, static_cast<int>(chars.size()));
    // Unchanged text still refreshes the label but raises no event and leaves the blink alone.
    if (next == mText) {
        updateLabel();
        return;
    }
    mText = std::move(next);
    mBlinkStart = Time::unscaledTime();
    updateLabel();

    // Comes last, so listeners find the text, caret and label already up to date.
    if (notify)
        onValueChanged.invokeFrom(this, mText);
}

std::string InputField::displayedText() const {
    if (!isPasswordMode())
        return mText;
    std::string out;
    // Counts characters rather than bytes, so a two-byte letter shows as one asterisk.
    size_t n = utf8::decode(mText).size();
    for (size_t i = 0; i < n; ++i)
        out += asteriskChar;
    return out;
}

void InputField::updateLabel() {
    if (Text* label = textComponent.get()) {
        // What is typed is shown as typed, tags and all.
        label->supportRichText = false;
        label->text = displayedText();
    }
    if (Graphic* p = placeholder.get())
        p->setEnabled(mText.empty());
}

void InputField::setCaretPosition(int position) {
    mCaret = std::clamp(position, 0, static_cast<int>(utf8::decode(mText).size()));
}

// Measured on the shown text, not the stored one: with the caret after "é" the offset is 2 bytes,
// but 1 when an asterisk stands in for it.
size_t InputField::caretByteOffset() const {
    std::u32string shown = utf8::decode(displayedText());
    size_t n = static_cast<size_t>(std::clamp(mCaret, 0, static_cast<int>(shown.size())));
    return utf8::encode(std::u32string_view(shown).substr(0, n)).size();
}

bool InputField::caretVisible() const {
    if (!mFocused || readOnly)
        return false;
    if (caretBlinkRate <= 0.0f)
        return true;
    // At a rate of 0.85 the period is about 1.18 seconds, and the caret shows for the first 0.59
    // of it.
    float period = 1.0f / caretBlinkRate;
    return std::fmod(Time::unscaledTime() - mBlinkStart, period) < period * 0.5f;
}

void InputField::activateInputField() {
    if (!isActiveAndEnabled() || !isInteractable())
        return;
    EventSystem::current().setSelectedGameObject(gameObject());
    // Already selected (the event system skips a repeated selection): make sure editing runs.
    if (!mFocused)
        onSelect();
}

void InputField::deactivateInputField() {
    if (!mFocused)
        return;
    EventSystem& es = EventSystem::current();
    // Clearing the selection ends the edit through onDeselect, which passes mCancelled on. A field
    // that isn't the selected one ends it directly.
    if (es.currentSelectedGameObject() == gameObject())
        es.setSelectedGameObject(nullptr);
    else
        endEdit(false);
}

void InputField::onSelect() {
    // The focus test keeps a repeated call from replacing mOriginalText with half-edited text.
    if (mFocused || !isActiveAndEnabled() || !isInteractable())
        return;
    mFocused = true;
    mCancelled = false;
    mOriginalText = mText;
    mCaret = static_cast<int>(utf8::decode(mText).size());
    mBlinkStart = Time::unscaledTime();
    setHasSelection(true);
}

void InputField::onDeselect() {
    endEdit(mCancelled);
}

void InputField::endEdit(bool cancelled) {
    if (!mFocused)
        return;
    // Cleared before the listeners run, so a listener that ends the edit again returns at the
    // check above and onEndEdit isn't raised twice.
    mFocused = false;
    mCancelled = false;
    // Restoring goes through set, so listeners get onValueChanged with the old text before
    // onEndEdit, provided the text had changed.
    if (cancelled)
        set(mOriginalText, true);
    setHasSelection(false);
    onEndEdit.invokeFrom(this, mText);
}

void InputField::onPointerDown(PointerEventData& e) {
    if (!mayReactTo(e))
        return;
    Selectable::onPointerDown(e);
    activateInputField();
}

bool InputField::onTextInput(const std::string& utf8text) {
    if (!mFocused || readOnly)
        return false;
    std::u32string chars = utf8::decode(mText);
    size_t caret = static_cast<size_t>(std::clamp(mCaret, 0, static_cast<int>(chars.size())));
    bool submit = false;
    for (char32_t c : utf8::decode(utf8text)) {
        // A line break submits and drops what follows: "ab\ncd" inserts "ab" and ends the edit.
        if ((c == U'\n' || c == U'\r') && effectiveLineType() != LineType::MultiLineNewline) {
            submit = true;
            break;
        }
        if (characterLimit > 0 && chars.size() >= static_cast<size_t>(characterLimit))
            break;
        // Each character is checked against the text with the earlier ones already in, and the
        // caret moves on only past accepted ones.
        if (char32_t v = validate(chars, caret, c))
            chars.insert(chars.begin() + static_cast<long>(caret++), v);
    }
    mCaret = static_cast<int>(caret);
    commit(std::move(chars), true);
    // Submitting waits for commit, so onEndEdit carries the new text.
    if (submit)
        deactivateInputField();
    return true;
}

bool InputField::onKey(UIKey key) {
    if (!mFocused)
        return false;
    std::u32string chars = utf8::decode(mText);
    int n = static_cast<int>(chars.size());
    mCaret = std::clamp(mCaret, 0, n);
    switch (key) {
    case UIKey::Left:
        mCaret = std::max(0, mCaret - 1);
        return true;
    case UIKey::Right:
        mCaret = std::min(n, mCaret + 1);
        return true;
    case UIKey::Home:
        mCaret = 0;
        return true;
    case UIKey::End:
        mCaret = n;
        return true;
    case UIKey::Escape:
        // Must be set before deactivating, because onDeselect reads it to decide whether to
        // restore.
        mCancelled = true;
        deactivateInputField();
        return true;
    case UIKey::Return:
        if (effectiveLineType() == LineType::MultiLineNewline && !readOnly)
            return onTextInput("\n");
        deactivateInputField();
        return true;
    case UIKey::Backspace:
        if (readOnly || mCaret == 0)
            return true;
        // The caret steps back first: from 3 it becomes 2 and the character at index 2 goes.
        chars.erase(static_cast<size_t>(--mCaret), 1);
        commit(std::move(chars), true);
        return true;
    case UIKey::Delete:
        if (readOnly || mCaret >= n)
            return true;
        chars.erase(static_cast<size_t>(mCaret), 1);
        commit(std::move(chars), true);
        return true;
    }
    return false;
}

void InputField::onEngineEnable() {
    Selectable::onEngineEnable();
    updateLabel();
}

// The text typed so far stays and onEndEdit isn't raised. With the flags cleared before the base
// class runs, a deselect from there does nothing.
void InputField::onEngineDisable() {
    // Editing stops quietly when the field goes away.
    mFocused = false;
    mCancelled = false;
    Selectable::onEngineDisable();
}

// setFieldText stores loaded text unchecked, as the checks depend on other fields such as the
// content type and limit. They run here instead, without telling listeners.
void InputField::onFieldsLoaded() {
    Selectable::onFieldsLoaded();
    mText = utf8::encode(sanitise(utf8::decode(mText)));
    mCaret = 0;
    updateLabel();
}

} // namespace engine
