/*
 * Holds the scene references, timings and routines of the intro. The values offered by fields()
 * are the tuning knobs, while isAnimDone and mLoad are run state that start() and the routines
 * manage. Delays and durations are separate values: a delay says when the next step begins, a
 * duration how long an effect runs, so changing one alone shifts how the effects overlap.
 */
#pragma once
#include <memory>
#include <string>

#include "audio/AudioController.h"
#include "audio/HomeAudioModel.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Vec3.h"
#include "engine/ui/Image.h"
#include "framework/Anim.h"
#include "framework/AppModel.h"

// The first scene's coded intro: coloured circles spin in, a ball hops three times to the centre, a
// flash and a gleam sweep, a fade. The home scene loads meanwhile and takes over once it has ended.
class HomeIntroAnim : public engine::Behaviour {
public:
    // Test runs set this to go straight to the home scene.
    static inline bool skipIntro = false;

    engine::Ref<AudioController> audioController;
    // Optional: without it the intro plays silently.
    engine::Ref<HomeAudioModel> audioModel;
    engine::Ref<engine::GameObject> overlayBG, overlayFG, overlayFGGlow;
    // The parent that spins, carrying its children round with it.
    engine::Ref<engine::Transform> circleParent;
    // ball1 is the one that hops; ball2 and ball3 stay transparent until the flash.
    engine::Ref<engine::Image> ball1, ball2, ball3;
    engine::Ref<engine::Image> circleB, circleF, circleG, circleP;
    engine::Ref<engine::Image> overlayGlow;
    engine::Ref<engine::Transform> gleamOverlay;
    float showTimeFG = 0.4f;
    float fadeToBlackTime = 0.4f;
    float fadeOutAllTime = 0.3f;
    // Time from the start of the spin and the hops to the flash. It is shorter than animSpinTime,
    // so the flash falls within the spin.
    float animSpinDelay = 0.5f;
    float animSpinTime = 1.0f;
    Anim::Modes animSpinMode = Anim::Modes::Spring;
    float animSpinAngle = 360.0f;
    // Time for all three hops together; each gets a third.
    float bounceInTime = 1.0f;
    // Start, peak and landing height of a hop as fractions of maxHeight, not x, y and z
    // coordinates. Each hop starts at the height where the one before landed (-0.3, then -0.1), so
    // a change to one z needs the same change in the next x, or the ball jumps.
    engine::Vec3 ballPos1{-0.5f, -0.25f, -0.3f};
    engine::Vec3 ballPos2{-0.3f, -0.05f, -0.1f};
    engine::Vec3 ballPos3{-0.1f, 0.15f, 0.1f};
    float fadeInTimeGlow = 0.4f;
    // Wait from the flash to the gleam; at 0.5 s it outlasts the 0.4 s glow, so the glow is full
    // before the gleam starts.
    float fadeInTimeGlowDelay = 0.5f;
    float fadeOutTimeGlow = 0.3f;
    Anim::Modes fadeInMode = Anim::Modes::EaseOut;
    // Local positions, relative to the gleam's parent.
    engine::Vec3 gleamStart{0.0f, -200.0f, 0.0f};
    engine::Vec3 gleamEnd{0.0f, 200.0f, 0.0f};
    float gleamTime = 1.0f;
    Anim::Modes gleamMode = Anim::Modes::Linear;
    // Replaced in start() by the height of overlayBG's rectangle when there is one.
    float maxHeight = 1000.0f;
    // Set by introSequence() or by skipIntro; loadRoutine() waits for it.
    bool isAnimDone = false;

    template <class F> static void fields(F& f) {
        f("audioController", &HomeIntroAnim::audioController);
        f("audioModel", &HomeIntroAnim::audioModel);
        f("overlayBG", &HomeIntroAnim::overlayBG);
        f("overlayFG", &HomeIntroAnim::overlayFG);
        f("overlayFGGlow", &HomeIntroAnim::overlayFGGlow);
        f("circleParent", &HomeIntroAnim::circleParent);
        f("ball1", &HomeIntroAnim::ball1);
        f("ball2", &HomeIntroAnim::ball2);
        f("ball3", &HomeIntroAnim::ball3);
        f("circleB", &HomeIntroAnim::circleB);
        f("circleF", &HomeIntroAnim::circleF);
        f("circleG", &HomeIntroAnim::circleG);
        f("circleP", &HomeIntroAnim::circleP);
        f("overlayGlow", &HomeIntroAnim::overlayGlow);
        f("gleamOverlay", &HomeIntroAnim::gleamOverlay);
        f("showTimeFG", &HomeIntroAnim::showTimeFG);
        f("fadeToBlackTime", &HomeIntroAnim::fadeToBlackTime);
        f("fadeOutAllTime", &HomeIntroAnim::fadeOutAllTime);
        f("animSpinDelay", &HomeIntroAnim::animSpinDelay);
        f("animSpinTime", &HomeIntroAnim::animSpinTime);
        f("animSpinMode", &HomeIntroAnim::animSpinMode);
        f("animSpinAngle", &HomeIntroAnim::animSpinAngle);
        f("bounceInTime", &HomeIntroAnim::bounceInTime);
        f("ballPos1", &HomeIntroAnim::ballPos1);
        f("ballPos2", &HomeIntroAnim::ballPos2);
        f("ballPos3", &HomeIntroAnim::ballPos3);
        f("fadeInTimeGlow", &HomeIntroAnim::fadeInTimeGlow);
        f("fadeInTimeGlowDelay", &HomeIntroAnim::fadeInTimeGlowDelay);
        f("fadeOutTimeGlow", &HomeIntroAnim::fadeOutTimeGlow);
        f("fadeInMode", &HomeIntroAnim::fadeInMode);
        f("gleamStart", &HomeIntroAnim::gleamStart);
        f("gleamEnd", &HomeIntroAnim::gleamEnd);
        f("gleamTime", &HomeIntroAnim::gleamTime);
        f("gleamMode", &HomeIntroAnim::gleamMode);
        f("maxHeight", &HomeIntroAnim::maxHeight);
    }

    void start() override;

    // These three only prepare the AppModel state and return the name of the scene; loading it is
    // left to the caller.
    std::string LoadToEndless(AppModel::Mode mode);
    std::string LoadToChallenge(AppModel::Mode mode);
    std::string selectFtueScene();

private:
    engine::Routine introSequence();
    engine::Routine loadRoutine();
    engine::Routine bounceToCenter(float totalTime);
    engine::Routine bounceBall(engine::Vec3 controlPos, float hopTime);
    void play(engine::AudioSource* source);
    void setAlpha(engine::Image* image, float alpha);

    // Empty until loadRoutine() runs, and also when the load could not be started.
    std::shared_ptr<engine::AsyncOperation> mLoad;
};
