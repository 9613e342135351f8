/*
 * Turns a numerator and denominator into a ring fill, a percentage and a fraction text.
 */
#include "screens/StatsWheelView.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Formatter.h"

ENGINE_REGISTER_COMPONENT(StatsWheelView);

void StatsWheelView::show(const std::string& title, int numerator, int denominator, bool withFraction) {
    if (label)
        label->text = title;
    // This only toggles visibility; setValue writes the fraction's text even while it is disabled.
    if (fraction)
        fraction->setEnabled(withFraction);
    setValue(numerator, denominator);
}

void StatsWheelView::setValue(int numerator, int denominator) {
    if (fraction)
        fraction->text = Formatter::commaSep(numerator) + "/" + Formatter::commaSep(denominator);
    // A catalogue without levels or balls would divide by zero: it shows nothing done.
    const double ratio = denominator != 0 ? static_cast<double>(numerator) / denominator : 0.0;
    if (wheel)
        wheel->fillAmount = static_cast<float>(ratio);
    // The cast drops decimals: 199 of 200 gives 99.5 and shows 99%.
    if (percentage)
        percentage->text = std::to_string(static_cast<int>(ratio * 100.0)) + "%";
}
