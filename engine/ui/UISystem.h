#pragma once

namespace engine::detail {

// The interface's place in the player loop: at the start of a frame it lays the canvases out for the
// screen and re-checks what the pointers are over; after update it brings widget states and their tint
// fades up to date; at shutdown it forgets pointers, selection and the screen size.
void ensureUISystem();

} // namespace engine::detail
