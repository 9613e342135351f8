#pragma once
#include <cstdint>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/math/Vec3.h"
#include "items/ObstacleEventPublisher.h"
#include "items/ObstacleRegistry.h"

class Obstacle;
class ObstacleParent;

// The proximity controller: every frame it finds the group and the obstacle nearest the ball (the
// object with the PlayerBeacon), lets the registry hide far groups and the nearest obstacle switch on
// its nearest colliders. One per run, kept across scene loads.
class ObstacleController : public engine::Behaviour {
public:
    static inline engine::Ref<ObstacleController> Singleton;

    std::unique_ptr<ObstacleRegistry> Registry;
    std::unique_ptr<ObstacleEventPublisher> EventPublisher;
    engine::Ref<engine::Transform> player;
    bool isDebugEnabled = true;
    int32_t closestObstacleIndex = 0;
    int32_t closestParentIndex = 0;
    engine::Ref<Obstacle> closestObstacle;
    engine::Ref<ObstacleParent> closestParent;
    engine::Ref<engine::Transform> closestObstacleTransform;
    engine::Ref<engine::Transform> closestParentTransform;
    // 0 vertical, 1 squared distance, 2 horizontal, 3 within the nearest group, 4 every obstacle.
    int32_t ObstacleSearchType = 0;
    int32_t obstacleSearchOffset = 1;

    template <class F> static void fields(F& f) {
        f("isDebugEnabled", &ObstacleController::isDebugEnabled);
        f("ObstacleSearchType", &ObstacleController::ObstacleSearchType);
        f("obstacleSearchOffset", &ObstacleController::obstacleSearchOffset);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;
    void start() override { PlayerCheck(); }
    void update() override;

    void Init();
    void PlayerCheck();
    // The mode's search and hiding settings (by the mode's display name); with debug only the metric.
    void SetObstacleSearchType(bool debug);
    void EuclideanOverride() { SetObstacleSearchType(true); }
    void FindClosestParent();
    void FindClosestObstacle();
    void FindClosestObstacleWithinParent();
    void BruteSearchObstacle();
    void InactiveParentCheck();
    void InactiveObstacleCheck();
    void UpdateClosestParentReference(int32_t index);
    void UpdateClosestObstacleReference(int32_t index);
    void ClosestObstacleUpdateLoop();
    float getDistance(engine::Vec3 p1, engine::Vec3 p2) const;
    static float getXDistance(engine::Vec3 p1, engine::Vec3 p2);
    static float getYDistance(engine::Vec3 p1, engine::Vec3 p2);
    static float getEuclideanDistance(engine::Vec3 p1, engine::Vec3 p2);

    void OnGameStart();
    void OnSceneLoaded();
    void OnIndexChange(int32_t i);
    void OnParentIndexChange(int32_t i);
    void OnClosestParentChange(int32_t i);

private:
    int mSceneListener = -1;
};
