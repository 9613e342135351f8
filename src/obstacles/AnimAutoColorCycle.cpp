/*
 * Paints groups of graphics and sprites from elapsed time: by stepping through a colour list, by
 * sampling a gradient, or by pulsing between two colours along with the scale. Each component
 * registers for managed updates while enabled and skips them when not playing. An update works out
 * a time, has Anim::getPct shape it into a fraction and writes the resulting colour through
 * setAllColors. The list and gradient components also remember the last colour, so that an alpha
 * change can repaint at once.
 */
#include "obstacles/AnimAutoColorCycle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(AnimAutoColorCycle);
ENGINE_REGISTER_COMPONENT(AnimAutoColorGradient);
ENGINE_REGISTER_COMPONENT(AnimAutoPulse);

using engine::Color;

namespace {

// The local clocks of the colour list and the pulse run on the Level channel through this helper,
// whatever timeChannel is set to.
float levelDelta() {
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
}

} // namespace

// ---- colour cycle ----

void AnimAutoColorCycle::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoColorCycle::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

// Caches the lengths that updateColors and getColorForTime rely on, so a change to the colours or
// durations needs a reset() to take effect. With three colours, 0.1 solid and 0.3 blend, a step is
// 0.4; the total is 1.2 reflected, which includes the blend back to the first, and 0.8 otherwise.
void AnimAutoColorCycle::computeTimes() {
    const int n = static_cast<int>(colors.size());
    stepTime = solidTime + blendTime;
    totalTime =
        n > 1 && !animReflected ? stepTime * static_cast<float>(n - 1) : stepTime * static_cast<float>(n);
    // A positive startIndex replaces the configured offset: index 2 with steps of 0.4 starts 0.8
    // in. Index 0 leaves periodOffsetTime as set.
    if (startIndex > 0)
        periodOffsetTime = stepTime * static_cast<float>(startIndex);
}

void AnimAutoColorCycle::start() {
    const int n = static_cast<int>(colors.size());
    // An index outside the list skips the initial paint instead of reading past the end.
    if (startIndex >= 0 && startIndex <= n - 1)
        setAllColors(colors[static_cast<size_t>(startIndex)]);
    localTime = 0.0f;
    computeTimes();
}

void AnimAutoColorCycle::reset() {
    AnimAutoBase::reset();
    computeTimes();
}

void AnimAutoColorCycle::ManagedUpdate() {
    if (!playing)
        return;
    if (useGlobalTime)
        updateColorGlobal();
    else
        updateColors();
}

void AnimAutoColorCycle::updateColors() {
    const size_t n = colors.size();
    if (n == 0)
        return;
    if (n == 1) {
        setAllColors(colors[0]);
        return;
    }
    localTime += controlSpeed * levelDelta();
    // The offset is added only for the lookup, so localTime still measures one full cycle from
    // zero.
    setAllColors(getColorForTime(localTime + periodOffsetTime));
    if (localTime >= totalTime) {
        if (looping) {
            // The remainder carries the overshoot into the next cycle: 1.25 of 1.2 continues at
            // 0.05. A zero total would make fmod return NaN, hence the test.
            localTime = totalTime > 0.0f ? std::fmod(localTime, totalTime) : 0.0f;
        } else {
            localTime = 0.0f;
            stop();
        }
    }
}

Color AnimAutoColorCycle::getColorForTime(float t) const {
    const int n = static_cast<int>(colors.size());
    if (n == 0)
        return lastColor;
    // Without a positive step there is no cycle to be in: the first colour holds.
    if (!(stepTime > 0.0f) || !(totalTime > 0.0f) || !std::isfinite(t))
        return colors[0];
    // The custom curve bends time over the whole cycle, before the step is picked.
    if (blendMode == Anim::Modes::CustomCurve && customCurve.length() > 0)
        t = Anim::getPct(t, totalTime, Anim::Modes::CustomCurve, &customCurve) * totalTime;
    float a = std::fmod(t, totalTime);
    int k = static_cast<int>(std::floor(a / stepTime)) % n;
    // Negative times give a negative index, which is held at the first colour.
    if (k < 0)
        k = 0;
    a -= stepTime * static_cast<float>(k);
    const Color from = colors[static_cast<size_t>(k)];
    if (a < solidTime)
        return from;
    float p = blendTime > 0.0f ? std::clamp((a - solidTime) / blendTime, 0.0f, 1.0f) : 1.0f;
    p = std::clamp(Anim::getPct(p, 1.0f, blendMode, nullptr), 0.0f, 1.0f);
    const Color to = colors[static_cast<size_t>((k + 1) % n)];
    return from + (to - from) * p;
}

// Blends between the first two colours only and reads both unchecked, so the caller must make sure
// they exist, as updateColorGlobal does. The phase comes from the time since load rather than from
// summed frame deltas.
Color AnimAutoColorCycle::lerpColor() {
    const float c = std::fabs(controlSpeed);
    const float p = c * blendTime;
    const float t = c * (TimeModel::Instance().timeSinceLoad(timeChannel) - startTime + periodOffsetTime);
    float ph = p > 0.0f ? std::fmod(t, p) : 0.0f;
    if (p > 0.0f && animReflected) {
        // Odd passes run backwards: with p = 0.3, t = 0.4 gives a phase of 0.1 on pass 1, which
        // turns into 0.2.
        const float turns = std::floor(t / p);
        if (std::isfinite(turns) && std::fmod(turns, 2.0f) != 0.0f)
            ph = p - ph;
    }
    const float pct = Anim::getPct(ph, p, blendMode, nullptr);
    Color a = colors[0], b = colors[1];
    // The sign of the speed was dropped above, so a negative speed is expressed by exchanging the
    // two ends.
    if (controlSpeed < 0.0f)
        std::swap(a, b);
    return a + (b - a) * pct;
}

