/*
 * Builds the star composer for the freedom climb and hands it the address of the controller's own
 * endlessStarSchedule, so that field must stay alive for as long as the composer reads it.
 */
#include "modes/freedom/GameModeControllerFreedom.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerFreedom);

void GameModeControllerFreedom::setupCompositionDelegate() {
    auto composer = std::make_shared<LevelCompositionDelegateStar>();
    composer->setSchedule(&endlessStarSchedule);
    compositionDelegate = composer;
}
