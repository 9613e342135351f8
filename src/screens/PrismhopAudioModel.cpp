/*
 * Registers the game scene's sound set as an engine component.
 */
#include "screens/PrismhopAudioModel.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(PrismhopAudioModel);
