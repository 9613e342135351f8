#pragma once
#include <array>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "framework/ManagedUpdateController.h"
#include "obstacles/AnimAutoBase.h"

// Fades an interface group between two alphas over the local-time cycle; disabled, it leaves the
// group at alphaMax.
class AnimAutoGroupAlpha : public AnimAutoBase, public IManagedUpdate {
public:
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animCurve;
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    float alphaMin = 0.0f;
    float alphaMax = 1.0f;
    engine::Ref<engine::CanvasGroup> group;
    bool animReverse = false;
    float localTime = 0.0f;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("animReflected", &AnimAutoGroupAlpha::animReflected);
        f("animMode", &AnimAutoGroupAlpha::animMode);
        f("animCurve", &AnimAutoGroupAlpha::animCurve);
        f("animPeriod", &AnimAutoGroupAlpha::animPeriod);
        f("animPeriodOffset", &AnimAutoGroupAlpha::animPeriodOffset);
        f("alphaMin", &AnimAutoGroupAlpha::alphaMin);
        f("alphaMax", &AnimAutoGroupAlpha::alphaMax);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
    void UpdateTime();
    void UpdateGroup();
    float GetOffsetTime() const;
};

// Shows its images one after another, each for imageCyclePeriod seconds of channel time, growing in
// and shrinking out; it runs while enabled, playing or not.
class AnimAutoImageCycle : public AnimAutoBase, public IManagedUpdate {
public:
    std::vector<engine::Ref<engine::GameObject>> images;
    engine::Ref<engine::GameObject> activeImage;
    float imageCyclePeriod = 1.6f;
    float scaleInTime = 0.3f;
    Anim::Modes animMode = Anim::Modes::EaseInOut;

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("images", &AnimAutoImageCycle::images);
        f("imageCyclePeriod", &AnimAutoImageCycle::imageCyclePeriod);
        f("scaleInTime", &AnimAutoImageCycle::scaleInTime);
        f("animMode", &AnimAutoImageCycle::animMode);
    }

    void onEnable() override;
    void onDisable() override;
    void start() override;
    void ManagedUpdate() override;
};

// Advances its particle systems by the channel's physics-step delta once per frame, optionally
// pulling their particles toward the systems' centres; nothing moves while the channel is paused.
class AnimAutoParticleManager : public AnimAutoBase, public IManagedUpdate {
public:
    static constexpr int kBufferSize = 50;

    std::vector<engine::Ref<engine::ParticleSystem>> managedParticleSystems;
    bool particlesAttractedToCenter = false;
    std::array<engine::Particle, kBufferSize> _particles{};

    template <class F> static void fields(F& f) {
        AnimAutoBase::fields(f);
        f("managedParticleSystems", &AnimAutoParticleManager::managedParticleSystems);
        f("particlesAttractedToCenter", &AnimAutoParticleManager::particlesAttractedToCenter);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
    void applyUpdate();
    void simulateParticleSystem(engine::ParticleSystem* ps, float deltaTime);
    void pullParticlesToTransform(engine::ParticleSystem* ps, engine::Transform* target, float deltaTime);
};

// Keeps exactly one of its objects active, chosen by a local-time cycle of its own; it never stops.
class AutoAnimObjectSwitcher : public engine::Behaviour, public IManagedUpdate {
public:
    std::vector<engine::Ref<engine::GameObject>> toggleObjects;
    TimeModel::Channel timeChannel = TimeModel::Channel::Level;
    bool animReflected = true;
    Anim::Modes animMode = Anim::Modes::Linear;
    engine::AnimationCurve animCurve;
    float animPeriod = 1.0f;
    float animPeriodOffset = 0.0f;
    bool animReverse = false;
    float localTime = 0.0f;
    int activeObject = -1;

    template <class F> static void fields(F& f) {
        f("toggleObjects", &AutoAnimObjectSwitcher::toggleObjects);
        f("timeChannel", &AutoAnimObjectSwitcher::timeChannel);
        f("animReflected", &AutoAnimObjectSwitcher::animReflected);
        f("animMode", &AutoAnimObjectSwitcher::animMode);
        f("animCurve", &AutoAnimObjectSwitcher::animCurve);
        f("animPeriod", &AutoAnimObjectSwitcher::animPeriod);
        f("animPeriodOffset", &AutoAnimObjectSwitcher::animPeriodOffset);
    }

    void onEnable() override;
    void onDisable() override;
    void ManagedUpdate() override;
    void resetTime();
    float getOffsetTime() const;
};
