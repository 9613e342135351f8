#include "framework/Tools.h"

#include <charconv>
#include <cmath>

namespace {

bool isSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<int32_t> Tools::parseInt(std::string_view text) {
    std::string_view s = trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    if (s.empty())
        return std::nullopt;
    for (char c : s)
        if (!isDigit(c))
            return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if (negative) {
        if (magnitude > 2147483648ull)
            return std::nullopt;
        return static_cast<int32_t>(-static_cast<int64_t>(magnitude));
    }
    if (magnitude > 2147483647ull)
        return std::nullopt;
    return static_cast<int32_t>(magnitude);
}

std::optional<float> Tools::parseFloat(std::string_view text) {
    std::string_view s = trim(text);
    std::string clean;
    clean.reserve(s.size());
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        if (s[i] == '-')
            clean += '-';
        ++i;
    }
    size_t mantissaDigits = 0;
    // Whole part: digits, with group separators after the first digit.
    for (; i < s.size() && (isDigit(s[i]) || (s[i] == ',' && mantissaDigits > 0)); ++i) {
        if (s[i] == ',')
            continue;
        clean += s[i];
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == '.') {
        clean += '.';
        for (++i; i < s.size() && isDigit(s[i]); ++i) {
            clean += s[i];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        clean += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            clean += s[i++];
        size_t expDigits = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++expDigits)
            clean += s[i];
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> Tools::parseBool(std::string_view text) {
    if (auto i = parseInt(text))
        return *i == 1;
    return text == "true";
}

engine::Vec3 Tools::ClosestPoint(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
    const engine::Vec3 d = b - a;
    const float len2 = d.sqrMagnitude();
    if (len2 == 0.0f)
        return a;
    float t = engine::Vec3::dot(p - a, d) / len2;
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + d * t;
}

float Tools::MinDist(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
    return engine::Vec3::distance(p, ClosestPoint(a, b, p));
}

float Tools::RectOverlap(const engine::Rect& rect1, const engine::Rect& rect2) {
    if (rect2.xMin() > rect1.xMax() || rect2.xMax() < rect1.xMin() || rect2.yMin() > rect1.yMax() ||
        rect2.yMax() < rect1.yMin())
        return -1.0f;
    return engine::Vec2::distance(rect1.center(), rect2.center());
}
