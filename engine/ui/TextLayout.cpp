#include "engine/ui/TextLayout.h"

#include <utility>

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

using Range = std::pair<size_t, size_t>;

// Lines of text[begin, end) as byte ranges of the text.
void wrapParagraph(std::string_view text, size_t begin, size_t end, float maxWidth, bool wrap,
                   const TextLayout::Measure& measure, std::vector<Range>& out) {
    if (!wrap || begin == end) {
        out.emplace_back(begin, end);
        return;
    }
    auto width = [&](size_t a, size_t b) { return measure(text.substr(a, b - a)); };
    size_t ls = begin, le = begin;
    bool empty = true;
    size_t i = begin;
    while (i < end) {
        // The next word with the spaces before it.
        size_t ps = i;
        while (i < end && text[i] == ' ')
            ++i;
        size_t ws = i;
        while (i < end && text[i] != ' ')
            ++i;
        size_t from = empty ? ps : ls;
        if (width(from, i) <= maxWidth) {
            ls = from;
            le = i;
            empty = false;
            continue;
        }
        // Spaces that do not fit at the end of a line are dropped.
        if (ws == i)
            continue;
        if (!empty)
            out.emplace_back(ls, le);
        empty = true;
        // The word starts a new line; one too long for a whole line is broken between characters.
        for (size_t k = ws; k < i;) {
            size_t n = charLength(static_cast<unsigned char>(text[k]));
            if (k + n > i)
                n = i - k;
            if (!empty && width(ls, k + n) > maxWidth) {
                out.emplace_back(ls, le);
                ls = k;
            } else if (empty) {
                ls = k;
            }
            le = k + n;
            empty = false;
            k += n;
        }
    }
    if (empty)
        out.emplace_back(begin, begin);
    else
        out.emplace_back(ls, le);
}

} // namespace

TextLayout TextLayout::build(const std::string& text, const Rect& rect, const Settings& settings,
                             const Measure& measure) {
    std::vector<Range> ranges;
    bool wrap = settings.horizontalOverflow == HorizontalWrapMode::Wrap;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        size_t trimmed = end > start && text[end - 1] == '\r' ? end - 1 : end;
        wrapParagraph(text, start, trimmed, rect.width, wrap, measure, ranges);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    TextLayout out;
    float lh = settings.lineHeight;
    size_t count = ranges.size();
    if (settings.verticalOverflow == VerticalWrapMode::Truncate && lh > 0.0f) {
        size_t fit = static_cast<size_t>(rect.height / lh + 1e-4f);
        if (fit < count)
            count = fit;
    }
    int a = static_cast<int>(settings.alignment);
    if (a < 0 || a > 8)
        a = 0;
    int column = a % 3, row = a / 3;
    float block = lh * static_cast<float>(count);
    float top = row == 0 ? rect.yMax() : (row == 1 ? rect.center().y + block * 0.5f : rect.yMin() + block);
    for (size_t i = 0; i < count; ++i) {
        Line l;
        l.start = ranges[i].first;
        l.end = ranges[i].second;
        l.text = text.substr(l.start, l.end - l.start);
        // Measured in place: a measure may read where in the text a run lies.
        l.width = measure(std::string_view(text).substr(l.start, l.end - l.start));
        l.x = column == 0 ? rect.xMin()
                          : (column == 1 ? rect.center().x - l.width * 0.5f : rect.xMax() - l.width);
        l.top = top - lh * static_cast<float>(i);
        out.lines.push_back(std::move(l));
    }
    return out;
}

} // namespace engine
