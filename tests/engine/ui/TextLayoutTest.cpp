/*
 * Checks how text is broken into lines, cut to a height, aligned in a box and shrunk to fit, and
 * how UTF-8 is decoded and encoded. The layout tests call TextLayout::build with a measuring
 * function of fixed width, so each expected break and position follows from simple sums and no
 * font. The Text tests go through the component on a canvas: one passes the same measuring
 * function, the others measure with the font and therefore compare line counts and size limits
 * instead of exact positions.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "UITest.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

using namespace engine;

namespace {

// Every character is 10 units wide.
float tenPerChar(std::string_view s) {
    // Counts code points, not bytes: a two-byte letter is 10 wide, so two of them fit in 25 and
    // the third wraps.
    return 10.0f * static_cast<float>(utf8::decode(s).size());
}

std::vector<std::string> texts(const TextLayout& l) {
    std::vector<std::string> out;
    for (auto& line : l.lines)
        out.push_back(line.text);
    return out;
}

TEST(TextLayoutTest, WrapsAtWordsAndBreaksWordsTooLongForALine) {
    struct Case {
        const char* text;
        float width;
        HorizontalWrapMode mode;
        std::vector<std::string> lines;
    };
    // The space at a break belongs to neither line, and trailing spaces start no line of their
    // own. A line exactly as wide as the box still fits ("a b" is 30 in 30), while an empty line
    // between two newlines is kept.
    const Case cases[] = {
        {"hello world", 60, HorizontalWrapMode::Wrap, {"hello", "world"}},
        {"hello      ", 60, HorizontalWrapMode::Wrap, {"hello"}},
        {"hello world", 200, HorizontalWrapMode::Wrap, {"hello world"}},
        {"hello world", 60, HorizontalWrapMode::Overflow, {"hello world"}},
        {"abcdefghij", 35, HorizontalWrapMode::Wrap, {"abc", "def", "ghi", "j"}},
        {"a b c d", 30, HorizontalWrapMode::Wrap, {"a b", "c d"}},
        {"one\n\ntwo", 200, HorizontalWrapMode::Wrap, {"one", "", "two"}},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 25, HorizontalWrapMode::Wrap, {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
    };
    for (const Case& c : cases) {
        TextLayout::Settings s;
        s.horizontalOverflow = c.mode;
        s.verticalOverflow = VerticalWrapMode::Overflow;
        s.lineHeight = 20;
        EXPECT_EQ(texts(TextLayout::build(c.text, {0, 0, c.width, 100}, s, tenPerChar)), c.lines) << c.text;
    }
}

TEST(TextLayoutTest, LinesKnowWhereTheirTextLies) {
    TextLayout::Settings s;
    s.lineHeight = 20;
    TextLayout l = TextLayout::build("ab cd\nef", {0, 0, 30, 100}, s, tenPerChar);
    ASSERT_EQ(l.lines.size(), 3u);
    // The space at 2 and the newline at 5 lie in no line, so the lines cover 0 to 2, 3 to 5 and 6
    // to 8, with end one past the last character.
    EXPECT_EQ(l.lines[1].start, 3u);
    EXPECT_EQ(l.lines[1].end, 5u);
    EXPECT_EQ(l.lines[2].start, 6u);
}

TEST(TextLayoutTest, TruncatesWhatDoesNotFitTheHeight) {

    TextLayout::Settings s;
    s.lineHeight = 20;
    // Each word is 30 wide and two with a space are 70, so every word takes a line. Two lines need
    // 40 of the 45 units; a third would need 60 and is dropped whole.
    Rect rect{0, 0, 40, 45};
    EXPECT_EQ(texts(TextLayout::build("aaa bbb ccc", rect, s, tenPerChar)),
              (std::vector<std::string>{"aaa", "bbb"}));
    s.verticalOverflow = VerticalWrapMode::Overflow;
    EXPECT_EQ(TextLayout::build("aaa bbb ccc", rect, s, tenPerChar).lines.size(), 3u);
}

TEST(TextLayoutTest, AlignsTheBlockByItsAnchor) {
    struct Case {
        TextAnchor anchor;
        float firstX, secondX, firstTop;
    };
    // Two lines ("abcd" 40 wide, "ef" 20 wide) of height 20 in a 100 x 100 box around the origin.
    const Case cases[] = {
        {TextAnchor::UpperLeft, -50, -50, 50},    {TextAnchor::UpperRight, 10, 30, 50},
        {TextAnchor::MiddleCenter, -20, -10, 20}, {TextAnchor::LowerLeft, -50, -50, -10},
        {TextAnchor::LowerRight, 10, 30, -10},
    };
    for (const Case& c : cases) {
        TextLayout::Settings s;
        s.alignment = c.anchor;
        s.lineHeight = 20;
        // Each line is aligned by its own width, but the block is placed vertically as one:
        // right-aligned lines start at 50 - 40 = 10 and 50 - 20 = 30, and a centred block of
        // height 40 has its top at 20. Here y grows upwards, so the second line's top is 20 less.
        TextLayout l = TextLayout::build("abcd\nef", {-50, -50, 100, 100}, s, tenPerChar);
        ASSERT_EQ(l.lines.size(), 2u);
        EXPECT_FLOAT_EQ(l.lines[0].x, c.firstX) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(l.lines[1].x, c.secondX) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(l.lines[0].top, c.firstTop) << static_cast<int>(c.anchor);
        EXPECT_FLOAT_EQ(l.lines[1].top, c.firstTop - 20) << static_cast<int>(c.anchor);
    }
}

class TextTest : public uitest::UITest {};

TEST_F(TextTest, LaysOutInItsRectangleAtItsFontSize) {
    Canvas* canvas = makeCanvas();
    RectTransform* rt = makeRect("Label", canvas->transform(), {}, {80, 100});
    auto* text = rt->gameObject()->addComponent<Text>();
    text->text = "aaaa bbbb cccc dddd eeee ffff";
    text->fontSize = 30;
    text->alignment = TextAnchor::UpperCenter;
    // Two words with their space are 90 wide in a box of 80, so the six words make six lines, of
    // which the last three are cut.
    TextLayout l = text->layout(tenPerChar);
    // Three lines of 30 fit in 100; each is centred.
    ASSERT_EQ(l.lines.size(), 3u);
    EXPECT_EQ(l.lines[2].text, "cccc");
    EXPECT_FLOAT_EQ(l.lines[0].x, -20.0f);
    EXPECT_FLOAT_EQ(l.lines[0].top, 50.0f);
}

// With best fit a text too long for its box is laid out smaller until every line shows; one that
// fits keeps its size, and none goes below the smallest size allowed.
TEST_F(TextTest, BestFitShrinksALongTextUntilItsLastLineShows) {
    Canvas* canvas = makeCanvas();
    RectTransform* rt = makeRect("Label", canvas->transform(), {}, {300, 100});
    auto* text = rt->gameObject()->addComponent<Text>();
    text->fontSize = 40;
    struct Case {
        const char* what;
        std::string text;
        bool bestFit;
        int minSize;
        bool allShown;
    };
    const std::string longText =
        "SOMETHING WENT WRONG, PLEASE ENTER YOUR E-MAIL AND PASSWORD AGAIN AND TRY ONCE MORE";
    const std::vector<Case> cases = {
        {"short, best fit", "OK", true, 10, true},
        {"long, cut", longText, false, 10, false},
        {"long, best fit", longText, true, 10, true},
        {"long, best fit with a floor too high", longText, true, 38, false},
    };
    // A word is never broken to fit: a size at which it stands whole is found.
    text->text = "SETTINGS";
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 10;
    // Narrow enough to force a smaller size; the height stays at 100 so that the width decides.
    // The wider box is put back before the cases below.
    rt->setSizeDelta({120, 100});
    const TextLayout word = text->layoutInFont(1.0f);
    ASSERT_EQ(word.lines.size(), 1u) << "broken as " << word.lines.size() << " lines";
    EXPECT_EQ(word.lines[0].text, "SETTINGS");
    rt->setSizeDelta({300, 100});
    for (const Case& c : cases) {
        text->text = c.text;
        text->resizeTextForBestFit = c.bestFit;
        text->resizeTextMinSize = c.minSize;
        const TextLayout cut = text->layoutInFont(1.0f);
        // Serves as the full line count: when the layout in use has as many lines, nothing was cut
        // from it.
        const TextLayout whole = text->layoutInFont(1.0f, rt->rect(), HorizontalWrapMode::Wrap);
        EXPECT_EQ(cut.lines.size() == whole.lines.size(), c.allShown) << c.what;
        EXPECT_EQ(text->showsWhole(), c.allShown) << c.what;
        EXPECT_LE(text->sizeInUse(1.0f), 40) << c.what;
        // The lower limit is capped at the font size, so a minimum above 40 would not demand
        // enlarged text.
        EXPECT_GE(text->sizeInUse(1.0f), std::min(c.minSize, 40)) << c.what;
        if (c.text == "OK") {
            // Without this, a best fit that shrank every text would still pass.
            EXPECT_EQ(text->sizeInUse(1.0f), 40) << c.what;
        }
    }
}

// A line let run past its box's sides does not show whole either.
TEST_F(TextTest, ALineRunningPastItsBoxDoesNotShowWhole) {
    Canvas* canvas = makeCanvas();
    RectTransform* rt = makeRect("Label", canvas->transform(), {}, {300, 100});
    auto* text = rt->gameObject()->addComponent<Text>();
    text->fontSize = 40;
    text->horizontalOverflow = HorizontalWrapMode::Overflow;
    text->text = "99,999";
    EXPECT_TRUE(text->showsWhole());
    // Only the width changes and the line may not wrap, so the line count stays at one and the
    // answer must come from comparing widths.
    rt->setSizeDelta({60, 100});
    EXPECT_FALSE(text->showsWhole());
}

TEST(Utf8Test, DecodesMalformedBytesAsReplacementCharacters) {
    // The literal is split because a hex escape takes every hex digit after it, and the b would be
    // read as part of the last byte.
    EXPECT_EQ(utf8::decode("a\xE2\x82\xAC"
                           "b"),
              std::u32string(U"a\u20ACb"));
    EXPECT_EQ(utf8::decode("\xFF"
                           "a"),
              std::u32string(U"\uFFFDa"));
    // A sequence cut short gives one replacement for each of its bytes, not one for the whole.
    EXPECT_EQ(utf8::decode("\xE2\x82"), std::u32string(U"\uFFFD\uFFFD"));
    EXPECT_EQ(utf8::decode("\xC0\xAF"), std::u32string(U"\uFFFD\uFFFD")); // overlong slash
    EXPECT_EQ(utf8::encode(U"\u00E9\U0001F600"), "\xC3\xA9\xF0\x9F\x98\x80");
}

} // namespace
