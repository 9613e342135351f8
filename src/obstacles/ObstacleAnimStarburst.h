#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "framework/ColorModel.h"
#include "obstacles/ObstacleAnimBase.h"

// One ray family of a starburst: ranges over the cycle (x at its start, y at its end).
struct StarburstChildParams {
    engine::Vec2 radiusRange{0.0f, 1.0f};
    engine::Vec2 scaleRange{1.0f, 1.0f};
    // Extra angle, degrees.
    engine::Vec2 angleRange;
    // Spin of a kicked child: a random value between x and y, times 30 degrees per second.
    engine::Vec2 spinRange;

    template <class F> static void fields(F& f) {
        f("radiusRange", &StarburstChildParams::radiusRange);
        f("scaleRange", &StarburstChildParams::scaleRange);
        f("angleRange", &StarburstChildParams::angleRange);
        f("spinRange", &StarburstChildParams::spinRange);
    }
};

// Bursts the direct children of its part outward from the centre like the rays of a star and gathers
// them again; children with bodies can instead be kicked outward once per cycle and left to fly.
class ObstacleAnimStarburst : public ObstacleAnimBase {
public:
    enum class KickState : int32_t { Ready = 0, Reset = 1, Kicked = 2 };

    std::vector<StarburstChildParams> childParams{StarburstChildParams{}};
    bool autoFacing = false;
    bool useScaleCurve = false;
    engine::AnimationCurve scaleCurve;
    bool childrenArePhysical = false;
    bool manageChildParticles = false;
    bool playParticlesOnLoop = false;
    bool manageChildGravity = false;
    float easyGravityScale = 0.05f;
    float mediumGravityScale = 0.1f;
    float hardGravityScale = 0.2f;
    bool rewindAtEnd = false;
    engine::Ref<engine::GameObject> fxPrefab;

    std::vector<engine::Ref<engine::Transform>> children;
    std::vector<engine::Vec3> childStartPositions;
    std::vector<engine::Ref<engine::Rigidbody2D>> childRBs;
    std::vector<engine::Ref<engine::ParticleSystem>> particleChildren;
    std::vector<std::vector<engine::Ref<engine::TrailRenderer>>> childTrails;
    KickState kick = KickState::Ready;
    engine::Ref<engine::GameObject> activeFx;
    bool doSetBurstFxColor = false;
    engine::Color burstFxColor = engine::Color::white();

    template <class F> static void fields(F& f) {
        ObstacleAnimBase::fields(f);
        f("childParams", &ObstacleAnimStarburst::childParams);
        f("autoFacing", &ObstacleAnimStarburst::autoFacing);
        f("useScaleCurve", &ObstacleAnimStarburst::useScaleCurve);
        f("scaleCurve", &ObstacleAnimStarburst::scaleCurve);
        f("childrenArePhysical", &ObstacleAnimStarburst::childrenArePhysical);
        f("manageChildParticles", &ObstacleAnimStarburst::manageChildParticles);
        f("playParticlesOnLoop", &ObstacleAnimStarburst::playParticlesOnLoop);
        f("manageChildGravity", &ObstacleAnimStarburst::manageChildGravity);
        f("easyGravityScale", &ObstacleAnimStarburst::easyGravityScale);
        f("mediumGravityScale", &ObstacleAnimStarburst::mediumGravityScale);
        f("hardGravityScale", &ObstacleAnimStarburst::hardGravityScale);
        f("rewindAtEnd", &ObstacleAnimStarburst::rewindAtEnd);
        f("fxPrefab", &ObstacleAnimStarburst::fxPrefab);
    }

    const char* typeName() const override { return "starburst"; }
    void init() override;
    void reset() override;
    void applyUpdate() override;
    void onCycleFinished() override;

    // Tints the burst effect with a palette colour, the live one at once.
    void setBurstFxColor(ColorModel::Preset colorType);

private:
    const StarburstChildParams& paramsOf(size_t i) const { return childParams[i % childParams.size()]; }
    void updateChildren();
    void updateKickState();
    void kickChild(size_t i, engine::Vec2 force, const StarburstChildParams& p);
    void moveChild(size_t i, engine::Vec2 pos);
    void faceAndTrailChild(size_t i, engine::Vec2 d);
    void resetPhysicalChildren();
    void rewindChildren();
    void playChildParticles();

    bool mInitted = false;
};
