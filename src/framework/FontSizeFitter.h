#pragma once
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

// Grows a text's font with the screen's width, from _minFontSize at _minScreenWidth pixels or less
// to _maxFontSize at _maxScreenWidth or more; fitted again whenever the width changes.
class FontSizeFitter : public engine::Behaviour {
public:
    engine::Ref<engine::Text> _text;
    int _minFontSize = 0;
    int _maxFontSize = 0;
    int _minScreenWidth = 834;
    int _maxScreenWidth = 1080;
    int _sWidth = 0;

    template <class F> static void fields(F& f) {
        f("_text", &FontSizeFitter::_text);
        f("_minFontSize", &FontSizeFitter::_minFontSize);
        f("_maxFontSize", &FontSizeFitter::_maxFontSize);
        f("_minScreenWidth", &FontSizeFitter::_minScreenWidth);
        f("_maxScreenWidth", &FontSizeFitter::_maxScreenWidth);
    }

    void awake() override;
    void start() override { fit(); }
    void update() override;

    // The font size for a screen width.
    int fontSizeFor(int screenWidth) const;
    void fit();
};
