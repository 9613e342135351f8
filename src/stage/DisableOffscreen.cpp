/*
 * Tests at each managed update whether the renderer is visible from the camera, and hands the
 * object to DisableOutOfRange once it is not. The alreadyDisabling flag, cleared in onEnable() and
 * set in onDisable(), limits this to one hand-over per enabled spell.
 */
#include "stage/DisableOffscreen.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/DisableOutOfRange.h"
#include "framework/Extensions.h"
#include "framework/RendererExtensions.h"
#include "stage/PrismhopCamera.h"

ENGINE_REGISTER_COMPONENT(DisableOffscreen);

void DisableOffscreen::onEnable() {
    alreadyDisabling = false;
    ManagedUpdateController::RegisterUpdate(this);
    // The rig's camera replaces an assigned refCam, which therefore counts only while no rig with
    // a camera exists.
    if (PrismhopCamera* rig = PrismhopCamera::instance; rig && rig->mCam)
        refCam = rig->mCam;
    if (!objectRenderer)
        objectRenderer = Extensions::GetComponentInSelfChildrenOrParent<engine::Renderer>(gameObject());
}

void DisableOffscreen::onDisable() {
    alreadyDisabling = true;
    ManagedUpdateController::UnregisterUpdate(this);
}

void DisableOffscreen::ManagedUpdate() {
    if (!objectRenderer || !refCam)
        return;
    if (!RendererExtensions::IsVisibleFrom(objectRenderer, refCam))
        disable();
    else
        hasBeenVisible = true;
}

void DisableOffscreen::disable() {
    if (alreadyDisabling || (mustShowFirst && !hasBeenVisible))
        return;
    // Set before hide(), so a disable() call arising from it returns at once.
    alreadyDisabling = true;
    DisableOutOfRange::hide(gameObject(), hideParent, destroyOffscreen);
}
