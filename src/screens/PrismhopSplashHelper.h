#pragma once
#include <memory>
#include <string>

#include "audio/HomeAudioModel.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "framework/AppModel.h"

// The first scene's designer-made intro: plays the splash clip while the home scene loads, and lets
// the home scene take over once the clip has played to its end.
class PrismhopSplashHelper : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> splashAnimation;
    engine::Ref<HomeAudioModel> audioModel;
    bool _isAnimationInit = false;
    float _animationTimeOffset = 0.0f;
    bool _biSAnimationTimerComplete = false;
    std::shared_ptr<engine::AsyncOperation> _async;

    template <class F> static void fields(F& f) {
        f("splashAnimation", &PrismhopSplashHelper::splashAnimation);
        f("audioModel", &PrismhopSplashHelper::audioModel);
    }

    static std::string FirstScene() { return AppModel::HomeScene(); }

    void start() override;

    void PlayIntroBall();
    void PlayIntroFlash();
    void PlayIntroGleam();
    void playAnimation();
    // The splash clip's length in seconds; 0 without a clip.
    float clipLength() const;

private:
    engine::Routine loadRoutine();
    // Whether the clip has played to its end (or there is none to play).
    bool clipStopped() const;
    void play(engine::AudioSource* source);
};
