#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace server {

// A quick look at JSON text for the save routes, whose bodies are large: checking a text and taking
// one string out of an object with a SIMD parser, about three times faster than a hand-written
// scanner and ten times faster than the full parser's event reader on a 50 KB save. Accepts exactly
// what the full parser accepts (RFC 8259, strings of valid UTF-8), nested no deeper than kMaxDepth:
// the full parser's memory grows with the depth, whatever the size.
class JsonText {
public:
    // Arrays and objects open at once; the game's documents need a handful.
    static constexpr size_t kMaxDepth = 64;

    // Whether text is one JSON value.
    static bool valid(std::string_view text);

    struct Member {
        // False when text is not a JSON object.
        bool object = false;
        // The member's text, when it is a string (of several, the last, as the full parser keeps).
        std::optional<std::string> text;
    };
    // The string member key of the object text.
    static Member stringMember(std::string_view text, std::string_view key);
};

} // namespace server
