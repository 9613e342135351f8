/*
 * Animates group alpha, a rotating set of images, particle systems and a set of switched objects.
 * All four components register for managed updates while enabled. The alpha fade and the object
 * switcher keep a local clock that can bounce between its ends, the image cycle derives its state
 * from getTimeDelta() on each update, and the particle manager passes a time step on to its
 * systems. The two that show one object at a time remember which, so they toggle objects only when
 * the choice changes.
 */
#include "obstacles/AnimAutoImageCycle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/math/Mathf.h"
#include "framework/Extensions.h"

ENGINE_REGISTER_COMPONENT(AnimAutoGroupAlpha);
ENGINE_REGISTER_COMPONENT(AnimAutoImageCycle);
ENGINE_REGISTER_COMPONENT(AnimAutoParticleManager);
ENGINE_REGISTER_COMPONENT(AutoAnimObjectSwitcher);

// ---- group alpha ----

void AnimAutoGroupAlpha::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
    group = getComponent<engine::CanvasGroup>();
}

void AnimAutoGroupAlpha::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
    // Without this, disabling in the middle of a fade would leave the group partly transparent.
    if (group)
        group->alpha = alphaMax;
}

void AnimAutoGroupAlpha::UpdateTime() {
    advanceLocalCycle(localTime, animReverse, animPeriod, animReflected);
}

float AnimAutoGroupAlpha::GetOffsetTime() const {
    return offsetTime(localTime, animReverse, animPeriod, animPeriodOffset, animReflected);
}

void AnimAutoGroupAlpha::UpdateGroup() {
    if (!group)
        return;
    // The clamp keeps a curve that overshoots from pushing alpha past its two ends. With alphas
    // 0.2 and 1, p = 0.5 gives 0.6.
    const float p =
        std::clamp(Anim::getPct(GetOffsetTime(), animPeriod, animMode, curveOrNone(animCurve)), 0.0f, 1.0f);
    group->alpha = alphaMin + p * (alphaMax - alphaMin);
}

void AnimAutoGroupAlpha::ManagedUpdate() {
    if (!playing)
        return;
    // The clock moves first, so the alpha written below belongs to this frame.
    UpdateTime();
    UpdateGroup();
}

// ---- image cycle ----

void AnimAutoImageCycle::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoImageCycle::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

// Hides the whole set and forgets the current image, so the next update sees a change and
// activates its pick.
void AnimAutoImageCycle::start() {
    activeImage = nullptr;
    for (auto& image : images)
        Extensions::Deactivate(image.get());
}

void AnimAutoImageCycle::ManagedUpdate() {
    const int n = static_cast<int>(images.size());
    if (n == 0)
        return;
    const float c = controlSpeed;
    const float p = c * imageCyclePeriod;
    const float t = c * getTimeDelta();
    // A speed or period of 0 stops the cycle on the first image, fully grown.
    const bool cycles = p > 0.0f && std::isfinite(t / p);
    const float ph = cycles ? std::fmod(t, p) : 0.0f;
    int k = 0;
    if (cycles) {
        // The remainder is taken in floating point, before the cast, so a large count of periods
        // does not overflow int. With a period of 1.6, speed 1 and three images, t = 5 is period
        // 3, which is image 0 with a phase of 0.2.
        k = static_cast<int>(std::fmod(std::floor(t / p), static_cast<float>(n)));
        if (k < 0)
            k += n;
    }
    engine::GameObject* image = images[static_cast<size_t>(k)].get();
    // A null slot counts as a change too: the old image is hidden and nothing is scaled until the
    // next slot.
    if (image != activeImage.get()) {
        Extensions::Deactivate(activeImage.get());
        activeImage = image;
        Extensions::Activate(image);
    }
    if (!activeImage)
        return;
    // The growing and shrinking spans are equal. With a period of 1.6 and a span of 0.3, phases
    // below 0.3 grow and those above 1.3 shrink.
    const float m = c * scaleInTime;
    float s = 1.0f;
    if (ph < m)
        s = Anim::getPct(ph, m, animMode, nullptr);
    else if (ph > p - m)
        s = Anim::getPct(p - ph, m, animMode, nullptr);
    activeImage->transform()->setLocalScale({s, s, s});
}

// ---- particle manager ----

void AnimAutoParticleManager::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    enable();
}

void AnimAutoParticleManager::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AnimAutoParticleManager::ManagedUpdate() {
    if (playing)
        applyUpdate();
}

