/*
 * Switches a hint sprite on or off as the announced colour matches its obstacle's, and hides it
 * when the tutorial completes. Both events are heard between enabling and disabling.
 */
#include "modes/classic/TutorialObstacle.h"

#include "engine/core/ComponentRegistry.h"
#include "obstacles/ColorObstacle.h"
#include "play/TutorialHelper.h"

ENGINE_REGISTER_COMPONENT(TutorialObstacle);

void TutorialObstacle::onEnable() {
    TutorialHelper::OnColorChange.add<&TutorialObstacle::OnColorChange>(this);
    TutorialHelper::OnTutorialComplete.add<&TutorialObstacle::OnTutorialComplete>(this);
}

void TutorialObstacle::onDisable() {
    TutorialHelper::OnColorChange.remove<&TutorialObstacle::OnColorChange>(this);
    TutorialHelper::OnTutorialComplete.remove<&TutorialObstacle::OnTutorialComplete>(this);
}

void TutorialObstacle::OnColorChange(ColorModel::Preset preset) {
    // Colour changes outside a tutorial are ignored, so they cannot bring a hidden hint back.
    if (!_sprite || !TutorialHelper::tutorialRunning)
        return;
    _sprite->setColor(ColorModel::getColor(preset, false));
    // Without an obstacle nothing can match and the hint is hidden.
    _sprite->gameObject()->setActive(_obstacle && preset == _obstacle->colorType);
}

void TutorialObstacle::OnTutorialComplete() {
    if (_sprite)
        _sprite->gameObject()->setActive(false);
}
