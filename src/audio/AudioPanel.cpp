/*
 * Applies the player's sound, music and haptic choices and shows them back on the panel's widgets.
 * Toggle and volume handlers change the static settings of AudioModel and then call
 * updateFromModel, which redraws everything from those settings rather than from the input.
 * Opening and closing run through show and hide, which fade the window and tell the delegate. Two
 * static values shared by the panels, an open count and the frame of the last back-key close, let
 * holdsBackKey tell other code when to leave the back key alone.
 */
#include "audio/AudioPanel.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioModel.h"
#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "framework/Anim.h"
#include "framework/Formatter.h"
#include "services/Analytics.h"

ENGINE_REGISTER_COMPONENT(AudioPanel);
ENGINE_REGISTER_UI_ACTION(AudioPanel, show);
ENGINE_REGISTER_UI_ACTION(AudioPanel, hide);
ENGINE_REGISTER_UI_ACTION(AudioPanel, toggleAudio);
ENGINE_REGISTER_UI_ACTION(AudioPanel, toggleMusic);
ENGINE_REGISTER_UI_ACTION(AudioPanel, toggleHaptic);
ENGINE_REGISTER_UI_ACTION(AudioPanel, setVolumeAudio);
ENGINE_REGISTER_UI_ACTION(AudioPanel, setVolumeMusic);
ENGINE_REGISTER_UI_ACTION(AudioPanel, stepVolumeAudioDown);
ENGINE_REGISTER_UI_ACTION(AudioPanel, stepVolumeAudioUp);
ENGINE_REGISTER_UI_ACTION(AudioPanel, stepVolumeMusicDown);
ENGINE_REGISTER_UI_ACTION(AudioPanel, stepVolumeMusicUp);

namespace {

void showPair(const std::vector<engine::Ref<engine::GameObject>>& on,
              const std::vector<engine::Ref<engine::GameObject>>& off, bool state) {
    for (auto& o : on)
        if (o)
            o->setActive(state);
    for (auto& o : off)
        if (o)
            o->setActive(!state);
}

// Without a slider the label is left unchanged too.
void showVolume(engine::Slider* slider, engine::Text* label, float volume) {
    if (!slider)
        return;
    // A notifying write would, on a slider wired to setVolumeAudio or setVolumeMusic, lead
    // straight back into updateFromModel.
    slider->setValueWithoutNotify(volume);
    // Percent in single precision, rounded half to even: 0.705 shows 70, 0.715 shows 72.
    if (label)
        label->text = Formatter::commaSep(static_cast<int>(std::nearbyint(volume * 100.0f)));
}

void trackToggle(const char* event, bool value) {
    Analytics::track(event, {{"Value", Analytics::Value(value)}}, Analytics::Level::Minimal);
    engine::Log::info(std::string("Event: ") + event);
}

} // namespace

void AudioPanel::start() {
    childPanelUp = false;
    updateFromModel();
}

void AudioPanel::onEnable() {
    ++sOpenPanels;
    // If Escape is already down when the panel opens, the panel starts unarmed and update waits
    // for the release.
    mBackArmed = !engine::Input::getKey(engine::KeyCode::Escape);
}

void AudioPanel::onDisable() {
    --sOpenPanels;
}

void AudioPanel::update() {
    if (!mBackArmed) {
        mBackArmed = !engine::Input::getKey(engine::KeyCode::Escape);
        return;
    }
    if (!engine::Input::backPressed())
        return;
    mBackArmed = false;
    // Stamped before hide(), which without a window deactivates the object at once. The open count
    // may then be 0 in this frame, but holdsBackKey stays true until the next.
    sClosedByBackFrame = engine::Time::frameCount();
    hide();
}

namespace {
// Initialising this constant stores the hook as a side effect of the comma expression, so no
// start-up call is needed.
const bool dialogBackKeySet = (AlertDialog::backKeyTaken = &AudioPanel::holdsBackKey, true);
} // namespace

