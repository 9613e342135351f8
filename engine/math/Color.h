/*
 * A small value type for colours, with float components and arithmetic that works on all four of
 * them, alpha included. Nothing is clamped while calculating; limits apply in lerp, which clamps
 * t, and in the conversion to bytes. Bytes and hex text are forms for input and output, while
 * blending stays in floats.
 */
#pragma once
#include <cstdint>
#include <string>

namespace engine {

// Linear RGBA colour with components in [0, 1] (values outside are allowed while blending).
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    // A default colour is opaque black, not transparent.
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color magenta() { return {1, 0, 1, 1}; }
    static constexpr Color gray() { return {0.5f, 0.5f, 0.5f, 1}; }

    // A plain division by 255 with no gamma curve, so r8() and the others give the same bytes
    // back.
    static constexpr Color from32(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }
    // "#RRGGBB" or "#RRGGBBAA" (leading '#' optional); false when the text is not a colour.
    static bool parseHex(const std::string& text, Color& out);
    std::string toHex(bool withAlpha = false) const;

    static Color lerp(Color a, Color b, float t);
    // A t outside 0 to 1 extrapolates: from 0 to 1 with t = 1.5 gives 1.5.
    static constexpr Color lerpUnclamped(Color a, Color b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    static void rgbToHsv(Color c, float& h, float& s, float& v);
    static Color hsvToRgb(float h, float s, float v);

    constexpr Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    // Fades alpha as well; use withAlpha afterwards to keep a chosen opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Subtracting two opaque colours leaves alpha 0.
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    bool operator==(const Color& o) const;
    uint8_t r8() const;
    uint8_t g8() const;
    uint8_t b8() const;
    uint8_t a8() const;
};

} // namespace engine
