#pragma once
#include <array>

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "framework/ManagedUpdateController.h"

// Draws its particles into its parent: each reaches the parent's position just as its life ends.
class ParticleAttractor : public engine::Behaviour, public IManagedLateUpdate {
public:
    static constexpr int bufferSize = 50;

    engine::Ref<engine::Transform> _attractorTransform;
    engine::Ref<engine::ParticleSystem> _particleSystem;

    template <class F> static void fields(F&) {}

    void awake() override;
    void onEnable() override { ManagedUpdateController::RegisterLateUpdate(this); }
    void onDisable() override { ManagedUpdateController::UnregisterLateUpdate(this); }
    void ManagedLateUpdate() override;

private:
    std::array<engine::Particle, bufferSize> _particles{};
};
