#pragma once

class ColorBall;
class TriggerCameraTracking;

// What a camera-tracking zone tells the mode when the ball enters and leaves it.
class ICameraTrackingGameDelegate {
public:
    virtual ~ICameraTrackingGameDelegate() = default;
    virtual void ballEnteredCameraTracking(ColorBall* ball, TriggerCameraTracking* trigger) = 0;
    virtual void ballExitedCameraTracking(ColorBall* ball, TriggerCameraTracking* trigger) = 0;
};
