#include "engine/ui/TextLayout.h"

namespace engine {
namespace {

// Length of the UTF-8 sequence starting with this byte (1 for stray continuation bytes).
size_t charLength(unsigned char c) {
    if (c >= 0xF0 && c < 0xF8)
        return 4;
    if (c >= 0xE0)
        return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0)
        return 2;
    return 1;
}

void wrapParagraph(std::string_view para, float maxWidth, bool wrap, const TextLayout::Measure& measure,
                   std::vector<std::string>& out) {
    if (!wrap || para.empty()) {
        out.emplace_back(para);
        return;
    }
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        // The next word with the spaces before it.
        size_t start = i;
        while (i < para.size() && para[i] == ' ')
            ++i;
        while (i < para.size() && para[i] != ' ')
            ++i;
        std::string_view piece = para.substr(start, i - start);
        std::string candidate = line + std::string(piece);
        if (measure(candidate) <= maxWidth) {
            line = std::move(candidate);
            continue;
        }
        // Starts a new line without its leading spaces.
        size_t firstChar = piece.find_first_not_of(' ');
        std::string_view word =
            firstChar == std::string_view::npos ? std::string_view{} : piece.substr(firstChar);
        if (!line.empty())
            out.push_back(line);
        line.clear();
        // A word too long for a whole line is broken between characters.
        for (size_t k = 0; k < word.size();) {
            size_t n = charLength(static_cast<unsigned char>(word[k]));
            std::string next = line + std::string(word.substr(k, n));
            if (!line.empty() && measure(next) > maxWidth) {
                out.push_back(line);
                line = std::string(word.substr(k, n));
            } else {
                line = std::move(next);
            }
            k += n;
        }
    }
    out.push_back(line);
}

} // namespace

TextLayout TextLayout::build(const std::string& text, const Rect& rect, const Settings& settings,
                             const Measure& measure) {
    std::vector<std::string> raw;
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view para =
            std::string_view(text).substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!para.empty() && para.back() == '\r')
            para.remove_suffix(1);
        wrapParagraph(para, rect.width, wrap, measure, raw);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    TextLayout out;
    float lh = settings.lineHeight;
    size_t count = raw.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && lh > 0.0f) {
        size_t fit = static_cast<size_t>(rect.height / lh + 1e-4f);
        if (fit < count)
            count = fit;
    }
    int a = static_cast<int>(settings.alignment);
    int column = a % 3, row = a / 3;
    float block = lh * static_cast<float>(count);
    float top = row == 0 ? rect.yMax() : (row == 1 ? rect.center().y + block * 0.5f : rect.yMin() + block);
    for (size_t i = 0; i < count; ++i) {
        Line l;
        l.text = raw[i];
        l.width = measure(l.text);
        l.x = column == 0 ? rect.xMin()
                          : (column == 1 ? rect.center().x - l.width * 0.5f : rect.xMax() - l.width);
        l.top = top - lh * static_cast<float>(i);
        out.lines.push_back(std::move(l));
    }
    return out;
}

} // namespace engine
