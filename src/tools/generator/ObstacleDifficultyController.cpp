/*
 * Runs trials of feature weights. A trial vector is placed in the obstacle controller,
 * GenerateDifficulty rescores from it, and CheckFeatureWeights decides whether it replaces the
 * best one. The obstacle controller therefore holds the working weights and the configuration the
 * best so far; searches that vary only some weights start by copying the best over the working
 * ones. InitDifficulty has to come before the searches, because it sets the fitness and held-out
 * bars they are measured against.
 */
#include "tools/generator/ObstacleDifficultyController.h"

#include <algorithm>
#include <random>

#include "engine/core/Log.h"
#include "tools/generator/GeneratorObstacleController.h"
#include "tools/generator/LevelController.h"
#include "tools/generator/MathML.h"

namespace ProceduralGeneration::Obstacle {

using Math::MathML;

// The controllers and the configuration are held by reference and must outlive this object. Size
// is fixed here, so the configuration needs its full weight vector before construction. The copy
// in originalWeights is what the resets return to.
ObstacleDifficultyController::ObstacleDifficultyController(
    ::ProceduralGeneration::Obstacle::GeneratorObstacleController& obstacleController,
    Level::LevelController& levelController, Data::Configuration::ObstacleDifficultyConfig& config)
    : ObstacleController(obstacleController), LevelController(levelController),
      ObstacleDifficultyConfig(config), Size(static_cast<int>(config.featureWeights.size())),
      originalWeights(config.featureWeights) {
    WriteConfigToObstacleController();
}

// Scores the starting weights once. Their held-out accuracy is remembered separately, because
// resets bring that bar back to it while the fitness bar drops to 0.
void ObstacleDifficultyController::InitDifficulty() {
    GenerateDifficulty();
    fitnessScore = LevelController.CheckEstimationAccuracy();
    heldOutScore = startingHeldOutScore = LevelController.CheckHeldOutAccuracy();
}

void ObstacleDifficultyController::GenerateDifficulty() {
    ObstacleController.GenerateObstacleDifficultyScores();
    ObstacleController.EstimateObstacleDifficulty();
    LevelController.GenerateLevelDifficultyScores();
    LevelController.EstimateLevelDifficulty();
}

// A vector has to pass two bars: strictly better accuracy, and held-out accuracy no worse than the
// best. With the best at 60% and 50% held out, 62% with 48% is refused and 62% with 50% is kept. A
// refused vector stays in the working weights, so callers overwrite it or reload the best.
void ObstacleDifficultyController::CheckFeatureWeights(bool step) {
    GenerateDifficulty();
    const float accuracy = LevelController.CheckEstimationAccuracy();
    // A perfect or near-perfect placement is the best there is: it is kept too.
    if (accuracy <= fitnessScore)
        return;
    // Asked only after the first bar is passed, so the many losing trials skip this check.
    const float heldOut = LevelController.CheckHeldOutAccuracy();
    if (heldOut < heldOutScore) {
        engine::Log::info("Weights placing " + std::to_string(accuracy) + "% refused: they place " +
                          std::to_string(heldOut) + "% of the held-out levels, the best " +
                          std::to_string(heldOutScore) + "%");
        return;
    }
    fitnessScore = accuracy;
    heldOutScore = heldOut;
    // Saving comes before the population update, which reads the vector back from the
    // configuration.
    SaveFeatureWeights();
    UpdatePopulation(accuracy, ObstacleDifficultyConfig.featureWeights);
    // Each nested sweep starts from a better placement, so the nesting ends within as many levels as
    // there are placements.
    if (step)
        StepAllFeatureWeights();
}

void ObstacleDifficultyController::RandomizeAllFeatureWeights() {
    RandomFeatureWeights();
    CheckFeatureWeights(false);
}

// Tries 1000 values for one randomly picked weight. The best vector is loaded once, before the
// loop: a kept trial differs from it in this weight alone, so the others stay in step with the
// best.
void ObstacleDifficultyController::RandomizeSingleFeatureWeight() {
    if (Size == 0)
        return;
    const int index = randomIndex();
    WriteConfigToObstacleController();
    for (int i = 0; i < 1000; ++i) {
        RandomFeatureWeight(index);
        CheckFeatureWeights(false);
    }
}

// Varies a run of neighbouring weights, from the lower pick up to but not including the higher:
// picks 5 and 2 vary weights 2, 3 and 4. Equal picks vary none. The best vector is reloaded for
// each of the 100 passes, since the run changes.
void ObstacleDifficultyController::RandomizeSetOfFeatureWeights() {
    if (Size == 0)
        return;
    for (int pass = 0; pass < 100; ++pass) {
        const int a = randomIndex(), b = randomIndex();
        WriteConfigToObstacleController();
        for (int i = 0; i < 1000; ++i) {
            for (int w = std::min(a, b); w < std::max(a, b); ++w)
                RandomFeatureWeight(w);
            CheckFeatureWeights(false);
        }
    }
}

void ObstacleDifficultyController::ManuallyUpdateAllFeatureWeights() {
    WriteConfigToObstacleController();
    CheckFeatureWeights(false);
}

void ObstacleDifficultyController::StepAllFeatureWeights() {
    for (int i = 0; i < Size; ++i) {
        // Puts back the weight swept before this one, which its sweep left near 1.
        WriteConfigToObstacleController();
        for (float x = -1.0f; x <= 1.0f; x += 0.01f) {
            ObstacleController.featureWeights[i] = x;
            CheckFeatureWeights(true);
        }
    }
}

// Collects varied parents rather than one best vector. Clearing the fitness bar after each trial
// lets the next join the population with any accuracy above 0, provided it holds the starting
// held-out accuracy. The configuration goes back to the original weights each time, so the good
// vectors survive only in the population.
void ObstacleDifficultyController::GeneratePopulation() {
    for (int t = 0; t < populationTrials; ++t) {
        RandomFeatureWeights();
        CheckFeatureWeights(false);
        fitnessScore = 0.0f;
        heldOutScore = startingHeldOutScore;
        ResetToOriginalWeights();
    }
}

// Swaps a run of weights between two random parents and tries both children. Picks 4 and 1 swap
// weights 1, 2 and 3. A kept child joins the population at once and can be a parent in later
// trials.
void ObstacleDifficultyController::CrossOver() {
    if (population.empty() || Size == 0)
        return;
    for (int t = 0; t < populationTrials; ++t) {
        const auto pick = [&] {
            // Returns a copy, so the swap leaves the parents unchanged and the children outlive
            // any regrowth of the population.
            return population[MathML::GetRandom(0, static_cast<int>(population.size()))];
        };
        std::vector<float> child1 = pick(), child2 = pick();
        const int a = randomIndex(), b = randomIndex();
        for (int w = std::min(a, b); w < std::max(a, b); ++w)
            std::swap(child1[w], child2[w]);
        ObstacleController.featureWeights = child1;
        CheckFeatureWeights(false);
        ObstacleController.featureWeights = child2;
        CheckFeatureWeights(false);
    }
}

// The order matters: crossover returns at once when the population is empty.
void ObstacleDifficultyController::SolveObstacleDifficulty() {
    GeneratePopulation();
    CrossOver();
}

// Lowers the fitness bar to 0, not to the starting accuracy, and leaves the population as it is.
void ObstacleDifficultyController::Reset() {
    fitnessScore = 0.0f;
    heldOutScore = startingHeldOutScore;
    ResetToOriginalWeights();
}

void ObstacleDifficultyController::ApplyBestWeights() {
    WriteConfigToObstacleController();
    GenerateDifficulty();
}

void ObstacleDifficultyController::WriteConfigToObstacleController() {
    ObstacleController.featureWeights = ObstacleDifficultyConfig.featureWeights;
}

void ObstacleDifficultyController::SaveFeatureWeights() {
    ObstacleDifficultyConfig.featureWeights = ObstacleController.featureWeights;
}

void ObstacleDifficultyController::ResetToOriginalWeights() {
    ObstacleDifficultyConfig.featureWeights = originalWeights;
    ObstacleController.featureWeights = originalWeights;
}

// The distribution excludes its upper bound, so the bound is the next float above 1, which lets 1
// itself be drawn. An index outside the working vector is ignored.
void ObstacleDifficultyController::RandomFeatureWeight(int index) {
    if (index >= 0 && index < static_cast<int>(ObstacleController.featureWeights.size()))
        ObstacleController.featureWeights[index] = std::uniform_real_distribution<float>(
            -1.0f, std::nextafter(1.0f, 2.0f))(MathML::randomGenerator());
}

void ObstacleDifficultyController::RandomFeatureWeights() {
    for (int i = 0; i < Size; ++i)
        RandomFeatureWeight(i);
}

void ObstacleDifficultyController::UpdatePopulation(float, const std::vector<float>& genome) {
    population.push_back(genome);
}

// Needs Size above 0; the searches that draw an index return early otherwise.
int ObstacleDifficultyController::randomIndex() const {
    return MathML::GetRandom(0, Size);
}

} // namespace ProceduralGeneration::Obstacle
