#pragma once
#include "engine/anim/AnimationCurve.h"
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/Anim.h"
#include "framework/TimeModel.h"
#include "obstacles/IRangeControl.h"
#include "obstacles/ISpeedControl.h"

// The base of the self-running animations used on obstacles and screens alike. Unlike the obstacle
// animations, which their level item steps, these drive themselves once per frame from the clock of
// their time channel; a level item only gives them its speed, restarts them and switches their range.
class AnimAutoBase : public engine::Behaviour, public IRangeControl, public ISpeedControl {
public:
    bool inRange = true;
    bool disableAtEnd = false;
    engine::Ref<engine::GameObject> parentDisable;
    engine::Ref<engine::Transform> mTransform;
    float controlSpeed = 1.0f;
    float startTime = 0.0f;
    TimeModel::Channel timeChannel = TimeModel::Channel::Level;
    bool autoplay = false;
    bool looping = true;
    bool playing = true;
    float hierarchyScore = 1.0f;
    bool manualUpdates = false;
    bool resetOnContinue = false;
    float timeOverride = 0.0f;

    template <class F> static void fields(F& f) {
        f("disableAtEnd", &AnimAutoBase::disableAtEnd);
        f("parentDisable", &AnimAutoBase::parentDisable);
        f("timeChannel", &AnimAutoBase::timeChannel);
        f("autoplay", &AnimAutoBase::autoplay);
        f("looping", &AnimAutoBase::looping);
        f("resetOnContinue", &AnimAutoBase::resetOnContinue);
    }

    void awake() override { mTransform = transform(); }
    // The base alone only (re)starts; the kinds also join the frame pass.
    void onEnable() override { enable(); }

    // ---- ISpeedControl ----
    void reset() override;
    void resetFromContinue() override;
    void advanceByTime(float time) override;
    void setSpeed(float newSpeed) override { controlSpeed = newSpeed; }
    void setReverseSpeed(bool) override {}
    void enableManualUpdate(engine::Transform* controllingTransform) override;
    void performManualUpdate() override {}
    float getHierarchyScore() override { return hierarchyScore; }
    virtual float getHierarchyScoreBase() const { return 1.0f; }
    // ---- IRangeControl: the animation keeps running either way ----
    void setInRange() override { inRange = true; }
    void setOutOfRange() override { inRange = false; }

    virtual void enable();
    virtual void play();
    virtual void stop();

    float getTimeDelta();
    // The one-shot end test: stops a playing, non-looping animation after one period of channel time
    // (two when reflected); true when the test ran.
    bool updateTime(float period, bool reflected);
    bool updateLocalTime(float localTime, float period, bool reflected);
    // The channel clock mapped onto minVec..maxVec; periodOffset in seconds.
    engine::Vec3 updateVector(float period, Anim::Modes mode, bool reflected, engine::Vec3 minVec,
                              engine::Vec3 maxVec, float periodOffset);

protected:
    // The local-time cycle most kinds share: advances localTime by the channel's frame delta, turning
    // round at the end when reflected; a one-shot run stops at its end. True when it stopped.
    bool advanceLocalCycle(float& localTime, bool& reverse, float period, bool reflected);
    // The local time read through a period offset given as a fraction of the period.
    static float offsetTime(float localTime, bool reverse, float period, float offsetFraction,
                            bool reflected);
    static const engine::AnimationCurve* curveOrNone(const engine::AnimationCurve& curve) {
        return curve.length() > 0 ? &curve : nullptr;
    }
    float frameDelta() const { return TimeModel::Instance().deltaTime(timeChannel); }
};
