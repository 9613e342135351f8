/*
 * Measures, wraps and draws a label, plain or with styled runs. The preferred sizes, the best-fit
 * search, drawing and the caret all go through layoutInFont, so they break lines by the same
 * rules. Fonts are measured in screen pixels, and dividing by pixels per unit brings the results
 * back to canvas units. The const methods write to cached fields, for parsed tags and for the
 * fitted size, so they must not run on one label from several threads at once.
 */
#include "engine/ui/Text.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Backend.h"
#include "engine/render/Draw.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UINodes.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Text);

namespace {
// Placeholder boxes advance about this much of the size per character, as the renderer draws them.
constexpr float kPlaceholderAdvance = 0.6f;
// Rasterised text is kept to sizes a screen can show, whatever size a document asks for.
constexpr float kMaxPixelSize = 1024.0f;

// Counts UTF-8 characters by skipping continuation bytes (10xxxxxx): "é" is two bytes but counts
// as one.
size_t characters(std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return n;
}
} // namespace

const Font& Text::usedFont() const {
    // Created at the first call and kept from then on, so the returned reference stays valid for
    // labels without a font.
    static const std::shared_ptr<Font> fallback = Font::defaultFont();
    return font ? *font : *fallback;
}

int Text::sizeInUse(float pixelsPerUnit) const {
    // During the search, fitsBox lays the text out and so comes back here; returning the size on
    // trial gives it that size and stops the search from starting itself again.
    if (mTrySize > 0)
        return mTrySize;
    const int largest = std::max(1, fontSize);
    if (!resizeTextForBestFit || text.empty())
        return largest;
    RectTransform* rt = rectTransform();
    const Rect box = rt ? rt->rect() : Rect{};
    FitKey key{text, box.width, box.height, pixelsPerUnit, largest, resizeTextMinSize};
    if (key == mFitKey)
        return mFitSize;
    // The largest size that fits, found by halving: a smaller size never needs more room.
    int lo = std::clamp(resizeTextMinSize, 1, largest), hi = largest;
    // From 10 to 40 it tries 25; if that fits, 33; if that does not, 29. Rounding the middle up
    // matters: with 25 and 26 left it tries 26, where rounding down would try 25 for ever. The
    // lower bound itself is not tested, so a text that fits at no size gets the minimum.
    while (lo < hi) {
        mTrySize = (lo + hi + 1) / 2;
        if (fitsBox(pixelsPerUnit, box))
            lo = mTrySize;
        else
            hi = mTrySize - 1;
    }
    // Must be cleared once the search ends, or later calls would keep returning the last size
    // tried.
    mTrySize = 0;
    mFitKey = std::move(key);
    mFitSize = lo;
    return lo;
}

bool Text::showsWhole() const {
    RectTransform* rt = rectTransform();
    return fitsBox(layoutPixelsPerUnit(), rt ? rt->rect() : Rect{});
}

bool Text::fitsBox(float pixelsPerUnit, const Rect& box) const {
    // A little slack for rounding, so that a text measured exactly to its box keeps its size.
    constexpr float kSlack = 0.5f;
    // Laid out without a vertical cut, since a truncated layout would have dropped the very lines
    // that show the text is too tall.
    const TextLayout l = layoutInFont(pixelsPerUnit, box, horizontalOverflow, VerticalWrapMode::Overflow);
    const float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    if (lineHeight(ppu) * static_cast<float>(l.lines.size()) > box.height + kSlack)
        return false;
    const std::string& shown = shownText();
    auto isSpace = [](char c) { return c == ' ' || c == '\n' || c == '\t'; };
    // Line ends are byte offsets into shownText, the string that layoutInFont laid out, not into
    // the tagged source.
    for (const TextLayout::Line& line : l.lines) {
        if (line.width > box.width + kSlack)
            return false;
        // A word broken across two lines does not fit either: "SETTING" over "S".
        if (line.end > 0 && line.end < shown.size() && !isSpace(shown[line.end - 1]) &&
            !isSpace(shown[line.end]))
            return false;
    }
    return true;
}

