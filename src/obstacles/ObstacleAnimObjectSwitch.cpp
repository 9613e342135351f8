/*
 * Drives objects and particle systems from the animation clock. The switch turns the eased cycle
 * value into a list index and touches the objects only when that index changes. The particle
 * manager bypasses the cycle position and feeds each system a time step of its own, optionally
 * drawing the particles inwards first.
 */
#include "obstacles/ObstacleAnimObjectSwitch.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(ObstacleAnimObjectSwitch);
ENGINE_REGISTER_COMPONENT(ObstacleAnimParticleManager);

void ObstacleAnimObjectSwitch::init() {
    ObstacleAnimBase::init();
    for (auto& object : toggleObjects)
        if (object)
            for (auto* anim : object->getComponents<ObstacleAnimBase>())
                anim->setSwitcherHint(true);
}

int ObstacleAnimObjectSwitch::getCurrentIndex() const {
    if (toggleObjects.empty())
        return -1;
    const float v = easedValue(curLocalTime + cycleTimeOffset, animMode, curveOrNone(animationCurve));
    // The cap below 1 keeps the index inside the list at the end of the cycle: with 4 objects, 0.5
    // gives 2 and 1.0 gives 3.9996, cut to 3.
    return static_cast<int>(std::clamp(v, 0.0f, 0.9999f) * static_cast<float>(toggleObjects.size()));
}

void ObstacleAnimObjectSwitch::applyUpdate() {
    const int i = getCurrentIndex();
    if (i < 0 || i == activeObject)
        return;
    activeObject = i;
    Extensions::Activate(toggleObjects[static_cast<size_t>(i)].get());
    if (leaveActive)
        return;
    // Goes through the whole list, not just the previous object, so the first switch also hides
    // objects that started out active.
    for (size_t k = 0; k < toggleObjects.size(); ++k)
        if (static_cast<int>(k) != i && toggleObjects[k])
            Extensions::Deactivate(toggleObjects[k].get());
}

void ObstacleAnimObjectSwitch::reset() {
    ObstacleAnimBase::reset();
    // Forgetting the index makes the next update apply its choice again, even if it is the same
    // object.
    if (!inRange)
        activeObject = -1;
}

void ObstacleAnimParticleManager::performManualUpdate() {
    if (enabled() && !managedParticleSystems.empty() && inRange)
        applyUpdate();
}

void ObstacleAnimParticleManager::applyUpdate() {
    const float dt = getDeltaTime();
    if (TimeModel::Instance().isPaused(timeChannel))
        return;
    // Magnitudes only, so a negative controlSpeed still runs the particles forward: a step of 0.02
    // at speed -2 simulates 0.04.
    const float d = std::fabs(dt) * std::fabs(controlSpeed);
    for (auto& system : managedParticleSystems)
        if (system)
            simulateParticleSystem(system, d);
}

void ObstacleAnimParticleManager::simulateParticleSystem(engine::ParticleSystem* system, float time) {
    // The pull comes before the simulation because it divides by the lifetime left at the start of
    // the step.
    if (particlesAttractedToCenter)
        pullParticlesToTransform(system, system->transform(), time);
    system->simulate(time, true, false, false);
}

void ObstacleAnimParticleManager::pullParticlesToTransform(engine::ParticleSystem* system,
                                                           engine::Transform* target, float time) {
    const int count = system->getParticles(mBuffer.data(), kBufferSize);
    const engine::Vec3 centre = target->position();
    for (int i = 0; i < count; ++i) {
        engine::Particle& p = mBuffer[static_cast<size_t>(i)];
        // Covers the share of the gap that this step takes of the remaining life: 4 units away
        // with 2 seconds left, a step of 0.5 moves it 1 unit.
        if (p.remainingLifetime > 0.0f)
            p.position = p.position + (centre - p.position) / p.remainingLifetime * time;
    }
    system->setParticles(mBuffer.data(), count);
}
