#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "tools/generator/GeneratedLevelGate.h"
#include "tools/generator/GeneratorData.h"
#include "tools/generator/GeneratorObstacleController.h"
#include "tools/generator/LevelComparer.h"
#include "tools/generator/LevelController.h"
#include "tools/generator/ModeMiddleware.h"
#include "tools/generator/ModeRegistry.h"
#include "tools/generator/ObstacleDifficultyController.h"
#include "tools/generator/Registries.h"

namespace ProceduralGeneration {

// Makes new levels for one mode: reads its obstacles and shipped levels, scores and ranks them by the
// mode's feature weights, then fills each new level with obstacles drawn until its score passes a
// target, refuses levels too like any known one, and writes them as level files.
class Generator : public engine::Behaviour {
public:
    using Range = std::pair<float, float>;

    static inline engine::Ref<Generator> Singleton;

    engine::Ref<Registries::ModeRegistry> ModeRegistry;
    // Accept levels that stay too alike.
    bool isDebugOn = false;

    template <class F> static void fields(F& f) {
        f("ModeRegistry", &Generator::ModeRegistry);
        f("isDebugOn", &Generator::isDebugOn);
    }

    Data::Mode selectedMode;
    std::unique_ptr<Middleware::ModeMiddleware> ModeMiddleware;
    UI::UIModel UIModel;
    std::unique_ptr<Registries::GeneratorObstacleRegistry> ObstacleRegistry;
    std::unique_ptr<Registries::LevelRegistry> LevelRegistry;
    std::unique_ptr<Registries::LevelObstacleRegistries> LevelObstacleRegistries;
    std::unique_ptr<Obstacle::GeneratorObstacleController> ObstacleController;
    std::unique_ptr<Level::LevelController> LevelController;
    std::unique_ptr<Obstacle::ObstacleDifficultyController> ObstacleDifficultyController;
    Level::LevelComparer LevelComparer;
    DifficultyEasing difficultyEasing = DifficultyEasing::Linear;
    std::array<Range, kDifficultyCount> levelDifficultyRangeData{};
    std::array<Range, kDifficultyCount> obstacleDifficultyRangeData{};
    std::array<int, kDifficultyCount> levelDifficultyCount{};
    float similarityScoreThreshold = 0.0f;
    float StartLevelDifficultyScore = 0.0f;
    float EndLevelDifficultyScore = 0.0f;
    float StartObstacleDifficultyScore = 0.0f;
    float EndObstacleDifficultyScore = 0.0f;
    int lastLevelID = 0;
    std::vector<Data::GeneratorObstacle> allObstacles;
    std::vector<Data::Level> allLevels;
    float exposedEstimationAccuracy = 0.0f;
    // The instance of the mode's template a run reads its level catalogue from.
    engine::Ref<engine::GameObject> modeInstance;
    // What every generated level must pass before it is written, learnt from the shipped levels.
    GeneratedLevelGate LevelGate;
    // The levels of the last CreateLevels that were refused, with the reason; none is written.
    struct Refusal {
        std::string key;
        std::string reason;
    };
    std::vector<Refusal> refusedLevels;

    void awake() override;
    void start() override;
    void onDestroy() override;

    // Prepares a run of the model's mode; false (logged) when the scene lists no such mode.
    bool Bootstrap(const UI::UIModel& model);
    // Takes the panel's settings for the next levels: tiers, count, easing, sampling, offsets and
    // the nerfing and buffing. A started run keeps its mode.
    void UseSettings(const UI::UIModel& model);
    // Makes the model's levels for each difficulty from its start to its end and writes them under the
    // folder; the number of levels written. A level that fails the gate is drawn again, and one still
    // refused after the redraws is listed in refusedLevels and not written.
    int CreateLevels(const std::string& levelWriteDirectory);
    int Generate() { return CreateLevels(selectedMode.levelWriteDirectory); }

    void SetLevelCreationData();
    float Interpolate(float start, float end, float percent, Difficulty difficulty, int position);
    Data::Level GetInitializedLevel(Difficulty difficulty);
    // Fills the level until its score passes the target, within the obstacle count of the shipped
    // levels of its tier; false, with the reason in lastRefusal, when no attempt passed the tier's
    // shape and the similarity allowed.
    bool SetLevelObstacles(Data::Level& level, float percent, float highestObstacleDifficultyScore,
                           Difficulty difficulty);
    std::string lastRefusal;
    bool isLevelUnique(Data::Level& level, float& highestSimilarityScore);
    void SortLevelObstaclesByDifficulty(Data::Level& level);
    int SerializeLevels(const std::string& levelWriteDirectory);
    void RefreshExposedReferences();

    // The value of the easing curve at t.
    static float ease(DifficultyEasing easing, float t);
    // The attempts a level gets before it is refused.
    static constexpr int kSafetyBreakout = 1000;
    // The fresh draws a filled level whose entries are refused gets.
    static constexpr int kRedraws = 3;

private:
    // The range's bounds moved by the model's offsets, reaching into the next difficulty's range past
    // an end offset of 1.
    Range offsetRange(const std::array<Range, kDifficultyCount>& ranges, Difficulty difficulty) const;
    // A drawn, filtered and patterned candidate list; empty when no obstacle meets the criteria.
    std::vector<Data::GeneratorObstacle> drawCandidates(Difficulty difficulty, float cap);
    // The registry's obstacles of the tier up to the cap, without those that only frame a level.
    std::vector<Data::GeneratorObstacle> fillingObstacles(Difficulty difficulty, float cap) const;
    // The level's entries as its file holds them, opening as the shipped levels do.
    std::vector<Level::CustomObstacleEntry> levelEntries(const Data::Level& level) const;
    void refuse(const std::string& key, const std::string& reason);
    std::array<bool, kDifficultyCount> mRealWorldLogged{};
    bool mEndOffsetLogged = false;
};

} // namespace ProceduralGeneration
