#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

// One completion wheel of the statistics screen: a title, a filled ring, a percentage and a fraction.
class StatsWheelView : public engine::Behaviour {
public:
    engine::Ref<engine::Text> label;
    engine::Ref<engine::Image> wheel;
    engine::Ref<engine::Text> percentage;
    engine::Ref<engine::Text> fraction;
    float currentValue = 0.0f;
    float updateTime = 2.0f;
    bool showFraction = false;

    template <class F> static void fields(F& f) {
        f("label", &StatsWheelView::label);
        f("wheel", &StatsWheelView::wheel);
        f("percentage", &StatsWheelView::percentage);
        f("fraction", &StatsWheelView::fraction);
        f("currentValue", &StatsWheelView::currentValue);
        f("updateTime", &StatsWheelView::updateTime);
        f("showFraction", &StatsWheelView::showFraction);
    }

    void show(const std::string& title, int numerator, int denominator, bool showFraction);
    // An empty whole (denominator 0) shows as none of it done.
    void setValue(int numerator, int denominator);
};
