/*
 * Evaluates colour ramps and converts them to and from JSON. setKeys is the one place that stores
 * keys, and it leaves both lists finite, within 0..1 and sorted by time, which the binary search
 * in sample depends on. evaluate samples the colour and alpha lists separately and joins the
 * results. Reading gathers keys into local lists and builds a new Gradient from them, so parsed
 * keys pass through setKeys too. Gradient files use the same reader, except that they may not
 * refer to another asset.
 */
#include "engine/anim/Gradient.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/JsonAsset.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
// Value of a key list at t; `get` reads a key's value, `mix` blends two values.
template <class Key, class V, class Get, class Mix>
V sample(const std::vector<Key>& keys, float t, GradientMode mode, V none, Get get, Mix mix) {
    if (keys.empty())
        return none;
    // With keys at 0.5 and 1, t = 0.2 shows the first key and t = 0.5 already the second. Past the
    // last key, that key holds.
    if (mode == GradientMode::Fixed) {
        // The first key after t: a time exactly on a key already shows the next span's colour.
        auto at =
            std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
        return get(at == keys.end() ? keys.back() : *at);
    }
    // Finds the first key strictly later than t, so a.time <= t < b.time below and the division
    // cannot be by zero, even when keys share a time. Keys at 0.2 and 0.6 with t = 0.3 give a
    // weight of 0.1 / 0.4 = 0.25.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    if (next == keys.begin())
        return get(keys.front());
    if (next == keys.end())
        return get(keys.back());
    const Key& a = *(next - 1);
    const Key& b = *next;
    return mix(get(a), get(b), (t - a.time) / (b.time - a.time));
}
} // namespace

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    setKeys(std::move(colorKeys), std::move(alphaKeys));
}

// Alpha has to go in as its own keys, because setKeys resets the alpha of colour keys to 1.
Gradient Gradient::twoColors(Color a, Color b) {
    return Gradient({{a, 0.0f}, {b, 1.0f}}, {{a.a, 0.0f}, {b.a, 1.0f}});
}

// Bad keys must go before sorting, since a NaN time would break the ordering the sort needs. The
// alpha of a colour key is not tested because it is overwritten anyway.
void Gradient::setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    auto badColor = [](const GradientColorKey& k) {
        return !std::isfinite(k.time) || !std::isfinite(k.color.r) || !std::isfinite(k.color.g) ||
               !std::isfinite(k.color.b);
    };
    auto badAlpha = [](const GradientAlphaKey& k) {
        return !std::isfinite(k.time) || !std::isfinite(k.alpha);
    };
    colorKeys.erase(std::remove_if(colorKeys.begin(), colorKeys.end(), badColor), colorKeys.end());
    alphaKeys.erase(std::remove_if(alphaKeys.begin(), alphaKeys.end(), badAlpha), alphaKeys.end());
    for (auto& k : colorKeys) {
        k.time = Mathf::clamp01(k.time);
        // A fixed alpha keeps the ignored channel from making two otherwise equal gradients
        // compare unequal.
        k.color.a = 1.0f;
    }
    for (auto& k : alphaKeys)
        k.time = Mathf::clamp01(k.time);
    // Stable, so keys with the same time keep the order they were given. Two colours at 0.5 then
    // make a hard step: the first ends the span before it, and the second starts the span after
    // it.
    std::stable_sort(colorKeys.begin(), colorKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    std::stable_sort(alphaKeys.begin(), alphaKeys.end(), [](auto& a, auto& b) { return a.time < b.time; });
    mColorKeys = std::move(colorKeys);
    mAlphaKeys = std::move(alphaKeys);
}

Color Gradient::evaluate(float time) const {
    // A time that is NaN or infinite reads the start of the ramp.
    const float t = std::isfinite(time) ? Mathf::clamp01(time) : 0.0f;
    Color c = sample(
        mColorKeys, t, mode, Color::white(), [](const GradientColorKey& k) { return k.color; },
        [](Color a, Color b, float s) { return Color::lerpUnclamped(a, b, s); });
    // Alpha comes entirely from its own list and replaces the 1 carried by the colour keys; with
    // no alpha keys it is 1.
    c.a = sample(
        mAlphaKeys, t, mode, 1.0f, [](const GradientAlphaKey& k) { return k.alpha; },
        [](float a, float b, float s) { return a + (b - a) * s; });
    return c;
}

// ---- reading and writing ----

Json FieldTraits<GradientMode>::write(const GradientMode& v) {
    return v == GradientMode::Fixed ? "fixed" : "blend";
}

