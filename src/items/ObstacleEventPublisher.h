#pragma once
#include <cstdint>

#include "framework/Event.h"

// The registry's notifications, each carrying one index or slot; raised synchronously, handlers
// in the order they subscribed. Each run of the engine starts with no subscribers.
class ObstacleEventPublisher {
public:
    using ObstacleRegistryEvent = Event<int32_t>;

    // An obstacle left the registry and others remain (its index).
    static ObstacleRegistryEvent& OnIndexChange();
    // A group left the registry and others remain (its index).
    static ObstacleRegistryEvent& OnParentIndexChange();
    static ObstacleRegistryEvent& OnClosestObstacleChange();
    static ObstacleRegistryEvent& OnClosestParentChange();
    // A collider was switched on in a slot.
    static ObstacleRegistryEvent& OnClosestColliderChange();

    static void PublishIndexChange(int32_t i) { OnIndexChange().raise(i); }
    static void PublishParentIndexChange(int32_t i) { OnParentIndexChange().raise(i); }
    static void PublishClosestObstacleChange(int32_t i) { OnClosestObstacleChange().raise(i); }
    static void PublishClosestParentChange(int32_t i) { OnClosestParentChange().raise(i); }
    static void PublishClosestColliderChange(int32_t i) { OnClosestColliderChange().raise(i); }
};
