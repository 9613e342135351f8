/*
 * Reads the ball's colour type on either kind of contact and spreads it over three lists of
 * decorations. The colour is taken at that moment: if the ball changes later, the decorations keep
 * the old one until the next contact.
 */
#include "items/TriggerRecolor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "items/ZoneContact.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "obstacles/IColorBall.h"
#include "obstacles/SpriteRecolor.h"

ENGINE_REGISTER_COMPONENT(TriggerRecolor);

void TriggerRecolor::adoptColor(ColorModel::Preset colorType) {
    // Empty slots are skipped in all three lists, so one missing decoration does not stop the
    // others.
    for (const auto& pulse : animObjs)
        if (pulse)
            pulse->adoptColor(colorType);
    for (const auto& recolor : spriteRecolors)
        if (recolor)
            recolor->adoptColor(colorType);
    const engine::Color c = ColorModel::getColor(colorType);
    for (const auto& sprite : sprites)
        if (sprite)
            sprite->setColor({c.r, c.g, c.b, sprite->getColor().a});
}

void TriggerRecolor::onTriggerEnter2D(engine::Collider2D* other) {
    if (IColorBall* ball = ZoneContact::ballOf(other))
        adoptColor(ball->getColorType());
}

void TriggerRecolor::onCollisionEnter2D(const engine::Collision2D& collision) {
    if (IColorBall* ball = ZoneContact::ballOf(collision))
        adoptColor(ball->getColorType());
}
