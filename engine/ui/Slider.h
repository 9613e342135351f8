#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A value between a minimum and a maximum, set by pressing or dragging along the slider (volume
// settings, generator difficulties). The fill rectangle grows from the start to the value and the handle
// sits at the value; both are anchored in their parents' rectangles.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
public:
    enum class Direction : int32_t { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Direction direction = Direction::LeftToRight;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    UIEvent<float> onValueChanged;

    template <class F> static void fields(F& f) {
        Selectable::fields(f);
        f("fillRect", &Slider::fillRect);
        f("handleRect", &Slider::handleRect);
        f("direction", &Slider::direction);
        f("minValue", &Slider::minValue);
        f("maxValue", &Slider::maxValue);
        f("wholeNumbers", &Slider::wholeNumbers);
        f.template property<float>("value", &Slider::value, &Slider::setFieldValue);
        f("onValueChanged", &Slider::onValueChanged);
    }

    float value() const { return mValue; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    // The value as a fraction of the range.
    float normalizedValue() const;
    void setNormalizedValue(float v);

    void onPointerDown(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;
    void onEngineEnable() override;
    void onFieldsLoaded() override;

private:
    // Documents may list the value before its range: it is clamped once all fields are read.
    void setFieldValue(float v) { mValue = v; }
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    void updateDrag(const PointerEventData& e);
    int axis() const {
        return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1;
    }
    bool reversed() const {
        return direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    }

    float mValue = 0.0f;
    // Where in the handle the press landed, so the handle does not jump under the finger.
    Vec2 mOffset;
};

} // namespace engine
