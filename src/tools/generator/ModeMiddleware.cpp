/*
 * Picks the hooks object for a mode by name and carries out its changes to the obstacle and level
 * registries. SetDependencies has to run before the hooks, because they reach the registries
 * through the pointers it stores. The obstacle hooks narrow the pool by removing entries, by zero
 * features or by key text. The Bee hook instead works on finished levels, rewriting the front of
 * each entry list and storing the level back.
 */
#include "tools/generator/ModeMiddleware.h"

#include <functional>
#include <utility>

#include "engine/core/Log.h"
#include "levels/LevelItemBlackWhite.h"
#include "tools/generator/CompassMiddleware.h"

namespace ProceduralGeneration::Middleware {

// Keeps the addresses of the registries and the controller, so they must outlive this object; the
// mode is copied, so later changes to the caller's record don't show here.
void ModeMiddleware::SetDependencies(Registries::GeneratorObstacleRegistry& obstacleRegistry,
                                     Registries::LevelRegistry& levelRegistry,
                                     Level::LevelController& levelController, const Data::Mode& mode) {
    ObstacleRegistry = &obstacleRegistry;
    LevelRegistry = &levelRegistry;
    LevelController = &levelController;
    Mode = mode;
}

void ModeMiddleware::dropUnusedObstacles(const std::vector<int>& positions) {
    for (const auto& o : ObstacleRegistry->getAllAsList()) {
        bool allZero = true;
        // A position outside an obstacle's feature vector counts as not zero, so an obstacle with
        // too short a vector is kept. With positions 11, 12 and 13, values 0, 0, 0 drop the
        // obstacle and 0, 0, 2 keep it. An empty position list would drop every obstacle.
        for (int p : positions)
            allZero =
                allZero && p >= 0 && static_cast<size_t>(p) < o.features.size() && o.features[p] == 0.0f;
        if (allZero)
            ObstacleRegistry->Remove(o.key);
    }
}

void ModeMiddleware::dropObstaclesNamed(const std::string& text) {
    for (const auto& o : ObstacleRegistry->getAllAsList())
        if (o.key.find(text) != std::string::npos)
            ObstacleRegistry->Remove(o.key);
}

std::unique_ptr<ModeMiddleware> MiddlewareFactory::Get(ModeName modeName) {
    // Each kind by its class name cut at "Middleware".
    static const std::vector<std::pair<std::string, std::function<std::unique_ptr<ModeMiddleware>()>>> kinds =
        {
            {"Tavora", [] { return std::make_unique<TavoraMiddleware>(); }},
            {"Bee", [] { return std::make_unique<BeeMiddleware>(); }},
            {"Compass", [] { return std::make_unique<CompassMiddleware>(); }},
            {"Star", [] { return std::make_unique<StarMiddleware>(); }},
            {"Run", [] { return std::make_unique<RunMiddleware>(); }},
        };
    // The match is exact and case-sensitive, so a new kind's key must equal the text modeNameText
    // gives for its mode.
    const std::string name = modeNameText(modeName);
    for (const auto& [kind, make] : kinds)
        if (kind == name)
            return make();
    // Callers must handle null, the result for a mode without hooks.
    return nullptr;
}

void ShippedObstaclesMiddleware::UpdateObstaclesBeforeGeneration() {
    dropUnusedObstacles(obstacleFeaturesThatCantBeZero);
}

void TavoraMiddleware::UpdateObstaclesBeforeGeneration() {
    engine::Log::info("UpdateObstaclesBeforeGeneration");
    ShippedObstaclesMiddleware::UpdateObstaclesBeforeGeneration();
}

void TavoraMiddleware::UpdateLevelsBeforeGeneration() {
    engine::Log::info("UpdateLevelsBeforeGeneration");
}

std::optional<BeeMiddleware::BlackWhiteFlags>
BeeMiddleware::GetLevelItemFromObstacleDataObject(const Data::GeneratorObstacle& obstacle) {
    if (!obstacle.prefab)
        return std::nullopt;
    // The item is read from a temporary instance, and its flags are copied out by value because
    // the item goes away with that instance.
    engine::GameObject* copy = engine::instantiate(obstacle.prefab.get(), nullptr, false);
    std::optional<BlackWhiteFlags> flags;
    if (const auto* item = copy->getComponent<LevelItemBlackWhite>())
        flags =
            BlackWhiteFlags{item->useEndlessSwitchColor, item->flipColorsBySpawnLocation, item->advanceOdd};
    engine::destroyImmediate(copy);
    return flags;
}

// A list that doesn't begin with "start" comes back unchanged.
std::vector<Level::CustomObstacleEntry>
BeeMiddleware::rewriteStart(const std::vector<Level::CustomObstacleEntry>& entries) const {
    std::vector<Level::CustomObstacleEntry> out;
    size_t next = 0;
    if (!entries.empty() && entries[0].name == std::string("start")) {
        Level::CustomObstacleEntry start;
        start.name = "start";
        next = 1;
        // A second entry that names no obstacle (a star, or none at all) has no item to read: the
        // start is only made bare.
        std::optional<BlackWhiteFlags> flags;
        if (entries.size() > 1 && entries[1].name && ObstacleRegistry &&
            ObstacleRegistry->Contains(*entries[1].name)) {
            flags = GetLevelItemFromObstacleDataObject(ObstacleRegistry->TryGetValue(*entries[1].name));
            if (!flags)
                engine::Log::warning("Bee: the obstacle " + *entries[1].name +
                                     " has no black-and-white item; its level only loses the start's fields");
        }
        // For start, A, B where A's flags are true, true, false, the result is start with
        // hideFirst "0", A with advanceOdd "1", then B as it was. Any other flags leave A
        // untouched.
        if (flags && flags->useEndlessSwitchColor && flags->flipColorsBySpawnLocation && !flags->advanceOdd) {
            start.customParams = std::map<std::string, std::string>{{"hideFirst", "0"}};
            out.push_back(start);
            Level::CustomObstacleEntry second = entries[1];
            // Replaces the whole parameter map, so parameters the entry already had are not kept.
            second.customParams = std::map<std::string, std::string>{{"advanceOdd", "1"}};
            out.push_back(second);
            next = 2;
        } else {
            out.push_back(start);
        }
    }
    // next is 0, 1 or 2, the number of entries already handled, so none is lost or doubled.
    for (size_t i = next; i < entries.size(); ++i)
        out.push_back(entries[i]);
    return out;
}

void BeeMiddleware::UpdateLevelsAfterGeneration() {
    engine::Log::info("Bee UpdateLevelsAfterGeneration");
    for (auto level : LevelRegistry->getAllAsList()) {
        *level.serializableLevelData.obstacles = rewriteStart(*level.serializableLevelData.obstacles);
        // The loop variable is a separate record, so the edited level is stored again under its
        // key.
        LevelRegistry->UpdateValue(level.key, level);
    }
}

void StarMiddleware::UpdateObstaclesBeforeGeneration() {
    engine::Log::info("Star UpdateObstaclesBeforeGeneration");
    dropObstaclesNamed("star-shootingstars");
}

void StarMiddleware::UpdateLevelsBeforeGeneration() {
    engine::Log::info("Star UpdateLevelsBeforeGeneration");
}

} // namespace ProceduralGeneration::Middleware