bool AudioPanel::holdsBackKey() {
    return sOpenPanels > 0 || sClosedByBackFrame == engine::Time::frameCount();
}

void AudioPanel::init(IAudioPanelDelegate* delegate, bool hidden) {
    panelDelegate = delegate;
    updateFromModel();
    if (hidden)
        gameObject()->setActive(false);
}

void AudioPanel::show() {
    childPanelUp = false;
    if (gameObject()->activeInHierarchy()) {
        // Returns before the tap below, since hide() plays its own.
        hide();
        return;
    }
    MasterAudioModel::playButtonTap();
    gameObject()->setActive(true);
    if (panelWindow)
        if (engine::Routine fade = Anim::fadeIn(panelWindow.get(), 0.3f, 0.0f, Anim::Modes::EaseInOut);
            fade.valid())
            startRoutine(std::move(fade));
    if (panelDelegate)
        panelDelegate->audioPanelShown();
}

// The tap plays even when the panel is already closed; the delegate hears only of a real close, as
// the fade begins.
void AudioPanel::hide() {
    MasterAudioModel::playButtonTap();
    if (!gameObject()->activeInHierarchy())
        return;
    if (panelDelegate)
        panelDelegate->audioPanelHidden();
    if (!panelWindow) {
        gameObject()->setActive(false);
        return;
    }
    // The fade outlives this call, so its end checks a reference to the object instead of using
    // this.
    engine::Ref<engine::GameObject> self(gameObject());
    engine::Routine fade = Anim::fadeOut(panelWindow.get(), 0.2f, 0.0f, Anim::Modes::EaseInOut, [self] {
        if (self)
            self->setActive(false);
    });
    // A window with nothing to fade closes at once.
    if (fade.valid())
        startRoutine(std::move(fade));
    else
        gameObject()->setActive(false);
}

void AudioPanel::toggleAudio() {
    AudioModel::enableAudio(!AudioModel::audioEnabled);
    trackToggle("ToggleSound", AudioModel::audioEnabled);
    updateFromModel();
    // Last, so the tap meets the new switch setting.
    MasterAudioModel::playButtonTap();
}

void AudioPanel::toggleMusic() {
    // False means a lasting choice, unlike the temporary mute for adverts.
    AudioModel::enableMusic(!AudioModel::musicEnabled, false);
    trackToggle("ToggleMusic", AudioModel::musicEnabled);
    updateFromModel();
    MasterAudioModel::playButtonTap();
}

void AudioPanel::toggleHaptic() {
    AudioModel::enableHaptic(!AudioModel::hapticEnabled);
    trackToggle("ToggleHaptic", AudioModel::hapticEnabled);
    updateFromModel();
    MasterAudioModel::playButtonTap();
    AudioModel::TriggerImpact(AudioModel::Impact::Light);
}

void AudioPanel::setVolumeAudio(float value) {
    AudioModel::setVolumeAudio(value);
    updateFromModel();
}

void AudioPanel::setVolumeMusic(float value) {
    AudioModel::setVolumeMusic(value);
    updateFromModel();
}

void AudioPanel::stepVolumeAudio(float by) {
    // With a step of 0.01, 0.995 goes to 1.0 rather than 1.005.
    setVolumeAudio(std::clamp(AudioModel::audioVolume + by, 0.0f, 1.0f));
}

void AudioPanel::stepVolumeMusic(float by) {
    setVolumeMusic(std::clamp(AudioModel::musicVolume + by, 0.0f, 1.0f));
}

void AudioPanel::updateFromModel() {
    showPair(audioOnParents, audioOffParents, AudioModel::audioEnabled);
    showPair(musicOnParents, musicOffParents, AudioModel::musicEnabled);
    showPair(hapticOnParents, hapticOffParents, AudioModel::hapticEnabled);
    showVolume(audioSlider.get(), audioLabel.get(), AudioModel::audioVolume);
    showVolume(musicSlider.get(), musicLabel.get(), AudioModel::musicVolume);
}
