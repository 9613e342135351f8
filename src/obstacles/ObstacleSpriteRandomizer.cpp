/*
 * Varies copies of one template by drawing sprites, positions and tilts from the shared random
 * source. Starting positions and tilts are saved on awake, before start draws the offsets, so
 * jitter is measured from the original placement and does not build up. The light sources at the
 * end use no random numbers: they keep a shared list that enabling and disabling maintain and each
 * run clears.
 */
#include "obstacles/ObstacleSpriteRandomizer.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "framework/RandomModel.h"
#include "framework/Tools.h"

ENGINE_REGISTER_COMPONENT(ObstacleSpriteRandomizer);
ENGINE_REGISTER_COMPONENT(ObstaclePaperRandomizer);
ENGINE_REGISTER_COMPONENT(PositionRandomizer);
ENGINE_REGISTER_COMPONENT(ObstacleShadowModel);
ENGINE_REGISTER_COMPONENT(SpriteLightSource);

using engine::Vec3;

namespace {

float draw() {
    // The clamp guarantees that jitter stays inside its range whatever the source returns.
    return std::clamp(RandomModel::Value(), 0.0f, 1.0f);
}

// Uniform in -range..range from a draw in 0..1.
float jitter(float range, float r) {
    // With a range of 0.5, a draw of 0 gives -0.5, 0.5 gives 0 and 1 gives 0.5. A range of 0
    // leaves the value unchanged.
    return 2.0f * range * r - range;
}

} // namespace

void ObstacleSpriteRandomizer::pickSprite() {
    // With nothing to pick, no random number is used and the renderer keeps the sprite it has.
    if (sprites.empty()) {
        selectedSprite = nullptr;
        selectedShadow = nullptr;
        return;
    }
    // k indexes sprites unchecked, so it must lie below the list's size.
    const size_t k = static_cast<size_t>(RandomModel::Range(static_cast<int>(sprites.size())));
    selectedSprite = sprites[k];
    // With five sprites and three shadows, k = 1 takes shadows[1], while k = 4 has no shadow of
    // its own and uses sprites[4] instead.
    selectedShadow = k < shadows.size() ? shadows[k] : sprites[k];
    Tools::setSprite(this, selectedSprite);
}

void ObstacleSpriteRandomizer::randomize() {
    pickSprite();
}

void ObstaclePaperRandomizer::creation() {
    // The first placement counts; taking it again after randomize would make the jittered position
    // the new origin.
    if (startValuesSet)
        return;
    startPos = transform()->localPosition();
    startAng = transform()->localEulerAngles();
    startValuesSet = true;
}

void ObstaclePaperRandomizer::randomize() {
    pickSprite();
    // These declarators run left to right, so the order in which draws go to x, y, z and tilt is
    // fixed.
    const float r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
    engine::Transform* t = transform();
    t->setLocalPosition(startPos +
                        Vec3{jitter(posRange.x, r1), jitter(posRange.y, r2), jitter(posRange.z, r3)});
    t->setLocalEulerAngles({startAng.x, startAng.y, startAng.z + jitter(angRange.z, r4)});
    // Needs both limits above zero, otherwise the scale stays and the fifth draw is not made.
    // Limits of 0.8 and 1.2 with a draw of 0.25 give a factor of 0.9.
    if (scaleMin > 0.0f && scaleMax > 0.0f)
        t->setLocalScale(t->localScale() * (scaleMin + (scaleMax - scaleMin) * draw()));
}

void PositionRandomizer::awake() {
    if (startValuesSet)
        return;
    // Merges the listed targets, in order, with the direct children, dropping nulls and repeats:
    // targets A, null, A and children A, B become A, B.
    if (autoAddChildren) {
        std::vector<engine::Ref<engine::Transform>> all;
        auto listed = [&all](engine::Transform* t) {
            return std::any_of(all.begin(), all.end(), [t](const auto& r) { return r.get() == t; });
        };
        for (auto& t : targets)
            if (t && !listed(t.get()))
                all.push_back(t);
        for (engine::Transform* child : transform()->children())
            if (!listed(child))
                all.emplace_back(child);
        targets = std::move(all);
    }
    startPos.clear();
    startAng.clear();
    for (auto& t : targets) {
        // A null target still gets an entry, which keeps both lists aligned with targets by index.
        // Targets must therefore not be added after this point.
        startPos.push_back(t ? t->localPosition() : Vec3{});
        startAng.push_back(t ? t->localEulerAngles() : Vec3{});
    }
    startValuesSet = true;
}

void PositionRandomizer::randomize() {
    for (size_t i = 0; i < targets.size(); ++i) {
        // Drawn before the null check, so an empty slot uses up four numbers too and does not
        // change what later targets receive.
        const float r1 = draw(), r2 = draw(), r3 = draw(), r4 = draw();
        engine::Transform* t = targets[i].get();
        if (!t)
            continue;
        t->setLocalPosition(startPos[i] +
                            Vec3{jitter(posRange.x, r1), jitter(posRange.y, r2), jitter(posRange.z, r3)});
        t->setLocalEulerAngles({startAng[i].x, startAng[i].y, startAng[i].z + jitter(angRange, r4)});
    }
}

void SpriteLightSource::onEnable() {
    auto same = [this](const engine::Ref<SpriteLightSource>& s) { return s.get() == this; };
    // Enabling a source that is already listed adds no second entry.
    if (std::none_of(spriteLightSources.begin(), spriteLightSources.end(), same))
        spriteLightSources.emplace_back(this);
}

void SpriteLightSource::onDisable() {
    // Also removes references whose object is gone.
    std::erase_if(spriteLightSources,
                  [this](const engine::Ref<SpriteLightSource>& s) { return !s || s.get() == this; });
}

// The list is static and would otherwise carry its entries over into the next run.
ENGINE_RESET_EACH_RUN(SpriteLightSource) {
    SpriteLightSource::spriteLightSources.clear();
}
