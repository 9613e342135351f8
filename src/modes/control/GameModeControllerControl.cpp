/*
 * Turns each accepted tap into a grant of obstacle motion: takeHold decides whether the tap
 * counts, and the enabled control items then receive the steps.
 */
#include "modes/control/GameModeControllerControl.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "modes/control/LevelItemControl.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerControl);

void GameModeControllerControl::activate(IGameControllerDelegate* delegate, PrismhopCamera* camera) {
    GameModeControllerTickDriven::activate(delegate, camera);
    // Records the first play of the mode; the mode has no tutorial.
    SettingsModel::checkCheckpoint(AppModel::Mode::Control, true);
}

bool GameModeControllerControl::tapStart(engine::Vec2) {
    if (!takeHold())
        return false;
    // Grants add up: two quick taps at the default of 30 give 60 steps.
    LevelItemControl::setUpdateTicks(framesPerTap);
    return true;
}
