/*
 * Runs level generation for one game mode, from its shipped levels to written level files.
 * Bootstrap fills the registries, scores the obstacles and teaches LevelGate, and it has to
 * succeed before CreateLevels. CreateLevels turns the scores into a range per tier, then draws,
 * sorts, grades and checks the obstacles of each level. Accepted levels join allLevels, where
 * later ones are compared with them, and the registry, from which SerializeLevels writes the files
 * after the mode's hooks. A level that fails on the way is recorded in refusedLevels with its
 * reason, and the run goes on.
 */
#include "tools/generator/Generator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "levels/ModeLevelCatalog.h"

namespace ProceduralGeneration {

ENGINE_REGISTER_COMPONENT(Generator);

namespace {
std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}
// Stream formatting drops trailing zeros, so 0.25 prints as 0.25 where std::to_string gives
// 0.250000.
std::string number(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}
} // namespace

void Generator::awake() {
    if (Singleton && Singleton.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Singleton = this;
}

void Generator::start() {
    ObstacleRegistry = std::make_unique<Registries::GeneratorObstacleRegistry>();
    LevelRegistry = std::make_unique<Registries::LevelRegistry>();
    LevelObstacleRegistries =
        std::make_unique<Registries::LevelObstacleRegistries>(Registries::makeLevelObstacleRegistries());
}

void Generator::onDestroy() {
    if (Singleton.get() == this)
        Singleton = nullptr;
}

// Maps progress t, expected between 0 and 1, to a curve value that also runs from 0 to 1. At t =
// 0.5 linear gives 0.5, quadratic 0.25 and cubic 0.125, so the steeper curves keep the early
// values low.
float Generator::ease(DifficultyEasing easing, float t) {
    switch (easing) {
    case DifficultyEasing::Linear:
        return t;
    case DifficultyEasing::SineEaseIn:
        return 1.0f - std::cos(t * std::numbers::pi_v<float> / 2.0f);
    case DifficultyEasing::SineEaseInOut:
        return (1.0f - std::cos(std::numbers::pi_v<float> * t)) / 2.0f;
    case DifficultyEasing::QuadraticEaseIn:
        return t * t;
    case DifficultyEasing::CubicEaseIn:
        return t * t * t;
    case DifficultyEasing::QuarticEaseIn:
        return t * t * t * t;
    case DifficultyEasing::ExponentialEaseIn:
        // The power is about 0.001 at t = 0, so zero is handled apart to make the curve start at
        // exactly 0.
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    }
    return std::clamp(t, 0.0f, 1.0f);
}

bool Generator::Bootstrap(const UI::UIModel& model) {
    // Fresh registries: a run of another mode must not draw the last mode's obstacles or compare
    // against its levels.
    start();
    // UseSettings needs the new ObstacleRegistry. It also keeps the previous run's mode when an
    // ObstacleController exists, so the new mode is set right after it.
    UseSettings(model);
    UIModel.gameMode = model.gameMode;
    const auto mode = ModeRegistry ? ModeRegistry->getMode(model.gameMode) : std::nullopt;
    if (!mode) {
        engine::Log::error(std::string("Generator: the scene lists no mode ") + modeNameText(model.gameMode));
        return false;
    }
    selectedMode = *mode;
    ModeMiddleware = Middleware::MiddlewareFactory::Get(selectedMode.modeName);
    modeInstance = selectedMode.modePrefab
                       ? engine::instantiate(selectedMode.modePrefab.get(), nullptr, false)
                       : nullptr;
    const ModeLevelCatalog* catalog = modeInstance ? modeInstance->getComponent<ModeLevelCatalog>() : nullptr;
    ObstacleController = std::make_unique<Obstacle::GeneratorObstacleController>(
        *ObstacleRegistry, *LevelObstacleRegistries, selectedMode);
    LevelController = std::make_unique<Level::LevelController>(
        *LevelRegistry, *ObstacleRegistry, *LevelObstacleRegistries, catalog, selectedMode);
    ObstacleController->CreateObstacles();
    LevelController->InitLevels();
    ObstacleController->UpdateFeaturesAfterLevelInit(true, {});
    // The mode may change obstacles and levels here. Tier counts, LevelGate and the difficulty
    // controller come afterwards so that they work from the changed registries.
    if (ModeMiddleware) {
        ModeMiddleware->SetDependencies(*ObstacleRegistry, *LevelRegistry, *LevelController, selectedMode);
        ModeMiddleware->ModeInstance = modeInstance.get();
        ModeMiddleware->UpdateObstaclesBeforeGeneration();
        ModeMiddleware->UpdateLevelsBeforeGeneration();
    }
    // Starts the file numbering of each tier after its existing levels; GetInitializedLevel counts
    // on from here.
    for (int d = 0; d < kDifficultyCount; ++d)
        levelDifficultyCount[d] = LevelRegistry->GetSpecificDifficultyLevelCount(static_cast<Difficulty>(d));
    LevelGate.learn(LevelRegistry->getAllAsList());
    ObstacleDifficultyController = std::make_unique<Obstacle::ObstacleDifficultyController>(
        *ObstacleController, *LevelController, selectedMode.obstacleDifficultyConfig);
    ObstacleDifficultyController->InitDifficulty();
    RefreshExposedReferences();
    ObstacleController->SaveKMeansData();
    return true;
}

void Generator::UseSettings(const UI::UIModel& model) {
    // A run's controllers are built for one mode, so new settings in the middle of a run keep that
    // mode. Before the first run there is no ObstacleController and the model's mode is taken.
    const ModeName runMode = ObstacleController ? UIModel.gameMode : model.gameMode;
    UIModel = model;
    UIModel.gameMode = runMode;
    difficultyEasing = model.difficultyEasing;
    if (model.lowerDifficultyNerfing != 0.0f || model.higherDifficultyBuffing != 0.0f) {
        // The flag stops CreateLevels from replacing these two values with its own rising
        // defaults. Two zeros leave the registry as it is.
        ObstacleRegistry->bObstacleDifficultyFilteringSet = true;
        ObstacleRegistry->SetObstacleDifficultyFiltering(model.lowerDifficultyNerfing,
                                                         model.higherDifficultyBuffing);
    }
}

void Generator::RefreshExposedReferences() {
    allObstacles = ObstacleRegistry->getAllAsList();
    allLevels = LevelRegistry->getAllAsList();
    exposedEstimationAccuracy =
        ObstacleDifficultyController ? ObstacleDifficultyController->GetFitnessScore() : 0.0f;
    engine::Log::info("Obstacle Difficulty Accuracy: " + number(exposedEstimationAccuracy) + "%");
}

// Gives one end of a tier's range. Normally percent is eased between start and end: 10 to 30 at
// 0.5 on the quadratic curve gives 15. With real-world sampling the span becomes the scores of the
// tier's first and last estimated level, and position, 0 or 1, picks the end.
float Generator::Interpolate(float start, float end, float percent, Difficulty difficulty, int position) {
    if (UIModel.dataSampling == DataSampling::RealWorld &&
        LevelRegistry->GetSpecificDifficultyLevelCount(difficulty) > 0) {
        const auto estimated = LevelRegistry->getDifficultyAsList(difficulty);
        // Levels read for the tier but none estimated in it: the eased span stands.
        if (!estimated.empty()) {
            start = estimated.front().difficultyScore;
            end = estimated.back().difficultyScore;
            percent = static_cast<float>(position);
            auto& logged = mRealWorldLogged[static_cast<size_t>(difficulty)];
            if (!logged) {
                logged = true;
                engine::Log::info("_____________" + upper(difficultyText(difficulty)) +
                                  " LEVELS_____________");
                engine::Log::info("Original Difficulty: " + number(start) + " - " + number(end));
                engine::Log::info(
                    "Original Obstacle Count: " + std::to_string(estimated.front().stringEncoding.size()) +
                    " - " + std::to_string(estimated.back().stringEncoding.size()));
            }
        }
    }
    return start + (end - start) * ease(difficultyEasing, percent);
}

void Generator::SetLevelCreationData() {
    if (allObstacles.empty() || allLevels.empty()) {
        engine::Log::error("Generator: no obstacles or no levels to take the difficulty ranges from");
        return;
    }
    // The front of one list serves as the lowest score and the back of the other as the highest,
    // so both lists have to ascend by score.
    const float a = allObstacles.front().difficultyScore, b = allLevels.back().difficultyScore;
    auto range = [&](float from, float to, float lo, float hi, Difficulty d) -> Range {
        return {Interpolate(from, to, lo, d, 0), Interpolate(from, to, hi, d, 1)};
    };
    // With linear easing, no real-world sampling, a = 2 and b = 20, Easy spans 2 to 7.94, Medium
    // ends at 13.88 and Hard at 20. The other three go on from b to 2b: Expert ends at 26.6,
    // Insane at 33.2 and Imaginary at 40.
    levelDifficultyRangeData = {range(a, b, 0.0f, 0.33f, Difficulty::Easy),
                                range(a, b, 0.33f, 0.66f, Difficulty::Medium),
                                range(a, b, 0.66f, 1.0f, Difficulty::Hard),
                                range(b, 2 * b, 0.0f, 0.33f, Difficulty::Expert),
                                range(b, 2 * b, 0.33f, 0.66f, Difficulty::Insane),
                                range(b, 2 * b, 0.66f, 1.0f, Difficulty::Imaginary)};
    // Obstacle ranges use fixed steps, without easing or real-world sampling. With g = 1 and h =
    // 10 the first three end at 3.97, 6.94 and 10, the rest at 13.3, 16.6 and 20.
    const float g = allObstacles.front().difficultyScore, h = allObstacles.back().difficultyScore, w = h - g;
    obstacleDifficultyRangeData = {Range{g, g + 0.33f * w},     Range{g + 0.33f * w, g + 0.66f * w},
                                   Range{g + 0.66f * w, g + w}, Range{h, 1.33f * h},
                                   Range{1.33f * h, 1.66f * h}, Range{1.66f * h, 2.0f * h}};
    lastLevelID = static_cast<int>(allObstacles.size());
}

// Shifts the ends of a tier's range. A start offset of 0.5 moves the low end of 10 to 20 up to 15.
// An end offset counts from 1: 1.25 reaches a quarter into the next tier, so with 20 to 40 next
// the high end becomes 25. The last tier has no next one and keeps its end.
Generator::Range Generator::offsetRange(const std::array<Range, kDifficultyCount>& ranges,
                                        Difficulty d) const {
    const auto i = static_cast<size_t>(d);
    float low = ranges[i].first;
    if (UIModel.startDifficultyOffset > 0.0f)
        low += (ranges[i].second - low) * std::clamp(UIModel.startDifficultyOffset, 0.0f, 1.0f);
    float high = ranges[i].second;
    if (UIModel.endDifficultyOffset > 1.0f) {
        if (i + 1 < ranges.size()) {
            const auto& next = ranges[i + 1];
            high = next.first +
                   (next.second - next.first) * std::clamp(UIModel.endDifficultyOffset - 1.0f, 0.0f, 1.0f);
        }
    }
    return {low, high};
}

Data::Level Generator::GetInitializedLevel(Difficulty d) {
    const auto i = static_cast<size_t>(d);
    // Raised before the name is built, so with five levels in the tier the first new key ends in
    // 6. A refused level has used its number too, which leaves a gap.
    ++levelDifficultyCount[i];
    const auto& signatures = selectedMode.modeConfig.levelWriteFilenameSignatures;
    const std::string prefix =
        i < signatures.size() ? signatures[i] : std::string("generated-") + difficultyText(d);
    Data::Level level;
    level.key = prefix + std::to_string(levelDifficultyCount[i]);
    level.ID = lastLevelID;
    level.difficulty = level.estimatedDifficulty = d;
    level.obstacles = std::make_shared<std::vector<Data::GeneratorObstacle>>();
    level.isOriginalLevel = false;
    return level;
}

std::vector<Data::GeneratorObstacle> Generator::fillingObstacles(Difficulty d, float cap) const {
    auto list = ObstacleRegistry->GetObstaclesByCriteria(d, cap);
    std::erase_if(list, [this](const Data::GeneratorObstacle& o) { return LevelGate.isFrameEntry(o.key); });
    return list;
}

std::vector<Level::CustomObstacleEntry> Generator::levelEntries(const Data::Level& level) const {
    auto entries = LevelController->LevelEntryHelper.getSerializableLevelData(level);
    // The opener goes in behind the first entry, which must exist for begin() + 1 to be valid. It
    // is not added to level.obstacles, so it does not count towards the tier's obstacle limits.
    if (const auto& opener = LevelGate.opener(); opener && !entries.empty()) {
        Level::CustomObstacleEntry entry;
        entry.name = *opener;
        entries.insert(entries.begin() + 1, std::move(entry));
    }
    return entries;
}

// Builds a new shuffled pool per call, so SetLevelObstacles can ask again when one runs out. The
// pool may be empty, which the caller treats as failure.
std::vector<Data::GeneratorObstacle> Generator::drawCandidates(Difficulty d, float cap) {
    auto& registry = *ObstacleRegistry;
    auto list = fillingObstacles(d, cap);
    registry.GetShuffledObstacles(list);
    list = registry.MinimizeLowerDifficulty(list, d);
    list = registry.MaximizeHigherDifficulty(list, d);
    list = registry.GetRepeatingDifficultyPattern(list, d);
    return registry.GetShuffledObstacles(list);
}

// Draws obstacles until the score passes a target, and starts over until shape and likeness are
// accepted. On false, lastRefusal holds the reason and the level may still hold a rejected draw,
// so the caller must not use it.
bool Generator::SetLevelObstacles(Data::Level& level, float percent, float cap, Difficulty d) {
    const auto& config = selectedMode.modeConfig;
    const Range range = offsetRange(levelDifficultyRangeData, d);
    StartLevelDifficultyScore = range.first + std::fabs(config.minLevelDifficultyInfluence);
    EndLevelDifficultyScore = range.second + std::fabs(config.maxLevelDifficultyInfluence);
    const float target = StartLevelDifficultyScore + (EndLevelDifficultyScore - StartLevelDifficultyScore) *
                                                         std::clamp(percent, 0.0f, 1.0f);
    // The shipped levels of the tier bound how many obstacles a level holds: the score alone would
    // stop at one costly obstacle or run to dozens of cheap ones.
    const auto& tier = LevelGate.shape(d);
    const size_t least = tier.known() ? static_cast<size_t>(tier.minObstacles) : 1;
    const size_t most =
        tier.known() ? static_cast<size_t>(tier.maxObstacles) : LevelLayoutLoader::kMaxEntries;
    // A cap so low that only a few obstacles pass it makes every level one obstacle repeated, or a
    // copy of a shipped level: it is raised to admit as many of the easiest as the longest shipped
    // level of the tier holds (or all the tier has).
    const size_t variety = static_cast<size_t>(std::max({2, tier.minDistinct, tier.maxObstacles}));
    std::vector<float> scores;
    for (const auto& o : fillingObstacles(d, std::numeric_limits<float>::max()))
        scores.push_back(o.difficultyScore);
    std::sort(scores.begin(), scores.end());
    // With scores 1, 3, 5 and 9, a variety of 3 and a cap of 2, the third score becomes the new
    // cap, 5. A pool smaller than variety is admitted whole.
    const size_t admitted = std::min(variety, scores.size());
    if (admitted > 0 && scores[admitted - 1] > cap) {
        cap = scores[admitted - 1];
        level.highestDifficultyObstacleAllowed = cap;
    }
    // The loop runs while tries is at least 0, which makes kSafetyBreakout + 1 attempts.
    int tries = kSafetyBreakout;
    bool accepted = false;
    lastRefusal.clear();
    while (!accepted && tries >= 0) {
        float highest = 0.0f;
        level.difficultyScore = 0.0f;
        level.stringEncoding.clear();
        level.obstacles->clear();
        // An empty draw counts against the attempts, so that criteria no obstacle meets end the level.
        auto candidates = drawCandidates(d, cap);
        size_t next = 0;
        auto wantsMore = [&] {
            const size_t count = level.obstacles->size();
            // The minimum count wins over the target, and the maximum stops a level of cheap
            // obstacles short of it. At target 10 with obstacles of score 4, the third brings 12
            // and ends the draw, so the total can overshoot by part of the last obstacle.
            return count < least || (level.difficultyScore <= target && count < most);
        };
        while (wantsMore() && !candidates.empty()) {
            // The pool is used up, so another is drawn and obstacles may repeat within the level.
            // The continue tests the new pool for emptiness before it is indexed.
            if (next == candidates.size()) {
                candidates = drawCandidates(d, cap);
                next = 0;
                continue;
            }
            const auto& o = candidates[next++];
            level.difficultyScore += o.difficultyScore;
            level.stringEncoding += o.stringEncoding;
            level.obstacles->push_back(o);
        }
        if (candidates.empty()) {
            lastRefusal =
                "no obstacle of " + std::string(difficultyText(d)) + " scores at most " + number(cap);
            engine::Log::error("level: " + level.key + " " + lastRefusal);
            return false;
        }
        --tries;
        // The tier's shape first: it is cheap, and a level out of shape need not be compared.
        lastRefusal = LevelGate.obstacleRefusal(level);
        if (!lastRefusal.empty())
            continue;
        accepted = isLevelUnique(level, highest);
        if (!accepted)
            lastRefusal = "it stays too like " + level.highestSimilarityLevelKey + " (similarity " +
                          number(level.highestSimilarityScore) + ", at most " +
                          number(similarityScoreThreshold) + " allowed)";
    }
    if (!accepted)
        engine::Log::error(
            "level: " + level.key +
            " Never ending loop in generator. You likely need higher safetyBreakout in above code, or "
            "broader parameters for mode's config. StartSimilarityScore & EndSimilarityScore can be "
            "increased between 0->1. And MinObstacleDifficultyScore can be increased between 0->1.");
    return accepted;
}

// Compares against the shipped levels and those accepted earlier in the run. highest comes in as 0
// for each attempt, and a score equal to the threshold passes. With isDebugOn a level that is too
// similar is accepted after the warning.
bool Generator::isLevelUnique(Data::Level& level, float& highest) {
    for (const auto& other : allLevels) {
        const float s = LevelComparer.GetSimilarityScore(level.stringEncoding, other.stringEncoding);
        if (s > highest) {
            highest = s;
            level.highestSimilarityScore = s;
            level.highestSimilarityScoreAllowed = similarityScoreThreshold;
            level.highestSimilarityLevelKey = other.key;
        }
    }
    if (highest <= similarityScoreThreshold)
        return true;
    engine::Log::warning("Found levels too similar. Trying again.");
    return isDebugOn;
}

// Orders by difficulty, not difficultyScore, and keeps the drawn order among equals. Keys and
// encoding are rebuilt to stay in step with the sorted list; the keys must be cleared here, since
// a redraw in SetLevelObstacles does not do it.
void Generator::SortLevelObstaclesByDifficulty(Data::Level& level) {
    std::stable_sort(level.obstacles->begin(), level.obstacles->end(),
                     [](const Data::GeneratorObstacle& a, const Data::GeneratorObstacle& b) {
                         return a.difficulty < b.difficulty;
                     });
    level.stringEncoding.clear();
    level.obstacleRegistryKeys->clear();
    for (const auto& o : *level.obstacles) {
        level.obstacleRegistryKeys->push_back(o.key);
        level.stringEncoding += o.stringEncoding;
    }
}

int Generator::CreateLevels(const std::string& levelWriteDirectory) {
    refusedLevels.clear();
    if (!ObstacleController) {
        engine::Log::error("Generator: start a run before generating");
        return 0;
    }
    // The levels are made by the best weights the searches found, not by their last trial, and the
    // scene's record of the mode keeps them for the next run.
    if (ObstacleDifficultyController) {
        // Weights first, lists second: SetLevelCreationData takes its ranges from the refreshed
        // scores.
        ObstacleDifficultyController->ApplyBestWeights();
        RefreshExposedReferences();
        if (ModeRegistry)
            ModeRegistry->keepFeatureWeights(selectedMode.modeName,
                                             selectedMode.obstacleDifficultyConfig.featureWeights);
    }
    SetLevelCreationData();
    if (allObstacles.empty() || allLevels.empty())
        return 0;
    const int s = static_cast<int>(UIModel.startDifficulty), e = static_cast<int>(UIModel.endDifficulty);
    const int n = UIModel.levelCount;
    // Both end tiers count, so Easy to Hard with 4 levels each is 12. With n at 0 the loop is not
    // entered, so the divisions by n and total do not meet a zero.
    const int total = (e - s + 1) * n;
    const auto& config = selectedMode.modeConfig;
    int k = 0;
    for (int di = s; di <= e && n > 0; ++di) {
        const auto d = static_cast<Difficulty>(di);
        if (di == kDifficultyCount - 1 && UIModel.endDifficultyOffset > 1.0f && !mEndOffsetLogged) {
            mEndOffsetLogged = true;
            engine::Log::warning(
                "Generator: Imaginary has no harder range for the end offset to reach into; its own "
                "range stands");
        }
        for (int i = 0; i < n; ++i) {
            Range bounds = offsetRange(obstacleDifficultyRangeData, d);
            // At i = 0 the cap equals the low end, which for Easy without a start offset is the
            // lowest obstacle score. The influence lifts it: a high end of 4 and an influence of
            // 0.1 add 0.4.
            if (d == Difficulty::Easy)
                bounds.first +=
                    std::fabs(obstacleDifficultyRangeData[0].second * config.minObstacleDifficultyInfluence);
            StartObstacleDifficultyScore = bounds.first;
            EndObstacleDifficultyScore = bounds.second;
            Data::Level level = GetInitializedLevel(d);
            // Stays below 1: four levels get 0, 0.25, 0.5 and 0.75, so with bounds 10 to 20 the
            // caps are 10, 12.5, 15 and 17.5.
            const float percent = static_cast<float>(i) / static_cast<float>(n);
            const float cap = bounds.first + (bounds.second - bounds.first) * std::clamp(percent, 0.0f, 1.0f);
            level.highestDifficultyObstacleAllowed = cap;
            // Progress over the whole run, not the tier. With 10 levels it goes 0, 0.2, 0.3 and on
            // to 1, and moves the similarity threshold from its start to its end value.
            const float f =
                k == 0 ? 0.0f : std::clamp(static_cast<float>(k + 1) / static_cast<float>(total), 0.0f, 1.0f);
            similarityScoreThreshold =
                config.startSimilarityScoreThreshold +
                f * (config.endSimilarityScoreThreshold - config.startSimilarityScoreThreshold);
            std::string refusal;
            // One draw and up to kRedraws more. A failed SetLevelObstacles has spent its own
            // attempts or found no obstacle, so it ends the loop; a failed entry check is answered
            // with a new draw.
            for (int draw = 0; draw <= kRedraws; ++draw) {
                if (!SetLevelObstacles(level, percent, cap, level.difficulty)) {
                    refusal = lastRefusal;
                    break;
                }
                SortLevelObstaclesByDifficulty(level);
                LevelGate.grade(level, percent);
                refusal =
                    LevelGate.entryRefusal(levelEntries(level), level.key, selectedMode.modePrefab.get());
                if (refusal.empty())
                    break;
                engine::Log::warning("level: " + level.key + " " + refusal + "; drawing it again");
            }
            // Set after this level is drawn, so the values first apply to the next one.
            if (!ObstacleRegistry->bObstacleDifficultyFilteringSet) {
                ObstacleRegistry->LowerDifficultyNerfing = f * UIModel.defaultLowerDifficultyNerfing;
                ObstacleRegistry->HigherDifficultyBuffing =
                    f * UIModel.defaultHigherDifficultyBuffing * 10.0f;
            }
            // Advanced for refused levels too, so an ID is not reused within this call and
            // progress still reaches 1.
            ++lastLevelID;
            ++k;
            if (!refusal.empty()) {
                refuse(level.key, refusal);
                continue;
            }
            allLevels.push_back(level);
            LevelRegistry->Add(level.key, level);
        }
    }
    return SerializeLevels(levelWriteDirectory);
}

int Generator::SerializeLevels(const std::string& levelWriteDirectory) {
    std::error_code ec;
    std::filesystem::create_directories(levelWriteDirectory, ec);
    if (ec) {
        engine::Log::error("Generator: cannot make the folder " + levelWriteDirectory);
        return 0;
    }
    for (auto& level : allLevels)
        if (level.obstacles) {
            *level.serializableLevelData.obstacles = levelEntries(level);
            // The registry must hold the built entries before the hooks run, because the mode was
            // given the registry to work on.
            LevelRegistry->UpdateValue(level.key, level);
        }
    std::map<std::string, std::string> refusedByMode;
    if (ModeMiddleware) {
        ModeMiddleware->refusedLevels.clear();
        ModeMiddleware->UpdateObstaclesAfterGeneration();
        ModeMiddleware->UpdateLevelsAfterGeneration();
        refusedByMode.insert(ModeMiddleware->refusedLevels.begin(), ModeMiddleware->refusedLevels.end());
    }
    // Read again, because the hooks may have changed the registry while allLevels held the earlier
    // state.
    allLevels = LevelRegistry->getAllAsList();
    int written = 0;
    for (const auto& level : allLevels) {
        if (level.isOriginalLevel)
            continue;
        // The mode's hooks changed the entries: what is written is checked again.
        const auto found = refusedByMode.find(level.key);
        const std::string path = levelWriteDirectory + "/" + level.key + ".json";
        std::string refusal = found != refusedByMode.end()
                                  ? found->second
                                  : LevelGate.entryRefusal(*level.serializableLevelData.obstacles, path,
                                                           selectedMode.modePrefab.get());
        if (!refusal.empty()) {
            refuse(level.key, refusal);
            continue;
        }
        if (LevelController->LevelEntryHelper.serializeCustomLevel(path,
                                                                   *level.serializableLevelData.obstacles))
            ++written;
        else
            refuse(level.key, "its file could not be written");
    }
    return written;
}

// Keeps the reason in refusedLevels besides logging it; CreateLevels empties that list at its
// start.
void Generator::refuse(const std::string& key, const std::string& reason) {
    engine::Log::error("level: " + key + " is refused: " + reason);
    refusedLevels.push_back({key, reason});
}

} // namespace ProceduralGeneration
