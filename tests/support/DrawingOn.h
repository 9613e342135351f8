#pragma once
#include "engine/render/RenderSystem.h"

namespace testsupport {

// Draws frames or not while it lives, whatever the suite's drawing switch says
// (tests/support/DrawingSwitch.cpp).
class DrawingSwitched {
public:
    explicit DrawingSwitched(bool on) : mWas(engine::RenderSystem::drawingEnabled) {
        engine::RenderSystem::drawingEnabled = on;
    }
    ~DrawingSwitched() { engine::RenderSystem::drawingEnabled = mWas; }
    DrawingSwitched(const DrawingSwitched&) = delete;
    DrawingSwitched& operator=(const DrawingSwitched&) = delete;

private:
    bool mWas;
};

// For tests that take screenshots or read pixels.
class DrawingOn : public DrawingSwitched {
public:
    DrawingOn() : DrawingSwitched(true) {}
};

// For tests that only walk a screen's objects: drawing it is most of a headless frame's cost.
class DrawingOff : public DrawingSwitched {
public:
    DrawingOff() : DrawingSwitched(false) {}
};

} // namespace testsupport
