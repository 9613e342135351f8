/*
 * Waits until layer 0 of the animator has begun to advance, then restarts its current state at a
 * random fraction taken from offsetRange.
 */
#include "framework/AnimatorOffset.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "framework/RandomModel.h"

ENGINE_REGISTER_COMPONENT(AnimatorOffset);

void AnimatorOffset::start() {
    anim = getComponent<engine::Animator>();
    if (!anim)
        return;
    startRoutine(offsetWhenPlaying());
}

bool AnimatorOffset::isAnimPlaying() const {
    return anim && anim->currentStateInfo(0).normalizedTime > 0.0f;
}

engine::Routine AnimatorOffset::offsetWhenPlaying() {
    co_await engine::until([this] { return isAnimPlaying(); });
    if (!anim)
        co_return;
    const float v = engine::Mathf::clamp01(RandomModel::Value());
    // With a range of 0.2 to 0.6, v = 0.5 starts at 0.4.
    anim->play(anim->currentStateName(), 0, offsetRange.x + (offsetRange.y - offsetRange.x) * v);
}
