/*
 * Pulls live particles towards the parent found in awake(), once per late update.
 */
#include "screens/ParticleAttractor.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"

ENGINE_REGISTER_COMPONENT(ParticleAttractor);

void ParticleAttractor::awake() {
    _attractorTransform = transform()->parent();
    _particleSystem = getComponent<engine::ParticleSystem>();
}

void ParticleAttractor::ManagedLateUpdate() {
    if (!_particleSystem || !_attractorTransform || !_particleSystem->isPlaying())
        return;
    const int count = _particleSystem->getParticles(_particles.data(), bufferSize);
    const engine::Vec3 target = _particleSystem->toSimulationSpace(_attractorTransform->position());
    const float dt = engine::Time::deltaTime();
    for (int i = 0; i < count; ++i) {
        // Covers dt / remainingLifetime of the distance left: 10 units away with 0.5 s to live, a
        // 0.1 s frame moves it 2 units. The check above zero avoids a division by zero.
        engine::Particle& p = _particles[i];
        if (p.remainingLifetime > 0.0f)
            p.position = p.position + (target - p.position) / p.remainingLifetime * dt;
    }
    _particleSystem->setParticles(_particles.data(), count);
}
