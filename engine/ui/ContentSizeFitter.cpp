/*
 * Resizes a rectangle, one axis at a time, to the minimum or preferred size LayoutUtility reports
 * for it.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutElement.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ContentSizeFitter);

void ContentSizeFitter::fit(int axis) {
    RectTransform* rt = rectTransform();
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (!rt || (mode != FitMode::MinSize && mode != FitMode::PreferredSize))
        return;
    float size =
        mode == FitMode::MinSize ? LayoutUtility::minSize(rt, axis) : LayoutUtility::preferredSize(rt, axis);
    Rect r = rt->rect();
    // The setter is skipped when the size already matches, so a settled layout is not written
    // again.
    if ((axis == 0 ? r.width : r.height) != size)
        rt->setSizeWithCurrentAnchors(
            axis == 0 ? RectTransform::Axis::Horizontal : RectTransform::Axis::Vertical, size);
}

} // namespace engine
