#pragma once
#include <string>

#include "engine/core/GameObject.h"

namespace engine {
class TextRenderer;
}

// A mode's title in the level: the mode's name and the level as three digits.
class ModeTitleView : public engine::Behaviour {
public:
    engine::Ref<engine::TextRenderer> titleText;
    engine::Ref<engine::TextRenderer> levelText;
    std::string title;
    // Empty while the digits are hidden.
    std::string digits;

    template <class F> static void fields(F& f) {
        f("titleText", &ModeTitleView::titleText);
        f("levelText", &ModeTitleView::levelText);
    }

    // The level shows as level + 1 in three digits; hidden in endless play or below level 0.
    void show(const std::string& text, int level);
    void hide() { gameObject()->setActive(false); }
};
