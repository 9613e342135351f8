#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"

class Obstacle;

// The group component on an obstacle template's root: the group registers with the proximity
// controller (created on first need from its template) and is hidden when it lies far from the group
// nearest the ball.
class ObstacleParent : public engine::Behaviour {
public:
    // The controller template was requested in this run.
    static bool& isDependencyReady();

    std::vector<engine::Ref<Obstacle>> Obstacles;
    std::vector<engine::Ref<engine::Transform>> ObstacleTransforms;
    int32_t registryIndex = 0;
    std::string dependencyFilename = "ObstacleOptimizationDependencies";
    bool bRecycle = false;
    // The culling hid the group. It stays in the list while hidden, so that it shows again as the ball
    // nears it; the item that holds it brings it back when it is used again.
    bool hiddenByCulling = false;

    template <class F> static void fields(F& f) {
        f("Obstacles", &ObstacleParent::Obstacles);
        f("ObstacleTransforms", &ObstacleParent::ObstacleTransforms);
        f("dependencyFilename", &ObstacleParent::dependencyFilename);
        f("bRecycle", &ObstacleParent::bRecycle);
    }

    void DependencyInjectionCheck();
    void Subscribe();
    void UnSubscribe();
    void Recycle() { bRecycle = true; }
    void OnParentIndexChange(int32_t i);
    // The item that holds the group left play (pooled or removed): a group hidden at the time, which
    // had no disable of its own to leave by, leaves the list now.
    void OnItemLeftPlay();
    bool isRegistered() const { return mRegistered; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Registered for the group's whole life (levels, recycled groups), not per enable.
    bool mPermanent = false;
    bool mRegistered = false;
    bool mSubscribed = false;
};
