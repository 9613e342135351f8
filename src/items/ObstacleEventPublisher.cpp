/*
 * Holds the five registry events in one set per engine run and hands out references to them.
 * Subscribing, unsubscribing and raising all go through the same accessors, so within a run they
 * meet on the same event.
 */
#include "items/ObstacleEventPublisher.h"

#include "engine/core/RunScoped.h"

namespace {
struct Events {
    ObstacleEventPublisher::ObstacleRegistryEvent index, parentIndex, closestObstacle, closestParent,
        closestCollider;
};
// The set is created on first use, so no caller depends on the order in which statics are
// initialised.
Events& events() {
    static engine::RunScoped<Events> e;
    return e.get();
}
} // namespace

ObstacleEventPublisher::ObstacleRegistryEvent& ObstacleEventPublisher::OnIndexChange() {
    return events().index;
}
ObstacleEventPublisher::ObstacleRegistryEvent& ObstacleEventPublisher::OnParentIndexChange() {
    return events().parentIndex;
}
ObstacleEventPublisher::ObstacleRegistryEvent& ObstacleEventPublisher::OnClosestObstacleChange() {
    return events().closestObstacle;
}
ObstacleEventPublisher::ObstacleRegistryEvent& ObstacleEventPublisher::OnClosestParentChange() {
    return events().closestParent;
}
ObstacleEventPublisher::ObstacleRegistryEvent& ObstacleEventPublisher::OnClosestColliderChange() {
    return events().closestCollider;
}
