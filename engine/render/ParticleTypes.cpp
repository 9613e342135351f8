/*
 * Picks a colour from a particle colour setting and converts value and colour settings to and from
 * JSON. A reader takes a short form (number, pair or colour) or an object. The object form edits a
 * copy of the current setting that replaces it only at the end, so a read that returns false
 * leaves the target as it was.
 */
#include "engine/render/ParticleTypes.h"

#include <nlohmann/json.hpp>
#include <string>

namespace engine {

// `t` moves along a gradient while `random` blends the two ends. For RandomColor, `random` is
// itself the position on the gradient and `t` has no effect. Passing the same `random` at each
// call keeps one particle on one blend.
Color MinMaxGradient::evaluate(float t, float random) const {
    switch (mode) {
    case Mode::Color:
        return color;
    case Mode::Gradient:
        return gradient.evaluate(t);
    case Mode::TwoColors:
        return Color::lerpUnclamped(colorMin, colorMax, random);
    case Mode::TwoGradients:
        return Color::lerpUnclamped(gradientMin.evaluate(t), gradientMax.evaluate(t), random);
    case Mode::RandomColor:
        return gradient.evaluate(random);
    }
    return color;
}

namespace {
// Accepts the mode as its number or its name. A name's position in `names` becomes the enum value,
// so the list must follow the enum's order from 0 without gaps: "twoColors", third in the gradient
// list, gives 2. On failure `out` is untouched.
template <class E>
bool readMode(const Json& j, E& out, std::initializer_list<const char*> names, ReadContext& ctx) {
    if (j.is_number_integer() && j.get<int>() >= 0 && j.get<int>() < static_cast<int>(names.size())) {
        out = static_cast<E>(j.get<int>());
        return true;
    }
    if (j.is_string()) {
        int i = 0;
        for (const char* n : names) {
            if (j.get<std::string>() == n) {
                out = static_cast<E>(i);
                return true;
            }
            ++i;
        }
    }
    std::string list;
    for (const char* n : names)
        list += std::string(list.empty() ? "" : ", ") + n;
    ctx.error("\"mode\" must be one of " + list);
    return false;
}
} // namespace

bool FieldTraits<MinMaxCurve>::read(const Json& j, MinMaxCurve& v, ReadContext& ctx) {
    if (j.is_number()) {
        float c = 0;
        if (!FieldTraits<float>::read(j, c, ctx))
            return false;
        v = MinMaxCurve(c);
        return true;
    }
    if (j.is_array() && j.size() == 2) {
        float lo = 0, hi = 0;
        if (!FieldTraits<float>::read(j[0], lo, ctx) || !FieldTraits<float>::read(j[1], hi, ctx))
            return false;
        v = MinMaxCurve(lo, hi);
        return true;
    }
    if (j.is_object()) {
        // Keys left out keep their current values, and the mode isn't inferred from the others:
        // {"constantMax": 5} on a Constant setting changes constantMax, but evaluate still returns
        // `constant`.
        MinMaxCurve out = v;
        if (j.contains("mode") && !readMode(j["mode"], out.mode, {"constant", "twoConstants"}, ctx))
            return false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& k = it.key();
            float* target = k == "constant"      ? &out.constant
                            : k == "constantMin" ? &out.constantMin
                            : k == "constantMax" ? &out.constantMax
                                                 : nullptr;
            if (target) {
                if (!FieldTraits<float>::read(it.value(), *target, ctx))
                    return false;
            } else if (k != "mode") {
                ctx.error("unknown key \"" + k + "\" in a value range");
            }
        }
        v = out;
        return true;
    }
    ctx.error(
        "expects a number, [min, max] or {\"mode\": ..., \"constant\"/\"constantMin\"/\"constantMax\": ...}");
    return false;
}

// Writes only what the mode uses. On reading back, the constructors fill in the rest: [1, 4] also
// sets `constant` to 4.
Json FieldTraits<MinMaxCurve>::write(const MinMaxCurve& v) {
    if (v.mode == MinMaxCurve::Mode::Constant)
        return v.constant;
    return Json::array({v.constantMin, v.constantMax});
}

bool FieldTraits<MinMaxGradient>::read(const Json& j, MinMaxGradient& v, ReadContext& ctx) {
    // An array here is one colour, not a pair of ends as for MinMaxCurve; two colours need the
    // object form.
    if (j.is_string() || j.is_array()) {
        Color c;
        if (!FieldTraits<Color>::read(j, c, ctx))
            return false;
        v = MinMaxGradient(c);
        return true;
    }
    if (!j.is_object()) {
        ctx.error("expects a colour or {\"mode\": ..., \"color\"/\"gradient\"/...}");
        return false;
    }
    MinMaxGradient out = v;
    if (j.contains("mode") &&
        !readMode(j["mode"], out.mode, {"color", "gradient", "twoColors", "twoGradients", "randomColor"},
                  ctx))
        return false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        if (k == "mode")
            continue;
        Color* c = k == "color"      ? &out.color
                   : k == "colorMin" ? &out.colorMin
                   : k == "colorMax" ? &out.colorMax
                                     : nullptr;
        Gradient* g = k == "gradient"      ? &out.gradient
                      : k == "gradientMin" ? &out.gradientMin
                      : k == "gradientMax" ? &out.gradientMax
                                           : nullptr;
        if (c)
            FieldTraits<Color>::read(it.value(), *c, ctx);
        else if (g)
            FieldTraits<Gradient>::read(it.value(), *g, ctx);
        else
            ctx.error("unknown key \"" + k + "\" in a colour setting");
    }
    v = out;
    return true;
}

Json FieldTraits<MinMaxGradient>::write(const MinMaxGradient& v) {
    if (v.mode == MinMaxGradient::Mode::Color)
        return FieldTraits<Color>::write(v.color);
    // Members the mode doesn't use are written too, so they survive saving and loading. The mode
    // goes out as its number, which readMode accepts.
    return Json{{"mode", static_cast<int>(v.mode)},
                {"color", FieldTraits<Color>::write(v.color)},
                {"colorMin", FieldTraits<Color>::write(v.colorMin)},
                {"colorMax", FieldTraits<Color>::write(v.colorMax)},
                {"gradient", FieldTraits<Gradient>::write(v.gradient)},
                {"gradientMin", FieldTraits<Gradient>::write(v.gradientMin)},
                {"gradientMax", FieldTraits<Gradient>::write(v.gradientMax)}};
}

} // namespace engine
