/*
 * Shows a score gain as a picture instead of text. show looks the value up in a fixed table,
 * SetSprite swaps the picture, and UpdateSpritesPosition then places it and the plus sign
 * according to the new picture's width.
 */
#include "play/ScoreAddSpriteView.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(ScoreAddSpriteView);

bool ScoreAddSpriteView::show(int value) {
    struct Entry {
        int value;
        int index;
        bool shifted;
    };
    // Each entry holds value, picture index and shift flag; the flag is set from 10 upwards. A
    // gain of 10 takes picture 6, and if that is 0.8 wide, both sprites move to x -0.4.
    static constexpr Entry table[] = {{1, 0, false},   {2, 1, false},  {3, 2, false},  {4, 3, false},
                                      {5, 4, false},   {6, 14, false}, {10, 6, true},  {20, 9, true},
                                      {25, 5, true},   {40, 8, true},  {50, 10, true}, {75, 13, true},
                                      {100, 11, true}, {200, 12, true}};
    for (const Entry& e : table) {
        if (e.value == value) {
            SetSprite(e.index, e.shifted);
            return true;
        }
    }
    return false;
}

void ScoreAddSpriteView::SetSprite(int spriteIndex, bool shiftLeft) {
    if (valueSprite && spriteIndex >= 0 && spriteIndex < static_cast<int>(sprites.size()))
        valueSprite->sprite = sprites[spriteIndex];
    UpdateSpritesPosition(shiftLeft);
}

void ScoreAddSpriteView::UpdateSpritesPosition(bool shiftRight) {
    float x = 0.0f;
    if (shiftRight && valueSprite && valueSprite->sprite)
        x = valueSprite->sprite->bounds().size().x * 0.5f;
    if (plusSprite)
        plusSprite->transform()->setLocalPosition({-x, 0, 0});
    if (valueSprite)
        valueSprite->transform()->setLocalPosition({-x, 0, 0});
}

void ScoreAddSpriteView::setAlpha(float alpha) {
    // The colour is rebuilt from spriteColor, so one given to setColor appears at the next
    // setAlpha.
    engine::Color c = spriteColor;
    c.a = alpha;
    if (valueSprite)
        valueSprite->color = c;
    if (plusSprite)
        plusSprite->color = c;
}
