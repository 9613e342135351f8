/*
 * Converts colours to and from bytes, hex text and hue, saturation and value. Byte output, and
 * with it hex text, goes through one rounding helper that clamps first, so overshoot from blending
 * cannot wrap around.
 */
#include "engine/math/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/math/Mathf.h"

namespace engine {
namespace {
// Rounds to the nearest step: 0.5 gives 127.5, which becomes 128, or 80 in hex.
uint8_t to8(float v) {
    return static_cast<uint8_t>(std::lround(Mathf::clamp01(v) * 255.0f));
}
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
} // namespace

bool Color::operator==(const Color& o) const {
    // Far below one 8-bit step (about 0.0039), so colours made from different bytes stay unequal.
    constexpr float eps = 1e-4f;
    return std::fabs(r - o.r) < eps && std::fabs(g - o.g) < eps && std::fabs(b - o.b) < eps &&
           std::fabs(a - o.a) < eps;
}

uint8_t Color::r8() const {
    return to8(r);
}
uint8_t Color::g8() const {
    return to8(g);
}
uint8_t Color::b8() const {
    return to8(b);
}
uint8_t Color::a8() const {
    return to8(a);
}

bool Color::parseHex(const std::string& text, Color& out) {
    std::string s = text;
    if (!s.empty() && s[0] == '#')
        s.erase(0, 1);
    if (s.size() != 6 && s.size() != 8)
        return false;
    // Alpha starts at 255, so six digits give an opaque colour. `out` is written only once every
    // digit has been read.
    int v[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < s.size() / 2; ++i) {
        int hi = hexDigit(s[i * 2]), lo = hexDigit(s[i * 2 + 1]);
        if (hi < 0 || lo < 0)
            return false;
        v[i] = hi * 16 + lo;
    }
    out = from32(static_cast<uint8_t>(v[0]), static_cast<uint8_t>(v[1]), static_cast<uint8_t>(v[2]),
                 static_cast<uint8_t>(v[3]));
    return true;
}

std::string Color::toHex(bool withAlpha) const {
    char buf[16];
    if (withAlpha)
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", r8(), g8(), b8(), a8());
    else
        std::snprintf(buf, sizeof buf, "#%02X%02X%02X", r8(), g8(), b8());
    return buf;
}

Color Color::lerp(Color a, Color b, float t) {
    return lerpUnclamped(a, b, Mathf::clamp01(t));
}

void Color::rgbToHsv(Color c, float& h, float& s, float& v) {
    float mx = std::max({c.r, c.g, c.b});
    float mn = std::min({c.r, c.g, c.b});
    float d = mx - mn;
    v = mx;
    s = mx > 0.0f ? d / mx : 0.0f;
    // A grey has no hue, so 0 is reported; returning here also avoids dividing by zero.
    if (d <= 0.0f) {
        h = 0.0f;
        return;
    }
    // Exact comparison works because mx is a copy of one of the components. Adding 6 keeps the hue
    // positive: magenta gives -1 + 6 = 5, then 5/6.
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6.0f : 0.0f);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2.0f;
    else
        h = (c.r - c.g) / d + 4.0f;
    h /= 6.0f;
}

Color Color::hsvToRgb(float h, float s, float v) {
    // Wraps the hue into one turn, so -0.25 acts as 0.75. With s and v at 1 that is sector 4 with
    // f = 0.5, giving (0.5, 0, 1).
    h = h - std::floor(h);
    float i = std::floor(h * 6.0f);
    float f = h * 6.0f - i;
    float p = v * (1.0f - s), q = v * (1.0f - f * s), t = v * (1.0f - (1.0f - f) * s);
    // Rounding can leave a tiny negative hue at exactly 1, which makes i 6; the remainder brings
    // it back to sector 0.
    switch (static_cast<int>(i) % 6) {
    case 0:
        return {v, t, p};
    case 1:
        return {q, v, p};
    case 2:
        return {p, v, t};
    case 3:
        return {p, q, v};
    case 4:
        return {t, p, v};
    default:
        return {v, p, q};
    }
}

} // namespace engine
