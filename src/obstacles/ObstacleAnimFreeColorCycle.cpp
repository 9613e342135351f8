/*
 * Blends graphics and sprites through a list of free colours, holding each colour for a while
 * before fading to the next. updateColors() refreshes the step lengths through setTimes() when
 * they no longer fit the cycle, advances the time, and paints what getColorForTime() returns.
 * lastColor keeps the painted colour so that setAlpha() can apply it again.
 */
#include "obstacles/ObstacleAnimFreeColorCycle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimFreeColorCycle);

using engine::Color;

void ObstacleAnimFreeColorCycle::init() {
    ObstacleAnimBase::init();
    if (startIndex >= 0 && startIndex < static_cast<int>(colors.size()))
        setAllColors(colors[static_cast<size_t>(startIndex)]);
}

void ObstacleAnimFreeColorCycle::updateColors() {
    if (colors.empty())
        return;
    if (colors.size() == 1) {
        setAllColors(colors[0]);
        return;
    }
    // Notices a new cycle time or colour count. A change to the shares alone needs a direct call
    // to setTimes().
    if (stepTime * static_cast<float>(colors.size()) != cycleTime)
        setTimes();
    advanceLocalTime();
    setAllColors(getColorForTime(curLocalTime + cycleTimeOffset + periodOffsetTime));
}

void ObstacleAnimFreeColorCycle::setTimes() {
    if (colors.empty())
        return;
    const float n = static_cast<float>(colors.size());
    stepTime = cycleTime / n;
    float s = std::fabs(solidTimePercentage);
    float b = std::fabs(blendTimePercentage);
    const float sum = s + b;
    if (sum != 1.0f) {
        // Shares of nothing: hold each colour for its whole step.
        if (sum > 0.0f) {
            // Scales the shares to add up to 1: 3 and 1 become 0.75 and 0.25.
            s /= sum;
            b /= sum;
        } else {
            s = 1.0f;
            b = 0.0f;
        }
        solidTimePercentage = s;
        blendTimePercentage = b;
    }
    solidTime = stepTime * s;
    blendTime = stepTime * b;
    if (startIndex > 0)
        periodOffsetTime = stepTime * static_cast<float>(startIndex);
}

Color ObstacleAnimFreeColorCycle::getColorForTime(float t) const {
    const int n = static_cast<int>(colors.size());
    if (n == 0)
        return lastColor;
    // A cycle or step of no length cannot be divided into colours: the first one shows.
    if (!(std::fabs(cycleTime) > 0.0f) || !(std::fabs(stepTime) > 0.0f))
        return colors[0];
    // The custom curve bends the whole cycle here, so the blend below passes no curve.
    if (animMode == Anim::Modes::CustomCurve && animationCurve.length() > 0)
        t = Anim::getPct(t, cycleTime, Anim::Modes::CustomCurve, &animationCurve) * cycleTime;
    float a = std::fmod(t, cycleTime);
    // With a cycle of 8 and 4 colours, each step is 2. If 1.5 of it is solid, a time of 3.75 falls
    // in step 1 at 1.75, halfway through the blend from colour 1 to colour 2.
    int c = static_cast<int>(std::floor(a / stepTime)) % n;
    if (c < 0)
        c = 0;
    a -= stepTime * static_cast<float>(c);
    const Color from = colors[static_cast<size_t>(c)];
    if (a < solidTime)
        return from;
    // The last colour blends back into the first.
    const Color to = colors[static_cast<size_t>((c + 1) % n)];
    if (!(blendTime > 0.0f))
        return to;
    const float u = std::clamp((a - solidTime) / blendTime, 0.0f, 1.0f);
    const float w = std::clamp(Anim::getPct(u, 1.0f, animMode, nullptr), 0.0f, 1.0f);
    return {from.r + w * (to.r - from.r), from.g + w * (to.g - from.g), from.b + w * (to.b - from.b),
            from.a + w * (to.a - from.a)};
}

void ObstacleAnimFreeColorCycle::setAllColors(Color colour) {
    if (!manageAlpha) {
        setAllColorsNoAlpha(colour);
        return;
    }
    // Stored before the override, so the colour's own alpha is not lost.
    lastColor = colour;
    if (useAlphaOverride)
        colour.a = forceAlpha;
    for (auto& g : graphics)
        if (g)
            g->setColor(colour);
    for (auto& s : sprites)
        if (s)
            s->color = colour;
}

void ObstacleAnimFreeColorCycle::setAllColorsNoAlpha(Color colour) {
    lastColor = colour;
    // Each target keeps its own alpha; only red, green and blue change.
    for (auto& g : graphics)
        if (g)
            g->setColor(colour.withAlpha(g->getColor().a));
    for (auto& s : sprites)
        if (s)
            s->color = colour.withAlpha(s->color.a);
}

void ObstacleAnimFreeColorCycle::setAlpha(float alpha) {
    forceAlpha = alpha;
    // The override stays on for later colours too, but shows only while manageAlpha is set.
    useAlphaOverride = true;
    setAllColors(lastColor);
}
