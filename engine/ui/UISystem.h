#pragma once

namespace engine::detail {

// The interface's place in the player loop: at the start of a frame (after the input module has read the
// platform) it lays the canvases out for the screen, re-checks what the pointers are over and hands the
// event system this frame's touches, mouse, wheel, text and editing keys; after update it brings widget
// states and their tint fades up to date; at shutdown it forgets pointers, selection and the screen size.
// It also answers the input module's question whether a screen point lies on the interface.
void ensureUISystem();

} // namespace engine::detail
