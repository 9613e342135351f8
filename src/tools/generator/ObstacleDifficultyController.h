#pragma once
#include <vector>

#include "tools/generator/GeneratorData.h"

namespace ProceduralGeneration::Level {
class LevelController;
}

namespace ProceduralGeneration::Obstacle {

class GeneratorObstacleController;

// Searches for feature weights under which the mode's shipped levels land in their own tiers: random
// trials of all, one or a range of weights, a stepped sweep of each, and crossover over a population
// of good vectors. The best vector found is kept in the mode's configuration.
class ObstacleDifficultyController {
public:
    ObstacleDifficultyController(
        ::ProceduralGeneration::Obstacle::GeneratorObstacleController& obstacleController,
        Level::LevelController& levelController, Data::Configuration::ObstacleDifficultyConfig& config);

    void InitDifficulty();
    // Rescores obstacles and levels from the working weights.
    void GenerateDifficulty();
    // Keeps the working weights when they place more levels in their tiers than the best so far;
    // with step, a kept vector starts a nested sweep from it.
    void CheckFeatureWeights(bool step);
    float GetFitnessScore() const { return fitnessScore; }

    void RandomizeAllFeatureWeights();
    void RandomizeSingleFeatureWeight();
    void RandomizeSetOfFeatureWeights();
    void ManuallyUpdateAllFeatureWeights();
    void StepAllFeatureWeights();
    void GeneratePopulation();
    void CrossOver();
    void SolveObstacleDifficulty();
    void Reset();
    // Scores obstacles and levels again by the best weights kept, whatever trial ran last.
    void ApplyBestWeights();

    ::ProceduralGeneration::Obstacle::GeneratorObstacleController& ObstacleController;
    ::ProceduralGeneration::Level::LevelController& LevelController;
    Data::Configuration::ObstacleDifficultyConfig& ObstacleDifficultyConfig;
    int Size = 0;
    float fitnessScore = 0.0f;
    // The held-out accuracy of the starting weights, and of the best weights kept: a better fit
    // that places the held-out levels worse than the best is refused.
    float startingHeldOutScore = 0.0f;
    float heldOutScore = 0.0f;
    std::vector<std::vector<float>> population;
    std::vector<float> originalWeights;
    // How many trials the population and crossover searches run: the designed 100000 each; tests and
    // quick runs lower it.
    int populationTrials = 100000;

private:
    void WriteConfigToObstacleController();
    void SaveFeatureWeights();
    void ResetToOriginalWeights();
    void RandomFeatureWeight(int index);
    void RandomFeatureWeights();
    void UpdatePopulation(float accuracy, const std::vector<float>& genome);
    int randomIndex() const;
};

} // namespace ProceduralGeneration::Obstacle
