#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "tools/generator/GeneratorData.h"
#include "tools/generator/GeneratorObstacleController.h"
#include "tools/generator/LevelComparer.h"
#include "tools/generator/LevelController.h"
#include "tools/generator/Registries.h"

// The generator's model of one mode, built the way a generator run starts (obstacles, shipped levels,
// features, scores and labels at the mode's designed weights), and the reports the generator command
// prints of it.
class GeneratorReport {
public:
    explicit GeneratorReport(const ProceduralGeneration::Data::Mode& mode);

    void build();
    // One line per obstacle: code, name, catalogue, uses per tier, box, score and tier.
    void printObstacleTable(std::ostream& out) const;
    // One line per level: its tiers, score, obstacle count and the most alike other level; then the
    // label accuracy and the mean similarity.
    void printSimilarityReport(std::ostream& out) const;
    // The k-means groups of the obstacles, one line each.
    void printClusters(std::ostream& out) const;
    // Writes every level read back as a level file under the folder (its key as the path); the number
    // written, or -1 when one could not be.
    int writeLevels(const std::string& folder) const;

    ProceduralGeneration::Data::Mode mode;
    ProceduralGeneration::Registries::GeneratorObstacleRegistry obstacles;
    ProceduralGeneration::Registries::LevelRegistry levels;
    ProceduralGeneration::Registries::LevelObstacleRegistries uses;
    std::unique_ptr<ProceduralGeneration::Obstacle::GeneratorObstacleController> obstacleController;
    std::unique_ptr<ProceduralGeneration::Level::LevelController> levelController;
};
