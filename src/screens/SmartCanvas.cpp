/*
 * Answers size queries from engine::Screen on each call, storing nothing, so it needs no instance.
 */
#include "screens/SmartCanvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"

ENGINE_REGISTER_COMPONENT(SmartCanvas);

float SmartCanvas::width() {
    return engine::Screen::safeArea().width;
}

float SmartCanvas::height() {
    return engine::Screen::safeArea().height;
}

int SmartCanvas::screenWidth() {
    return engine::Screen::width();
}

int SmartCanvas::screenHeight() {
    return engine::Screen::height();
}

bool SmartCanvas::isQuiteTall() {
    const int h = screenHeight();
    // The cast avoids integer division: 1080 by 2400 gives 0.45, true.
    return h > 0 && static_cast<float>(screenWidth()) / static_cast<float>(h) < 0.5f;
}
