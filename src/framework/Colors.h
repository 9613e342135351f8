#pragma once
#include "engine/math/Color.h"

// Fixed named colours of play and screens, and small colour-space operations (HSV).
class Colors {
public:
    static engine::Color white(float alpha = 1.0f) { return {1, 1, 1, alpha}; }
    static engine::Color black(float alpha = 1.0f) { return {0, 0, 0, alpha}; }
    static engine::Color gray(float val, float alpha = 1.0f) {
        return {val / 255.0f, val / 255.0f, val / 255.0f, alpha};
    }

    // The palette colours are always opaque; their alpha argument is not used.
    static engine::Color hopGray(float alpha = 1.0f);
    static engine::Color hopGrayLt(float alpha = 1.0f);
    static engine::Color hopBlue(float alpha = 1.0f);
    static engine::Color hopPink(float alpha = 1.0f);
    static engine::Color hopPurple(float alpha = 1.0f);
    static engine::Color hopYellow(float alpha = 1.0f);

    static engine::Color red(float alpha = 1.0f) { return rgb(0xA6, 0x27, 0x0F, alpha); }
    static engine::Color orange(float alpha = 1.0f) { return rgb(0xF1, 0x5A, 0x23, alpha); }
    static engine::Color yellow(float alpha = 1.0f) { return rgb(0xFF, 0xFF, 0xA0, alpha); }
    static engine::Color green(float alpha = 1.0f) { return rgb(0x20, 0xB5, 0x73, alpha); }
    static engine::Color blue(float alpha = 1.0f) { return rgb(0x00, 0x70, 0xBA, alpha); }
    static engine::Color purple(float alpha = 1.0f) { return rgb(0x66, 0x2C, 0x92, alpha); }
    static engine::Color storeGreen(float alpha = 1.0f) { return rgb(0x90, 0xD9, 0x6E, alpha); }
    static engine::Color storeBlue(float alpha = 1.0f) { return rgb(0x69, 0xA4, 0xFF, alpha); }

    static engine::Color alpha(engine::Color color, float alpha) { return color.withAlpha(alpha); }
    // How far apart two colours stand in brightness, from 1 (alike) to 21 (black on white), their
    // alpha not used.
    static float contrast(engine::Color a, engine::Color b);
    // A text colour that reads on the ground: white, or on a light ground a near-black; opaque.
    static engine::Color readableOn(engine::Color ground);
    // The text colour kept where it reads on the ground, else readableOn(ground) at its alpha.
    static engine::Color readableText(engine::Color text, engine::Color ground);
    // Large text reads from this contrast on.
    static constexpr float readableContrast = 3.0f;
    // Hue and saturation kept, value mirrored (1 - value); opaque.
    static engine::Color invert(engine::Color color);
    // Value and saturation multiplied, components clamped to 0..1; opaque.
    static engine::Color scaleColor(engine::Color color, float value, float saturation);
    // Steps 1 to 3 darken or lighten more each; 0 leaves the colour as it is; any other step is the
    // strongest.
    static engine::Color darker(engine::Color color, int steps = 1);
    static engine::Color lighter(engine::Color color, int steps = 1);
    // Hue replaced; saturation, value and alpha kept.
    static engine::Color hue(engine::Color color, float newHue);
    // The colour `step` hue steps round the wheel.
    static engine::Color hueStep(float step);
    // The next colour of a walk round the hue wheel in 20 steps; the alpha argument is not used.
    static engine::Color random(float alpha = 1.0f);

    static inline float randomH = 0.0f;
    static inline float randomHStep = 0.05f;
    static inline float randomSat = 0.5f;
    static inline float randomVal = 0.75f;

private:
    static constexpr engine::Color rgb(int r, int g, int b, float alpha) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, alpha};
    }
};
