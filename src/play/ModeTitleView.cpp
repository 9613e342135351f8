/*
 * Fills a row of single-letter texts and three digit texts, then fades them together with their
 * decorations. show resets everything to full alpha and collects the colour cyclers, which
 * setAlpha later drives along with the texts and sprites. hide either switches the object off at
 * once or runs a fade that does so at its end.
 */
#include "play/ModeTitleView.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "obstacles/AnimAutoColorCycle.h"
#include "playerdata/GameModeModel.h"

ENGINE_REGISTER_COMPONENT(ModeTitleView);

namespace {

// The first digit's parent stands for the whole number; null when there are no digits or the first
// has no parent.
engine::GameObject* digitsParent(const std::vector<engine::Ref<engine::TextRenderer>>& digits) {
    if (digits.empty() || !digits[0] || !digits[0]->transform()->parent())
        return nullptr;
    return digits[0]->transform()->parent()->gameObject();
}

} // namespace

void ModeTitleView::show(const std::string& title, int level) {
    hasShown = true;
    // A fade left running by hide would keep lowering the alpha and finally switch the newly shown
    // title off.
    stopAllRoutines();
    gameObject()->setActive(true);
    if (!digits.empty()) {
        engine::GameObject* parent = digitsParent(digits);
        if (level < 0 || GameModeModel::isPlayingEndless()) {
            if (parent)
                parent->setActive(false);
        } else {
            if (parent)
                parent->setActive(true);
            if (digits.size() >= 3) {
                // Levels count from 0 inside and from 1 on screen: level 11 becomes 12, padded to
                // three characters, one for each digit text.
                const std::string text = Formatter::padLeft(level + 1, 3);
                for (size_t i = 0; i < 3 && i < text.size(); ++i)
                    if (digits[i])
                        digits[i]->text = std::string(1, text[i]);
            }
        }
    }
    if (setTitleName) {
        for (size_t i = 0; i < letters.size(); ++i) {
            if (!letters[i])
                continue;
            // Letter texts beyond the end of the title are switched off, and characters beyond the
            // last letter text are dropped.
            const bool used = i < title.size();
            letters[i]->gameObject()->setActive(used);
            if (used)
                letters[i]->text = std::string(1, title[i]);
        }
        centreLetters(title.size());
    }
    colorCyclers.clear();
    for (AnimAutoColorCycle* cycler : gameObject()->getComponentsInChildren<AnimAutoColorCycle>(true))
        colorCyclers.push_back(cycler);
    setAlpha(1.0f);
}

void ModeTitleView::centreLetters(size_t used) {
    // The letter objects stand in a fixed row: a shorter title moves the row so its letters stay centred.
    used = std::min(used, letters.size());
    if (used == 0 || !letters[0] || !letters[used - 1])
        return;
    // The row is moved only when it is a separate object holding both the first and the last used
    // letter; moving the title's own transform would shift the whole title.
    engine::Transform* row = letters[0]->transform()->parent();
    if (!row || row == transform() || letters[used - 1]->transform()->parent() != row)
        return;
    // With letters at x -4, -2, 0, 2 and 4 and three in use, mid is (-4 + 0) / 2 = -2, so an
    // unscaled row moves to x 2 and its letters stand at -2, 0 and 2.
    const float mid =
        (letters[0]->transform()->localPosition().x + letters[used - 1]->transform()->localPosition().x) *
        0.5f;
    engine::Vec3 p = row->localPosition();
    p.x = -mid;
    row->setLocalPosition(p);
}

void ModeTitleView::SetDigitsActive(bool enabled) {
    if (engine::GameObject* parent = digitsParent(digits))
        parent->setActive(enabled);
}

void ModeTitleView::setAlpha(float alpha) {
    auto fade = [alpha](auto& list) {
        for (auto& r : list)
            if (r)
                r->color.a = alpha;
    };
    fade(letters);
    fade(digits);
    fade(sprites);
    for (auto& cycler : colorCyclers)
        if (cycler)
            cycler->setAlpha(alpha);
}

void ModeTitleView::setColor(engine::Color colour) {
    auto paint = [colour](auto& list) {
        for (auto& r : list) {
            if (!r)
                continue;
            // Each item keeps its own alpha, so recolouring during a fade does not make the title
            // opaque again.
            const float a = r->color.a;
            r->color = colour;
            r->color.a = a;
        }
    };
    paint(letters);
    paint(digits);
    paint(sprites);
}

void ModeTitleView::hide(bool animated) {
    // Cleared before the fade starts, so isVisible already answers false while the title is still
    // fading.
    hasShown = false;
    if (!animated || !gameObject()->activeInHierarchy()) {
        gameObject()->setActive(false);
        return;
    }
    startRoutine(Anim::interp([this](float p) { setAlpha(1.0f - p); }, {}, fadeTime, fadeDelay,
                              Anim::Modes::Linear, [this] { gameObject()->setActive(false); }));
}

void ModeTitleView::unhide() {
    hasShown = true;
    setAlpha(1.0f);
}
