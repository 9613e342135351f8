#pragma once
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"

namespace engine {
class SpriteRenderer;
class TextRenderer;
} // namespace engine
class AnimAutoColorCycle;

// A mode's title in the level: the mode's display name one letter per text, and under it the level
// number as three digits; faded out after the level starts.
class ModeTitleView : public engine::Behaviour {
public:
    bool setTitleName = true;
    std::vector<engine::Ref<engine::TextRenderer>> letters;
    // Three are used; all under one parent, which is hidden when there is no level number.
    std::vector<engine::Ref<engine::TextRenderer>> digits;
    // Decorations recoloured and faded with the text.
    std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
    bool hasShown = false;
    float fadeDelay = 1.0f;
    float fadeTime = 0.5f;
    // Colour cyclers inside the title, collected by show.
    std::vector<engine::Ref<AnimAutoColorCycle>> colorCyclers;

    template <class F> static void fields(F& f) {
        f("setTitleName", &ModeTitleView::setTitleName);
        f("letters", &ModeTitleView::letters);
        f("digits", &ModeTitleView::digits);
        f("sprites", &ModeTitleView::sprites);
        f("fadeDelay", &ModeTitleView::fadeDelay);
        f("fadeTime", &ModeTitleView::fadeTime);
    }

    // The level shows as level + 1 in three digits; the digits are hidden below level 0 and in endless
    // play.
    void show(const std::string& title, int level);
    void SetDigitsActive(bool enabled);
    void setAlpha(float alpha);
    void setColor(engine::Color colour);
    // Animated: fully visible for fadeDelay, then faded out over fadeTime and hidden.
    void hide(bool animated);
    void unhide();
    bool isVisible() const { return hasShown; }

private:
    // The used letters side by side by their own widths, centred; the template's spacing gives the gap.
    void layOutLetters(size_t used);
    // Below zero until the template's spacing has been read.
    float letterGap = -1.0f;
};
