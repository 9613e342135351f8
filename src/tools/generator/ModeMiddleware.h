#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "tools/generator/GeneratorData.h"
#include "tools/generator/Registries.h"

namespace ProceduralGeneration::Level {
class LevelController;
}

namespace ProceduralGeneration::Middleware {

// A mode's own changes to a generator run: its obstacles before and after generation, its levels
// before and after.
class ModeMiddleware {
public:
    virtual ~ModeMiddleware() = default;
    void SetDependencies(Registries::GeneratorObstacleRegistry& obstacleRegistry,
                         Registries::LevelRegistry& levelRegistry, Level::LevelController& levelController,
                         const Data::Mode& mode);

    virtual void UpdateObstaclesBeforeGeneration() = 0;
    virtual void UpdateObstaclesAfterGeneration() = 0;
    virtual void UpdateLevelsBeforeGeneration() = 0;
    virtual void UpdateLevelsAfterGeneration() = 0;

    Registries::GeneratorObstacleRegistry* ObstacleRegistry = nullptr;
    Registries::LevelRegistry* LevelRegistry = nullptr;
    Level::LevelController* LevelController = nullptr;
    Data::Mode Mode;
    // The run's instance of the mode's template, whose controller knows how the game lays the mode
    // out; none when the mode has no template.
    engine::GameObject* ModeInstance = nullptr;
    // The generated levels a hook could not make sound, with the reason: they are not written.
    std::vector<std::pair<std::string, std::string>> refusedLevels;

protected:
    // Drops the obstacles whose features at every listed position are exactly 0: with the use counts
    // there, the obstacles no shipped level uses.
    void dropUnusedObstacles(const std::vector<int>& obstacleFeaturesThatCantBeZero);
    // Drops the obstacles whose key contains the text.
    void dropObstaclesNamed(const std::string& text);
};

// Finds a mode's middleware by the mode's name: the kind whose class name, up to "Middleware", is that
// name. Modes without one run with no hooks.
class MiddlewareFactory {
public:
    static std::unique_ptr<ModeMiddleware> Get(ModeName modeName);
};

// The modes whose generated levels draw only on the obstacles that some shipped level uses.
class ShippedObstaclesMiddleware : public ModeMiddleware {
public:
    std::vector<int> obstacleFeaturesThatCantBeZero = {11, 12, 13};
    void UpdateObstaclesBeforeGeneration() override;
    void UpdateObstaclesAfterGeneration() override {}
    void UpdateLevelsBeforeGeneration() override {}
    void UpdateLevelsAfterGeneration() override {}
};

class TavoraMiddleware : public ShippedObstaclesMiddleware {
public:
    void UpdateObstaclesBeforeGeneration() override;
    void UpdateLevelsBeforeGeneration() override;
};

// The running mode draws only the stretches its shipped levels use: the catalogue's others (a step
// up onto a ledge the ball walks under, a step down) are in no shipped level, and no run was found
// over a generated level holding them.
class RunMiddleware : public ShippedObstaclesMiddleware {};

// The black-and-white mode: every level's start entry is rewritten bare; where the first obstacle
// recolours by its place and takes its switcher colour from the level, the start keeps its first
// switcher and the obstacle advances the parity itself.
class BeeMiddleware : public ModeMiddleware {
public:
    // The flags of an obstacle's black-and-white item, read from a passing copy of its template.
    struct BlackWhiteFlags {
        bool useEndlessSwitchColor = false;
        bool flipColorsBySpawnLocation = false;
        bool advanceOdd = true;
    };
    static std::optional<BlackWhiteFlags>
    GetLevelItemFromObstacleDataObject(const Data::GeneratorObstacle& obstacle);

    void UpdateObstaclesBeforeGeneration() override {}
    void UpdateObstaclesAfterGeneration() override {}
    void UpdateLevelsBeforeGeneration() override {}
    void UpdateLevelsAfterGeneration() override;
    // The new entry list of one level.
    std::vector<Level::CustomObstacleEntry>
    rewriteStart(const std::vector<Level::CustomObstacleEntry>& entries) const;
};

class StarMiddleware : public ModeMiddleware {
public:
    void UpdateObstaclesBeforeGeneration() override;
    void UpdateObstaclesAfterGeneration() override {}
    void UpdateLevelsBeforeGeneration() override;
    void UpdateLevelsAfterGeneration() override {}
};

} // namespace ProceduralGeneration::Middleware