void AnimAutoParticleManager::applyUpdate() {
    if (!enabled() || managedParticleSystems.empty())
        return;
    TimeModel& time = TimeModel::Instance();
    float dt = time.fixedDeltaTime(timeChannel);
    if (time.isPaused(timeChannel))
        return;
    // Only the size of the speed matters, so a negative controlSpeed still moves the particles
    // forward.
    dt = std::fabs(dt) * std::fabs(controlSpeed);
    // Written as a negation so that a NaN step is rejected along with tiny ones.
    if (!(dt > engine::Mathf::Epsilon))
        return;
    for (auto& ps : managedParticleSystems)
        if (ps)
            simulateParticleSystem(ps.get(), dt);
}

void AnimAutoParticleManager::simulateParticleSystem(engine::ParticleSystem* ps, float deltaTime) {
    // The pull comes first, so the simulation step starts from the shifted positions.
    if (particlesAttractedToCenter)
        pullParticlesToTransform(ps, ps->transform(), deltaTime);
    ps->simulate(deltaTime, true, false);
}

void AnimAutoParticleManager::pullParticlesToTransform(engine::ParticleSystem* ps, engine::Transform* target,
                                                       float deltaTime) {
    const int count = ps->getParticles(_particles.data(), kBufferSize);
    // Particle positions are in the system's simulation space, so the target has to be converted
    // before the two are subtracted.
    const engine::Vec3 centre = ps->toSimulationSpace(target->position());
    for (int i = 0; i < count; ++i) {
        // Each particle covers the share deltaTime / remainingLifetime of its distance, so the
        // pull grows as its life runs out: 10 units away with 2 seconds left, a step of 0.02 moves
        // it 0.1. A lifetime of zero is skipped to avoid the division.
        engine::Particle& p = _particles[static_cast<size_t>(i)];
        if (p.remainingLifetime > 0.0f)
            p.position += (centre - p.position) / p.remainingLifetime * deltaTime;
    }
    ps->setParticles(_particles.data(), count);
}

// ---- object switcher ----

void AutoAnimObjectSwitcher::onEnable() {
    ManagedUpdateController::RegisterUpdate(this);
    resetTime();
}

void AutoAnimObjectSwitcher::onDisable() {
    ManagedUpdateController::UnregisterUpdate(this);
}

void AutoAnimObjectSwitcher::resetTime() {
    localTime = 0.0f;
    animReverse = false;
}

// The offset is a fraction of the period: 0.25 of 2 seconds is 0.5. Going forward at 1.8 gives
// 2.3, which reflects to 1.7 or wraps to 0.3; going back at 0.3 gives -0.2, which mirrors to 0.2.
float AutoAnimObjectSwitcher::getOffsetTime() const {
    const float p = animPeriod;
    const float a = p * animPeriodOffset;
    if (animReverse) {
        const float x = localTime - a;
        return x <= 0.0f ? -x : x;
    }
    const float x = localTime + a;
    if (x < p)
        return x;
    return animReflected ? p - (x - p) : (p > 0.0f ? std::fmod(x, p) : 0.0f);
}

void AutoAnimObjectSwitcher::ManagedUpdate() {
    const float delta = TimeModel::Instance().deltaTime(timeChannel);
    const float p = animPeriod;
    if (animReverse) {
        localTime -= delta;
        if (localTime <= 0.0f) {
            localTime = -localTime;
            animReverse = false;
        }
    } else {
        localTime += delta;
        // Bouncing keeps the overshoot: 1.03 in a period of 1 becomes 0.97 on the way back.
        // Without reflection localTime keeps growing here, and getOffsetTime wraps it.
        if (localTime >= p && animReflected) {
            localTime = p - (localTime - p);
            animReverse = true;
        }
    }
    const int n = static_cast<int>(toggleObjects.size());
    const float pct =
        Anim::getPct(getOffsetTime(), p, animMode, animCurve.length() > 0 ? &animCurve : nullptr);
    int k = 0;
    if (n > 0 && std::isfinite(pct)) {
        // With three objects, 0.5 picks index 1; a fraction of exactly 1 gives 3, which the
        // remainder brings back to 0 so the index stays in range.
        k = static_cast<int>(std::floor(pct * static_cast<float>(n))) % n;
        if (k < 0)
            k += n;
    }
    if (k == activeObject)
        return;
    // activeObject begins at -1, so the first update always gets here and sets every object,
    // whatever state it was in.
    activeObject = k;
    for (int i = 0; i < n; ++i)
        if (engine::GameObject* go = toggleObjects[static_cast<size_t>(i)].get())
            go->setActive(i == k);
}
