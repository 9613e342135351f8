#include "obstacles/ObstacleAnimFlip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "obstacles/ColorObstacle.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimFlip);

void ObstacleAnimFlip::init() {
    ObstacleAnimScale::init();
    obstacleChildren.clear();
    spriteChildren.clear();
    for (ColorObstacle* o : gameObject()->getComponentsInChildren<ColorObstacle>(false))
        obstacleChildren.emplace_back(o);
    for (engine::SpriteRenderer* s : gameObject()->getComponentsInChildren<engine::SpriteRenderer>(false))
        if (!s->getComponent<ColorObstacle>())
            spriteChildren.emplace_back(s);
}

float ObstacleAnimFlip::currentAlpha() const {
    const float p = curLocalTime + cycleTimeOffset;
    // The flip takes no reflected cap: a reflected one-shot shows its start alpha on the way back.
    float t = looping ? std::fabs(std::fmod(p, 1.0f)) : std::clamp(p, 0.0f, 0.9999f);
    if (animReflected && static_cast<int64_t>(std::floor(p)) % 2 != 0)
        t = 1.0f - t;
    const float v = Anim::getPct(t, 1.0f, animMode, curveOrNone(animationCurve));
    // A midpoint of 0 or 1 leaves one half of the flip no length: that half is already done.
    auto share = [](float part, float length) {
        return length > 0.0f ? std::clamp(part / length, 0.0f, 1.0f) : (part >= 0.0f ? 1.0f : 0.0f);
    };
    if (v > midpoint)
        return midpointAlpha + (finalAlpha - midpointAlpha) * share(v - midpoint, 1.0f - midpoint);
    return initialAlpha + (midpointAlpha - initialAlpha) * share(v, midpoint);
}

void ObstacleAnimFlip::performManualUpdate() {
    ObstacleAnimScale::performManualUpdate();
    const float alpha = currentAlpha();
    for (auto& s : spriteChildren)
        if (s)
            s->color.a = alpha;
    for (auto& o : obstacleChildren)
        if (o)
            o->setAlpha(alpha);
}
