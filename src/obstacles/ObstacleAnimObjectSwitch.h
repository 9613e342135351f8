#pragma once
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "obstacles/ObstacleAnimBase.h"

// Shows one object of a list at a time, stepping through the list over the cycle.
class ObstacleAnimObjectSwitch : public ObstacleAnimBase {
public:
    std::vector<engine::Ref<engine::GameObject>> toggleObjects;
    // Objects once shown stay shown.
    bool leaveActive = false;
    int activeObject = -1;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("toggleObjects", &ObstacleAnimObjectSwitch::toggleObjects);
        f("leaveActive", &ObstacleAnimObjectSwitch::leaveActive);
    }

    const char* typeName() const override { return "objectSwitch"; }
    void init() override;
    void reset() override;
    void applyUpdate() override;
    // The entry of the current cycle position; -1 for an empty list.
    int getCurrentIndex() const;
};

// Runs particle systems by hand on the level time channel, so that pausing the level freezes them.
class ObstacleAnimParticleManager : public ObstacleAnimBase {
public:
    static constexpr int kBufferSize = 50;

    std::vector<engine::Ref<engine::ParticleSystem>> managedParticleSystems;
    // Particles arrive at the centre as their lifetime ends.
    bool particlesAttractedToCenter = false;

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("managedParticleSystems", &ObstacleAnimParticleManager::managedParticleSystems);
        f("particlesAttractedToCenter", &ObstacleAnimParticleManager::particlesAttractedToCenter);
    }

    ObstacleAnimParticleManager() : mBuffer(kBufferSize) {}
    const char* typeName() const override { return "particlesystem"; }
    void performManualUpdate() override;
    void applyUpdate() override;
    void simulateParticleSystem(engine::ParticleSystem* system, float time);
    void pullParticlesToTransform(engine::ParticleSystem* system, engine::Transform* target, float time);

private:
    std::vector<engine::Particle> mBuffer;
};
