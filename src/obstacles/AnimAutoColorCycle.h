/*
 * Declares three colour animators that share a pattern: lists of graphics and sprites to paint, a
 * local clock, and settings handed to a visitor through fields(). The colour list and gradient
 * keep lastColor and an optional alpha override, while the pulse keeps two end colours and a scale
 * range. Values worked out at run time, such as localTime and lastColor, are left out of fields().
 */
#pragma once
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/Gradient.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "framework/ColorModel.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/AnimAutoBase.h"
#include "obstacles/IColorControl.h"

// Steps its graphics and sprites through a list of colours: each held for solidTime, then blended into
// the next over blendTime; reflected, the last blends back into the first.
class AnimAutoColorCycle : public AnimAutoBase, public IManagedUpdate {
public:
    // Null entries are skipped when painting, here and in the sprite list.
    std::vector<engine::Ref<engine::Graphic>> graphics;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    // An empty list paints nothing and a single colour is held constant. With useGlobalTime only
    // the first two entries are used.
    std::vector<engine::Color> colors;
    int startIndex = 0;
    // Picks the update path: set, the phase follows the time since load; clear, it follows
    // localTime, and solidTime takes part.
    bool useGlobalTime = false;
    float solidTime = 0.1f;
    float blendTime = 0.3f;
    // Seconds added to the clock before the lookup; computeTimes overwrites it when startIndex is
    // positive.
    float periodOffsetTime = 0.0f;
    // In local time this adds the closing blend to the cycle; in global time it makes the
    // two-colour blend run back and forth.
    bool animReflected = true;
    Anim::Modes blendMode = Anim::Modes::Linear;
    engine::AnimationCurve customCurve;
    // When clear, painting changes only the hue and each target keeps its current alpha, so
    // forceAlpha is not used.
    bool manageAlpha = true;
    bool useAlphaOverride = false;
    float forceAlpha = 1.0f;
    // The last colour requested, before any alpha override; setAlpha paints it again.
    engine::Color lastColor = engine::Color::white();
    float localTime = 0.0f;
    // Derived with totalTime from the durations and the number of colours; computeTimes runs from
    // start() and reset() only.
    float stepTime = 0.4f;
    float totalTime = 0.0f;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("graphics", &AnimAutoColorCycle::graphics);
        f("sprites", &AnimAutoColorCycle::sprites);
        f("colors", &AnimAutoColorCycle::colors);
        f("startIndex", &AnimAutoColorCycle::startIndex);
        f("useGlobalTime", &AnimAutoColorCycle::useGlobalTime);
        f("solidTime", &AnimAutoColorCycle::solidTime);
        f("blendTime", &AnimAutoColorCycle::blendTime);
        f("periodOffsetTime", &AnimAutoColorCycle::periodOffsetTime);
        f("animReflected", &AnimAutoColorCycle::animReflected);
        f("blendMode", &AnimAutoColorCycle::blendMode);
        f("customCurve", &AnimAutoColorCycle::customCurve);
        f("manageAlpha", &AnimAutoColorCycle::manageAlpha);
        f("useAlphaOverride", &AnimAutoColorCycle::useAlphaOverride);
        f("forceAlpha", &AnimAutoColorCycle::forceAlpha);
    }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void reset() override;
    void ManagedUpdate() override;

    // Rewinds the clock without repainting; the new colour appears with the next update.
    void resetLocalTime() { localTime = 0.0f; }
    void playReversed(float speed);
    void setAlpha(float newAlpha);
    void setAllColors(engine::Color color);
    void setAllColorsNoAlpha(engine::Color color);
    // Changes no state, but relies on stepTime and totalTime being computed first; until they are
    // positive it returns the first colour.
    engine::Color getColorForTime(float timeNowIn) const;
    // Requires at least two colours.
    engine::Color lerpColor();
    void updateColors();
    void updateColorGlobal();

private:
    void computeTimes();
};

// Samples a colour gradient over the local-time cycle.
class AnimAutoColorGradient : public AnimAutoBase, public IManagedUpdate {
public:
    std::vector<engine::Ref<engine::Graphic>> graphics;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    engine::Gradient gradient;
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve customCurve;
    bool animReflected = false;
    // Current direction of travel, passed to both the advance and the offset helper so that they
    // agree; play() sets it back to forward.
    bool animReverse = false;
    // Switched on by setAlpha; from then on each paint replaces the gradient's alpha with
    // forceAlpha.
    bool useAlphaOverride = false;
    float forceAlpha = 1.0f;
    float localTime = 0.0f;
    engine::Color lastColor = engine::Color::white();

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("graphics", &AnimAutoColorGradient::graphics);
        f("sprites", &AnimAutoColorGradient::sprites);
        f("gradient", &AnimAutoColorGradient::gradient);
        f("animPeriod", &AnimAutoColorGradient::animPeriod);
        f("animPeriodOffset", &AnimAutoColorGradient::animPeriodOffset);
        f("animMode", &AnimAutoColorGradient::animMode);
        f("customCurve", &AnimAutoColorGradient::customCurve);
        f("animReflected", &AnimAutoColorGradient::animReflected);
        f("useAlphaOverride", &AnimAutoColorGradient::useAlphaOverride);
        f("forceAlpha", &AnimAutoColorGradient::forceAlpha);
    }

    void onEnable() override;
    void onDisable() override;
    void play() override;
    void ManagedUpdate() override;
    void setAlpha(float newAlpha);
    void setAllColors(engine::Color color);
};

// Pulses colour and uniform scale together between two ends; ends given as palette presets follow
// the run's palette.
class AnimAutoPulse : public AnimAutoBase, public IManagedUpdate, public IColorControl {
public:
    engine::AnimationCurve animCurve;
    Anim::Modes animMode = Anim::Modes::Linear;
    float animTime = 1.0f;
    // With a preset in colorTypeMin the hue here is overwritten by updateColor, but the alpha
    // still counts; the same holds for colorMax.
    engine::Color colorMin = engine::Color::white();
    engine::Color colorMax = engine::Color::white();
    // x is the scale at the colorMin end and y the scale at the colorMax end, each used for all
    // three axes.
    engine::Vec2 scaleMinMax{1.0f, 1.0f};
    // None marks an end as fixed: neither updateColor nor adoptColor touches it.
    ColorModel::Preset colorTypeMin = ColorModel::Preset::None;
    ColorModel::Preset colorTypeMax = ColorModel::Preset::None;
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    std::vector<engine::Ref<engine::Graphic>> graphics;
    float localTime = 0.0f;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animCurve", &AnimAutoPulse::animCurve);
        f("animMode", &AnimAutoPulse::animMode);
        f("animTime", &AnimAutoPulse::animTime);
        f("colorMin", &AnimAutoPulse::colorMin);
        f("colorMax", &AnimAutoPulse::colorMax);
        f("scaleMinMax", &AnimAutoPulse::scaleMinMax);
        f("colorTypeMin", &AnimAutoPulse::colorTypeMin);
        f("colorTypeMax", &AnimAutoPulse::colorTypeMax);
        f("sprites", &AnimAutoPulse::sprites);
        f("graphics", &AnimAutoPulse::graphics);
    }

    void onEnable() override;
    void onDisable() override;
    // Shows the low end from the start, even if the pulse is not playing yet.
    void start() override { reset(); }
    void reset() override;
    void ManagedUpdate() override;
    void updateColor() override;
    void adoptColor(ColorModel::Preset newType);
    void setAllColors(engine::Color newColor);
};
