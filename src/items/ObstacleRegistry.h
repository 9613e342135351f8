#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/GameObject.h"

class Obstacle;
class ObstacleParent;

// The registered groups and obstacles in registration order, with their transforms; hides the groups
// that lie more than a few places from the group nearest the ball.
class ObstacleRegistry {
public:
    bool deactivateRoutineOverride = false;
    bool deactivateRoutine = true;
    int32_t obstacleOffset = 2;
    std::vector<engine::Ref<Obstacle>> obstacleRegistry;
    std::vector<engine::Ref<ObstacleParent>> ParentRegistry;
    std::vector<engine::Ref<engine::Transform>> obstacleTransforms;
    std::vector<engine::Ref<engine::Transform>> parentTransforms;
    int32_t ObstacleCount = 0;
    int32_t ParentCount = 0;

    int32_t AddObstacle(Obstacle* obstacle);
    void RemoveObstacle(int32_t index);
    int32_t AddObstacleParent(ObstacleParent* group);
    void RemoveObstacleParent(int32_t index);

    Obstacle* GetObstacle(int32_t i) const;
    engine::Transform* GetObstacleTransform(int32_t i) const;
    ObstacleParent* GetParent(int32_t i) const;
    engine::Transform* GetParentTransform(int32_t i) const;
    const std::vector<engine::Ref<Obstacle>>& GetObstacles() const { return obstacleRegistry; }
    const std::vector<engine::Ref<engine::Transform>>& GetObstacleTransforms() const {
        return obstacleTransforms;
    }

    void setDeactivateRoutine(bool dr, int32_t oo) {
        deactivateRoutine = dr;
        obstacleOffset = oo;
    }
    void disableDeactivateRoutineForAllModes(bool val) { deactivateRoutineOverride = val; }
    void IncrementObstacleCount() { ++ObstacleCount; }
    void DecrementObstacleCount() { ObstacleCount = ObstacleCount > 0 ? ObstacleCount - 1 : 0; }
    void IncrementParentCount() { ++ParentCount; }
    void DecrementParentCount() { ParentCount = ParentCount > 0 ? ParentCount - 1 : 0; }

    // Shows the groups within obstacleOffset places of the nearest one and hides the others.
    void OnClosestParentChange(int32_t parentIndex);
};
