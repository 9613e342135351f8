#pragma once
#include "engine/render/RenderSystem.h"

namespace testsupport {

// Draws frames while it lives, whatever the suite's drawing switch says (tests/support/DrawingSwitch.cpp):
// for tests that take screenshots or read pixels.
class DrawingOn {
public:
    DrawingOn() : mWas(engine::RenderSystem::drawingEnabled) { engine::RenderSystem::drawingEnabled = true; }
    ~DrawingOn() { engine::RenderSystem::drawingEnabled = mWas; }
    DrawingOn(const DrawingOn&) = delete;
    DrawingOn& operator=(const DrawingOn&) = delete;

private:
    bool mWas;
};

} // namespace testsupport
