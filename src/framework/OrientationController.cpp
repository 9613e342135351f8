/*
 * Sets four static autorotation flags and the orientation value together, so that the two agree
 * for whoever reads them.
 */
#include "framework/OrientationController.h"

#include "engine/core/RunScoped.h"

void OrientationController::ForcePortrait(bool allowUpsideDown) {
    autorotateToLandscapeLeft = false;
    autorotateToLandscapeRight = false;
    autorotateToPortrait = true;
    autorotateToPortraitUpsideDown = allowUpsideDown;
    // With upside down allowed two directions remain, so the orientation must stay automatic and
    // the flags narrow it.
    orientation = allowUpsideDown ? Orientation::AutoRotation : Orientation::Portrait;
}

void OrientationController::AllowAutoRotate() {
    autorotateToLandscapeLeft = true;
    autorotateToLandscapeRight = true;
    autorotateToPortrait = true;
    autorotateToPortraitUpsideDown = true;
    orientation = Orientation::AutoRotation;
}

// Statics outlive a run, so these values must match the header's initial ones.
ENGINE_RESET_EACH_RUN(OrientationController) {
    OrientationController::Instance = nullptr;
    OrientationController::autorotateToPortrait = true;
    OrientationController::autorotateToPortraitUpsideDown = true;
    OrientationController::autorotateToLandscapeLeft = true;
    OrientationController::autorotateToLandscapeRight = true;
    OrientationController::orientation = OrientationController::Orientation::AutoRotation;
}
