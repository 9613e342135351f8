#pragma once
#include "engine/ui/UIBehaviour.h"

namespace engine {

// What gives an interface element its sizes in a layout, per axis (0 across, 1 up): the least it may
// be, the size it asks for and its share of space left over. A negative answer gives no value, and the
// element with the highest priority that gives one wins. Inputs are worked out children first, across
// before up (a wrapped text's height follows its width).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void calculateLayoutInputHorizontal() {}
    virtual void calculateLayoutInputVertical() {}
    virtual float layoutMin(int axis) const = 0;
    virtual float layoutPreferred(int axis) const = 0;
    virtual float layoutFlexible(int axis) const = 0;
    virtual int layoutPriority() const { return 0; }
    // Left out of its parent's layout altogether.
    virtual bool ignoresLayout() const { return false; }
};

// A designer's override of an element's layout sizes; -1 leaves a size to the element's other parts
// (a text's measure, a nested group's content).
class LayoutElement : public UIBehaviour, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidth = -1.0f;
    float minHeight = -1.0f;
    float preferredWidth = -1.0f;
    float preferredHeight = -1.0f;
    float flexibleWidth = -1.0f;
    float flexibleHeight = -1.0f;

    template <class F> static void fields(F& f) {
        f("ignoreLayout", &LayoutElement::ignoreLayout);
        f("minWidth", &LayoutElement::minWidth);
        f("minHeight", &LayoutElement::minHeight);
        f("preferredWidth", &LayoutElement::preferredWidth);
        f("preferredHeight", &LayoutElement::preferredHeight);
        f("flexibleWidth", &LayoutElement::flexibleWidth);
        f("flexibleHeight", &LayoutElement::flexibleHeight);
    }

    // Setters mark the layout around the element for its next rebuild.
    void setIgnoreLayout(bool v);
    void setMinWidth(float v) { set(minWidth, v); }
    void setMinHeight(float v) { set(minHeight, v); }
    void setPreferredWidth(float v) { set(preferredWidth, v); }
    void setPreferredHeight(float v) { set(preferredHeight, v); }
    void setFlexibleWidth(float v) { set(flexibleWidth, v); }
    void setFlexibleHeight(float v) { set(flexibleHeight, v); }
    // After changing the fields directly.
    void setDirty();

    float layoutMin(int axis) const override { return axis == 0 ? minWidth : minHeight; }
    float layoutPreferred(int axis) const override { return axis == 0 ? preferredWidth : preferredHeight; }
    float layoutFlexible(int axis) const override { return axis == 0 ? flexibleWidth : flexibleHeight; }
    int layoutPriority() const override { return 1; }
    bool ignoresLayout() const override { return ignoreLayout; }

    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    void set(float& field, float v);
};

// The sizes a layout reads off an element, from all its layout parts.
class LayoutUtility {
public:
    static float minSize(const RectTransform* rect, int axis);
    // Never below the minimum.
    static float preferredSize(const RectTransform* rect, int axis);
    static float flexibleSize(const RectTransform* rect, int axis);
    static bool ignoresLayout(const RectTransform* rect);
};

} // namespace engine
