#pragma once
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"
#include "engine/math/Color.h"

namespace engine {

struct GradientColorKey {
    Color color = Color::white(); // alpha is ignored: alpha keys carry it
    float time = 0.0f;
    bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;
    bool operator==(const GradientAlphaKey&) const = default;
};

// Blend: colours mix linearly between keys. Fixed: each span shows the colour of the key that ends it.
enum class GradientMode : int32_t { Blend = 0, Fixed = 1 };

// A colour ramp over 0..1 with separate colour and alpha keys (particle and trail colours, recolours).
// Without colour keys the ramp is white, without alpha keys opaque; outside the keys the end keys hold.
class Gradient {
public:
    Gradient() = default;
    Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    // A two-key ramp from a to b, alpha included.
    static Gradient twoColors(Color a, Color b);

    // Time is clamped to 0..1.
    Color evaluate(float time) const;

    const std::vector<GradientColorKey>& colorKeys() const { return mColorKeys; }
    const std::vector<GradientAlphaKey>& alphaKeys() const { return mAlphaKeys; }
    // Keys are clamped to 0..1 in time and sorted; non-finite keys are dropped.
    void setKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    void setColorKeys(std::vector<GradientColorKey> keys) { setKeys(std::move(keys), mAlphaKeys); }
    void setAlphaKeys(std::vector<GradientAlphaKey> keys) { setKeys(mColorKeys, std::move(keys)); }

    GradientMode mode = GradientMode::Blend;

    bool operator==(const Gradient&) const = default;

private:
    std::vector<GradientColorKey> mColorKeys;
    std::vector<GradientAlphaKey> mAlphaKeys;
};

class GradientAsset : public Asset {
public:
    Gradient gradient;
};

// Fields of type Gradient read null (white), {"asset": "path"}, or
// {"colorKeys": [["#FF0000", 0], {"color": "#00FF00", "time": 1}], "alphaKeys": [[1, 0], [0, 1]],
//  "mode": "blend" | "fixed"}.
template <> struct FieldTraits<GradientMode> {
    static bool read(const Json& j, GradientMode& v, ReadContext& ctx);
    static Json write(const GradientMode& v);
    static void remap(GradientMode&, const RemapTable&) {}
};

template <> struct FieldTraits<Gradient> {
    static bool read(const Json& j, Gradient& v, ReadContext& ctx);
    static Json write(const Gradient& v);
    static void remap(Gradient&, const RemapTable&) {}
};

} // namespace engine
