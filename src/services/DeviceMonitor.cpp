/*
 * Polls the screen and the way the device is held from a routine, and raises an event when either
 * differs from the last value kept. start() publishes the always-on flag, begins polling unless
 * that flag is set, and adjusts the event system's drag threshold. The routine ends once onDestroy
 * has cleared isAlive.
 */
#include "services/DeviceMonitor.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Time.h"
#include "engine/render/Graphics.h"
#include "engine/ui/EventSystem.h"
#include "framework/SmartCanvas.h"

ENGINE_REGISTER_COMPONENT(DeviceMonitor);

ENGINE_RESET_EACH_RUN(DeviceMonitor) {
    DeviceMonitor::sAlwaysOn = false;
    DeviceMonitor::highFPSTime = 0.0f;
}

void DeviceMonitor::highFPS() {
    highFPS(highFPSDelay);
}

// The newest request replaces the deadline: asked at 12 s with a 1 s delay, it becomes 13.
void DeviceMonitor::highFPS(float delayTime) {
    if (!sAlwaysOn)
        highFPSTime = engine::Time::timeSinceLevelLoad() + delayTime;
}

// With a target of 10, 420 dpi gives 26.25, so 26; 120 dpi gives 7.5 and the target wins; 168 dpi
// gives 10.5, which becomes 10.
int DeviceMonitor::dragThresholdFor(float target, float dpi) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(std::nearbyint(std::max(target, target * dpi / 160.0f)));
}

void DeviceMonitor::start() {
    isAlive = true;
    sAlwaysOn = alwaysOn;
    if (!alwaysOn)
        startRoutine(poll());
    if (canUpdatePixelDragAndroid)
        engine::EventSystem::current().pixelDragThreshold =
            dragThresholdFor(pixelDragDPITarget, engine::Graphics::dpi());
}

engine::Routine DeviceMonitor::poll() {
    // The starting values are taken without an event, so listeners hear of changes from here on.
    resolution = SmartCanvas::resolution();
    orientation = DeviceInfo::orientation();
    while (isAlive) {
        const engine::Vec2 now = SmartCanvas::resolution();
        if (now.x != resolution.x || now.y != resolution.y) {
            resolution = now;
            onResolutionChanged.raise(now);
        }
        // Lying flat says nothing of how the screen is turned: the last upright way stands.
        using O = DeviceInfo::Orientation;
        const O held = DeviceInfo::orientation();
        if (held != O::Unknown && held != O::FaceUp && held != O::FaceDown && held != orientation) {
            orientation = held;
            onOrientationChanged.raise(held);
        }
        co_await engine::wait(updateDelay);
    }
}
