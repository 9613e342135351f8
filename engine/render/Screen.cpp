/*
 * Reads the screen's size and density from Graphics and keeps one shared safe-area override, which
 * counts only while both its sides are positive; otherwise the safe area covers the whole target.
 */
#include "engine/render/Screen.h"

#include "engine/render/Graphics.h"

namespace engine {
namespace {
Rect& safeOverride() {
    static Rect r;
    return r;
}
} // namespace

int Screen::width() {
    return Graphics::width();
}
int Screen::height() {
    return Graphics::height();
}
float Screen::dpi() {
    return Graphics::dpi();
}

Rect Screen::safeArea() {
    const Rect& r = safeOverride();
    if (r.width > 0.0f && r.height > 0.0f)
        return r;
    return {0.0f, 0.0f, static_cast<float>(width()), static_cast<float>(height())};
}

void Screen::setSafeArea(const Rect& area) {
    safeOverride() = area;
}

} // namespace engine
