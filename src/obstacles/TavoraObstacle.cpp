/*
 * Paints a trigger in a preset colour and reports balls of another colour to the game controller.
 * start finds the sprite and keeps the controller active at that moment; onTriggerEnter2D compares
 * presets, logs a mismatch and passes on the ball with the level item found above the trigger.
 * setColor may change the preset later, and the next contact is tested against the new one.
 */
#include "obstacles/TavoraObstacle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "obstacles/IColorBall.h"
#include "obstacles/IGameControllerDelegate.h"
#include "obstacles/ILevelItem.h"

namespace {
// Initialising this constant performs the registration; its value is never read.
[[maybe_unused]] const bool registered =
    engine::ComponentRegistry::registerType<TavoraObstacle>("TavoraObstacle");

std::string presetName(ColorModel::Preset preset) {
    switch (preset) {
    case ColorModel::Preset::None:
        return "None";
    case ColorModel::Preset::Blue:
        return "Blue";
    case ColorModel::Preset::Gold:
        return "Gold";
    case ColorModel::Preset::Pink:
        return "Pink";
    case ColorModel::Preset::Purple:
        return "Purple";
    case ColorModel::Preset::Kill:
        return "Kill";
    case ColorModel::Preset::Random:
        return "Random";
    case ColorModel::Preset::Random3:
        return "Random3";
    case ColorModel::Preset::Grey:
        return "Grey";
    case ColorModel::Preset::RandomBlueGold:
        return "RandomBlueGold";
    case ColorModel::Preset::RandomBluePink:
        return "RandomBluePink";
    case ColorModel::Preset::RandomBluePurple:
        return "RandomBluePurple";
    case ColorModel::Preset::RandomGoldPurple:
        return "RandomGoldPurple";
    case ColorModel::Preset::RandomPinkGold:
        return "RandomPinkGold";
    case ColorModel::Preset::RandomPinkPurple:
        return "RandomPinkPurple";
    }
    // A value outside the listed presets is logged as its number.
    return std::to_string(static_cast<int32_t>(preset));
}

} // namespace

void TavoraObstacle::start() {
    if (!sprite)
        sprite = getComponent<engine::SpriteRenderer>();
    if (sprite)
        sprite->color = ColorModel::getColor(colorType, false);
    gameDelegate = IGameControllerDelegate::activeGameController.get();
}

void TavoraObstacle::onTriggerEnter2D(engine::Collider2D* other) {
    auto* ball = other ? other->getComponent<IColorBall>() : nullptr;
    // Presets are compared here, not painted colours, and a collider without a ball is ignored.
    if (!ball || ball->getColorType() == colorType)
        return;
    engine::Log::info("COLLIDE " + presetName(ball->getColorType()) + " vs " + presetName(colorType));
    if (IGameControllerDelegate* del = gameDelegate.get())
        del->hitObstacle(ball, gameObject()->getComponentInParent<ILevelItem>(true));
}

void TavoraObstacle::setColor(ColorModel::Preset preset) {
    if (preset == colorType)
        return;
    colorType = preset;
    // If no sprite is known yet, only the preset changes, and start paints with it later.
    if (sprite)
        sprite->color = ColorModel::getColor(preset, false);
}
