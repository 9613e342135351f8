/*
 * Tests text editing in an InputField from the outside: a tap through the event system gives it
 * focus, then events().textInput and events().key deliver characters and editing keys. The fixture
 * connects a label and a placeholder and records what onValueChanged and onEndEdit report. Typed
 * text passes the content type's filter and the character limit before it is stored, and positions
 * and limits count characters, not bytes. Tests that edit several times end an edit before
 * starting the next, because a new edit begins with the caret behind the last character.
 */
#include <gtest/gtest.h>

#include "UITest.h"
#include "engine/core/Templates.h"
#include "engine/ui/InputField.h"

using namespace engine;

namespace {

class InputFieldTest : public uitest::UITest {
protected:
    // The empty text is set last, once label and placeholder are connected, so the placeholder
    // already shows when a test starts. The variant without notification keeps the changes list
    // empty.
    void SetUp() override {
        UITest::SetUp();
        Canvas* canvas = makeCanvas();
        Image* box = makeImage("Email", canvas->transform(), {}, {600, 100});
        field = box->gameObject()->addComponent<InputField>();
        label = makeRect("Text", box->transform(), {}, {580, 90})->gameObject()->addComponent<Text>();
        hint = makeRect("Placeholder", box->transform(), {}, {580, 90})->gameObject()->addComponent<Text>();
        field->textComponent = label;
        field->placeholder = hint;
        field->onValueChanged.addListener([this](const std::string& s) { changes.push_back(s); });
        field->onEndEdit.addListener([this](const std::string& s) { ended.push_back(s); });
        field->setTextWithoutNotify("");
    }
    // Goes through a real tap at the centre of the box and not through a call on the field, so a
    // field that refuses interaction stays unfocused.
    void focus() { tap(kOn); }
    InputField* field = nullptr;
    Text* label = nullptr;
    Text* hint = nullptr;
    std::vector<std::string> changes;
    std::vector<std::string> ended;
    static constexpr Vec2 kOn{540, 960};
};

TEST_F(InputFieldTest, ATapStartsEditingAndTypedTextGoesInAtTheCaret) {
    EXPECT_FALSE(events().wantsTextInput());
    focus();
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(events().wantsTextInput());
    EXPECT_EQ(field->currentSelectionState(), Selectable::SelectionState::Selected);
    EXPECT_TRUE(events().textInput("helo"));
    // The caret goes from 4 to 3, so the l lands between "hel" and "o" and leaves the caret at 4.
    // Moving the caret reports no change, and each textInput call reports once however many
    // characters it brings.
    events().key(UIKey::Left);
    events().textInput("l");
    EXPECT_EQ(field->text(), "hello");
    EXPECT_EQ(field->caretPosition(), 4);
    EXPECT_EQ(label->text, "hello");
    EXPECT_FALSE(hint->enabled());
    EXPECT_EQ(changes, (std::vector<std::string>{"helo", "hello"}));
}

// Editing starts with the caret at 5, behind "abcde". For "left twice then backspace" it goes to
// 3, the c before it is removed, and it ends at 2.
TEST_F(InputFieldTest, EditingKeysMoveTheCaretAndDelete) {
    struct Case {
        const char* name;
        std::vector<UIKey> keys;
        const char* text;
        int caret;
    };
    using K = UIKey;
    const Case cases[] = {
        {"backspace at the end", {K::Backspace}, "abcd", 4},
        {"delete at the end does nothing", {K::Delete}, "abcde", 5},
        {"home then delete", {K::Home, K::Delete}, "bcde", 0},
        {"home then backspace does nothing", {K::Home, K::Backspace}, "abcde", 0},
        {"left twice then backspace", {K::Left, K::Left, K::Backspace}, "abde", 2},
        {"end after home", {K::Home, K::Right, K::End, K::Backspace}, "abcd", 4},
        {"left past the start stays", {K::Home, K::Left, K::Left}, "abcde", 0},
    };
    for (const Case& c : cases) {
        field->setTextWithoutNotify("abcde");
        focus();
        for (UIKey k : c.keys)
            events().key(k);
        EXPECT_EQ(field->text(), c.text) << c.name;
        EXPECT_EQ(field->caretPosition(), c.caret) << c.name;
        // Return ends the edit and keeps the text, so the next case's tap begins a new edit with a
        // fresh caret.
        events().key(UIKey::Return);
    }
}

TEST_F(InputFieldTest, ContentTypesCheckEachTypedCharacter) {
    using T = InputField::ContentType;
    struct Case {
        T type;
        const char* typed;
        const char* text;
    };
    // Characters that do not fit are dropped one by one and the rest still goes in. In "-12a-3"
    // the a goes, and so does the second minus, which is not at the start. In "a@b@c..d" the
    // second @ and the doubled dot go. Some are changed instead: a decimal comma becomes a point,
    // and a name gets a capital at the start of each word but not after the apostrophe.
    const Case cases[] = {
        {T::Standard, "any thing!", "any thing!"}, {T::IntegerNumber, "-12a-3", "-123"},
        {T::DecimalNumber, "3.1.4", "3.14"},       {T::DecimalNumber, "2,5", "2.5"},
        {T::Alphanumeric, "ab_c 1", "abc1"},       {T::EmailAddress, "a@b@c..d", "a@bc.d"},
        {T::Name, "john  o'neil", "John O'neil"},  {T::Pin, "12ab34", "1234"},
    };
    for (const Case& c : cases) {
        field->contentType = c.type;
        field->setTextWithoutNotify("");
        focus();
        events().textInput(c.typed);
        EXPECT_EQ(field->text(), c.text) << c.typed;
        events().key(UIKey::Return);
    }
    // Nothing goes in front of a minus sign.
    field->contentType = T::IntegerNumber;
    field->setTextWithoutNotify("-4");
    focus();
    // With the caret at 0 the digit would give "7-4", so it is refused.
    events().key(UIKey::Home);
    events().textInput("7");
    EXPECT_EQ(field->text(), "-4");
}

TEST_F(InputFieldTest, PasswordsShowAsAsterisks) {
    field->contentType = InputField::ContentType::Password;
    focus();
    // The accented letter is two bytes in UTF-8, so the text has seven bytes but six characters,
    // and six asterisks are expected. The escape ends before the t because t is no hex digit.
    events().textInput("s3cr\xC3\xA9t");
    EXPECT_EQ(field->text(), "s3cr\xC3\xA9t");
    EXPECT_EQ(label->text, "******");
    EXPECT_EQ(field->displayedText(), "******");
    // The caret counts characters, so one backspace takes the whole two-byte letter.
    events().key(UIKey::Left);
    events().key(UIKey::Backspace);
    EXPECT_EQ(field->text(), "s3crt");
}

TEST_F(InputFieldTest, TheCharacterLimitHolds) {
    field->characterLimit = 5;
    focus();
    events().textInput("abcdefg");
    EXPECT_EQ(field->text(), "abcde");
    // Six two-byte letters are cut to five, ten bytes in all: the limit counts characters, and it
    // holds for text set from code as well as for typed text.
    field->setText("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
    EXPECT_EQ(field->text(), "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST_F(InputFieldTest, EditingEndsByReturnEscapeOrATapElsewhere) {
    focus();
    events().textInput("first");
    events().key(UIKey::Return);
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"first"});

    // Escape gives back the text from before the edit.
    focus();
    events().textInput(" and more");
    events().key(UIKey::Escape);
    EXPECT_EQ(field->text(), "first");
    EXPECT_EQ(ended.back(), "first");

    focus();
    events().textInput("!");
    // The point lies outside the box. Unlike Escape, a tap elsewhere keeps what was typed.
    tap({10, 10});
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(events().wantsTextInput());
    EXPECT_EQ(ended.back(), "first!");
    // Typing after the edit ended goes nowhere.
    EXPECT_FALSE(events().textInput("x"));
    EXPECT_EQ(field->text(), "first!");
}

TEST_F(InputFieldTest, ReturnInASingleLineFieldSubmitsAndMultiLineFieldsTakeIt) {
    focus();
    // A line break inside typed text acts like Return in a single-line field: the edit ends there
    // and "two" is dropped.
    events().textInput("one\ntwo");
    EXPECT_EQ(field->text(), "one");
    EXPECT_FALSE(field->isFocused());

    field->lineType = InputField::LineType::MultiLineNewline;
    field->setTextWithoutNotify("");
    focus();
    events().textInput("one");
    // Here Return adds a line break and the edit goes on, so "two" lands on the second line.
    events().key(UIKey::Return);
    events().textInput("two");
    EXPECT_EQ(field->text(), "one\ntwo");
    EXPECT_TRUE(field->isFocused());
}

TEST_F(InputFieldTest, ThePlaceholderShowsOnlyWhileEmpty) {
    EXPECT_TRUE(hint->enabled());
    field->setText("x");
    EXPECT_FALSE(hint->enabled());
    field->setText("");
    EXPECT_TRUE(hint->enabled());
}

TEST_F(InputFieldTest, ReadOnlyAndDisabledFieldsRefuseEditing) {
    field->readOnly = true;
    field->setTextWithoutNotify("fixed");
    focus();
    EXPECT_FALSE(events().wantsTextInput());
    events().textInput("x");
    events().key(UIKey::Backspace);
    EXPECT_EQ(field->text(), "fixed");
    // Sent before the second half, so that the last check is about the new tap and not about
    // anything left from the read-only one.
    events().key(UIKey::Return);

    field->readOnly = false;
    field->setInteractable(false);
    focus();
    EXPECT_FALSE(field->isFocused());
}

TEST_F(InputFieldTest, DocumentTextIsCheckedOnceEveryFieldIsRead) {
    // The text stands before the two settings that restrict it, so checking it while reading would
    // use the defaults. Dropping the x leaves 123456, and the limit of 4 cuts that to 1234.
    // Cutting first would keep "12x3" and end as 123.
    Json doc = Json::parse(R"({"name": "Count", "transformType": "RectTransform",
        "components": [{"type": "InputField", "text": "12x3456", "contentType": 2, "characterLimit": 4}]})");
    GameObject* copy = instantiate(Templates::fromJson(doc, "templates/count.json"));
    EXPECT_EQ(copy->getComponent<InputField>()->text(), "1234");
}

} // namespace
