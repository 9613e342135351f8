#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Color.h"

namespace engine {

// Text marked up with colour, bold and size tags, as log and console lines are written:
//   "Score <b>120</b> <color=#FFD400>best!</color> <size=60>x2</size>"
// Colours are "#RRGGBB", "#RRGGBBAA" or a name (white, black, red, green, blue, yellow, cyan, magenta,
// grey, orange); sizes are canvas units. Tags nest and close in reverse order. A '<' that starts none
// of these tags is plain text.
struct RichText {
    // A stretch of the text without tags, drawn in one style.
    struct Run {
        size_t start = 0;
        size_t end = 0;
        std::optional<Color> color;
        bool bold = false;
        std::optional<int> size;
    };

    // The text without its tags.
    std::string plain;
    // Runs covering the plain text in order (none for an empty text).
    std::vector<Run> runs;

    // The text's runs, or nothing when a tag is broken (a bad value, a tag left open, closed out of
    // turn or never opened): such a text is drawn as it is written.
    static std::optional<RichText> parse(const std::string& text);
    // Whether the text has anything that looks like a tag (a quick test before parsing).
    static bool mayHaveTags(const std::string& text);
};

} // namespace engine
