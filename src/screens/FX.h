#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "framework/PrefabPool.h"
#include "obstacles/IGameEffects.h"

namespace engine {
class Camera;
}
class BallExplodeEffect;
class Collectible;
class PrismhopCamera;
struct CustomEffectParameters;
struct BallExplosionParameters;

// The game scene's effects: death explosions, the level-finish celebration the mode asks for, the
// continue implosion and the effect that holds on the waiting ball, star bursts and floating score
// labels, all from one pool; every instance goes back to it by deactivating itself.
class FX : public engine::Behaviour, public IGameEffects {
public:
    // The effects of the loaded scene; none before one is created.
    static inline engine::Ref<FX> instance;

    engine::Ref<engine::Transform> fxParent;
    engine::Ref<engine::Transform> fxParent2D;
    std::unique_ptr<PrefabPool> prefabPool;
    engine::Ref<PrismhopCamera> cam3D;
    engine::Ref<engine::Camera> camUI;
    int64_t lastCameraUpdate = -1;
    engine::Ref<engine::GameObject> whiteBallPrefab;
    engine::Ref<engine::GameObject> colorBallPrefab;
    engine::Ref<engine::GameObject> confettiPrefab;
    engine::Ref<engine::GameObject> confettiParticlePrefab;
    engine::Ref<engine::GameObject> scoreFireworkPrefab;
    engine::Ref<engine::GameObject> scorePrefab;
    engine::Ref<engine::GameObject> starsPrefab;
    engine::Ref<engine::GameObject> starContinueImplodePrefab;
    engine::Ref<engine::GameObject> starContinueExplodePrefab;
    engine::Ref<engine::GameObject> starContinueInvertedPrefab;
    engine::Ref<engine::GameObject> starsNormalPrefab;
    engine::Ref<engine::GameObject> starsInvertedPrefab;
    engine::Ref<engine::GameObject> starPoofPrefab;
    engine::Ref<engine::GameObject> continuePrefab;
    engine::Ref<BallExplodeEffect> ballExplode;
    int numBalls = 16;
    engine::Vec3 confettiParticleScale{1, 1, 1};
    // Made empty by the first custom finish effect.
    std::optional<std::vector<engine::Ref<engine::GameObject>>> activeFinishFx;

    template <class F> static void fields(F& f) {
        f("fxParent", &FX::fxParent);
        f("fxParent2D", &FX::fxParent2D);
        f("cam3D", &FX::cam3D);
        f("camUI", &FX::camUI);
        f("whiteBallPrefab", &FX::whiteBallPrefab);
        f("colorBallPrefab", &FX::colorBallPrefab);
        f("confettiPrefab", &FX::confettiPrefab);
        f("confettiParticlePrefab", &FX::confettiParticlePrefab);
        f("scoreFireworkPrefab", &FX::scoreFireworkPrefab);
        f("scorePrefab", &FX::scorePrefab);
        f("starsPrefab", &FX::starsPrefab);
        f("starContinueImplodePrefab", &FX::starContinueImplodePrefab);
        f("starContinueExplodePrefab", &FX::starContinueExplodePrefab);
        f("starContinueInvertedPrefab", &FX::starContinueInvertedPrefab);
        f("starsNormalPrefab", &FX::starsNormalPrefab);
        f("starsInvertedPrefab", &FX::starsInvertedPrefab);
        f("starPoofPrefab", &FX::starPoofPrefab);
        f("continuePrefab", &FX::continuePrefab);
        f("ballExplode", &FX::ballExplode);
        f("numBalls", &FX::numBalls);
        f("confettiParticleScale", &FX::confettiParticleScale);
    }

    void awake() override;
    void onDestroy() override;

    void warmup() override;
    // Warms a template only when the pool holds none of it yet.
    void warmup(const engine::GameObject* prefab, int count);
    engine::GameObject* spawnBall(bool colored);
    void spawnStars(Collectible* item, StarCollectType collectType) override;
    void spawnCustomCollectFX(Collectible* item);
    void spawnStarPoof(engine::Vec3 position) override;
    void spawnConfettiParticles(engine::Vec3 position);
    void spawnBallExplosion(engine::Transform* parent, bool large) override;
    void spawnBallsOrConfetti(engine::Vec3 position, bool large, bool color);
    void spawnLevelDone(engine::Transform* parent) override;
    void spawnCustomExplosion(engine::Vec3 position, const std::vector<CustomEffectParameters>& parameters,
                              engine::GameObject* prefab, bool large);
    // The burst of one custom entry, large or small, with its elements from the template.
    static BallExplosionParameters customExplosionParameters(const CustomEffectParameters& p,
                                                             engine::GameObject* prefab, bool large);
    void spawnCustomFinishFx(engine::Vec3 position, const std::vector<CustomEffectParameters>& effectParams,
                             engine::GameObject* prefab);
    void clearCustomFinishFx();
    engine::Routine spawnImplosion(engine::Vec3 toPos, bool starEffect, bool invert) override;
    engine::GameObject* spawnContinueEffect(engine::Transform* parent) override;
    void releaseContinueEffect(engine::GameObject* obj) override;
    void spawnScore(engine::Vec3 position, const std::string& text);
    // Refreshes the game camera's boundaries at most once a frame.
    void updateCameraWalls(engine::Vec3 position);

protected:
    void warmupPooled(const engine::GameObject* prefab, int count) override;
    engine::GameObject* spawnPooled(const engine::GameObject* prefab) override;

private:
    // A pooled instance of the template at the point with unit scale; nothing without a template.
    engine::GameObject* spawnAt(const engine::GameObject* prefab, engine::Vec3 point);
    void spawnOneCustomFinishFx(engine::GameObject* prefab, engine::Vec3 position, float delay, float scale);
};
