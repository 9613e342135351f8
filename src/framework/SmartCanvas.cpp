/*
 * Fits a rectangle to the usable part of the screen and answers questions about screen shape.
 * Waking finds the rectangle and start fits it once: tablets get preset anchors, other screens get
 * offsets computed from the safe area. The size queries without "screen" in their name measure the
 * safe area, the others the full screen.
 */
#include "framework/SmartCanvas.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

ENGINE_REGISTER_COMPONENT(SmartCanvas);

void SmartCanvas::awake() {
    // The last one to wake replaces any earlier instance.
    Instance = this;
    mTransform = getComponent<engine::RectTransform>();
}

void SmartCanvas::start() {
    fit();
}

void SmartCanvas::fit() {
    if (!mTransform)
        return;
    if (isTablet()) {
        mTransform->setAnchors(tabletAnchorsMin, tabletAnchorsMax);
        return;
    }
    const engine::Rect safe = engine::Screen::safeArea();
    const float w = static_cast<float>(screenWidth()), h = static_cast<float>(screenHeight());
    if (w <= 0.0f || h <= 0.0f)
        return;
    // The safe area is in pixels, the offsets in the units of the canvas above, which a phone of
    // another size than the layout's scales.
    const engine::Canvas* canvas = nullptr;
    // The search starts at the parent, so a canvas on this object itself is not used.
    for (engine::Transform* t = transform()->parent(); t && !canvas; t = t->parent())
        canvas = t->gameObject()->getComponent<engine::Canvas>();
    const float scale = canvas && canvas->scaleFactor() > 0.0f ? canvas->scaleFactor() : 1.0f;
    // Rectangles count y from the bottom: the top inset is what lies above the safe area.
    const float bottomInset = safe.y, topInset = h - (safe.y + safe.height);
    // With height 2400, safe y 60 and safe height 2220, the top inset is 120: FromTop gives -120,
    // Middle -60, None 0.
    float top = 0.0f;
    switch (_safeOffset) {
    case SafeOffset::FromTop:
        top = -topInset;
        break;
    case SafeOffset::Middle:
        top = -0.5f * topInset;
        break;
    case SafeOffset::None:
        break;
    }
    mTransform->setOffsetMin({safe.x / scale, bottomInset / scale});
    // The maximum offset runs from the upper right anchor, so insets are negative.
    mTransform->setOffsetMax({(safe.x + safe.width - w) / scale, top / scale});
}

float SmartCanvas::width() {
    return engine::Screen::safeArea().width;
}

float SmartCanvas::height() {
    return engine::Screen::safeArea().height;
}

engine::Vec2 SmartCanvas::resolution() {
    return {width(), height()};
}

float SmartCanvas::aspect() {
    const float h = height();
    return h > 0.0f ? width() / h : 0.0f;
}

int SmartCanvas::screenWidth() {
    return engine::Screen::width();
}

int SmartCanvas::screenHeight() {
    return engine::Screen::height();
}

float SmartCanvas::screenAspect() {
    const int h = screenHeight();
    return h > 0 ? static_cast<float>(screenWidth()) / static_cast<float>(h) : 0.0f;
}

bool SmartCanvas::isTablet() {
    // Aspect is width over height: 1536 by 2048 gives 0.75 and passes, 1080 by 1920 gives 0.5625
    // and does not. Landscape screens pass too.
    return screenAspect() >= 0.725f;
}

bool SmartCanvas::isQuiteTall() {
    // The height test is needed because screenAspect() gives 0 for no height, which would count as
    // tall.
    return screenHeight() > 0 && screenAspect() < 0.5f;
}

bool SmartCanvas::isLandscape() {
    return screenWidth() > screenHeight();
}
