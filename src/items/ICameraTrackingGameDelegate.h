#pragma once

class IColorBall;
class TriggerCameraTracking;

// What a camera-tracking zone tells the mode when the ball enters and leaves it.
class ICameraTrackingGameDelegate {
public:
    virtual ~ICameraTrackingGameDelegate() = default;
    virtual void ballEnteredCameraTracking(IColorBall* ball, TriggerCameraTracking* trigger) = 0;
    virtual void ballExitedCameraTracking(IColorBall* ball, TriggerCameraTracking* trigger) = 0;
};
