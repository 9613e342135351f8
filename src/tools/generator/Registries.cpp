#include "tools/generator/Registries.h"

namespace ProceduralGeneration::Registries {

int LevelRegistry::GetSpecificDifficultyLevelCount(Difficulty difficulty) const {
    return static_cast<int>(std::count_if(_Registry.begin(), _Registry.end(),
                                          [&](const auto& e) { return e.second.difficulty == difficulty; }));
}

std::vector<Data::Level> LevelRegistry::getDifficultyAsList(Difficulty difficulty) const {
    std::vector<Data::Level> out;
    for (const auto& [key, level] : _Registry)
        if (level.estimatedDifficulty == difficulty)
            out.push_back(level);
    return out;
}

LevelObstacleRegistries makeLevelObstacleRegistries() {
    LevelObstacleRegistries out;
    for (int d = 0; d < kDifficultyCount; ++d)
        out[static_cast<Difficulty>(d)] = IntRegistry{};
    return out;
}

} // namespace ProceduralGeneration::Registries