int Text::pixelSize(float pixelsPerUnit) const {
    float px = static_cast<float>(sizeInUse(pixelsPerUnit)) * pixelsPerUnit;
    // lround has no defined result for NaN or infinity, so those become 1 pixel. Size 40 at scale
    // 1.5 gives 60 pixels; 900 at scale 2 would be 1800 and is held to 1024.
    return static_cast<int>(std::lround(std::isfinite(px) ? std::clamp(px, 1.0f, kMaxPixelSize) : 1.0f));
}

const RichText* Text::richText() const {
    if (!supportRichText || !RichText::mayHaveTags(text))
        return nullptr;
    // A failed parse is remembered too, so a text with broken tags is not parsed again at each
    // call. The returned pointer leads into mParsed and holds only until a changed text is parsed.
    if (!mParsedValid || mParsedSource != text) {
        mParsedSource = text;
        mParsed = RichText::parse(text);
        mParsedValid = true;
    }
    return mParsed ? &*mParsed : nullptr;
}

// Run and line offsets count bytes of this string, so index it, not `text`, when using them.
const std::string& Text::shownText() const {
    const RichText* rich = richText();
    return rich ? rich->plain : text;
}

// Assigning the public field directly skips the layout mark; the parsed tags and fitted size still
// notice, as both compare the text.
void Text::setText(std::string value) {
    if (value == text)
        return;
    text = std::move(value);
    LayoutRebuilder::markLayoutForRebuild(rectTransform());
}

void Text::onEngineEnable() {
    Graphic::onEngineEnable();
    // The cast picks the ILayoutElement base, whose address can differ from that of the Text;
    // onEngineDisable has to remove the same pointer.
    UINodes::add(gameObject(), static_cast<ILayoutElement*>(this), &UINode::layoutElements);
    LayoutRebuilder::markLayoutForRebuild(rectTransform());
}

void Text::onEngineDisable() {
    Graphic::onEngineDisable();
    UINodes::remove(gameObject(), static_cast<ILayoutElement*>(this), &UINode::layoutElements);
    LayoutRebuilder::markLayoutForRebuild(rectTransform());
}

float Text::layoutPixelsPerUnit() const {
    Canvas* c = canvas();
    return c ? c->scaleFactor() : 1.0f;
}

void Text::calculateLayoutInputHorizontal() {
    // Unwrapped and uncut: the width the text would like.
    float ppu = layoutPixelsPerUnit();
    float widest = 0.0f;
    // The empty rectangle does no harm here, because with Overflow the lines are not wrapped to
    // its width.
    TextLayout l = layoutInFont(ppu, Rect{0, 0, 0, 0}, HorizontalWrapMode::Overflow);
    for (const TextLayout::Line& line : l.lines)
        widest = std::max(widest, line.width);
    mPreferred[0] = widest;
}

void Text::calculateLayoutInputVertical() {
    float ppu = layoutPixelsPerUnit();
    RectTransform* rt = rectTransform();
    Rect r = rt ? rt->rect() : Rect{};
    TextLayout l = layoutInFont(ppu, Rect{0, 0, r.width, 0}, horizontalOverflow);
    mPreferred[1] = lineHeight(ppu) * static_cast<float>(l.lines.size());
}

TextLayout Text::layout(const TextLayout::Measure& measure) const {
    TextLayout::Settings s;
    s.alignment = alignment;
    s.horizontalOverflow = horizontalOverflow;
    s.verticalOverflow = verticalOverflow;
    s.lineHeight = static_cast<float>(std::max(1, fontSize)) * std::max(0.0f, lineSpacing);
    RectTransform* rt = rectTransform();
    return TextLayout::build(text, rt ? rt->rect() : Rect{}, s, measure);
}

float Text::lineHeight(float pixelsPerUnit) const {
    float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    auto* ttf = static_cast<TTF_Font*>(usedFont().handle(pixelSize(ppu)));
    // The font's line skip is in pixels: 72 at 1.5 pixels per unit is 48 units. Without a readable
    // font the size in use stands in.
    float base = ttf ? static_cast<float>(TTF_FontLineSkip(ttf)) / ppu : static_cast<float>(sizeInUse(ppu));
    return base * std::max(0.0f, lineSpacing);
}

TextLayout Text::layoutInFont(float pixelsPerUnit) const {
    RectTransform* rt = rectTransform();
    return layoutInFont(pixelsPerUnit, rt ? rt->rect() : Rect{}, horizontalOverflow, verticalOverflow);
}

