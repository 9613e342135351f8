#pragma once
#include <memory>
#include <string>

#include "engine/render/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A label of the interface: its text in its rectangle in a font at a size (in canvas units), aligned,
// wrapped at the rectangle's width and cut at its height unless it may overflow. Without a font it uses
// the interface face (DejaVu Sans Bold); a font that cannot be read draws boxes in place of the text.
class Text : public Graphic {
public:
    std::string text;
    std::shared_ptr<Font> font;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Distance between lines as a multiple of the font's line height.
    float lineSpacing = 1.0f;

    template <class F> static void fields(F& f) {
        Graphic::fields(f);
        f("text", &Text::text);
        f("font", &Text::font);
        f("fontSize", &Text::fontSize);
        f("alignment", &Text::alignment);
        f("horizontalOverflow", &Text::horizontalOverflow);
        f("verticalOverflow", &Text::verticalOverflow);
        f("lineSpacing", &Text::lineSpacing);
    }

    const std::string& getText() const { return text; }
    void setText(std::string value) { text = std::move(value); }

    // The lines as laid out in the rectangle, with `measure` giving the width of a run at fontSize and
    // lines fontSize x lineSpacing apart.
    TextLayout layout(const TextLayout::Measure& measure) const;
    // The lines as drawn: measured in the font, rasterised at `pixelsPerUnit` screen pixels per unit.
    TextLayout layoutInFont(float pixelsPerUnit) const;
    // Distance between lines in canvas units, as drawn.
    float lineHeight(float pixelsPerUnit) const;

    void draw(const UIDrawContext& ctx, Color color, Vec2 offset) const override;
    // A caret before the byte at `offset` of the text, one line high.
    void drawCaret(const UIDrawContext& ctx, size_t offset, Color color) const;

private:
    const Font& usedFont() const;
    int pixelSize(float pixelsPerUnit) const;
};

} // namespace engine
