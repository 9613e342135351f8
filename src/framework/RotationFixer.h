#pragma once
#include "engine/core/GameObject.h"
#include "framework/ManagedUpdateController.h"

// Holds its object at a fixed world rotation whatever its parents do.
class RotationFixer : public engine::Behaviour, public IManagedLateUpdate {
public:
    engine::Vec3 globalAngles;

    template <class F> static void fields(F& f) { f("globalAngles", &RotationFixer::globalAngles); }

    void onEnable() override { ManagedUpdateController::RegisterLateUpdate(this); }
    void onDisable() override { ManagedUpdateController::UnregisterLateUpdate(this); }
    void ManagedLateUpdate() override { transform()->setEulerAngles(globalAngles); }
};
