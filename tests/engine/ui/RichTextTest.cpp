/*
 * Checks the rich text parser on its own, then its effect on the text component. Two table tests
 * feed tagged strings to the parser: one compares the plain text and styled runs it returns, the
 * other expects no result for malformed markup. The last test puts similar strings through a text
 * component on a canvas and compares the shown text and measured line widths. It reuses one
 * component, so the order of its text and flag changes matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UITest.h"
#include "engine/core/Assets.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

struct RunWant {
    std::string text;
    std::string color; // "" for the text's own
    bool bold;
    int size; // 0 for the text's own
};

TEST(RichTextTest, TagsSplitTheTextIntoStyledRunsAndNest) {
    struct Case {
        const char* source;
        std::string plain;
        std::vector<RunWant> runs;
    };
    // Unknown tags and stray angle brackets stay in the text as ordinary characters. An empty pair
    // of tags still parses, giving empty text and no runs, which differs from a failed parse.
    const Case cases[] = {
        {"no tags", "no tags", {{"no tags", "", false, 0}}},
        {"Score <b>120</b>", "Score 120", {{"Score ", "", false, 0}, {"120", "", true, 0}}},
        {"<color=#FFD400>best</color>!", "best!", {{"best", "#FFD400", false, 0}, {"!", "", false, 0}}},
        {"<color=red>a<b>b<size=60>c</size></b>d</color>",
         "abcd",
         {{"a", "#FF0000", false, 0},
          {"b", "#FF0000", true, 0},
          {"c", "#FF0000", true, 60},
          {"d", "#FF0000", false, 0}}},
        {"<color=#00FF0080>half</color>", "half", {{"half", "#00FF00", false, 0}}},
        {"a < b <3 <bold>", "a < b <3 <bold>", {{"a < b <3 <bold>", "", false, 0}}},
        {"<b></b>", "", {}},
    };
    for (const Case& c : cases) {
        auto rich = RichText::parse(c.source);
        ASSERT_TRUE(rich) << c.source;
        EXPECT_EQ(rich->plain, c.plain) << c.source;
        // A fatal check, because the loop below indexes the parsed runs by the expected count.
        ASSERT_EQ(rich->runs.size(), c.runs.size()) << c.source;
        for (size_t i = 0; i < c.runs.size(); ++i) {
            const RichText::Run& r = rich->runs[i];
            const RunWant& w = c.runs[i];
            // Start and end are offsets into the plain text, not the tagged source, with the end
            // exclusive: in "Score 120" the bold run is 6 to 9.
            EXPECT_EQ(rich->plain.substr(r.start, r.end - r.start), w.text) << c.source;
            EXPECT_EQ(r.color ? r.color->toHex() : "", w.color) << c.source << " run " << i;
            EXPECT_EQ(r.bold, w.bold) << c.source << " run " << i;
            EXPECT_EQ(r.size.value_or(0), w.size) << c.source << " run " << i;
        }
    }
    // The hex strings compared above carry no alpha, so it is checked here: 80 in hex is 128,
    // about 0.502 of full.
    EXPECT_NEAR(RichText::parse("<color=#00FF0080>x</color>")->runs[0].color->a, 128 / 255.0f, 1e-4f);
}

TEST(RichTextTest, BrokenTagsGiveNoRuns) {
    // One bad use of a known tag fails the whole string rather than dropping just that tag. The
    // cases cover unbalanced and crossed pairs, bad or missing values, and a tag that never ends.
    const char* broken[] = {
        "<b>left open",
        "closed </b> never opened",
        "<b><color=red>crossed</b></color>",
        "<color=#12345>bad colour</color>",
        "<color=nope>unknown name</color>",
        "<color=>empty</color>",
        "<size=big>not a number</size>",
        "<size=0>no size</size>",
        "<size=12",
        "<b>text</b=1>",
    };
    for (const char* s : broken)
        EXPECT_FALSE(RichText::parse(s)) << s;
}

class RichTextDrawTest : public uitest::UITest {};

TEST_F(RichTextDrawTest, TextsShowRichTextWithoutTagsAndBrokenTextAsWritten) {
    Canvas* canvas = makeCanvas();
    auto* text = makeRect("Label", canvas->transform(), {}, {1000, 200})->gameObject()->addComponent<Text>();
    // A regular face, whose bold runs take the family's bold file.
    text->font = Assets::load<Font>("DejaVuSans");
    ASSERT_FALSE(text->font->isPlaceholder());
    text->setText("Hit <b>120</b>");
    EXPECT_EQ(text->shownText(), "Hit 120");
    float rich = text->layoutInFont(1.0f).lines.at(0).width;
    text->setText("Hit 120");
    float plain = text->layoutInFont(1.0f).lines.at(0).width;
    EXPECT_GT(rich, plain) << "the bold run is drawn in the bold face";
    text->setText("Hit <size=80>120</size>");
    EXPECT_GT(text->layoutInFont(1.0f).lines.at(0).width, plain * 1.3f) << "a larger run is wider";

    text->setText("Hit <b>120");
    EXPECT_EQ(text->shownText(), "Hit <b>120") << "a broken tag: drawn as written";
    // The tags here are well formed, so only the flag can keep them in the shown text.
    text->supportRichText = false;
    text->setText("<b>x</b>");
    EXPECT_EQ(text->shownText(), "<b>x</b>");
    text->supportRichText = true;
    // Drawing rich and broken texts with a renderer present does not fail.
    text->setText("<color=#FF0000>red</color> and <b>bold</b>\nline two");
    frames(1);
    // The newline inside the tagged text still splits it into two lines once the tags are gone.
    EXPECT_EQ(text->layoutInFont(1.0f).lines.size(), 2u);
}

} // namespace