TextLayout Text::layoutInFont(float pixelsPerUnit, const Rect& rect, HorizontalWrapMode wrap,
                              VerticalWrapMode cut) const {
    float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
    auto* ttf = static_cast<TTF_Font*>(usedFont().handle(pixelSize(ppu)));
    float size = static_cast<float>(sizeInUse(ppu));
    const RichText* rich = richText();
    const std::string& shown = shownText();
    TextLayout::Measure measure = [this, ttf, ppu, size, rich, &shown](std::string_view s) {
        if (s.empty())
            return 0.0f;
        // The piece's byte offsets come from where it lies in `shown`, so this relies on the
        // layout passing views into that string, not copies.
        if (rich) {
            // Each styled piece in its own face and size.
            size_t from = static_cast<size_t>(s.data() - shown.data()), to = from + s.size();
            float w = 0.0f;
            for (const RichText::Run& run : rich->runs) {
                // A piece over bytes 4 to 10 and a run over 6 to 12 share bytes 6 to 10, and only
                // those are measured in the run's style.
                size_t a = std::max(from, run.start), b = std::min(to, run.end);
                if (a < b)
                    w += runWidth(run, std::string_view(shown).substr(a, b - a), ppu);
            }
            return w;
        }
        // TTF_SizeUTF8 wants a terminated string, which a view does not promise, hence the copy;
        // it returns 0 on success.
        int w = 0, h = 0;
        if (ttf && TTF_SizeUTF8(ttf, std::string(s).c_str(), &w, &h) == 0)
            return static_cast<float>(w) / ppu;
        // Five characters at size 40 take 0.6 x 40 x 5 = 120 units.
        return kPlaceholderAdvance * size * static_cast<float>(characters(s));
    };
    TextLayout::Settings s;
    s.alignment = alignment;
    s.horizontalOverflow = wrap;
    s.verticalOverflow = cut;
    s.lineHeight = lineHeight(ppu);
    return TextLayout::build(shown, rect, s, measure);
}

const Font& Text::runFont(const RichText::Run& run) const {
    if (!run.bold)
        return usedFont();
    std::shared_ptr<Font> bold = usedFont().boldFace();
    return bold ? *bold : usedFont();
}

int Text::runPixelSize(const RichText::Run& run, float ppu) const {
    // A run with a size of its own keeps it when best fit shrinks the text around it.
    if (!run.size)
        return pixelSize(ppu);
    float px = static_cast<float>(*run.size) * ppu;
    return static_cast<int>(std::lround(std::isfinite(px) ? std::clamp(px, 1.0f, kMaxPixelSize) : 1.0f));
}

// Uses the same face and pixel size that drawRich draws with, so measured widths match the drawn
// pieces.
float Text::runWidth(const RichText::Run& run, std::string_view piece, float ppu) const {
    auto* ttf = static_cast<TTF_Font*>(runFont(run).handle(runPixelSize(run, ppu)));
    int w = 0, h = 0;
    if (ttf && TTF_SizeUTF8(ttf, std::string(piece).c_str(), &w, &h) == 0)
        return static_cast<float>(w) / ppu;
    float size = static_cast<float>(run.size ? *run.size : sizeInUse(ppu));
    return kPlaceholderAdvance * size * static_cast<float>(characters(piece));
}

