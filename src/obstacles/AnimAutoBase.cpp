#include "obstacles/AnimAutoBase.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(AnimAutoPulse);

void AnimAutoBase::onEnable() {
    if (playOnEnable)
        play();
}

void AnimAutoBase::onDisable() {
    stop();
}

void AnimAutoBase::update() {
    if (!mPlaying)
        return;
    mTime += engine::Time::deltaTime();
    apply(mTime);
}

void AnimAutoBase::play() {
    mPlaying = true;
    mTime = 0.0f;
    apply(0.0f);
}

void AnimAutoBase::stop() {
    if (!mPlaying)
        return;
    mPlaying = false;
    restore();
}

void AnimAutoPulse::awake() {
    mBaseScale = transform()->localScale();
}

void AnimAutoPulse::apply(float time) {
    const float p = period > 0.0f ? std::sin(time / period * 6.2831855f) : 0.0f;
    const float s = 1.0f + amount * p;
    transform()->setLocalScale({mBaseScale.x * s, mBaseScale.y * s, mBaseScale.z});
}

void AnimAutoPulse::restore() {
    transform()->setLocalScale(mBaseScale);
}
