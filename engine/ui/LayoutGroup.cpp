/*
 * Measures and places the children of row and column groups, one axis at a time. The horizontal
 * measuring step collects the children that take part and totals their widths; the vertical one
 * walks the same list, so the horizontal step has to run first. Measuring stores minimum,
 * preferred and flexible totals for its axis, and along the row or column the placing step for
 * that axis reads them back to divide the group's real size among the children.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "engine/ui/UINodes.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(HorizontalLayoutGroup);
ENGINE_REGISTER_COMPONENT(VerticalLayoutGroup);

namespace {
float& along(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float along(const Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
// Designer numbers that would make no layout (NaN, endless) count as nothing.
float finite(float v) {
    return std::isfinite(v) ? v : 0.0f;
}
} // namespace

void LayoutGroup::onEngineEnable() {
    UINodes::add(gameObject(), static_cast<ILayoutElement*>(this), &UINode::layoutElements);
    LayoutController::onEngineEnable();
}

void LayoutGroup::onEngineDisable() {
    UINodes::remove(gameObject(), static_cast<ILayoutElement*>(this), &UINode::layoutElements);
    LayoutController::onEngineDisable();
    // The children keep the places they were given.
    mChildren.clear();
}

void LayoutGroup::calculateLayoutInputHorizontal() {
    // Emptied first, so measuring again does not list a child twice.
    mChildren.clear();
    for (Transform* t : transform()->children()) {
        RectTransform* rt = RectTransform::cast(t);
        if (rt && rt->gameObject()->activeInHierarchy() && !LayoutUtility::ignoresLayout(rt))
            mChildren.push_back(rt);
    }
}

void LayoutGroup::setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    mTotalMin[axis] = totalMin;
    mTotalPreferred[axis] = totalPreferred;
    mTotalFlexible[axis] = totalFlexible;
}

float LayoutGroup::size(int axis) const {
    RectTransform* rt = rectTransform();
    return rt ? along(rt->rect().size(), axis) : 0.0f;
}

float LayoutGroup::alignmentOnAxis(int axis) const {
    // The nine anchors count row by row through a 3 by 3 grid, so the remainder gives the column
    // and the quotient the row. Value 5 gives 5 % 3 = 2, or 1.0 across, and 5 / 3 = 1, or 0.5
    // down.
    int a = std::clamp(static_cast<int>(childAlignment), 0, 8);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    // Group width 200, padding 10 on each side and content 100 leave a surplus of 80; centred, the
    // content starts at 10 + 40 = 50. Content that is too long makes the surplus negative, and
    // centring then lets it spill over both ends alike.
    float surplus = size(axis) - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    Vec2 amin = child->anchorMin(), amax = child->anchorMax();
    // Anchored to the left edge across, the top edge up.
    along(amin, axis) = along(amax, axis) = axis == 0 ? 0.0f : 1.0f;
    // With both anchors at one point on this axis, the size delta set below is the child's full
    // length there. The other axis keeps its anchors.
    child->setAnchors(amin, amax);
    Vec2 sd = child->sizeDelta();
    along(sd, axis) = size;
    child->setSizeDelta(sd);
    Vec2 at = child->anchoredPosition();
    float pivot = along(child->pivot(), axis);
    // The anchored position is where the pivot sits, and y runs upwards, hence the negative sign
    // for the top edge. At pos 10, size 40 and pivot 0.5 this gives 30 across and -30 down.
    along(at, axis) = axis == 0 ? pos + size * pivot : -pos - size * (1.0f - pivot);
    if (at != child->anchoredPosition())
        child->setAnchoredPosition(at);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos) {
    setChildAlongAxis(child, axis, pos, along(child->sizeDelta(), axis));
}

// ---- rows and columns ----

void HorizontalLayoutGroup::calculateLayoutInputHorizontal() {
    // Fills mChildren, which calcAlongAxis goes through next.
    LayoutGroup::calculateLayoutInputHorizontal();
    calcAlongAxis(0);
}

void VerticalLayoutGroup::calculateLayoutInputHorizontal() {
    LayoutGroup::calculateLayoutInputHorizontal();
    calcAlongAxis(0);
}

void HorizontalOrVerticalLayoutGroup::childSizes(const RectTransform* child, int axis, float& min,
                                                 float& preferred, float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        // An uncontrolled child reports its current size as both minimum and preferred, so its
        // slot never shrinks below it. Force-expand can still widen the slot, though not the
        // child.
        min = preferred = along(child->sizeDelta(), axis);
        flexible = 0.0f;
    } else {
        min = LayoutUtility::minSize(child, axis);
        preferred = LayoutUtility::preferredSize(child, axis);
        flexible = LayoutUtility::flexibleSize(child, axis);
    }
    if (expand)
        flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis) {
    float pad = axis == 0 ? padding.horizontal() : padding.vertical();
    float gap = finite(spacing);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0.0f;
    // True when measuring against the group's direction: the height of a row or the width of a
    // column.
    bool across = mVertical != (axis == 1);
    for (const RectTransform* child : mChildren) {
        float min, preferred, flexible;
        childSizes(child, axis, min, preferred, flexible);
        if (across) {
            // Across the direction the largest child decides; along it the sizes add up.
            totalMin = std::max(min + pad, totalMin);
            totalPreferred = std::max(preferred + pad, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + gap;
            totalPreferred += preferred + gap;
            totalFlexible += flexible;
        }
    }
    if (!across && !mChildren.empty()) {
        // The loop added a gap after each child, but n children have only n - 1 gaps between them.
        // Padding 20, minimums 50 and 30 and spacing 10 give 20 + 60 + 40 - 10 = 110.
        totalMin -= gap;
        totalPreferred -= gap;
    }
    setLayoutInputForAxis(totalMin, std::max(totalMin, totalPreferred), totalFlexible, axis);
}

// Expects calcAlongAxis to have run for the same axis, since the totals it stored are read here.
void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis) {
    float total = size(axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool across = mVertical != (axis == 1);
    float align = alignmentOnAxis(axis);
    float gap = finite(spacing);
    size_t n = mChildren.size();
    auto childAt = [&](size_t i) { return mChildren[reverseArrangement ? n - 1 - i : i]; };
    if (across) {
        float inner = total - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (size_t i = 0; i < n; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            childSizes(child, axis, min, preferred, flexible);
            // A flexible child fills the inner length, another stops at its preferred size, and
            // neither goes below its minimum. With inner 180, minimum 50 and preferred 100 the
            // slot is 180 if flexible, otherwise 100. The inner max keeps the upper bound from
            // falling under the lower, which std::clamp requires.
            float space = std::clamp(inner, min, std::max(min, flexible > 0.0f ? total : preferred));
            float start = startOffset(axis, space);
            if (control) {
                setChildAlongAxis(child, axis, start, space);
            } else {
                float inCell = (space - along(child->sizeDelta(), axis)) * align;
                setChildAlongAxis(child, axis, start + inCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleShare = 0.0f;
    float surplus = total - layoutPreferred(axis);
    // Spare length goes to the flexible children, or, if there are none, shifts the whole block by
    // the alignment. A surplus of 100 over a flexible total of 2 is 50 per unit. The preferred
    // total includes the padding, which startOffset adds itself, so it is taken off first.
    if (surplus > 0.0f) {
        if (layoutFlexible(axis) == 0.0f)
            pos = startOffset(axis, layoutPreferred(axis) -
                                        (axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (layoutFlexible(axis) > 0.0f)
            flexibleShare = surplus / layoutFlexible(axis);
    }
    // Between the minimum and the preferred sizes as the space allows.
    float towardsPreferred = 0.0f;
    // Equal totals would divide by zero. With minimum 100, preferred 200 and 150 available the
    // factor is 0.5, so a child of 40 to 80 gets 60; below the minimum total it stays 0 and the
    // children overflow.
    if (layoutMin(axis) != layoutPreferred(axis))
        towardsPreferred =
            Mathf::clamp01((total - layoutMin(axis)) / (layoutPreferred(axis) - layoutMin(axis)));
    for (size_t i = 0; i < n; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        childSizes(child, axis, min, preferred, flexible);
        float childSize = min + (preferred - min) * towardsPreferred + flexible * flexibleShare;
        if (control) {
            setChildAlongAxis(child, axis, pos, childSize);
        } else {
            float inCell = (childSize - along(child->sizeDelta(), axis)) * align;
            setChildAlongAxis(child, axis, pos + inCell);
        }
        // Advances by the slot, not the child's own size, so uncontrolled children stay in step
        // with the measured totals.
        pos += childSize + gap;
    }
}

} // namespace engine
