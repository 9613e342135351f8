/*
 * Fills the row of single-letter texts and the digit texts, spaces the letters by their measured
 * widths, and fades or recolours the whole title. show comes first: it writes the texts, lays out
 * the letters, gathers the colour cyclers and ends at full alpha. hide then runs a routine that
 * drives setAlpha down and switches the object off at its end. letterGap is kept between shows: it
 * is measured once from the template's positions, which the layout then overwrites.
 */
#include "play/ModeTitleView.h"

#include <algorithm>
#include <cmath>
#include <string_view>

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

// Null when there is no first digit or it has no parent; callers then switch nothing.
engine::GameObject* digitsParent(const std::vector<engine::Ref<engine::TextRenderer>>& digits) {
    if (digits.empty() || !digits[0] || !digits[0]->transform()->parent())
        return nullptr;
    return digits[0]->transform()->parent()->gameObject();
}

} // namespace

void ModeTitleView::show(const std::string& title, int level) {
    hasShown = true;
    // A fade still running from an earlier hide would go on lowering the alpha and switch the
    // object off under the new title.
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
                // Level 11 becomes 12, padded to three characters, one for each digit text.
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
            // Texts past the end of the title are switched off; a title longer than the row is cut
            // at the last text.
            const bool used = i < title.size();
            letters[i]->gameObject()->setActive(used);
            if (used)
                letters[i]->text = std::string(1, title[i]);
        }
        layOutLetters(title.size());
    }
    colorCyclers.clear();
    for (AnimAutoColorCycle* cycler : gameObject()->getComponentsInChildren<AnimAutoColorCycle>(true))
        colorCyclers.push_back(cycler);
    setAlpha(1.0f);
}

void ModeTitleView::layOutLetters(size_t used) {
    used = std::min(used, letters.size());
    if (used == 0 || !letters[0])
        return;
    engine::Transform* row = letters[0]->transform()->parent();
    // The row itself is moved at the end, so it must not be the title's own transform.
    if (!row || row == transform())
        return;
    for (size_t i = 0; i < used; ++i)
        if (!letters[i] || letters[i]->transform()->parent() != row)
            return;
    auto width = [](const engine::TextRenderer& letter) {
        return letter.localSize().x * std::abs(letter.transform()->localScale().x);
    };
    // The gap the template's even spacing leaves after a capital of average width, read before the
    // letters first move.
    if (letterGap < 0.0f) {
        // Zero marks the gap as read, even when there is no second letter to measure against.
        letterGap = 0.0f;
        if (letters.size() > 1 && letters[1] && letters[1]->transform()->parent() == row) {
            static constexpr std::string_view kCapitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
            engine::TextRenderer& probe = *letters[0];
            const std::string kept = probe.text;
            probe.text = kCapitals;
            const float capital = width(probe) / static_cast<float>(kCapitals.size());
            probe.text = kept;
            const float pitch =
                letters[1]->transform()->localPosition().x - letters[0]->transform()->localPosition().x;
            // Capitals averaging 0.8 at a pitch of 1.0 leave a gap of 0.2; capitals wider than the
            // pitch leave 0.
            letterGap = std::max(0.0f, pitch - capital);
        }
    }
    // Each letter its own width along, one gap apart, so that a narrow I leaves no hole and a wide W
    // keeps clear of its neighbours; the row stands centred on the title.
    float total = 0.0f;
    for (size_t i = 0; i < used; ++i)
        total += width(*letters[i]) + (i > 0 ? letterGap : 0.0f);
    // Widths 0.5 and 1.0 with a gap of 0.2 total 1.7: the row starts at -0.85 and centred letters
    // land at -0.6 and 0.35.
    float left = -total * 0.5f;
    for (size_t i = 0; i < used; ++i) {
        engine::TextRenderer& letter = *letters[i];
        const float w = width(letter);
        const float anchor = letter.alignment == engine::TextAlign::Left    ? left
                             : letter.alignment == engine::TextAlign::Right ? left + w
                                                                            : left + w * 0.5f;
        engine::Vec3 p = letter.transform()->localPosition();
        p.x = anchor;
        letter.transform()->setLocalPosition(p);
        left += w + letterGap;
    }
    engine::Vec3 p = row->localPosition();
    p.x = 0.0f;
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
            // Each part keeps its own alpha, so recolouring during a fade does not bring the title
            // back.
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
    // Cleared at once, so isVisible is already false while the title is still fading.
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
