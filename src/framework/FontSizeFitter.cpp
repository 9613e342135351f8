/*
 * Sets a text's font size by linear interpolation over the screen width. The last fitted width is
 * kept in _sWidth, so update does the work only after a change.
 */
#include "framework/FontSizeFitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"

ENGINE_REGISTER_COMPONENT(FontSizeFitter);

void FontSizeFitter::awake() {
    if (!_text)
        _text = getComponent<engine::Text>();
}

void FontSizeFitter::update() {
    if (engine::Screen::width() != _sWidth)
        fit();
}

int FontSizeFitter::fontSizeFor(int screenWidth) const {
    // Sorted because std::clamp needs its lower bound first.
    const int lo = std::min(_minScreenWidth, _maxScreenWidth),
              hi = std::max(_minScreenWidth, _maxScreenWidth);
    const int span = _maxScreenWidth - _minScreenWidth;
    // Width 957 between 834 and 1080 gives 123 / 246 = 0.5. Equal widths would divide by zero, so
    // they give _minFontSize.
    const float t = span == 0 ? 0.0f
                              : static_cast<float>(std::clamp(screenWidth, lo, hi) - _minScreenWidth) /
                                    static_cast<float>(span);
    // Halves round to even, as the font sizes were tuned with.
    return static_cast<int>(std::nearbyint(static_cast<float>(_minFontSize) +
                                           static_cast<float>(_maxFontSize - _minFontSize) * t));
}

void FontSizeFitter::fit() {
    _sWidth = engine::Screen::width();
    if (_text)
        _text->fontSize = fontSizeFor(_sWidth);
}
