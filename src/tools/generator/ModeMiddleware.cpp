#include "tools/generator/ModeMiddleware.h"

#include <functional>
#include <utility>

#include "engine/core/Log.h"

namespace ProceduralGeneration::Middleware {

void ModeMiddleware::SetDependencies(Registries::ObstacleRegistry& obstacleRegistry,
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
            {"Star", [] { return std::make_unique<StarMiddleware>(); }},
        };
    const std::string name = modeNameText(modeName);
    for (const auto& [kind, make] : kinds)
        if (kind == name)
            return make();
    return nullptr;
}

void TavoraMiddleware::UpdateObstaclesBeforeGeneration() {
    engine::Log::info("UpdateObstaclesBeforeGeneration");
    dropUnusedObstacles(obstacleFeaturesThatCantBeZero);
}

void TavoraMiddleware::UpdateLevelsBeforeGeneration() {
    engine::Log::info("UpdateLevelsBeforeGeneration");
}

void StarMiddleware::UpdateObstaclesBeforeGeneration() {
    engine::Log::info("Star UpdateObstaclesBeforeGeneration");
    dropObstaclesNamed("star-shootingstars");
}

void StarMiddleware::UpdateLevelsBeforeGeneration() {
    engine::Log::info("Star UpdateLevelsBeforeGeneration");
}

} // namespace ProceduralGeneration::Middleware
