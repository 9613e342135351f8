#pragma once
#include <vector>

#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/TextLayout.h"

namespace engine {

// Space kept free inside a group's rectangle, in canvas units.
struct RectOffset {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;

    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;

    template <class F> static void fields(F& f) {
        f("left", &RectOffset::left);
        f("right", &RectOffset::right);
        f("top", &RectOffset::top);
        f("bottom", &RectOffset::bottom);
    }
};

// Base of the groups that place their active children (in sibling order, leaving out those that
// ignore layout) inside the padding, aligned by childAlignment when they do not fill it. Children are
// anchored to the group's top left as they are placed. A group is also a layout element: its sizes
// are its children's with the padding and spacing, so groups nest and fitters can size them.
class LayoutGroup : public LayoutController, public ILayoutElement {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    template <class F> static void fields(F& f) {
        f("padding", &LayoutGroup::padding);
        f("childAlignment", &LayoutGroup::childAlignment);
    }

    bool isLayoutGroup() const override { return true; }
    // Collects the children that take part; subclasses add their sizes.
    void calculateLayoutInputHorizontal() override;
    float layoutMin(int axis) const override { return mTotalMin[axis]; }
    float layoutPreferred(int axis) const override { return mTotalPreferred[axis]; }
    float layoutFlexible(int axis) const override { return mTotalFlexible[axis]; }

    void onEngineEnable() override;
    void onEngineDisable() override;

    const std::vector<RectTransform*>& rectChildren() const { return mChildren; }

protected:
    void setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    // 0, 0.5 or 1 of the free space goes before the children on this axis.
    float alignmentOnAxis(int axis) const;
    // Where content `requiredSpaceWithoutPadding` long starts, from the left or top edge.
    float startOffset(int axis, float requiredSpaceWithoutPadding) const;
    // Places a child `pos` from the left (axis 0) or top (axis 1) edge, `size` long.
    static void setChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    // The same, keeping the child's own size.
    static void setChildAlongAxis(RectTransform* child, int axis, float pos);
    float size(int axis) const;

    std::vector<RectTransform*> mChildren;

private:
    float mTotalMin[2] = {0.0f, 0.0f};
    float mTotalPreferred[2] = {0.0f, 0.0f};
    float mTotalFlexible[2] = {0.0f, 0.0f};
};

// Lays its children out in a row or a column, `spacing` apart. With child size control a child gets
// its minimum, grows towards its preferred size as space allows and shares what is left by its
// flexible size; force-expand treats every child as at least 1 flexible. Without it a child keeps its
// size and is only placed (aligned within its slot).
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    // Lays the children out last to first.
    bool reverseArrangement = false;

    template <class F> static void fields(F& f) {
        LayoutGroup::fields(f);
        f("spacing", &HorizontalOrVerticalLayoutGroup::spacing);
        f("childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth);
        f("childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight);
        f("childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth);
        f("childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight);
        f("reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
    }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool vertical) : mVertical(vertical) {}
    void calcAlongAxis(int axis);
    void setChildrenAlongAxis(int axis);

private:
    void childSizes(const RectTransform* child, int axis, float& min, float& preferred,
                    float& flexible) const;
    bool mVertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
    template <class F> static void fields(F& f) { HorizontalOrVerticalLayoutGroup::fields(f); }
    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override { calcAlongAxis(1); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0); }
    void setLayoutVertical() override { setChildrenAlongAxis(1); }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
    template <class F> static void fields(F& f) { HorizontalOrVerticalLayoutGroup::fields(f); }
    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override { calcAlongAxis(1); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0); }
    void setLayoutVertical() override { setChildrenAlongAxis(1); }
};

} // namespace engine
