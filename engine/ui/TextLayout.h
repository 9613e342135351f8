#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Rect.h"

namespace engine {

// Where a text sits in its rectangle.
enum class TextAnchor : int32_t {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8,
};
enum class HorizontalWrapMode : int32_t { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode : int32_t { Truncate = 0, Overflow = 1 };

// Breaks a text into lines and places them in a rectangle: paragraphs at line breaks, words wrapped at
// the rectangle's width (a word wider than the line is broken between characters), lines that do not fit
// the height dropped when truncating, the block aligned as the anchor says.
struct TextLayout {
    struct Line {
        std::string text;
        float width = 0.0f;
        // The line's top-left corner in the rectangle's space (y up).
        float x = 0.0f;
        float top = 0.0f;
        // Where the line's text lies in the laid-out text (bytes), so a caret can be placed on it.
        size_t start = 0;
        size_t end = 0;
    };
    struct Settings {
        TextAnchor alignment = TextAnchor::UpperLeft;
        HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
        VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
        float lineHeight = 1.0f;
    };
    // Width of a run of text in the same units as the rectangle; runs are views into the laid-out text.
    using Measure = std::function<float(std::string_view)>;

    std::vector<Line> lines;

    static TextLayout build(const std::string& text, const Rect& rect, const Settings& settings,
                            const Measure& measure);
};

} // namespace engine
