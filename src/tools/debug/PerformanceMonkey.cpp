/*
 * Finds the canvas and camera at start, then lets a per-frame countdown step both through four
 * phases; in production the object switches itself off instead.
 */
#include "tools/debug/PerformanceMonkey.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "framework/AppModel.h"

ENGINE_REGISTER_COMPONENT(PerformanceMonkey);

void PerformanceMonkey::start() {
    if (AppModel::isProduction()) {
        gameObject()->setActive(false);
        return;
    }
    if (camUI)
        mCanvas = camUI->getComponent<engine::Canvas>();
    if (cam3D)
        mCamera = cam3D->getComponentInChildren<engine::Camera>(true);
}

void PerformanceMonkey::onDisable() {
    // Stopping the stress leaves both cameras on.
    if (mCanvas)
        mCanvas->setEnabled(true);
    if (mCamera)
        mCamera->setEnabled(true);
}

void PerformanceMonkey::monkeyWithCamUI() {
    if (!mCanvas)
        return;
    // camFrames starts at 0, so the first call already moves to phase 1; with camFramesMax at 10,
    // each later step comes on the tenth call.
    if (--camFrames > 0)
        return;
    camPhase = (camPhase + 1) % 4;
    camFrames = camFramesMax;
    mCanvas->setEnabled(camPhase == 0 || camPhase == 2);
    if (mCamera)
        mCamera->setEnabled(camPhase == 0 || camPhase == 1);
}
