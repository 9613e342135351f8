#pragma once
#include <cstdint>

#include "engine/anim/Gradient.h"
#include "engine/core/Fields.h"
#include "engine/math/Color.h"

namespace engine {

// A particle start value: one constant, or a random pick between two. In documents a number, or
// [min, max].
struct MinMaxCurve {
    enum class Mode : int32_t { Constant = 0, TwoConstants = 1 };
    Mode mode = Mode::Constant;
    float constant = 0.0f;
    float constantMin = 0.0f;
    float constantMax = 0.0f;

    MinMaxCurve() = default;
    MinMaxCurve(float c) : constant(c), constantMin(c), constantMax(c) {}
    MinMaxCurve(float lo, float hi)
        : mode(Mode::TwoConstants), constant(hi), constantMin(lo), constantMax(hi) {}
    // `random` in 0..1 picks between the two constants.
    float evaluate(float random) const {
        return mode == Mode::Constant ? constant : constantMin + (constantMax - constantMin) * random;
    }
};

// A particle colour setting: a colour, a gradient (over the system's duration for start colours, over a
// particle's life or speed for the modules), a random pick between two colours or two gradients, or a
// random point of a gradient. In documents a colour, or an object with "mode" and the members used.
struct MinMaxGradient {
    enum class Mode : int32_t { Color = 0, Gradient = 1, TwoColors = 2, TwoGradients = 3, RandomColor = 4 };
    Mode mode = Mode::Color;
    engine::Color color = engine::Color::white();
    engine::Color colorMin = engine::Color::white();
    engine::Color colorMax = engine::Color::white();
    engine::Gradient gradient;
    engine::Gradient gradientMin;
    engine::Gradient gradientMax;

    MinMaxGradient() = default;
    MinMaxGradient(engine::Color c) : color(c), colorMin(c), colorMax(c) {}
    MinMaxGradient(engine::Color lo, engine::Color hi)
        : mode(Mode::TwoColors), color(hi), colorMin(lo), colorMax(hi) {}
    MinMaxGradient(const engine::Gradient& g) : mode(Mode::Gradient), gradient(g) {}
    engine::Color evaluate(float t, float random) const;
};

template <> struct FieldTraits<MinMaxCurve> {
    static bool read(const Json& j, MinMaxCurve& v, ReadContext& ctx);
    static Json write(const MinMaxCurve& v);
    static void remap(MinMaxCurve&, const RemapTable&) {}
};

template <> struct FieldTraits<MinMaxGradient> {
    static bool read(const Json& j, MinMaxGradient& v, ReadContext& ctx);
    static Json write(const MinMaxGradient& v);
    static void remap(MinMaxGradient&, const RemapTable&) {}
};

} // namespace engine
