/*
 * Hooks tweens and animators into the player loop through one static system, added the first time
 * ensureAnimationSystem runs; later calls change nothing.
 */
#include "engine/anim/AnimationSystem.h"

#include "engine/core/Application.h"

namespace engine::detail {

namespace {
class AnimationSystem : public PlayerLoopSystem {
public:
    void animate() override {
        stepTweens();
        stepAnimators();
    }
    void shutdown() override {
        resetTweens();
        resetAnimators();
    }
};
} // namespace

void ensureAnimationSystem() {
    static AnimationSystem system;
    static const bool added = (Application::addSystem(&system), true);
    (void)added;
}

} // namespace engine::detail
