#include "framework/OrientationController.h"

void OrientationController::ForcePortrait(bool allowUpsideDown) {
    autorotateToLandscapeLeft = false;
    autorotateToLandscapeRight = false;
    autorotateToPortrait = true;
    autorotateToPortraitUpsideDown = allowUpsideDown;
    orientation = allowUpsideDown ? Orientation::AutoRotation : Orientation::Portrait;
}

void OrientationController::AllowAutoRotate() {
    autorotateToLandscapeLeft = true;
    autorotateToLandscapeRight = true;
    autorotateToPortrait = true;
    autorotateToPortraitUpsideDown = true;
    orientation = Orientation::AutoRotation;
}
