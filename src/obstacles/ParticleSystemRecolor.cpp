/*
 * Recolours a particle system's start colour, either from a palette preset on enabling or from a
 * colour handed in. Both ways end in setNewColor, which looks the particle system up itself and
 * gives up quietly if there is none.
 */
#include "obstacles/ParticleSystemRecolor.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ParticleSystemRecolor);

void ParticleSystemRecolor::awake() {
    if (!ps)
        ps = getComponent<engine::ParticleSystem>();
}

void ParticleSystemRecolor::onEnable() {
    if (useGameColor)
        updateColor();
}

void ParticleSystemRecolor::updateColor() {
    if (useGameColor)
        setNewColor(ColorModel::getColor(gameColor));
}

void ParticleSystemRecolor::setNewColor(engine::Color colour) {
    // Effects are recoloured before they are first shown, when the component has not woken yet.
    if (!ps)
        ps = getComponent<engine::ParticleSystem>();
    if (!ps)
        return;
    engine::Color c = colour;
    // The old alpha must be read before startColor is replaced below.
    if (!overrideAlpha)
        c.a = ps->main.startColor.color.a;
    ps->main.startColor = engine::MinMaxGradient(c);
}
