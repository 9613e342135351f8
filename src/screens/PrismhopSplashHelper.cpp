/*
 * Runs the intro. A routine begun in start sets the default play mode, begins loading the home
 * scene with its activation held back, plays the splash clip, and releases the scene when the clip
 * is over. The intro sounds are separate UI actions, which stay silent when the audio model or the
 * source is unset.
 */
#include "screens/PrismhopSplashHelper.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/UIActions.h"
#include "playerdata/GameModeModel.h"

ENGINE_REGISTER_COMPONENT(PrismhopSplashHelper);
ENGINE_REGISTER_UI_ACTION(PrismhopSplashHelper, PlayIntroBall);
ENGINE_REGISTER_UI_ACTION(PrismhopSplashHelper, PlayIntroFlash);
ENGINE_REGISTER_UI_ACTION(PrismhopSplashHelper, PlayIntroGleam);

void PrismhopSplashHelper::start() {
    startRoutine(loadRoutine());
    // The clip length plus a margin: a 2.0 s clip gives 2.1 s, which the routine counts down
    // before it asks whether the clip has stopped. Without a clip only the 0.1 s remain.
    _animationTimeOffset = clipLength() + 0.1f;
}

float PrismhopSplashHelper::clipLength() const {
    if (!splashAnimation || !splashAnimation->controller)
        return 0.0f;
    const engine::AnimatorState* state = splashAnimation->controller->defaultStateInfo();
    return state && state->clip ? state->clip->length : 0.0f;
}

bool PrismhopSplashHelper::clipStopped() const {
    if (!splashAnimation || !splashAnimation->controller)
        return true;
    const engine::AnimatorStateInfo info = splashAnimation->currentStateInfo();
    // A looping state never counts as stopped, so the splash state must not loop if the home scene
    // is to take over.
    return !info.loop && info.normalizedTime >= 1.0f;
}

void PrismhopSplashHelper::playAnimation() {
    _isAnimationInit = true;
    if (!splashAnimation || !splashAnimation->controller) {
        engine::Log::warning("PrismhopSplashHelper has no splash clip to play");
        return;
    }
    const engine::AnimatorState* state = splashAnimation->controller->defaultStateInfo();
    if (state)
        splashAnimation->play(state->name, -1, 0.0f);
}

engine::Routine PrismhopSplashHelper::loadRoutine() {
    AppModel::ActiveMode(AppModel::Mode::ClassicEndless);
    AppModel::ActiveDifficulty = GameModeModelTypes::LevelDifficulty::Easy;
    AppModel::ActiveLevel = 0;
    AppModel::ActiveDisplayLevel = 0;
    _async = engine::SceneManager::loadSceneAsync(FirstScene());
    if (!_async) {
        engine::Log::error("The home scene " + FirstScene() + " cannot be loaded");
        co_return;
    }
    // Held until the routine's last line, so a load that finishes early can't cut the intro short.
    _async->allowSceneActivation = false;
    co_await engine::wait(0.1);
    playAnimation();
    while (!_biSAnimationTimerComplete) {
        co_await engine::nextFrame();
        // The animator is asked only on a frame that begins with the countdown already used up,
        // and a missing animator or controller then counts as stopped.
        if (_animationTimeOffset > 0.0f)
            _animationTimeOffset -= engine::Time::deltaTime();
        else if (clipStopped())
            _biSAnimationTimerComplete = true;
    }
    _async->allowSceneActivation = true;
}

void PrismhopSplashHelper::play(engine::AudioSource* source) {
    if (audioModel && source)
        audioModel->Play(source);
}

void PrismhopSplashHelper::PlayIntroBall() {
    play(audioModel ? audioModel->introBall.get() : nullptr);
}

void PrismhopSplashHelper::PlayIntroFlash() {
    play(audioModel ? audioModel->introFlash.get() : nullptr);
}

void PrismhopSplashHelper::PlayIntroGleam() {
    play(audioModel ? audioModel->introGleam.get() : nullptr);
}
