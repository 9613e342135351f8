/*
 * Recolours a sprite whenever TutorialHelper announces a new colour preset, listening from the
 * time the component is enabled until it is disabled.
 */
#include "modes/classic/TutorialBall.h"

#include "engine/core/ComponentRegistry.h"
#include "play/TutorialHelper.h"

ENGINE_REGISTER_COMPONENT(TutorialBall);

void TutorialBall::onEnable() {
    TutorialHelper::OnColorChange.add<&TutorialBall::OnColorChange>(this);
}

void TutorialBall::onDisable() {
    TutorialHelper::OnColorChange.remove<&TutorialBall::OnColorChange>(this);
}

void TutorialBall::OnColorChange(ColorModel::Preset preset) {
    if (_sprite)
        _sprite->color = ColorModel::getColor(preset, false);
}
