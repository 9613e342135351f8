/*
 * Keeps a number within a range and lets a press or drag along one axis set it. Callers and the
 * pointer change it through set, which clamps, places the fill and handle by their anchors and
 * then tells listeners. Loading and enabling clamp and redraw without telling them.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Slider);

namespace {
float& at(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float get(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
} // namespace

// NaN and infinities become minValue. The bounds are sorted first, so a range given as 10 to 0
// clamps between 0 and 10.
float Slider::clampValue(float v) const {
    if (!std::isfinite(v))
        v = minValue;
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = Mathf::clamp(v, lo, hi);
    if (wholeNumbers)
        v = Mathf::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // An empty range has no fraction to compute; it counts as the start.
    if (Mathf::approximately(minValue, maxValue))
        return 0.0f;
    return Mathf::inverseLerp(minValue, maxValue, mValue);
}

void Slider::setNormalizedValue(float v) {
    // With a range of 0 to 10 in whole numbers, 0.34 gives 3.4, which set rounds to 3.
    setValue(Mathf::lerp(minValue, maxValue, v));
}

void Slider::set(float v, bool notify) {
    v = clampValue(v);
    // The range or direction may have changed under the same value, so the visuals are still
    // placed, but listeners hear nothing.
    if (mValue == v) {
        updateVisuals();
        return;
    }
    mValue = v;
    updateVisuals();
    if (notify)
        onValueChanged.invokeFrom(this, mValue);
}

void Slider::onEngineEnable() {
    Selectable::onEngineEnable();
    mValue = clampValue(mValue);
    updateVisuals();
}

void Slider::onFieldsLoaded() {
    Selectable::onFieldsLoaded();
    mValue = clampValue(mValue);
    updateVisuals();
}

void Slider::updateVisuals() {
    float n = normalizedValue();
    int a = axis();
    if (RectTransform* fill = fillRect.get()) {
        // At n = 0.25 the fill spans 0 to 0.25 of its parent, or 0.75 to 1 when reversed; on the
        // other axis it spans the whole parent.
        Vec2 amin = Vec2::zero(), amax = Vec2::one();
        if (reversed())
            at(amin, a) = 1.0f - n;
        else
            at(amax, a) = n;
        fill->setAnchors(amin, amax);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 amin = Vec2::zero(), amax = Vec2::one();
        at(amin, a) = at(amax, a) = reversed() ? 1.0f - n : n;
        handle->setAnchors(amin, amax);
    }
}

void Slider::updateDrag(const PointerEventData& e) {
    // Positions are measured in the rectangle the handle moves in, else the one the fill grows in.
    RectTransform* area = nullptr;
    if (handleRect)
        area = dynamic_cast<RectTransform*>(handleRect->parent());
    if (!area && fillRect)
        area = dynamic_cast<RectTransform*>(fillRect->parent());
    if (!area)
        return;
    int a = axis();
    Rect r = area->rect();
    float size = get(r.size(), a);
    if (size <= 0.0f)
        return;
    Vec2 local;
    if (!area->screenPointToLocalPoint(e.position, local))
        return;
    // In an area from -100 to 100, a pointer at 10 with a grip offset of 10 gives 100 of 200, so t
    // is 0.5.
    local = local - r.min() - mOffset;
    float t = Mathf::clamp01(get(local, a) / size);
    setNormalizedValue(reversed() ? 1.0f - t : t);
}

void Slider::onPointerDown(PointerEventData& e) {
    if (!mayReactTo(e))
        return;
    Selectable::onPointerDown(e);
    mOffset = Vec2::zero();
    Vec2 local;
    if (handleRect && handleRect->containsScreenPoint(e.position) &&
        handleRect->screenPointToLocalPoint(e.position, local)) {
        // Gripping the handle leaves the value alone until a drag; a press elsewhere moves the
        // value there at once.
        mOffset = local - handleRect->rect().center();
        return;
    }
    updateDrag(e);
}

void Slider::onDrag(PointerEventData& e) {
    if (!mayReactTo(e))
        return;
    updateDrag(e);
}

void Slider::onInitializePotentialDrag(PointerEventData& e) {
    e.useDragThreshold = false;
}

} // namespace engine
