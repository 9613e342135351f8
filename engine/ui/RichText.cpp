/*
 * Splits marked-up text into plain text and styled runs in one pass from left to right. Plain
 * characters are copied until a recognised tag ends the current run; the tag then changes the
 * style, with earlier styles kept on a stack for the closing tags. A broken tag abandons the whole
 * parse instead of returning a partial result.
 */
#include "engine/ui/RichText.h"

#include <cstdlib>
#include <string_view>
#include <utility>

namespace engine {
namespace {

enum class Tag { Color, Bold, Size };

// Names match exactly, including case, and an unknown name leaves the output untouched.
bool namedColor(std::string_view name, Color& out) {
    static const std::pair<const char*, Color> names[] = {
        {"white", Color::white()},
        {"black", Color::black()},
        {"red", Color::red()},
        {"green", Color::green()},
        {"blue", Color::blue()},
        {"yellow", Color(1, 0.92f, 0.016f, 1)},
        {"cyan", Color(0, 1, 1, 1)},
        {"magenta", Color::magenta()},
        {"grey", Color(0.5f, 0.5f, 0.5f, 1)},
        {"orange", Color(1, 0.65f, 0, 1)},
    };
    for (const auto& [n, c] : names)
        if (name == n) {
            out = c;
            return true;
        }
    return false;
}

struct Style {
    std::optional<Color> color;
    bool bold = false;
    std::optional<int> size;
};

} // namespace

bool RichText::mayHaveTags(const std::string& text) {
    return text.find('<') != std::string::npos;
}

std::optional<RichText> RichText::parse(const std::string& text) {
    RichText out;
    // Each open tag is stored with the style in force before it, so closing it restores that style
    // whole, whatever was nested inside.
    std::vector<std::pair<Tag, Style>> open;
    Style style;
    auto addRun = [&](size_t from) {
        // Adjacent tags leave no text between them, and no empty run is recorded for that.
        if (out.plain.size() > from)
            out.runs.push_back({from, out.plain.size(), style.color, style.bold, style.size});
    };
    size_t runStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            out.plain += text[i++];
            continue;
        }
        std::string_view rest = std::string_view(text).substr(i + 1);
        bool closing = !rest.empty() && rest[0] == '/';
        std::string_view body = closing ? rest.substr(1) : rest;
        std::optional<Tag> tag;
        // Prefixes are enough here because the character after the name is checked below:
        // "<colors>" stays plain text. Bold includes its bracket, so "<blue>" is not taken for it.
        if (body.starts_with("color"))
            tag = Tag::Color;
        else if (body.starts_with("b>"))
            tag = Tag::Bold;
        else if (body.starts_with("size"))
            tag = Tag::Size;
        size_t nameLength = tag == Tag::Color ? 5 : tag == Tag::Size ? 4 : 1;
        // Not one of ours ("a < b", "<3"): plain text.
        if (!tag || body.size() <= nameLength || (body[nameLength] != '>' && body[nameLength] != '=')) {
            out.plain += text[i++];
            continue;
        }
        size_t close = body.find('>');
        if (close == std::string_view::npos)
            return std::nullopt;
        std::string_view value;
        if (body[nameLength] == '=')
            value = body.substr(nameLength + 1, close - nameLength - 1);
        // The text so far must be recorded before the style changes. "Score <b>120</b>" gives 0 to
        // 6 in the default style and 6 to 9 in bold.
        addRun(runStart);
        if (closing) {
            if (!value.empty() || body[nameLength] != '>' || open.empty() || open.back().first != *tag)
                return std::nullopt;
            style = open.back().second;
            open.pop_back();
        } else {
            open.emplace_back(*tag, style);
            if (*tag == Tag::Bold) {
                style.bold = true;
            } else if (*tag == Tag::Color) {
                Color c;
                std::string v(value);
                // Hex digits count only with a leading '#'; anything else has to be a known name,
                // and a colour tag without a value is rejected.
                if (v.empty() || (!(Color::parseHex(v, c) && v[0] == '#') && !namedColor(v, c)))
                    return std::nullopt;
                style.color = c;
            } else {
                std::string v(value);
                char* end = nullptr;
                long n = v.empty() ? 0 : std::strtol(v.c_str(), &end, 10);
                // The empty check comes first because the end pointer is then still null. "60px"
                // fails on the leftover letters, and a number too large for a long is saturated by
                // strtol and fails the range.
                if (v.empty() || *end != '\0' || n < 1 || n > 1000)
                    return std::nullopt;
                style.size = static_cast<int>(n);
            }
        }
        runStart = out.plain.size();
        // Skips the '<', a slash if present, the body up to the '>' and the '>' itself: for "</b>"
        // that is 1 + 1 + 1 + 1 = 4.
        i += 1 + (closing ? 1 : 0) + close + 1;
    }
    if (!open.empty())
        return std::nullopt;
    addRun(runStart);
    return out;
}

} // namespace engine
