#pragma once

namespace engine::detail {

// The anim module's place in the player loop: in the animate phase it steps the tweens, then the
// animators (so an animated property ends the frame with the animator's value); at shutdown it drops
// every tween and forgets every animator.
void ensureAnimationSystem();

void stepTweens();
void resetTweens();
void stepAnimators();
void resetAnimators();

} // namespace engine::detail
