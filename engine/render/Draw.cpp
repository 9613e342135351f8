/*
 * Turns rectangles, sprites, quads and text given in bottom-left screen coordinates into SDL's
 * top-down vertices. The rectangle, sprite, quad and text calls all end in submitQuad, which flips
 * y and picks between a plain fill and two batched triangles, while triangles and clipping go
 * straight to the backend. Text is rendered once in white, kept as a texture in the shared
 * DrawState and tinted when drawn. That state also holds the overlays, sorted as they are added
 * and run by drawOverlays.
 */
#include "engine/render/Draw.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Backend.h"
#include "engine/render/Font.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

struct Overlay {
    int token;
    int order;
    std::function<void()> draw;
};

// A null texture is a valid entry: it records that rendering failed, so the same text is neither
// retried nor logged again until the entry is trimmed.
struct TextEntry {
    std::unique_ptr<Texture> texture;
    uint64_t lastFrame = 0;
};

using TextKey = std::tuple<std::string, int, int, int, std::string>;

struct DrawState {
    // Kept sorted by order after each insertion, so drawOverlays can walk it front to back.
    std::vector<Overlay> overlays;
    int nextToken = 1;
    std::map<TextKey, TextEntry> text;
};

DrawState& ds() {
    static DrawState s;
    return s;
}

// Its own inverse: on a target 960 high, 900 becomes 60 and 60 becomes 900. It reads the current
// target height, so results must not be kept across a resize.
float flipY(float y) {
    return static_cast<float>(backend::targetHeight()) - y;
}

SDL_Vertex vertex(Vec2 screen, Color c, float u, float v) {
    SDL_Vertex out;
    out.position = {screen.x, flipY(screen.y)};
    out.color = {c.r8(), c.g8(), c.b8(), c.a8()};
    out.tex_coord = {u, v};
    return out;
}

// The software renderer blits an upright quad from whole texels, cutting its coordinates down: an edge
// meant to fall on texel 52 that rounds to 51.99998 loses the last column (a round button drawn flat
// on one side). A coordinate that means a texel edge is moved just past it.
float onTexelEdge(float t, int texels) {
    if (texels <= 0 || !std::isfinite(t))
        return t;
    // For example, 0.40625 of 128 texels is 52, so the result becomes 52.001 / 128. A coordinate
    // at texel 52.3 is further than 0.001 from an edge and is returned unchanged.
    float at = t * static_cast<float>(texels);
    float edge = std::round(at);
    // The texture's own borders need no help, and moving past them would leave the texture.
    if (std::fabs(at - edge) > 1e-3f || edge <= 0.0f || edge >= static_cast<float>(texels))
        return t;
    return (edge + 1e-3f) / static_cast<float>(texels);
}

// Two triangles over corners given bottom left, bottom right, top right, top left, sharing the
// diagonal so the software renderer can take an upright quad as one blit.
void submitQuad(const Texture* texture, const Vec2 c[4], const Rect& uv, Color tint, BlendMode blend) {
    // An upright untextured quad is a rectangle fill, which the software renderer does a row at a time
    // rather than through its triangle rasteriser.
    if (!texture && c[0].x == c[3].x && c[1].x == c[2].x && c[0].y == c[1].y && c[2].y == c[3].y &&
        c[1].x > c[0].x && c[3].y > c[0].y) {
        // SDL rectangles start at their top edge, so the upper corner is the one flipped: y from
        // 100 to 150 on a target 960 high gives a top of 810 and a height of 50.
        SDL_FRect r{c[0].x, flipY(c[3].y), c[1].x - c[0].x, c[3].y - c[0].y};
        backend::fillRect(r, tint, blend);
        return;
    }
    // Texture rows run from the top, screen y from the bottom.
    float u0 = uv.xMin(), u1 = uv.xMax(), v0 = 1.0f - uv.yMax(), v1 = 1.0f - uv.yMin();
    // By now v is flipped: a uv region covering y 0.75 to 1, the top quarter of the image, has v0
    // = 0 and v1 = 0.25.
    if (texture) {
        u0 = onTexelEdge(u0, texture->width()), u1 = onTexelEdge(u1, texture->width());
        v0 = onTexelEdge(v0, texture->height()), v1 = onTexelEdge(v1, texture->height());
    }
    SDL_Vertex tl = vertex(c[3], tint, u0, v0), tr = vertex(c[2], tint, u1, v0);
    SDL_Vertex br = vertex(c[1], tint, u1, v1), bl = vertex(c[0], tint, u0, v1);
    SDL_Vertex v[6] = {tl, tr, br, tl, br, bl};
    backend::submit(texture, blend, v, 6);
}

} // namespace