void Text::drawRich(const RichText& rich, float ppu, Color c, Vec2 offset) const {
    // Pieces of a line share its baseline, whatever their sizes.
    auto ascent = [ppu](const Font& f, int px) {
        auto* ttf = static_cast<TTF_Font*>(f.handle(px));
        // Without a font, the ascent is taken as 80% of the pixel size.
        return ttf ? static_cast<float>(TTF_FontAscent(ttf)) / ppu : static_cast<float>(px) * 0.8f / ppu;
    };
    float baseAscent = ascent(usedFont(), pixelSize(ppu));
    for (const TextLayout::Line& line : layoutInFont(ppu).lines) {
        float x = line.x;
        for (const RichText::Run& run : rich.runs) {
            // A run that crosses a line break is drawn in parts, one on each line it touches.
            size_t a = std::max(line.start, run.start), b = std::min(line.end, run.end);
            if (a >= b)
                continue;
            std::string piece = rich.plain.substr(a, b - a);
            const Font& font = runFont(run);
            TextStyle style;
            style.pixelSize = runPixelSize(run, ppu);
            float w = runWidth(run, piece, ppu);
            Color rc = c;
            // The tag's colour replaces the label's, but the alphas multiply, so a label fading
            // out takes its coloured runs with it.
            if (run.color) {
                rc = *run.color;
                rc.a *= c.a;
            }
            // With y upwards, a line top of 100 and a base ascent of 30 put the baseline at 70. A
            // larger run with ascent 45 gets its top at 115, and 115 - 45 is 70 again.
            float top = line.top - baseAscent + ascent(font, style.pixelSize);
            if (const Texture* tex = backend::textTexture(font, piece, style)) {
                float tw = static_cast<float>(tex->width()) / ppu,
                      th = static_cast<float>(tex->height()) / ppu;
                drawLocalQuad({x, top - th, tw, th}, offset, tex, {0, 0, 1, 1}, rc);
            } else {
                float h = static_cast<float>(style.pixelSize) / ppu;
                drawLocalQuad({x, top - h, w, h}, offset, nullptr, {0, 0, 1, 1},
                              Color::magenta().withAlpha(rc.a));
            }
            // Advances by the measured width, as the layout did, rather than by the texture's
            // width.
            x += w;
        }
    }
}

void Text::draw(const UIDrawContext& ctx, Color c, Vec2 offset) const {
    if (text.empty() || c.a <= 0.0f)
        return;
    float ppu = ctx.pixelsPerUnit > 0.0f ? ctx.pixelsPerUnit : 1.0f;
    if (const RichText* rich = richText()) {
        drawRich(*rich, ppu, c, offset);
        return;
    }
    TextStyle style;
    style.pixelSize = pixelSize(ppu);
    float lh = lineHeight(ppu);
    for (const TextLayout::Line& line : layoutInFont(ppu).lines) {
        if (line.text.empty())
            continue;
        const Texture* tex = backend::textTexture(usedFont(), line.text, style);
        if (!tex) {
            // Unreadable font: a box where the line would be.
            drawLocalQuad({line.x, line.top - lh, line.width, lh}, offset, nullptr, {0, 0, 1, 1},
                          Color::magenta().withAlpha(c.a));
            continue;
        }
        float w = static_cast<float>(tex->width()) / ppu, h = static_cast<float>(tex->height()) / ppu;
        // The quad is the texture's size divided by the scale, so a texel covers about one screen
        // pixel; it hangs from the line's top.
        drawLocalQuad({line.x, line.top - h, w, h}, offset, tex, {0, 0, 1, 1}, c);
    }
}

void Text::drawCaret(const UIDrawContext& ctx, size_t offset, Color c) const {
    float ppu = ctx.pixelsPerUnit > 0.0f ? ctx.pixelsPerUnit : 1.0f;
    TextLayout l = layoutInFont(ppu);
    float lh = lineHeight(ppu);
    // back() below needs at least one line.
    if (l.lines.empty())
        return;
    // The first line that reaches the caret (spaces dropped at a wrap count to the line before).
    const TextLayout::Line* at = &l.lines.back();
    for (const auto& line : l.lines)
        if (offset <= line.end) {
            at = &line;
            break;
        }
    auto* ttf = static_cast<TTF_Font*>(usedFont().handle(pixelSize(ppu)));
    // Keeps the substring within the line: for a last line over bytes 6 to 11, an offset of 20
    // becomes 11.
    size_t to = std::clamp(offset, at->start, at->end);
    std::string before = shownText().substr(at->start, to - at->start);
    int w = 0, h = 0;
    // At the start of a line `before` is empty, and the placeholder formula then gives 0 for its
    // zero characters.
    float advance = ttf && !before.empty() && TTF_SizeUTF8(ttf, before.c_str(), &w, &h) == 0
                        ? static_cast<float>(w) / ppu
                        : kPlaceholderAdvance * static_cast<float>(sizeInUse(ppu)) *
                              static_cast<float>(characters(before));
    float x = at->x + advance;
    // A caret of about two pixels at any scale.
    float width = 2.0f / ppu;
    // Centred on the boundary between the characters, half its width to each side.
    drawLocalQuad({x - width * 0.5f, at->top - lh, width, lh}, {}, nullptr, {0, 0, 1, 1}, c);
}

} // namespace engine
