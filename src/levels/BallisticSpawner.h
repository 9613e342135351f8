#pragma once
#include <memory>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/PrefabPool.h"
#include "levels/Collectible.h"

class BallisticSpawner;
class PrismhopCamera;

// Told of every throw, with the thrown item.
class IBallisticSpawnerDelegate {
public:
    virtual ~IBallisticSpawnerDelegate() = default;
    virtual void itemSpawned(BallisticSpawner* which, engine::GameObject* item) = 0;
};

// A collectible that throws pooled pick-ups into the view instead of showing one: at a steady rhythm
// it throws an item from below a side of the view up toward the top centre, faster while the camera
// climbs fast. Touching a thrown item reports a collection of the spawner to the game controller.
class BallisticSpawner : public Collectible {
public:
    enum class FireMode : int32_t { Fixed = 0, RandomFromSide = 1 };

    engine::Ref<IBallisticSpawnerDelegate> spawnDelegate;
    FireMode fireMode = FireMode::RandomFromSide;
    // Degrees from straight up, clockwise.
    engine::Vec2 firingSideAngles{130.0f, 160.0f};
    bool firingMirrorSides = true;
    engine::Vec2 fireSpeedsSlow{8.0f, 10.0f};
    engine::Vec2 fireSpeedsFast{10.0f, 12.0f};
    engine::Vec2 fireScaleRangeMinMax{0.5f, 1.0f};
    float fireTime = 5.0f;
    float fireTimeStart = 3.0f;
    float delayAfterCollect = 5.0f;
    bool disableUntilHeight = false;
    bool useFirstFireTime = true;
    float timeRemain = 0.0f;
    engine::Ref<engine::GameObject> prefab;
    std::unique_ptr<PrefabPool> prefabPool;
    engine::Ref<engine::GameObject> lastHitItem;
    engine::Ref<PrismhopCamera> gameCamera;
    engine::Vec3 smoothTarget;
    engine::Vec3 smoothVelocity;
    float smoothTimeCamera = 2.0f;
    float smoothSpeedMax = 10.0f;
    // Lags of the follower read as slow and as fast.
    engine::Vec2 cameraTrackingSlowFast{1.0f, 3.0f};
    // 0 slow .. 1 fast.
    float cameraMoveRate = 0.0f;

    template <class F> static void fields(F& f) {
        Collectible::fields(f);
        f("fireMode", &BallisticSpawner::fireMode);
        f("firingSideAngles", &BallisticSpawner::firingSideAngles);
        f("firingMirrorSides", &BallisticSpawner::firingMirrorSides);
        f("fireSpeedsSlow", &BallisticSpawner::fireSpeedsSlow);
        f("fireSpeedsFast", &BallisticSpawner::fireSpeedsFast);
        f("fireScaleRangeMinMax", &BallisticSpawner::fireScaleRangeMinMax);
        f("fireTime", &BallisticSpawner::fireTime);
        f("fireTimeStart", &BallisticSpawner::fireTimeStart);
        f("delayAfterCollect", &BallisticSpawner::delayAfterCollect);
        f("prefab", &BallisticSpawner::prefab);
        f("smoothTimeCamera", &BallisticSpawner::smoothTimeCamera);
        f("smoothSpeedMax", &BallisticSpawner::smoothSpeedMax);
        f("cameraTrackingSlowFast", &BallisticSpawner::cameraTrackingSlowFast);
    }

    void startInstance() override;
    void ManagedFixedUpdate() override;
    void reset() override;
    bool isActive() const override { return !disableUntilHeight; }
    void consumeItem() override;
    void spawnItem(bool animated) override;
    void triggerEntered(engine::Collider2D* other, engine::Collider2D* triggerObj) override;

    void setDelegate(IBallisticSpawnerDelegate* del) { spawnDelegate = del; }
    void trackCamera(PrismhopCamera* newCam);
    void resetCameraSpeed();
    void enable() { disableUntilHeight = false; }
    void disable() {
        disableUntilHeight = true;
        useFirstFireTime = false;
    }

    engine::Vec3 getFirePosition();
    engine::Vec3 getFirePositionAngle();
    engine::Vec3 getFireTargetPosition(engine::Vec3 firePos) const;
    void fire();
    // The launch velocity of an arc from fromPos that tops out at the height of toPos.
    static engine::Vec3 computeFiringVelocity(engine::Vec3 fromPos, engine::Vec3 toPos, float gravScale);
    void reportCameraParams() const;

private:
    void updateCameraSpeed();
    void recallFallenItems();
    float cameraDepth() const;
};