void AnimAutoColorCycle::updateColorGlobal() {
    if (colors.empty())
        return;
    if (colors.size() < 2) {
        setAllColors(colors[0]);
        return;
    }
    updateTime(blendTime, true);
    setAllColors(lerpColor());
    if (localTime >= blendTime)
        stop();
}

// The speed is stored with its sign, and updateColors adds it times the delta, so running
// backwards takes a negative value.
void AnimAutoColorCycle::playReversed(float speed) {
    controlSpeed = speed;
    localTime = totalTime;
    play();
}

// The override stays on for later paints. With manageAlpha off it has no effect, because painting
// then keeps the alpha of each target.
void AnimAutoColorCycle::setAlpha(float newAlpha) {
    forceAlpha = newAlpha;
    useAlphaOverride = true;
    setAllColors(lastColor);
}

void AnimAutoColorCycle::setAllColors(Color color) {
    if (!manageAlpha) {
        setAllColorsNoAlpha(color);
        return;
    }
    // Stored before the override is applied, so setAlpha can repaint from the colour's own value.
    lastColor = color;
    if (useAlphaOverride)
        color.a = forceAlpha;
    for (auto& g : graphics)
        if (g)
            g->setColor(color);
    for (auto& s : sprites)
        if (s)
            s->setColor(color);
}

void AnimAutoColorCycle::setAllColorsNoAlpha(Color color) {
    lastColor = color;
    for (auto& g : graphics)
        if (g)
            g->setColor(color.withAlpha(g->getColor().a));
    for (auto& s : sprites)
        if (s)
            s->setColor(color.withAlpha(s->getColor().a));
}

// ---- gradient ----

void AnimAutoColorGradient::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoColorGradient::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoColorGradient::play() {
    AnimAutoBase::play();
    localTime = 0.0f;
    animReverse = false;
}

void AnimAutoColorGradient::ManagedUpdate() {
    if (!playing)
        return;
    advanceLocalCycle(localTime, animReverse, animPeriod, animReflected);
    // The offset goes into a separate sampling time; feeding it back into localTime would add it
    // again on each update.
    const float t = offsetTime(localTime, animReverse, animPeriod, animPeriodOffset, animReflected);
    setAllColors(gradient.evaluate(Anim::getPct(t, animPeriod, animMode, curveOrNone(customCurve))));
}

void AnimAutoColorGradient::setAlpha(float newAlpha) {
    forceAlpha = newAlpha;
    useAlphaOverride = true;
    setAllColors(lastColor);
}

void AnimAutoColorGradient::setAllColors(Color color) {
    lastColor = color;
    if (useAlphaOverride)
        color.a = forceAlpha;
    for (auto& g : graphics)
        if (g)
            g->setColor(color);
    for (auto& s : sprites)
        if (s)
            s->setColor(color);
}

// ---- pulse ----

void AnimAutoPulse::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoPulse::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

// Returns to the low end of both colour and scale. Start and updateColor both go through here, so
// a palette change also restarts the pulse.
void AnimAutoPulse::reset() {
    AnimAutoBase::reset();
    localTime = 0.0f;
    setAllColors(colorMin);
    transform()->setLocalScale(engine::Vec3::one() * scaleMinMax.x);
}

void AnimAutoPulse::ManagedUpdate() {
    if (!playing)
        return;
    localTime += levelDelta();
    const float p = Anim::getPct(localTime, animTime, animMode, curveOrNone(animCurve));
    setAllColors(colorMin + (colorMax - colorMin) * p);
    // One factor drives colour and scale, which keeps them in step: scales 1 and 1.2 at p = 0.5
    // give 1.1 on all axes.
    const float s = scaleMinMax.x + (scaleMinMax.y - scaleMinMax.x) * p;
    transform()->setLocalScale({s, s, s});
    if (localTime >= animTime) {
        if (looping) {
            // Keeps the overshoot, so 1.03 of a 1 second pulse continues at 0.03; a zero animTime
            // restarts at 0 instead of dividing by it.
            localTime = animTime > 0.0f ? std::fmod(localTime, animTime) : 0.0f;
        } else {
            localTime = 0.0f;
            stop();
        }
    }
}

void AnimAutoPulse::setAllColors(Color newColor) {
    for (auto& s : sprites)
        if (s)
            s->setColor(newColor);
    for (auto& g : graphics)
        if (g)
            g->setColor(newColor);
}

// Presets supply only the hue: each end keeps its own alpha, and an end set to None keeps its
// configured colour.
void AnimAutoPulse::updateColor() {
    if (colorTypeMin != ColorModel::Preset::None)
        colorMin = ColorModel::getColor(colorTypeMin, false).withAlpha(colorMin.a);
    if (colorTypeMax != ColorModel::Preset::None)
        colorMax = ColorModel::getColor(colorTypeMax, false).withAlpha(colorMax.a);
    reset();
}

// Only ends that already follow a preset change. If both do, they end up with the same preset and
// differ only in alpha.
void AnimAutoPulse::adoptColor(ColorModel::Preset newType) {
    if (colorTypeMin != ColorModel::Preset::None)
        colorTypeMin = newType;
    if (colorTypeMax != ColorModel::Preset::None)
        colorTypeMax = newType;
    updateColor();
}
