/*
 * Plays the shared button tap through the first master sound set, if any.
 */
#include "screens/MasterAudioModel.h"

#include "engine/core/ComponentRegistry.h"

ENGINE_REGISTER_COMPONENT(MasterAudioModel);

void MasterAudioModel::playButtonTap() {
    if (MasterAudioModel* master = instance)
        master->Play(master->buttonTap);
}