bool FieldTraits<GradientMode>::read(const Json& j, GradientMode& v, ReadContext& ctx) {
    // Besides the names, the numeric values of the enum are accepted.
    if (j == "blend" || j == 0) {
        v = GradientMode::Blend;
        return true;
    }
    if (j == "fixed" || j == 1) {
        v = GradientMode::Fixed;
        return true;
    }
    ctx.error("expects a gradient mode \"blend\" or \"fixed\"");
    return false;
}

namespace {
// A key is [value, time] or {"color"/"alpha": value, "time": t}.
template <class V>
bool readKey(const Json& j, const char* valueName, V& value, float& time, ReadContext& ctx) {
    const Json* vj = nullptr;
    const Json* tj = nullptr;
    // The size must match exactly, so a key with an extra element or field is reported instead of
    // partly read.
    if (j.is_array() && j.size() == 2) {
        vj = &j[0];
        tj = &j[1];
    } else if (j.is_object() && j.contains(valueName) && j.contains("time") && j.size() == 2) {
        vj = &j[valueName];
        tj = &j["time"];
    } else {
        // Appended piece by piece: GCC 12 misreads a chain of operator+ on a temporary string as
        // an out-of-bounds copy (-Warray-bounds) once the precompiled header is on.
        std::string message = "expects a key [";
        message.append(valueName).append(", time] or {\"").append(valueName).append("\": .., \"time\": ..}");
        ctx.error(message);
        return false;
    }
    double d;
    // The time is read only after the value succeeded; on failure the callers discard the
    // half-filled key.
    if (!FieldTraits<V>::read(*vj, value, ctx) || !readNumber(*tj, d, ctx))
        return false;
    time = static_cast<float>(d);
    return true;
}
} // namespace

bool FieldTraits<Gradient>::read(const Json& j, Gradient& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = Gradient();
        return true;
    }
    // The asset's gradient is copied into the field, so changing the field later leaves the shared
    // asset as it was.
    if (auto path = assetPathOf(j)) {
        auto asset = Assets::load<GradientAsset>(*path);
        if (!asset) {
            ctx.error("gradient asset \"" + *path + "\" could not be loaded");
            return false;
        }
        v = asset->gradient;
        return true;
    }
    if (!j.is_object()) {
        ctx.error("expects a gradient {\"colorKeys\": [...], \"alphaKeys\": [...]}");
        return false;
    }
    // Collected in locals so that an early return leaves v untouched.
    std::vector<GradientColorKey> colors;
    std::vector<GradientAlphaKey> alphas;
    GradientMode mode = GradientMode::Blend;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        // A list of the wrong type fails the whole gradient, whereas a single bad key inside a
        // list is just left out.
        if ((key == "colorKeys" || key == "alphaKeys") && !val.is_array()) {
            ctx.error("\"" + key + "\" expects a list of keys");
            return false;
        }
        if (key == "colorKeys") {
            for (const Json& k : val) {
                GradientColorKey c;
                if (readKey(k, "color", c.color, c.time, ctx))
                    colors.push_back(c);
            }
        } else if (key == "alphaKeys") {
            for (const Json& k : val) {
                GradientAlphaKey a;
                if (readKey(k, "alpha", a.alpha, a.time, ctx))
                    alphas.push_back(a);
            }
        } else if (key == "mode") {
            // If the mode cannot be read, the gradient is still accepted.
            FieldTraits<GradientMode>::read(val, mode, ctx);
        } else {
            ctx.error("unknown gradient field \"" + key + "\"");
        }
    }
    // The constructor cleans and sorts the keys; the mode is not among its arguments and is set
    // afterwards.
    Gradient g(std::move(colors), std::move(alphas));
    g.mode = mode;
    v = std::move(g);
    return true;
}

// Keys go out in the [value, time] form, which readKey accepts, and already in sorted order.
Json FieldTraits<Gradient>::write(const Gradient& v) {
    Json colors = Json::array();
    for (auto& k : v.colorKeys())
        colors.push_back(Json::array({k.color.toHex(false), k.time}));
    Json alphas = Json::array();
    for (auto& k : v.alphaKeys())
        alphas.push_back(Json::array({k.alpha, k.time}));
    return Json{
        {"colorKeys", colors}, {"alphaKeys", alphas}, {"mode", FieldTraits<GradientMode>::write(v.mode)}};
}

namespace {
const bool gradientLoaderRegistered =
    registerJsonAssetLoader<GradientAsset>([](const Json& j, GradientAsset& asset, ReadContext& ctx) {
        // The shared reader would follow a path, so without this check a gradient file could lead
        // back to itself. A file holding null is accepted and gives the default gradient.
        if (assetPathOf(j)) {
            ctx.error("a gradient file cannot point at another asset");
            return false;
        }
        return FieldTraits<Gradient>::read(j, asset.gradient, ctx);
    });
} // namespace

} // namespace engine
