#pragma once

// Device facts for the frame-rate policy: the high-frame-rate hint that input gives while the player
// touches the screen.
class DeviceMonitor {
public:
    static inline bool alwaysOn = false;
    static inline float highFPSDelay = 1.0f;
    // Time since the level loaded until which the high frame rate is wanted.
    static inline float highFPSDeadline = 0.0f;

    static void highFPS();
};
