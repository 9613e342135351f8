#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"

// The picture form of a floating "+N": a plus sign and one of fifteen number pictures.
class ScoreAddSpriteView : public engine::Behaviour {
public:
    engine::Ref<engine::SpriteRenderer> valueSprite;
    engine::Ref<engine::SpriteRenderer> plusSprite;
    // 1..5 at 0..4, 25, 10, (unused), 40, 20, 50, 100, 200, 75, 6.
    std::vector<std::shared_ptr<engine::Sprite>> sprites;
    engine::Color spriteColor = engine::Color::white();

    template <class F> static void fields(F& f) {
        f("valueSprite", &ScoreAddSpriteView::valueSprite);
        f("plusSprite", &ScoreAddSpriteView::plusSprite);
        f("sprites", &ScoreAddSpriteView::sprites);
        f("spriteColor", &ScoreAddSpriteView::spriteColor);
    }

    // The picture of a value that has one; false (nothing changed) for any other value.
    bool show(int value);
    void SetSprite(int spriteIndex, bool shiftLeft);
    // Two-digit pictures are shifted left by half their width so the pair stays centred.
    void UpdateSpritesPosition(bool shiftRight);
    void setAlpha(float alpha);
    void setColor(engine::Color colour) { spriteColor = colour; }
};
