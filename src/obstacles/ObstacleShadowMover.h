#pragma once
#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/IRangeControl.h"

// Sits on the shadow sprite of an obstacle part: each frame it places the shadow at a fixed offset
// from the part and, once, gives it the part's sprite.
class ObstacleShadowMover : public engine::Behaviour, public IRangeControl, public IManagedUpdate {
public:
    bool useSmallShadowOffset = false;
    bool overrideShadowOffset = false;
    // x and y: offset from the shadowed part; z: the shadow's absolute depth.
    engine::Vec3 shadowOffset{0.1f, -0.14f, 0.1f};
    engine::Ref<engine::Transform> customShadowParent;
    engine::Ref<engine::Transform> mTransform;
    bool shadowUpdated = false;
    bool spriteUpdated = false;
    bool inRange = true;

    template <class F> static void fields(F& f) {
        f("useSmallShadowOffset", &ObstacleShadowMover::useSmallShadowOffset);
        f("overrideShadowOffset", &ObstacleShadowMover::overrideShadowOffset);
        f("shadowOffset", &ObstacleShadowMover::shadowOffset);
        f("customShadowParent", &ObstacleShadowMover::customShadowParent);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void setOutOfRange() override { inRange = false; }
    void setInRange() override { inRange = true; }
    void ManagedUpdate() override;
    void updateShadowOffset();
    void updateSprite();
};
