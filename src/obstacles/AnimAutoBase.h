#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"

// A self-running animation: it plays while it is enabled; play() restarts it, stop() halts it.
class AnimAutoBase : public engine::Behaviour {
public:
    bool playOnEnable = true;

    void onEnable() override;
    void onDisable() override;
    void update() override;

    void play();
    void stop();
    bool isPlaying() const { return mPlaying; }

protected:
    // Seconds since play(); the pose for that time.
    virtual void apply(float time) = 0;
    // Back to the pose before the animation.
    virtual void restore() = 0;

private:
    bool mPlaying = false;
    float mTime = 0.0f;
};

// A self-running pulse of the object's scale: (1 + amount x sin) around the scale it starts with.
class AnimAutoPulse : public AnimAutoBase {
public:
    float period = 1.2f;
    float amount = 0.06f;

    template <class F> static void fields(F& f) {
        f("playOnEnable", &AnimAutoPulse::playOnEnable);
        f("period", &AnimAutoPulse::period);
        f("amount", &AnimAutoPulse::amount);
    }

    void awake() override;

protected:
    void apply(float time) override;
    void restore() override;

private:
    engine::Vec3 mBaseScale{1.0f, 1.0f, 1.0f};
};
