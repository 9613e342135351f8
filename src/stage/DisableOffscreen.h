#pragma once
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "framework/ManagedUpdateController.h"

// Takes its object away once its renderer leaves the game camera's view (after having been seen, when
// mustShowFirst is set).
class DisableOffscreen : public engine::Behaviour, public IManagedUpdate {
public:
    engine::Ref<engine::Renderer> objectRenderer;
    engine::Ref<engine::Camera> refCam;
    bool mustShowFirst = false;
    bool destroyOffscreen = false;
    engine::Ref<engine::GameObject> hideParent;
    bool hasBeenVisible = false;
    bool alreadyDisabling = false;

    template <class F> static void fields(F& f) {
        f("objectRenderer", &DisableOffscreen::objectRenderer);
        f("refCam", &DisableOffscreen::refCam);
        f("mustShowFirst", &DisableOffscreen::mustShowFirst);
        f("destroyOffscreen", &DisableOffscreen::destroyOffscreen);
        f("hideParent", &DisableOffscreen::hideParent);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
    // Ignored while already going away, or before the object was first seen when mustShowFirst is set.
    void disable();
};
