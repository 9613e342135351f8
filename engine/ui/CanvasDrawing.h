#pragma once

namespace engine::detail {

// The interface's drawing pass, an overlay of the renderer after the cameras: every canvas in sorting
// order, each graphic in its drawing order with its groups' alpha, its masks' clipping and its outlines,
// and the caret of the input field being edited.
void drawCanvases();

} // namespace engine::detail