namespace backend {

// Gives the cached texture for this text, rendering it on first use. The cache owns the result, so
// the pointer holds only until trimTextCache erases the entry. Null means empty text, a
// placeholder font or a failed rendering. Colour is not part of the key, because the image is
// white and takes its colour from the vertex tint.
const Texture* textTexture(const Font& font, const std::string& text, const TextStyle& style) {
    if (text.empty() || font.isPlaceholder())
        return nullptr;
    auto* ttf = static_cast<TTF_Font*>(font.handle(style.pixelSize));
    if (!ttf)
        return nullptr;
    auto& s = ds();
    TextKey key{font.cacheKey(), style.pixelSize, static_cast<int>(style.align), style.wrapWidth, text};
    auto it = s.text.find(key);
    if (it == s.text.end()) {
        static const int aligns[] = {TTF_WRAPPED_ALIGN_LEFT, TTF_WRAPPED_ALIGN_CENTER,
                                     TTF_WRAPPED_ALIGN_RIGHT};
        // Alignment is a setting on the TTF_Font, which is shared by all text of this face and
        // size, so it is set before each rendering instead of relying on the last value.
        TTF_SetFontWrappedAlign(ttf, aligns[std::clamp(static_cast<int>(style.align), 0, 2)]);
        SDL_Color white{255, 255, 255, 255};
        // The plain renderer does not break at newlines, so text holding one takes the wrapped
        // path even without a wrap width; there a width of 0 breaks at newlines only.
        bool multiLine = style.wrapWidth > 0 || text.find('\n') != std::string::npos;
        SDL_Surface* surf =
            multiLine ? TTF_RenderUTF8_Blended_Wrapped(ttf, text.c_str(), white,
                                                       static_cast<Uint32>(std::max(0, style.wrapWidth)))
                      : TTF_RenderUTF8_Blended(ttf, text.c_str(), white);
        TextEntry entry;
        if (surf) {
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(surf);
            if (rgba) {
                // Surface rows can be padded to a pitch wider than the image, so they are copied
                // one by one into a tightly packed buffer of width * 4 bytes per row.
                std::vector<uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
                for (int y = 0; y < rgba->h; ++y)
                    std::copy_n(static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4,
                                &px[static_cast<size_t>(y) * rgba->w * 4]);
                entry.texture = std::make_unique<Texture>(rgba->w, rgba->h, std::move(px));
                SDL_FreeSurface(rgba);
            }
        } else {
            Log::warning(std::string("text: cannot draw \"") + text + "\": " + TTF_GetError());
        }
        it = s.text.emplace(key, std::move(entry)).first;
    }
    // Stamped on each lookup, including those made by measureText, so text that is only measured
    // stays cached as well.
    it->second.lastFrame = Time::frameCount();
    return it->second.texture.get();
}

// Drops text unused for more than 120 frames, or everything when `all` is set. An entry last used
// in frame 100 survives through frame 220 and goes in 221.
void trimTextCache(bool all) {
    auto& s = ds();
    uint64_t now = Time::frameCount();
    for (auto it = s.text.begin(); it != s.text.end();) {
        bool stale = all || it->second.lastFrame + 120 < now;
        // Above 2048 entries, the walk also erases from the front in key order, whatever their
        // age, until 2048 remain. The size is read again at each step, so the erasing stops there.
        it = stale || s.text.size() > 2048 ? s.text.erase(it) : std::next(it);
    }
}

void drawOverlays() {
    // Runs over a copy, so a callback may add or remove overlays without upsetting the loop. Such
    // changes count from the next pass: an overlay removed midway still runs in this one.
    auto list = ds().overlays;
    for (auto& o : list) {
        // Caught for each overlay, so one that throws does not keep the later ones from drawing.
        try {
            o.draw();
        } catch (const std::exception& e) {
            Log::exception(std::string("overlay: ") + e.what());
        }
    }
    flush();
}

} // namespace backend

