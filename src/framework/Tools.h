#pragma once
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/math/Rect.h"
#include "engine/math/Vec3.h"

namespace engine {
class CanvasGroup;
class Component;
class GameObject;
class Graphic;
class RectTransform;
class Sprite;
class SpriteRenderer;
class Transform;
} // namespace engine

// Small tools. The typed reads turn the text parameters of level entries and the values of save
// maps into numbers and flags; they never fail and answer the caller's default for a missing key,
// an absent value or a text that does not parse. Numbers are read the same on every machine: a
// point for decimals and commas for thousands, whatever the locale.
class Tools {
public:
    // Decimal integer with optional white space around it and an optional sign, within 32 bits.
    static std::optional<int32_t> parseInt(std::string_view text);
    // As parseInt, plus a decimal point, an exponent and thousands separators in the whole part.
    static std::optional<float> parseFloat(std::string_view text);

    // Maps of text (std::string or std::optional<std::string> values), of integers, or a JSON
    // object (the general keyed table: only text values are read).
    template <class Map> static int getInt(std::string_view label, const Map& data, int def) {
        return read<int>(label, data, def);
    }
    template <class Map> static float getFloat(std::string_view label, const Map& data, float def) {
        return read<float>(label, data, def);
    }
    // A value that reads as an integer is true exactly when it is 1; any other text exactly when it
    // is "true".
    template <class Map> static bool getBool(std::string_view label, const Map& data, bool def) {
        return read<bool>(label, data, def);
    }
    // The value of a JSON object when it is of type T (bool, an integer type, a floating type, or
    // std::string); def when it is missing or of another type.
    template <class T> static T parseJson(std::string_view label, const nlohmann::json& data, T def);

    // The point of the segment from a to b nearest to p.
    static engine::Vec3 ClosestPoint(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p);
    static float MinDist(engine::Vec3 a, engine::Vec3 b, engine::Vec3 p);
    // -1 when the rectangles do not overlap (touching edges overlap), else the distance between
    // their centres.
    static float RectOverlap(const engine::Rect& rect1, const engine::Rect& rect2);
    // The same for the world rectangles of two interface elements.
    static float RectOverlap(const engine::RectTransform* trans1, const engine::RectTransform* trans2);

    // Visibility and appearance; none is ignored everywhere.
    // An object's interface group alpha becomes 0, else its interface graphic is hidden.
    static void Hide(engine::GameObject* object);
    static void Hide(engine::Graphic* graphic);
    static void Hide(engine::SpriteRenderer* sprite);
    static void Hide(engine::CanvasGroup* group);
    static void setAlpha(engine::Graphic* graphic, float alpha);
    // The object's interface group alpha, else its interface graphic's alpha.
    static void setAlpha(engine::GameObject* object, float alpha);
    static void setAlpha(engine::Transform* placement, float alpha);
    // Shows the sprite on the sprite renderer of the component's object; a warning naming the
    // object when it has none.
    static void setSprite(engine::Component* c, std::shared_ptr<engine::Sprite> s);

    // The mouse with no touch on the screen; else the touch of that finger, the first touch for a
    // negative finger, and the last touch when no touch has that finger.
    static engine::Vec2 getDragInputPos(int dragFinger);
    // A screen position as an offset within the interface element that holds xform (its parent).
    static engine::Vec2 getLocalInputPos(engine::Transform* xform, engine::Vec2 inputPos, float accelX,
                                         float accelY);

private:
    static std::optional<bool> parseBool(std::string_view text);

    template <class T> static T fromText(std::string_view text, T def) {
        if constexpr (std::is_same_v<T, bool>) {
            return parseBool(text).value_or(def);
        } else if constexpr (std::is_same_v<T, int>) {
            return parseInt(text).value_or(def);
        } else {
            return parseFloat(text).value_or(def);
        }
    }

    template <class T, class V> static T fromValue(const V& v, T def) {
        if constexpr (std::is_same_v<V, nlohmann::json>) {
            return v.is_string() ? fromText<T>(v.template get_ref<const std::string&>(), def) : def;
        } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
            return v ? fromText<T>(*v, def) : def;
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            return fromText<T>(std::string_view(v), def);
        } else if constexpr (std::is_integral_v<V> && !std::is_same_v<T, bool>) {
            return static_cast<T>(v);
        } else {
            static_assert(sizeof(V) == 0, "Tools reads maps of text, of integers, or a JSON object");
        }
    }

    template <class T, class Map> static T read(std::string_view label, const Map& data, T def) {
        if constexpr (std::is_same_v<Map, nlohmann::json>) {
            if (!data.is_object())
                return def;
            auto it = data.find(std::string(label));
            return it == data.end() ? def : fromValue<T>(*it, def);
        } else {
            auto it = data.find(std::string(label));
            return it == data.end() ? def : fromValue<T>(it->second, def);
        }
    }
};

template <class T> T Tools::parseJson(std::string_view label, const nlohmann::json& data, T def) {
    if (!data.is_object())
        return def;
    auto it = data.find(std::string(label));
    if (it == data.end())
        return def;
    const nlohmann::json& v = *it;
    if constexpr (std::is_same_v<T, bool>) {
        return v.is_boolean() ? v.get<bool>() : def;
    } else if constexpr (std::is_integral_v<T>) {
        if (v.is_number_unsigned()) {
            const auto u = v.get<uint64_t>();
            return u <= static_cast<uint64_t>(std::numeric_limits<T>::max()) ? static_cast<T>(u) : def;
        }
        if (v.is_number_integer()) {
            const auto i = v.get<int64_t>();
            if constexpr (std::is_signed_v<T>) {
                return i >= std::numeric_limits<T>::min() && i <= std::numeric_limits<T>::max()
                           ? static_cast<T>(i)
                           : def;
            } else {
                return i >= 0 && static_cast<uint64_t>(i) <= std::numeric_limits<T>::max() ? static_cast<T>(i)
                                                                                           : def;
            }
        }
        return def;
    } else if constexpr (std::is_floating_point_v<T>) {
        return v.is_number() ? v.get<T>() : def;
    } else if constexpr (std::is_same_v<T, std::string>) {
        return v.is_string() ? v.get<std::string>() : def;
    } else {
        static_assert(sizeof(T) == 0, "parseJson reads bool, numbers and text");
    }
}
