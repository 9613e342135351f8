/*
 * Registers the spring controller as a component; its behaviour comes from the tap-sound template
 * it derives from.
 */
#include "modes/classic/GameModeControllerSpring.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/ComponentRegistry.h"
#include "levels/LevelItemStart.h"
#include "obstacles/IGameControllerDelegate.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(GameModeControllerSpring);
