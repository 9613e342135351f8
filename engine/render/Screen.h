#pragma once
#include "engine/math/Rect.h"

namespace engine {

// Screen metrics as game code asks for them: the drawing target's size in pixels, its density and the
// safe area (the whole screen on the desktop, unless a test narrows it to stand in for a notch).
class Screen {
public:
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    // Overrides the safe area; an empty rectangle returns to the whole screen.
    static void setSafeArea(const Rect& area);
};

} // namespace engine
