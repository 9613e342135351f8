/*
 * Paints a sprite from the palette and fades it towards the camera's background. updateColor keeps
 * the palette colour in baseColor, and setAlpha blends from that stored colour, so repeated fades
 * do not add up.
 */
#include "obstacles/SpriteRecolor.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(SpriteRecolor);

void SpriteRecolor::awake() {
    if (!sprite)
        sprite = getComponent<engine::SpriteRenderer>();
}

void SpriteRecolor::onEnable() {
    if (sprite)
        updateColor();
}

void SpriteRecolor::updateColor() {
    baseColor = unscramble ? ColorModel::getUnscrambledColor(colorType) : ColorModel::getColor(colorType);
    if (!sprite)
        return;
    const float a = sprite->color.a;
    sprite->color = baseColor;
    sprite->color.a = a;
}

void SpriteRecolor::adoptColor(ColorModel::Preset preset) {
    colorType = preset;
    updateColor();
}

void SpriteRecolor::setAlpha(float a) {
    if (!manageAlpha || !sprite)
        return;
    const engine::Color back = PrismhopCamera::getBackgroundColor();
    const float t = std::clamp(1.0f - a, 0.0f, 1.0f);
    engine::Color c = engine::Color::lerp(baseColor, back, t);
    // At a = 0.5 the sprite is an even mix with alpha 1; at a = 0.05 it is 95% background with
    // alpha 0.05.
    c.a = a < 0.1f ? a : 1.0f;
    sprite->color = c;
}
