#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

// A vector sprite's geometry in world units around its own origin (the sprite's pivot), as written in a
// shape document ("sprites/ring.shape.json"):
//   {"kind": "arc", "radius": 1.5, "innerRadius": 1.2, "startAngle": 0, "endAngle": 90,
//    "color": "#FFFFFF", "pixelsPerUnit": 128}
// Kinds and their parameters (angles in degrees, counter-clockwise from +x):
//   circle            radius
//   ring              radius, innerRadius
//   arc               radius, innerRadius, startAngle, endAngle   (a piece of a ring)
//   rectangle         width, height                               (centred)
//   rounded-rectangle width, height, cornerRadius
//   polygon           sides and radius (regular, a corner up), or vertices [[x, y], ...]
//   star              tips, radius, innerRadius                   (a tip up)
//   triangle          width and height (pointing up, centred), or three vertices
// Every kind also takes rotation (degrees), color (default white, so renderers tint it), pixelsPerUnit
// (raster resolution; left out, the display's own, so shapes are drawn about one texel to a pixel) and
// segments (corners per full circle in the outline, default 48).
struct VectorShape {
    enum class Kind { Circle, Ring, Arc, Rectangle, RoundedRectangle, Polygon, Star, Triangle };

    Kind kind = Kind::Circle;
    float radius = 0.5f;
    float innerRadius = 0.4f;
    float startAngle = 0.0f;
    float endAngle = 90.0f;
    float width = 1.0f;
    float height = 1.0f;
    float cornerRadius = 0.1f;
    int sides = 6;
    int tips = 5;
    std::vector<Vec2> vertices;
    float rotation = 0.0f;
    Color color = Color::white();
    float pixelsPerUnit = 0.0f; // 0: the display's (Sprite::shapePixelsPerUnit)
    int segments = 48;

    // Reads and checks a shape document; on failure answers nothing and says why in `error`.
    static std::optional<VectorShape> parse(const nlohmann::json& doc, std::string& error,
                                            std::vector<std::string>* warnings = nullptr);
    static const char* kindName(Kind kind);

    // The filled area as closed counter-clockwise paths in world units; their union is the shape. A full
    // ring comes as two half rings so that every path is a simple polygon.
    std::vector<std::vector<Vec2>> outline() const;
    // Smallest rectangle around the shape, in world units.
    Rect bounds() const;
    // Anti-aliased coverage of the shape in `color`, at `ppu` pixels per unit: straight RGBA8 rows from the
    // top, with the pixel size and the origin's place in pixels from the image's bottom left.
    struct Raster {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        Vec2 originPixels;
        // Lower than the shape's own for shapes too large to draw at it.
        float pixelsPerUnit = 0.0f;
    };
    Raster rasterise(float ppu) const;
};

} // namespace engine
