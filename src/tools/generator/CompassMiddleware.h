#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"
#include "tools/generator/ModeMiddleware.h"
#include "tools/generator/ObstacleHelper.h"

class LevelItem;
class LevelLayoutDelegate;

namespace ProceduralGeneration::Middleware {

// The compass mode's levels turn: every obstacle of a level gets a rotation from the mode's list,
// walking up or down from the one before; then each generated level is laid out as a mock in the
// scene, every entry by the mode's own layout as the game would, and its obstacles are turned, one
// after another, until none overlaps the box of an earlier one by many points and no switcher or
// star lies inside the box of an obstacle it does not stand beside.
class CompassMiddleware : public ShippedObstaclesMiddleware {
public:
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
    // The mode's own layout, and per mock level every placed item in entry order (start, switchers,
    // stars and end too) with the place of each obstacle instance among them.
    std::shared_ptr<LevelLayoutDelegate> Layout;
    std::vector<std::vector<LevelItem*>> MockItems;
    std::vector<std::vector<size_t>> MockObstaclePlaces;

    // How many switchers and stars of the mock level, up to the obstacle after throughObstacle, lie
    // inside the widened box of an obstacle up to throughObstacle other than the two they stand
    // between.
    int CollectiblesInsideObstacles(int level, size_t throughObstacle = static_cast<size_t>(-1)) const;

private:
    // Points of instance j inside the box of instance e widened by a quarter.
    int overlap(engine::GameObject* j, engine::GameObject* e) const;
    void turn(engine::GameObject* instance, float z) const;
    // Places every item of the mock level again, as the game's layout would from the level's start.
    void layOut(size_t level) const;
    bool insideObstacle(engine::Vec2 point, engine::GameObject* instance) const;
    int clampedIndex(int index) const;
};

} // namespace ProceduralGeneration::Middleware
