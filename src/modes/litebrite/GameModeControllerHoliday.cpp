/*
 * Registers the holiday controller as a component of its own; its behaviour is inherited unchanged
 * from GameModeControllerLiteBrite.
 */
#include "modes/litebrite/GameModeControllerHoliday.h"

#include "audio/ModeAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerHoliday);
