#pragma once

// The screen orientations the device may turn to. The desktop window does not rotate, so the choice
// is only kept for the platform to read.
class OrientationController {
public:
    enum class Orientation { Portrait, AutoRotation };

    // Never set: every operation is static.
    static inline OrientationController* Instance = nullptr;

    static inline bool autorotateToPortrait = true;
    static inline bool autorotateToPortraitUpsideDown = true;
    static inline bool autorotateToLandscapeLeft = true;
    static inline bool autorotateToLandscapeRight = true;
    static inline Orientation orientation = Orientation::AutoRotation;

    static void ForcePortrait(bool allowUpsideDown);
    static void AllowAutoRotate();
};
