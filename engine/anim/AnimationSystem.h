#pragma once

namespace engine::detail {

// The anim module's place in the player loop: in the animate phase it steps the tweens; at shutdown it
// drops every tween.
void ensureAnimationSystem();

void stepTweens();
void resetTweens();

} // namespace engine::detail
