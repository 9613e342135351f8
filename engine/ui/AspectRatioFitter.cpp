/*
 * Sizes a rectangle by its ratio during the layout passes. The setters only mark the layout dirty,
 * and only on a real change; the sizing happens in the horizontal and vertical passes. A mode
 * where one side follows the other acts in the pass of the side it sets, while the two parent
 * modes run the same fit in both.
 */
#include "engine/ui/AspectRatioFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(AspectRatioFitter);

void AspectRatioFitter::setAspectMode(AspectMode mode) {
    if (mode == aspectMode)
        return;
    aspectMode = mode;
    setDirty();
}

void AspectRatioFitter::setAspectRatio(float r) {
    if (r == aspectRatio)
        return;
    aspectRatio = r;
    setDirty();
}

float AspectRatioFitter::ratio() const {
    // NaN and infinity become 1. The lower bound also keeps the divisions by the ratio away from
    // zero.
    return std::isfinite(aspectRatio) ? std::clamp(aspectRatio, 0.001f, 1000.0f) : 1.0f;
}

void AspectRatioFitter::setLayoutHorizontal() {
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    if (aspectMode == AspectMode::HeightControlsWidth)
        rt->setSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->rect().height * ratio());
    else if (aspectMode == AspectMode::FitInParent || aspectMode == AspectMode::EnvelopeParent)
        fitParent();
}

void AspectRatioFitter::setLayoutVertical() {
    RectTransform* rt = rectTransform();
    if (!rt)
        return;
    if (aspectMode == AspectMode::WidthControlsHeight)
        rt->setSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->rect().width / ratio());
    else if (aspectMode == AspectMode::FitInParent || aspectMode == AspectMode::EnvelopeParent)
        fitParent();
}

void AspectRatioFitter::fitParent() {
    RectTransform* rt = rectTransform();
    Vec2 parent = rt->parentRect().size();
    // With the anchors on the parent's corners, the size delta is the difference from the parent's
    // size, so a zero component means as long as the parent.
    rt->setAnchors(Vec2::zero(), Vec2::one());
    rt->setAnchoredPosition(Vec2::zero());
    Vec2 sd;
    // Fitting inside: the side that would stick out is cut; covering: the side that falls short grows.
    bool widthLimits = parent.y * ratio() < parent.x;
    // For a parent of 200 by 100 and ratio 1, widthLimits is true: fitting sets x to 100 - 200 =
    // -100, giving 100 by 100, and covering sets y to 200 - 100 = 100, giving 200 by 200.
    if (widthLimits != (aspectMode == AspectMode::FitInParent))
        sd.y = parent.x / ratio() - parent.y;
    else
        sd.x = parent.y * ratio() - parent.x;
    rt->setSizeDelta(sd);
}

} // namespace engine
