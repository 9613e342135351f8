/*
 * Gives the desired aspect to the assigned fitter or, failing that, to one found on its own
 * object; without either, UpdateAspect does nothing.
 */
#include "framework/AspectRatioController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Screen.h"
#include "framework/AppModel.h"

ENGINE_REGISTER_COMPONENT(AspectRatioController);

void AspectRatioController::awake() {
    if (!_aspectFitter)
        _aspectFitter = getComponent<engine::AspectRatioFitter>();
}

float AspectRatioController::Aspect() {
    const int h = engine::Screen::height();
    return h > 0 ? static_cast<float>(engine::Screen::width()) / static_cast<float>(h) : 0.0f;
}

void AspectRatioController::UpdateAspect() {
    if (!_aspectFitter)
        return;
    // Other modes leave the enabled state alone. With the default margin, 1080x2400 (0.45)
    // disables the fitter and 1080x1920 (0.5625) enables it.
    if (AppModel::ActiveMode() == AppModel::Mode::Rebound)
        _aspectFitter->setEnabled(Aspect() >= _marginApplier);
    _aspectFitter->setAspectRatio(_desireAspect);
}
