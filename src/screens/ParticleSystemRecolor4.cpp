/*
 * Gives new particles one of four preset colours through a banded start gradient.
 */
#include "screens/ParticleSystemRecolor4.h"

#include "engine/anim/Gradient.h"
#include "engine/core/ComponentRegistry.h"
#include "framework/ColorModel.h"

ENGINE_REGISTER_COMPONENT(ParticleSystemRecolor4);

void ParticleSystemRecolor4::awake() {
    if (!ps)
        ps = getComponent<engine::ParticleSystem>();
}

void ParticleSystemRecolor4::updateColor() {
    if (!ps)
        return;
    using P = ColorModel::Preset;
    const engine::Color b = ColorModel::getColor(P::Blue), g = ColorModel::getColor(P::Gold),
                        p = ColorModel::getColor(P::Pink), u = ColorModel::getColor(P::Purple);
    // Stops 0.001 apart make nearly hard edges, so each colour fills a quarter: 0.3 gives gold,
    // 0.6 pink.
    engine::Gradient bands(
        {{b, 0.0f}, {b, 0.249f}, {g, 0.25f}, {g, 0.499f}, {p, 0.5f}, {p, 0.749f}, {u, 0.75f}, {u, 1.0f}},
        {{1.0f, 0.0f}, {1.0f, 1.0f}});
    engine::MinMaxGradient& start = ps->main.startColor;
    // All three gradients get the same bands, so none keeps old colours.
    start.gradient = bands;
    start.gradientMin = bands;
    start.gradientMax = bands;
}
