#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "tools/generator/ModeMiddleware.h"
#include "tools/generator/ObstacleHelper.h"

namespace ProceduralGeneration::Middleware {

// The compass mode's levels turn: every obstacle of a level gets a rotation from the mode's list,
// walking up or down from the one before; then each generated level is laid out as a mock in the
// scene and its obstacles are turned, one after another, until none overlaps the box of an earlier
// one by many points.
class CompassMiddleware : public ModeMiddleware {
public:
    std::vector<int> obstacleFeaturesThatCantBeZero = {11, 12, 13};
    std::unique_ptr<Obstacle::ObstacleHelper> ObstacleHelper;
    // One element per generated level, in registry order: its entries that name obstacles, their
    // records and the placed instances, position for position.
    std::vector<std::vector<Level::CustomObstacleEntry>> CustomObstacleEntryObstacles;
    std::vector<std::vector<Data::GeneratorObstacle>> DataObstacles;
    std::vector<std::vector<engine::GameObject*>> GameObjectObstacles;
    std::vector<int> currentLevelObstacleCollisionCounts;
    int totalCollisionsForLevel = 0;
    int collisionThreshold = 50;
    int attemptThreshold = 500;

    void UpdateObstaclesBeforeGeneration() override;
    void UpdateObstaclesAfterGeneration() override {}
    void UpdateLevelsBeforeGeneration() override {}
    void UpdateLevelsAfterGeneration() override;

    void InitializeRotations();
    void GenerateMockLevels();
    void UpdateRotations();
    // One step of the walk along the rotation list from startingIndex.
    int GetRandomRotationIndex(int startingIndex) const;
    int GetNearestRotationIndex(float rotation) const;
    Level::CustomVector3 GetBestRotation(const std::vector<std::vector<int>>& countsPerTry,
                                         const std::vector<float>& rotationPerTry,
                                         const std::string& levelName, const std::string& obstacleName) const;
    // Lays the level's instances after startingObstacle out again from it, each turned one walk step
    // from the one before.
    void UpdateMockLevels(int level, int startingObstacle);
    bool DoesCurrentLevelHaveAnyObstaclesWithExceedingCollisions() const;

    // The generated levels in registry order, as the mock lists hold them.
    std::vector<std::string> mockLevelKeys;

private:
    // Points of instance j inside the box of instance e widened by a quarter.
    int overlap(engine::GameObject* j, engine::GameObject* e) const;
    void turn(engine::GameObject* instance, float z) const;
    void placeAfter(engine::GameObject* previous, engine::GameObject* next) const;
    int clampedIndex(int index) const;
};

} // namespace ProceduralGeneration::Middleware
