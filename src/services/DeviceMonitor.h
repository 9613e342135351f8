#pragma once
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/math/Vec2.h"
#include "framework/DeviceInfo.h"
#include "framework/Event.h"

// Watches the safe area's size and how the device is held and announces changes, scales the
// interface's drag threshold to the screen's density, and takes the input's requests for a high
// frame rate.
class DeviceMonitor : public engine::Behaviour {
public:
    static inline Event<engine::Vec2> onResolutionChanged;
    static inline Event<DeviceInfo::Orientation> onOrientationChanged;
    // A copy of alwaysOn of the last monitor that started.
    static inline bool sAlwaysOn = false;
    // Time since the level loaded until which a high frame rate was last asked for.
    static inline float highFPSTime = 0.0f;
    static inline float highFPSDelay = 1.0f;

    engine::Vec2 resolution{0.0f, 0.0f};
    DeviceInfo::Orientation orientation = DeviceInfo::Orientation::Unknown;
    float updateDelay = 0.2f;
    bool isAlive = true;
    // No polling and no high-frame-rate requests.
    bool alwaysOn = false;
    bool canUpdatePixelDragAndroid = true;
    // The drag threshold, in pixels, of a 160 dpi screen.
    float pixelDragDPITarget = 10.0f;

    template <class F> static void fields(F& f) {
        f("updateDelay", &DeviceMonitor::updateDelay);
        f("alwaysOn", &DeviceMonitor::alwaysOn);
        f("canUpdatePixelDragAndroid", &DeviceMonitor::canUpdatePixelDragAndroid);
        f("pixelDragDPITarget", &DeviceMonitor::pixelDragDPITarget);
    }

    void start() override;
    void onDestroy() override { isAlive = false; }

    static void highFPS();
    static void highFPS(float delayTime);
    // The drag threshold for a screen of `dpi`: never below the target, halves to the even pixel.
    static int dragThresholdFor(float target, float dpi);

private:
    engine::Routine poll();
};
