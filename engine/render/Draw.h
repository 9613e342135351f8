#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

class Texture;
class Sprite;
class Font;

// How a drawing mixes with what is already on screen.
enum class BlendMode : int32_t { Alpha = 0, Additive = 1, Multiply = 2, Opaque = 3 };

enum class TextAlign : int32_t { Left = 0, Center = 1, Right = 2 };

// One corner of a drawn triangle: target pixels with y growing downward, 8-bit straight colour and texture
// coordinates (0, 0 = the image's top left).
struct DrawVertex {
    float x = 0.0f;
    float y = 0.0f;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    float u = 0.0f;
    float v = 0.0f;
};

struct TextStyle {
    int pixelSize = 32;
    TextAlign align = TextAlign::Left;
    // Lines wrap at this width in pixels; 0 keeps each line whole.
    int wrapWidth = 0;
};

// Immediate drawing in screen space, for the interface and overlays: coordinates are screen pixels with
// the origin at the bottom left and y growing upward, as Input reports positions. Calls made outside a
// frame's overlay pass draw over whatever is on the target at that moment.
class Draw {
public:
    // An overlay runs every frame after the cameras have drawn, lowest order first (the interface).
    // Returns a token for removeOverlay.
    static int addOverlay(int order, std::function<void()> draw);
    static void removeOverlay(int token);

    static void fillRect(const Rect& rect, Color color, BlendMode blend = BlendMode::Alpha);
    // The sprite stretched over the rectangle (its whole image), tinted.
    static void sprite(const Sprite& sprite, const Rect& rect, Color tint = Color::white(),
                       BlendMode blend = BlendMode::Alpha);
    // A texture region (uv in 0..1, origin bottom left) over four corners (bottom left, bottom right, top
    // right, top left).
    static void quad(const Texture* texture, const Vec2 corners[4], const Rect& uv, Color tint,
                     BlendMode blend = BlendMode::Alpha);
    // Text with its first line's top-left (or top-centre, top-right by alignment) at `anchor`.
    static void text(const Font& font, const std::string& text, Vec2 anchor, const TextStyle& style,
                     Color color = Color::white());
    // Size in pixels that text() covers.
    static Vec2 measureText(const Font& font, const std::string& text, const TextStyle& style);
    // Triangles given as target vertices (y down), for engine renderers and the interface's meshes.
    static void triangles(const Texture* texture, const DrawVertex* vertices, int count,
                          BlendMode blend = BlendMode::Alpha);
    // Restricts drawing to a screen rectangle until clearClip (scroll views).
    static void setClip(const Rect& rect);
    static void clearClip();
};

} // namespace engine
