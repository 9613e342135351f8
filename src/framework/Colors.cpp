/*
 * Supplies the fixed palette colours and derives new ones from a given colour. Brightness and hue
 * changes convert to HSV, alter one or two parts and convert back; the text helpers instead
 * compare relative luminance. Only random changes shared state: it moves randomH on with each
 * call, so its result depends on how many calls came before.
 */
#include "framework/Colors.h"

#include <algorithm>
#include <cmath>

#include "engine/core/RunScoped.h"

namespace {

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

engine::Color opaque(engine::Color c) {
    return {c.r, c.g, c.b, 1.0f};
}

// Works below zero too: 1.25 gives 0.25 and -0.25 gives 0.75.
float wrap01(float h) {
    return h - std::floor(h);
}

} // namespace

engine::Color Colors::hopGray(float) {
    return rgb(0x29, 0x29, 0x29, 1.0f);
}
engine::Color Colors::hopGrayLt(float) {
    return rgb(0x77, 0x77, 0x77, 1.0f);
}
engine::Color Colors::hopBlue(float) {
    return rgb(0x35, 0xE2, 0xF2, 1.0f);
}
engine::Color Colors::hopPink(float) {
    return rgb(0xFF, 0x00, 0x80, 1.0f);
}
engine::Color Colors::hopPurple(float) {
    return rgb(0x8C, 0x13, 0xFB, 1.0f);
}
engine::Color Colors::hopYellow(float) {
    return rgb(0xF6, 0xDF, 0x0E, 1.0f);
}

namespace {

// Relative luminance of an sRGB colour.
float luminance(engine::Color c) {
    auto linear = [](float v) {
        v = std::clamp(v, 0.0f, 1.0f);
        return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

} // namespace

float Colors::contrast(engine::Color a, engine::Color b) {
    const float la = luminance(a), lb = luminance(b);
    // Taking the larger value first makes the argument order irrelevant. The offset avoids
    // division by zero for black and sets the top of the scale: 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

engine::Color Colors::readableOn(engine::Color ground) {
    const engine::Color light = white(), dark = gray(34.0f);
    // White wins once it is readable, even where dark would contrast more. On hopYellow white
    // reaches only about 1.4, so dark is chosen.
    return contrast(light, ground) >= readableContrast || contrast(light, ground) >= contrast(dark, ground)
               ? light
               : dark;
}

engine::Color Colors::readableText(engine::Color text, engine::Color ground) {
    // readableOn returns an opaque colour, so the text's own alpha is put back to keep a fade
    // intact.
    return contrast(text, ground) >= readableContrast ? text : readableOn(ground).withAlpha(text.a);
}

engine::Color Colors::invert(engine::Color color) {
    float h, s, v;
    engine::Color::rgbToHsv(color, h, s, v);
    return opaque(engine::Color::hsvToRgb(h, s, 1.0f - v));
}

engine::Color Colors::scaleColor(engine::Color color, float value, float saturation) {
    float h, s, v;
    engine::Color::rgbToHsv(color, h, s, v);
    engine::Color c = engine::Color::hsvToRgb(h, s * saturation, v * value);
    // Clamped because a factor above 1 can push value past the range: 1.0 * 1.2 gives 1.2.
    return {clamp01(c.r), clamp01(c.g), clamp01(c.b), 1.0f};
}

engine::Color Colors::darker(engine::Color color, int steps) {
    switch (steps) {
    case 0:
        return color;
    case 1:
        return scaleColor(color, 0.8f, 1.0f);
    case 2:
        return scaleColor(color, 0.6f, 0.8f);
    case 3:
        return scaleColor(color, 0.2f, 0.5f);
    default:
        return scaleColor(color, 0.1f, 0.25f);
    }
}

engine::Color Colors::lighter(engine::Color color, int steps) {
    switch (steps) {
    case 0:
        return color;
    case 1:
        return scaleColor(color, 1.2f, 0.8f);
    case 2:
        return scaleColor(color, 1.5f, 0.5f);
    case 3:
        return scaleColor(color, 2.0f, 0.2f);
    default:
        // Negative steps end here too. Black stays black at any step, since its value of 0 is only
        // multiplied.
        return scaleColor(color, 3.0f, 0.1f);
    }
}

engine::Color Colors::hue(engine::Color color, float newHue) {
    float h, s, v;
    engine::Color::rgbToHsv(color, h, s, v);
    return engine::Color::hsvToRgb(newHue, s, v).withAlpha(color.a);
}

engine::Color Colors::hueStep(float step) {
    return opaque(engine::Color::hsvToRgb(wrap01(randomHStep * step), randomSat, randomVal));
}

engine::Color Colors::random(float) {
    const engine::Color c = opaque(engine::Color::hsvToRgb(randomH, randomSat, randomVal));
    // Advanced after the colour is made, so the first call of a run shows hue 0.
    randomH = wrap01(randomH + randomHStep);
    return c;
}

ENGINE_RESET_EACH_RUN(Colors) {
    // Each run walks the random hues from the same start, so it repeats itself.
    Colors::randomH = 0.0f;
}
