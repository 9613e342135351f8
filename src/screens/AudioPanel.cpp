/*
 * Mirrors the shared sound settings in AudioModel onto pairs of on and off objects; it reads the
 * settings but does not change them.
 */
#include "screens/AudioPanel.h"

#include "engine/core/ComponentRegistry.h"
#include "screens/AudioModel.h"

ENGINE_REGISTER_COMPONENT(AudioPanel);

namespace {
void showPair(const std::vector<engine::Ref<engine::GameObject>>& on,
              const std::vector<engine::Ref<engine::GameObject>>& off, bool state) {
    // Empty references are skipped, so a list may have gaps and the two lists may differ in
    // length.
    for (auto& o : on)
        if (o)
            o->setActive(state);
    for (auto& o : off)
        if (o)
            o->setActive(!state);
}
} // namespace

void AudioPanel::start() {
    childPanelUp = false;
    updateFromModel();
}

void AudioPanel::init(IAudioPanelDelegate* delegate, bool hidden) {
    panelDelegate = delegate;
    updateFromModel();
    if (hidden)
        gameObject()->setActive(false);
}

void AudioPanel::updateFromModel() {
    showPair(audioOnParents, audioOffParents, AudioModel::audioEnabled);
    showPair(musicOnParents, musicOffParents, AudioModel::musicEnabled);
    showPair(hapticOnParents, hapticOffParents, AudioModel::hapticEnabled);
}
