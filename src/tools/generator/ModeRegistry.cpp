#include "tools/generator/ModeRegistry.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"

namespace ProceduralGeneration::Registries {

ENGINE_REGISTER_COMPONENT(ModeRegistry);

void ModeRegistry::awake() {
    for (const auto& mode : Modes)
        if (!Registry.emplace(mode.modeName, mode).second)
            engine::Log::warning(std::string("Generator: the mode ") + modeNameText(mode.modeName) +
                                 " is listed twice; its first record stands");
}

std::optional<Data::Mode> ModeRegistry::getMode(ModeName name) const {
    auto it = Registry.find(name);
    if (it == Registry.end())
        return std::nullopt;
    return it->second;
}

void ModeRegistry::keepFeatureWeights(ModeName name, const std::vector<float>& weights) {
    auto it = Registry.find(name);
    if (it != Registry.end())
        it->second.obstacleDifficultyConfig.featureWeights = weights;
    for (auto& mode : Modes)
        if (mode.modeName == name)
            mode.obstacleDifficultyConfig.featureWeights = weights;
}

} // namespace ProceduralGeneration::Registries
