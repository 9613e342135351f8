#pragma once
#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// A label of the interface: its text in its rectangle at a pixel size (in canvas units), aligned,
// wrapped at the rectangle's width and cut at its height unless it may overflow.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 40;
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    // Distance between lines as a multiple of the font size.
    float lineSpacing = 1.0f;

    template <class F> static void fields(F& f) {
        Graphic::fields(f);
        f("text", &Text::text);
        f("fontSize", &Text::fontSize);
        f("alignment", &Text::alignment);
        f("horizontalOverflow", &Text::horizontalOverflow);
        f("verticalOverflow", &Text::verticalOverflow);
        f("lineSpacing", &Text::lineSpacing);
    }

    const std::string& getText() const { return text; }
    void setText(std::string value) { text = std::move(value); }

    // The lines as laid out in the rectangle, with `measure` giving the width of a run at fontSize.
    TextLayout layout(const TextLayout::Measure& measure) const;
};

} // namespace engine
