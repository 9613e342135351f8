#pragma once
#include "engine/core/GameObject.h"

// The per-mode switch of the quadtree partitioning that keeps only the obstacles nearest the ball
// switched on; while it is off, level items and their parts cull themselves.
class SpatialPartitionManager : public engine::Behaviour {
public:
    // The scene's manager; none in scenes without partitioning.
    static inline engine::Ref<SpatialPartitionManager> Singleton;
    // The current mode is partitioned.
    bool isSpatialPartitioningOn = false;

    // The partitioning runs for the current mode.
    static bool partitioningOn() { return Singleton && Singleton->isSpatialPartitioningOn; }
};