int Draw::addOverlay(int order, std::function<void()> draw) {
    auto& s = ds();
    int token = s.nextToken++;
    s.overlays.push_back({token, order, std::move(draw)});
    // The stable sort keeps overlays of equal order in the sequence they were added, so the later
    // one draws on top.
    std::stable_sort(s.overlays.begin(), s.overlays.end(),
                     [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
    return token;
}

void Draw::removeOverlay(int token) {
    auto& o = ds().overlays;
    o.erase(std::remove_if(o.begin(), o.end(), [token](const Overlay& x) { return x.token == token; }),
            o.end());
}

void Draw::fillRect(const Rect& rect, Color color, BlendMode blend) {
    Vec2 c[4] = {{rect.xMin(), rect.yMin()},
                 {rect.xMax(), rect.yMin()},
                 {rect.xMax(), rect.yMax()},
                 {rect.xMin(), rect.yMax()}};
    submitQuad(nullptr, c, Rect(0, 0, 1, 1), color, blend);
}

void Draw::sprite(const Sprite& sprite, const Rect& rect, Color tint, BlendMode blend) {
    Vec2 c[4] = {{rect.xMin(), rect.yMin()},
                 {rect.xMax(), rect.yMin()},
                 {rect.xMax(), rect.yMax()},
                 {rect.xMin(), rect.yMax()}};
    submitQuad(&sprite.texture(), c, Rect(0, 0, 1, 1), tint, blend);
}

void Draw::quad(const Texture* texture, const Vec2 corners[4], const Rect& uv, Color tint, BlendMode blend) {
    submitQuad(texture, corners, uv, tint, blend);
}

// Measures by rendering into the text cache, so a following text() call with the same font, text
// and style reuses the image.
Vec2 Draw::measureText(const Font& font, const std::string& text, const TextStyle& style) {
    if (text.empty())
        return {};
    if (const Texture* t = backend::textTexture(font, text, style))
        return {static_cast<float>(t->width()), static_cast<float>(t->height())};
    // Placeholder boxes: a rough advance per character.
    size_t chars = 0;
    // Counts UTF-8 characters by skipping continuation bytes, which have the form 10xxxxxx.
    // "héllo" is six bytes but five characters, so at size 32 it measures 96 by 32.
    for (unsigned char c : text)
        chars += (c & 0xC0) != 0x80;
    return {0.6f * static_cast<float>(style.pixelSize) * static_cast<float>(chars),
            static_cast<float>(style.pixelSize)};
}

void Draw::text(const Font& font, const std::string& text, Vec2 anchor, const TextStyle& style, Color color) {
    if (text.empty())
        return;
    const Texture* t = backend::textTexture(font, text, style);
    Vec2 size = t ? Vec2{static_cast<float>(t->width()), static_cast<float>(t->height())}
                  : measureText(font, text, style);
    // The anchor is the top edge, and alignment only moves the box sideways: 200 pixels of text
    // anchored at x = 300 starts at 300, 200 or 100 for left, centre or right.
    float left = anchor.x;
    if (style.align == TextAlign::Center)
        left -= size.x * 0.5f;
    else if (style.align == TextAlign::Right)
        left -= size.x;
    Rect r(left, anchor.y - size.y, size.x, size.y);
    if (!t) {
        fillRect(r, Color::magenta());
        return;
    }
    Vec2 c[4] = {{r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    submitQuad(t, c, Rect(0, 0, 1, 1), color, BlendMode::Alpha);
}

void Draw::triangles(const Texture* texture, const DrawVertex* vertices, int count, BlendMode blend) {
    // The cast depends on DrawVertex having the exact layout of SDL_Vertex: two floats, four
    // colour bytes, two floats. Its fields must not be reordered or extended. A trailing partial
    // triangle is dropped, so 8 vertices draw as 6.
    backend::submit(texture, blend, reinterpret_cast<const SDL_Vertex*>(vertices), count - count % 3);
}

void Draw::setClip(const Rect& rect) {
    SDL_Rect r{static_cast<int>(std::floor(rect.xMin())), static_cast<int>(std::floor(flipY(rect.yMax()))),
               static_cast<int>(std::ceil(rect.width)), static_cast<int>(std::ceil(rect.height))};
    backend::setClip(&r);
}

void Draw::clearClip() {
    backend::setClip(nullptr);
}

} // namespace engine
