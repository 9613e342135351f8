#pragma once
#include <vector>

#include "tools/generator/GeneratorData.h"
#include "tools/generator/ObstacleHelper.h"
#include "tools/generator/Registries.h"

namespace ProceduralGeneration::Obstacle {

// Turns an obstacle template into the 54 numbers the generator scores, scales and clusters: counts of
// its parts by kind, its box, keywords of its name and, once the shipped levels are read, how often
// each tier uses it.
class ObstacleFeatureExtractor {
public:
    ObstacleFeatureExtractor(Registries::GeneratorObstacleRegistry& registry,
                             ::ProceduralGeneration::Obstacle::ObstacleHelper& helper,
                             Registries::LevelObstacleRegistries& levelObstacleRegistries,
                             const std::vector<bool>& isWeightActivated);

    // The template's vector, stored with its box, forced colour and star flag in the record. Its parts
    // are counted on an inactive copy and its box measured on a started one; the template itself is
    // never changed.
    std::vector<float> GetFeaturesFromPrefab(Data::GeneratorObstacle& obstacle,
                                             engine::GameObject* instance = nullptr);
    // Adds the use counts, keeps the activated slots and scales them by the computed bounds (mock
    // scaling) or by the given rubric; answers the rubric used. Once per registry: it compacts in place.
    Data::MinMaxScaleRubric UpdateFeaturesAfterLevelInit(bool isUsingMockMinMaxScaling,
                                                         const Data::MinMaxScaleRubric& minMaxScaleRubric);
    // Scales every compacted vector by its slots' bounds; a slot of no spread scales to 0.
    void MinMaxScaleFeatures(const std::vector<float>& min, const std::vector<float>& max);

    Registries::GeneratorObstacleRegistry& ObstacleRegistry;
    ::ProceduralGeneration::Obstacle::ObstacleHelper& ObstacleHelper;
    Registries::LevelObstacleRegistries& LevelObstacleRegistries;
    const std::vector<bool>& areWeightsActivated;
    bool weightsDebugSwitch = false;
    Data::MinMaxScaleRubric MinMaxScaleRubric;

private:
    // The activated slots, in slot order: the slot each compacted position came from.
    std::vector<int> activatedSlots() const;
    void countObject(engine::GameObject* object, Data::GeneratorObstacle& obstacle);
    // The box of a started copy of the template, laid out as it plays (a pixel grid by its box, a
    // burst that kicks its parts out to fly over their whole flight).
    Data::AxisAlignedBoundingBox measuredBox(const engine::GameObject& prefab);
};

} // namespace ProceduralGeneration::Obstacle
