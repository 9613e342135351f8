/*
 * Reads numbers and flags from text, measures segments and rectangles, and handles the look and
 * the input positions of interface elements. The number parsers accept a text only as a whole and
 * otherwise return nothing, which the header's typed reads turn into the caller's default. The
 * appearance calls that take an object look for a canvas group first and fall back on its graphic.
 */
#include "framework/Tools.h"

#include <charconv>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "framework/Extensions.h"
#include "framework/SmartCanvas.h"

namespace {

bool isSpace(char c) {
    // The range from tab to carriage return also holds line feed, vertical tab and form feed.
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
    // Read in 64 bits so that a value just outside the 32-bit range is still seen and refused
    // below; one too long even for 64 bits sets ec.
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude);
    if (ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    if (negative) {
        // The negative side reaches one further: "-2147483648" is read and "-2147483649" is not.
        // The negation is done in 64 bits because 2147483648 does not fit in an int32_t.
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
    // A copy that from_chars can read, since it takes neither a leading plus nor commas: "
    // +1,234.5e2 " becomes "1234.5e2" and gives 123450.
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
        // The grouping is not checked, so a comma never acts as a decimal point: "1,5" reads as
        // 15.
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
    // Digits on either side of the point are enough: ".5" and "5." are read, a lone "." is not.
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
        // Without this check from_chars would stop before the e; here "1e" and "1e+" are refused
        // outright.
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != s.size())
        return std::nullopt;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
    // Refuses what a float cannot hold, such as "1e50".
    if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<bool> Tools::parseBool(std::string_view text) {
    // An integer other than 1 is false, so "2" is false. Text that is no integer still gives an
    // answer, which means getBool's default serves only a missing key or a value that is absent or
    // not text. The comparison with "true" is exact: " 1 " is true, but " true " is false.
    if (auto i = parseInt(text))
        return *i == 1;
    return text == "true";
}

engine::Vec3 Tools::ClosestPoint(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
    const engine::Vec3 d = b - a;
    const float len2 = d.sqrMagnitude();
    // A segment of no length would divide by zero below.
    if (len2 == 0.0f)
        return a;
    float t = engine::Vec3::dot(p - a, d) / len2;
    // Keeps the point on the segment. With a at the origin, b = (10, 0, 0) and p = (13, 4, 0), t
    // is 1.3 and becomes 1, so the nearest point is b and MinDist gives 5.
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return a + d * t;
}

float Tools::MinDist(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p) {
    return engine::Vec3::distance(p, ClosestPoint(a, b, p));
}

float Tools::RectOverlap(const engine::Rect& rect1, const engine::Rect& rect2) {
    // The comparisons are strict so that touching edges count as overlap. Rectangles with the same
    // centre give 0, so callers must test for a negative result, not for 0.
    if (rect2.xMin() > rect1.xMax() || rect2.xMax() < rect1.xMin() || rect2.yMin() > rect1.yMax() ||
        rect2.yMax() < rect1.yMin())
        return -1.0f;
    return engine::Vec2::distance(rect1.center(), rect2.center());
}

float Tools::RectOverlap(const engine::RectTransform* trans1, const engine::RectTransform* trans2) {
    if (!trans1 || !trans2)
        return -1.0f;
    return RectOverlap(Extensions::worldRect(trans1), Extensions::worldRect(trans2));
}

void Tools::Hide(engine::GameObject* object) {
    if (!object)
        return;
    // With a group present the graphic's own colour is left alone. An object with neither is left
    // unchanged, because the graphic overload ignores null.
    if (auto* group = object->getComponent<engine::CanvasGroup>())
        Hide(group);
    else
        Hide(object->getComponent<engine::Graphic>());
}

void Tools::Hide(engine::Graphic* graphic) {
    setAlpha(graphic, 0.0f);
}

void Tools::Hide(engine::SpriteRenderer* sprite) {
    if (sprite)
        sprite->color = sprite->color.withAlpha(0.0f);
}

void Tools::Hide(engine::CanvasGroup* group) {
    if (group)
        group->alpha = 0.0f;
}

void Tools::setAlpha(engine::Graphic* graphic, float alpha) {
    if (graphic)
        graphic->color = graphic->color.withAlpha(alpha);
}

void Tools::setAlpha(engine::GameObject* object, float alpha) {
    if (!object)
        return;
    if (auto* group = object->getComponent<engine::CanvasGroup>())
        group->alpha = alpha;
    else
        setAlpha(object->getComponent<engine::Graphic>(), alpha);
}

void Tools::setAlpha(engine::Transform* placement, float alpha) {
    if (placement)
        setAlpha(placement->gameObject(), alpha);
}

void Tools::setSprite(engine::Component* c, std::shared_ptr<engine::Sprite> s) {
    if (!c)
        return;
    auto* renderer = c->getComponent<engine::SpriteRenderer>();
    if (!renderer) {
        engine::Log::warning("setSprite: " + c->gameObject()->path() + " has no sprite renderer");
        return;
    }
    renderer->sprite = std::move(s);
}

engine::Vec2 Tools::getDragInputPos(int dragFinger) {
    const int count = engine::Input::touchCount();
    if (count == 0)
        return engine::Input::mousePosition();
    if (dragFinger < 0)
        return engine::Input::getTouch(0).position;
    for (int i = 0; i < count; ++i) {
        const engine::Touch t = engine::Input::getTouch(i);
        if (t.fingerId == dragFinger)
            return t.position;
    }
    return engine::Input::getTouch(count - 1).position;
}

engine::Vec2 Tools::getLocalInputPos(engine::Transform* xform, engine::Vec2 inputPos, float accelX,
                                     float accelY) {
    // Without a parent that is an interface element the offset is zero.
    auto* parent = xform ? dynamic_cast<engine::RectTransform*>(xform->parent()) : nullptr;
    if (!parent)
        return {};
    const engine::Rect r = Extensions::worldRect(parent);
    const float screenW = SmartCanvas::width(), screenH = SmartCanvas::height();
    // The parent's world width for each pixel of the safe area. A safe area of no width gives 0,
    // and so no offset, instead of a division by zero.
    float fx = screenW > 0.0f ? r.width / screenW : 0.0f;
    float fy = screenH > 0.0f ? r.height / screenH : 0.0f;
    // The share of its own parent that the anchors span. Dividing by it undoes that share: a width
    // of 540 on a 1080 safe area with a span of 0.5 gives 0.5 / 0.5 = 1. Anchors that meet in one
    // point have a span of 0 and leave the factor as it is.
    const float spanX = parent->anchorMax().x - parent->anchorMin().x;
    const float spanY = parent->anchorMax().y - parent->anchorMin().y;
    if (spanX > 0.0f)
        fx /= spanX;
    if (spanY > 0.0f)
        fy /= spanY;
    return {fx * accelX * (inputPos.x - r.width / 2.0f), fy * accelY * (inputPos.y - r.height / 2.0f)};
}
