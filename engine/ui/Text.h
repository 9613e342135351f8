#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A label of the interface: its text in its rectangle in a font at a size (in canvas units), aligned,
// wrapped at the rectangle's width and cut at its height unless it may overflow. Without a font it uses
// the interface face (DejaVu Sans Bold); a font that cannot be read draws boxes in place of the text.
// With rich text on, colour, bold and size tags style parts of it (see RichText); a text whose tags
// are broken is drawn as it is written.
//
// In a layout a text asks for the width of its longest line unwrapped and, across that width or the
// one it is given, the height of its lines.
class Text : public Graphic, public ILayoutElement {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Distance between lines as a multiple of the font's line height.
    float lineSpacing = 1.0f;
    bool supportRichText = true;
    // A text longer than its box is drawn smaller, down to resizeTextMinSize, rather than cut.
    bool resizeTextForBestFit = false;
    int resizeTextMinSize = 10;

    template <class F> static void fields(F& f) {
        Graphic::fields(f);
        f("text", &Text::text);
        f("font", &Text::font);
        f("fontSize", &Text::fontSize);
        f("alignment", &Text::alignment);
        f("horizontalOverflow", &Text::horizontalOverflow);
        f("verticalOverflow", &Text::verticalOverflow);
        f("lineSpacing", &Text::lineSpacing);
        f("supportRichText", &Text::supportRichText);
        f("resizeTextForBestFit", &Text::resizeTextForBestFit);
        f("resizeTextMinSize", &Text::resizeTextMinSize);
    }

    const std::string& getText() const { return text; }
    // The text as shown: without its tags when they are read as rich text.
    const std::string& shownText() const;
    // The text's runs when it is shown as rich text, else null.
    const RichText* richText() const;
    // Marks the layout around the text when the text changes.
    void setText(std::string value);

    // The lines as laid out in the rectangle, with `measure` giving the width of a run at fontSize and
    // lines fontSize x lineSpacing apart.
    TextLayout layout(const TextLayout::Measure& measure) const;
    // The lines as drawn: measured in the font, rasterised at `pixelsPerUnit` screen pixels per unit.
    TextLayout layoutInFont(float pixelsPerUnit) const;
    // The same in another rectangle, wrapped and cut as asked.
    TextLayout layoutInFont(float pixelsPerUnit, const Rect& rect, HorizontalWrapMode wrap,
                            VerticalWrapMode cut = VerticalWrapMode::Overflow) const;
    // Distance between lines in canvas units, as drawn.
    float lineHeight(float pixelsPerUnit) const;
    // The size the text is laid out in: fontSize, or with best fit the largest size up to it at
    // which the whole text fits its box.
    int sizeInUse(float pixelsPerUnit) const;
    // Whether the whole text shows in its rectangle at its canvas's scale and the size in use: no
    // line cut off below, none wider than the rectangle, no word broken across lines.
    bool showsWhole() const;

    void draw(const UIDrawContext& ctx, Color color, Vec2 offset) const override;

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    float layoutMin(int) const override { return 0.0f; }
    float layoutPreferred(int axis) const override { return mPreferred[axis]; }
    float layoutFlexible(int) const override { return -1.0f; }

    void onEngineEnable() override;
    void onEngineDisable() override;
    // A caret before the byte at `offset` of the text, one line high.
    void drawCaret(const UIDrawContext& ctx, size_t offset, Color color) const;

private:
    // The canvas's scale, at which the text is measured for layouts.
    float layoutPixelsPerUnit() const;
    const Font& usedFont() const;
    const Font& runFont(const RichText::Run& run) const;
    int runPixelSize(const RichText::Run& run, float pixelsPerUnit) const;
    float runWidth(const RichText::Run& run, std::string_view piece, float pixelsPerUnit) const;
    void drawRich(const RichText& rich, float pixelsPerUnit, Color color, Vec2 offset) const;
    float mPreferred[2] = {0.0f, 0.0f};
    // The last text parsed for tags and what came of it.
    mutable std::string mParsedSource;
    mutable std::optional<RichText> mParsed;
    mutable bool mParsedValid = false;
    int pixelSize(float pixelsPerUnit) const;
    bool fitsBox(float pixelsPerUnit, const Rect& box) const;
    // The size being tried while best fit searches; 0 outside the search.
    mutable int mTrySize = 0;
    struct FitKey {
        std::string text;
        float width = -1.0f, height = -1.0f, pixelsPerUnit = 0.0f;
        int fontSize = 0, minSize = 0;
        bool operator==(const FitKey&) const = default;
    };
    mutable FitKey mFitKey;
    mutable int mFitSize = 0;
};

} // namespace engine
