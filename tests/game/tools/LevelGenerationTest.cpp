/*
 * Checks the level generator from its small parts up to whole runs over the game's own content.
 * The first tests call single steps directly: the easing curves, the obstacle ordering and the
 * per-mode middleware. GeneratorRunTest then loads the generator scene, and its tests share one
 * path: fill a UIModel, start a run with Bootstrap, adjust the chosen mode if needed, call
 * CreateLevels and look at the written files or the refused levels. Bootstrap has to come before
 * such adjustments, because it is what selects the mode they change. The last fixture builds the
 * weight search by hand over a few one-feature obstacles, so its scores can be worked out on
 * paper.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "framework/AppModel.h"
#include "game/tools/GeneratorSceneTest.h"
#include "levels/Collectible.h"
#include "levels/LevelItemBlackWhite.h"
#include "levels/LevelLayoutDelegate.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ObstacleCatalog.h"
#include "play/GameModeController.h"
#include "playerdata/GameModeModel.h"
#include "support/EngineTest.h"
#include "tools/generator/CompassMiddleware.h"
#include "tools/generator/Generator.h"
#include "tools/generator/MathML.h"
#include "tools/generator/MathPCG.h"
#include "tools/generator/ModeMiddleware.h"
#include "tools/generator/ObstacleHelper.h"
#include "tools/generator/UIController.h"

namespace {

using namespace ProceduralGeneration;

// Each curve is pinned at three points: both ends and the middle. The middle tells the curves
// apart: at 0.5 the powers give 0.25, 0.125 and 0.0625, and the exponential gives 2 to the power
// of -5, which is 0.03125. The bare exponential would give 2 to the power of -10, about 0.001, at
// the start, so the tolerance of 1e-6 there holds only if zero is treated as a case of its own.
TEST(LevelGenerationTest, TheEasingCurvesRunFromZeroToOne) {
    struct Case {
        DifficultyEasing easing;
        float half;
    };
    for (const Case& c :
         {Case{DifficultyEasing::Linear, 0.5f}, Case{DifficultyEasing::SineEaseIn, 1 - std::cos(0.785398f)},
          Case{DifficultyEasing::SineEaseInOut, 0.5f}, Case{DifficultyEasing::QuadraticEaseIn, 0.25f},
          Case{DifficultyEasing::CubicEaseIn, 0.125f}, Case{DifficultyEasing::QuarticEaseIn, 0.0625f},
          Case{DifficultyEasing::ExponentialEaseIn, 0.03125f}}) {
        EXPECT_NEAR(Generator::ease(c.easing, 0.0f), 0.0f, 1e-6f) << static_cast<int>(c.easing);
        EXPECT_NEAR(Generator::ease(c.easing, 1.0f), 1.0f, 1e-6f) << static_cast<int>(c.easing);
        EXPECT_NEAR(Generator::ease(c.easing, 0.5f), c.half, 1e-5f) << static_cast<int>(c.easing);
    }
}

// Sets just the fields that the ordering steps under test read; features and prefab keep their
// defaults. A test that needs features builds its obstacles itself.
Data::GeneratorObstacle obstacle(const char* key, Difficulty d, float score) {
    Data::GeneratorObstacle o;
    o.key = key;
    o.difficulty = d;
    o.difficultyScore = score;
    return o;
}

// Reduces a list to its keys, keeping order and repeats, so one comparison checks which obstacles
// came out, how often and where.
std::vector<std::string> keys(const std::vector<Data::GeneratorObstacle>& list) {
    std::vector<std::string> out;
    for (const auto& o : list)
        out.push_back(o.key);
    return out;
}

// The first round takes h1 to h5, then e1 and m1. The second finds two hard ones left, takes h6
// and h7, then e2, and no medium one remains to follow. A tier that runs short is therefore
// skipped rather than ending the pattern, and no obstacle is lost: ten go in and ten come out. An
// empty list gives an empty pattern.
TEST(LevelGenerationTest, TheRepeatingPatternTakesFiveOfTheTierThenOneOfEachBelow) {
    const Registries::GeneratorObstacleRegistry registry;
    std::vector<Data::GeneratorObstacle> list;
    for (const char* k : {"h1", "h2", "h3", "h4", "h5", "h6", "h7"})
        list.push_back(obstacle(k, Difficulty::Hard, 3));
    list.push_back(obstacle("e1", Difficulty::Easy, 1));
    list.push_back(obstacle("m1", Difficulty::Medium, 2));
    list.push_back(obstacle("e2", Difficulty::Easy, 1));
    EXPECT_EQ(keys(registry.GetRepeatingDifficultyPattern(list, Difficulty::Hard)),
              (std::vector<std::string>{"h1", "h2", "h3", "h4", "h5", "e1", "m1", "h6", "h7", "e2"}));
    EXPECT_TRUE(registry.GetRepeatingDifficultyPattern({}, Difficulty::Hard).empty());
}

// Two passes over the list are checked here. The first thins the tiers below the wanted one, and
// the second compares an obstacle's score with its neighbours' to drop low points or repeat high
// ones. The registry holds the two strengths as plain fields, so they can be changed between
// calls.
TEST(LevelGenerationTest, LowerGroupsAreCutByTheNerfingAndHardPeaksDoubled) {
    Registries::GeneratorObstacleRegistry registry;
    std::vector<Data::GeneratorObstacle> list;
    for (int i = 0; i < 10; ++i)
        list.push_back(obstacle(("e" + std::to_string(i)).c_str(), Difficulty::Easy, 1));
    list.push_back(obstacle("m", Difficulty::Medium, 2));
    // A share of 0.35 taken from ten easy obstacles leaves 6.5, which comes out as six; with the
    // medium one that makes seven. When the wanted tier is Easy nothing lies below it, so the same
    // list keeps its eleven.
    registry.LowerDifficultyNerfing = 0.35f;
    const auto cut = registry.MinimizeLowerDifficulty(list, Difficulty::Medium);
    EXPECT_EQ(cut.size(), 7u) << "six of ten easy ones, the medium one whole";
    EXPECT_EQ(registry.MinimizeLowerDifficulty(list, Difficulty::Easy).size(), 11u);

    // With the buffing at its top every draw is lucky: the valley goes, the peak comes twice more.
    registry.HigherDifficultyBuffing = 10.0f;
    // The middle score of 1 stands between two of 5, and these obstacles are a tier below the
    // wanted one, so the low point is removed.
    const std::vector<Data::GeneratorObstacle> medium = {obstacle("a", Difficulty::Medium, 5),
                                                         obstacle("valley", Difficulty::Medium, 1),
                                                         obstacle("b", Difficulty::Medium, 5)};
    EXPECT_EQ(keys(registry.MaximizeHigherDifficulty(medium, Difficulty::Hard)),
              (std::vector<std::string>{"a", "b"}));
    // Here the obstacles are of the wanted tier and the middle one, at 9, stands above both
    // neighbours. The two added copies come at the front of the list, while the original keeps its
    // place between a and b.
    const std::vector<Data::GeneratorObstacle> hard = {obstacle("a", Difficulty::Hard, 1),
                                                       obstacle("peak", Difficulty::Hard, 9),
                                                       obstacle("b", Difficulty::Hard, 1)};
    EXPECT_EQ(keys(registry.MaximizeHigherDifficulty(hard, Difficulty::Hard)),
              (std::vector<std::string>{"peak", "peak", "a", "peak", "b"}));
    registry.HigherDifficultyBuffing = 0.0f;
    EXPECT_EQ(keys(registry.MaximizeHigherDifficulty(hard, Difficulty::Hard)), keys(hard))
        << "no buffing, no change";
}

// A mode without special rules gets null, so callers have to test the result before using it. The
// casts check the concrete type behind the common interface; the pointer is only compared with
// null inside the same expression, so it does not matter that its owner is a temporary.
TEST(LevelGenerationTest, TheMiddlewareIsFoundByTheModesName) {
    EXPECT_EQ(Middleware::MiddlewareFactory::Get(ModeName::Classic), nullptr);
    EXPECT_NE(
        dynamic_cast<Middleware::BeeMiddleware*>(Middleware::MiddlewareFactory::Get(ModeName::Bee).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<Middleware::CompassMiddleware*>(
                  Middleware::MiddlewareFactory::Get(ModeName::Compass).get()),
              nullptr);
    EXPECT_NE(
        dynamic_cast<Middleware::StarMiddleware*>(Middleware::MiddlewareFactory::Get(ModeName::Star).get()),
        nullptr);
    EXPECT_NE(dynamic_cast<Middleware::TavoraMiddleware*>(
                  Middleware::MiddlewareFactory::Get(ModeName::Tavora).get()),
              nullptr);
}

// Tavora, the running mode and the compass draw only on obstacles some shipped level uses: one whose
// use counts (features 11 to 13) are all 0 goes before generation, one used in any tier stays, and so
// does one whose features stop short of the counts.
TEST(LevelGenerationTest, TheShippedObstacleModesDropOnlyTheObstaclesNoShippedLevelUses) {
    // Hides the helper of the same name above: this test needs the feature list, not the tier and
    // score.
    const auto obstacle = [](const char* key, std::vector<float> features) {
        Data::GeneratorObstacle o;
        o.key = key;
        o.features = std::move(features);
        return o;
    };
    // Fourteen features give the indices 0 to 13, so the three counts are the last three values.
    std::vector<float> unused(14, 0.0f), easy = unused, hard = unused;
    // Set after easy and hard were copied, so only this obstacle has it. A value outside the
    // counts must not save an obstacle from being dropped.
    unused[0] = 1.0f;
    easy[11] = 0.5f;
    hard[13] = 1.0f;
    for (const ModeName mode : {ModeName::Tavora, ModeName::Run, ModeName::Compass}) {
        const auto middleware = Middleware::MiddlewareFactory::Get(mode);
        ASSERT_NE(middleware, nullptr) << modeNameText(mode);
        // A fresh registry for each mode, since the call below removes from it; a shared one would
        // let the second mode pass without having dropped anything itself.
        Registries::GeneratorObstacleRegistry obstacles;
        for (auto o : {obstacle("unused", unused), obstacle("easy", easy), obstacle("hard", hard),
                       obstacle("short", {0.0f, 0.0f})})
            obstacles.Add(o.key, o);
        middleware->ObstacleRegistry = &obstacles;
        middleware->UpdateObstaclesBeforeGeneration();
        EXPECT_FALSE(obstacles.Contains("unused")) << modeNameText(mode);
        for (const char* kept : {"easy", "hard", "short"})
            EXPECT_TRUE(obstacles.Contains(kept)) << modeNameText(mode) << " " << kept;
    }
}

// Only the z part of a rotation carries the heading, in degrees; the order given is the order of
// the indices that the tests below use.
Middleware::CompassMiddleware compassWith(std::vector<float> headings) {
    Middleware::CompassMiddleware compass;
    for (float z : headings)
        compass.Mode.obstacleSpawnRotations.push_back({0, 0, z});
    return compass;
}

TEST(CompassMiddlewareTest, TheWalkStepsOneNotchUpOrDownAndBouncesOffTheEnds) {
    // The fixed seed makes the draws the same on each run, so the share measured below cannot fail
    // by chance on some runs only.
    Math::MathML::randomGenerator().seed(7);
    const auto compass = compassWith({0, 90, 180, 270});
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(compass.GetRandomRotationIndex(0), 1);
        EXPECT_EQ(compass.GetRandomRotationIndex(3), 2);
    }
    // Index 1 has a neighbour on both sides, so both steps are possible. A share of 5/11 means
    // about 1000 of the 2200 draws go down, and the tolerance of 0.04 allows 88 more or fewer.
    int down = 0;
    const int draws = 2200;
    for (int i = 0; i < draws; ++i) {
        const int next = compass.GetRandomRotationIndex(1);
        ASSERT_TRUE(next == 0 || next == 2) << next;
        down += next == 0;
    }
    EXPECT_NEAR(static_cast<float>(down) / draws, 5.0f / 11.0f, 0.04f) << "up slightly more often";
    EXPECT_EQ(compassWith({45}).GetRandomRotationIndex(0), 0) << "one rotation has nowhere to walk";

    // From 100, heading 90 is 10 away and 180 is 80 away. 135 is 45 from both, and the lower index
    // wins. 900 is taken as a plain number and not wrapped round the circle: wrapped it would be
    // 180, index 2, but 270 at index 3 is the closest by difference. With no rotations the answer
    // is still 0, so a caller must check that the list is not empty before using it as an index.
    EXPECT_EQ(compass.GetNearestRotationIndex(100), 1);
    EXPECT_EQ(compass.GetNearestRotationIndex(135), 1) << "a tie keeps the earlier";
    EXPECT_EQ(compass.GetNearestRotationIndex(900), 3);
    EXPECT_EQ(compassWith({}).GetNearestRotationIndex(90), 0);
}

// Each row of points belongs to the candidate rotation at the same position. The first rows add up
// to 7, 3 and 3, and the tie goes to 90, which comes first. In the second call the candidates run
// downwards and 180 ties with 90, so it is position in the list that decides, not the smaller
// angle.
TEST(CompassMiddlewareTest, TheBestRotationIsTheFirstWithTheFewestPoints) {
    const auto compass = compassWith({0, 90, 180, 270});
    EXPECT_EQ(compass.GetBestRotation({{3, 4}, {2, 1}, {1, 2}}, {0, 90, 180}, "l", "o").z, 90);
    EXPECT_EQ(compass.GetBestRotation({{5}, {0}, {0}}, {270, 180, 90}, "l", "o").z, 180);
}

// A template carrying a black-and-white item with the given flags.
engine::GameObject* blackWhiteTemplate(bool endlessSwitchColor, bool flip, bool advanceOdd) {
    auto* go = engine::GameObject::create("bw");
    auto* item = go->addComponent<LevelItemBlackWhite>();
    item->useEndlessSwitchColor = endlessSwitchColor;
    item->flipColorsBySpawnLocation = flip;
    item->advanceOdd = advanceOdd;
    // The object only serves as a prefab whose flags are read, so it is switched off and takes no
    // part in the scene.
    go->setActive(false);
    return go;
}

// Adds nothing of its own; the tests need the engine set up because their templates are real game
// objects with components.
class BeeMiddlewareTest : public testsupport::EngineTest {};

// The rewriting looks at the obstacle right after the start. If its template switches colours by
// itself and does not already advance on odd places, the start is told not to hide the first
// switcher and the obstacle is told to advance. In the other cases tried here the start just loses
// its forced colour and parameters.
TEST_F(BeeMiddlewareTest, EveryStartIsMadeBareAndAnOddFirstObstacleAdvancesItself) {
    Middleware::BeeMiddleware bee;
    Registries::GeneratorObstacleRegistry obstacles;
    bee.ObstacleRegistry = &obstacles;
    // The flags are, in order, useEndlessSwitchColor, flipColorsBySpawnLocation and advanceOdd.
    // The second is true throughout, so the cases differ only in the first and the third.
    for (auto [key, flags] : {std::pair{"own-switch", std::array{true, true, false}},
                              std::pair{"plain", std::array{false, true, false}},
                              std::pair{"advancing", std::array{true, true, true}}}) {
        Data::GeneratorObstacle o;
        o.key = key;
        o.prefab = blackWhiteTemplate(flags[0], flags[1], flags[2]);
        obstacles.Add(key, o);
    }
    using Entry = Level::CustomObstacleEntry;
    auto entry = [](const char* name) {
        Entry e;
        e.name = name;
        return e;
    };
    // Carries both a forced colour and a parameter, so that their removal can be seen in the
    // result.
    Entry start = entry("start");
    start.forceColor = 3;
    start.customParams = std::map<std::string, std::string>{{"hideFirst", "1"}};
    struct Case {
        std::vector<Entry> in;
        bool keepsFirstSwitcher;
    };
    // Has a parameter beforehand to show that the rewriting replaces the whole map: the result
    // holds advanceOdd alone and "other" is gone.
    Entry withParams = entry("own-switch");
    withParams.customParams = std::map<std::string, std::string>{{"other", "2"}};
    // Only the first case meets the condition. In the others the first obstacle does not switch by
    // itself, already advances, is a name the registry lacks, or does not exist because the start
    // stands alone. In the second case own-switch does appear, but in third place, where it does
    // not count.
    for (const Case& c :
         {Case{{start, withParams, entry("plain"), entry("end")}, true},
          Case{{start, entry("plain"), entry("own-switch")}, false}, Case{{start, entry("advancing")}, false},
          Case{{start, entry("star")}, false}, Case{{start}, false}}) {
        const auto out = bee.rewriteStart(c.in);
        // The message names the case by its first obstacle. The remainder keeps the index valid
        // for the list that holds only the start: 1 % 1 is 0, while for longer lists it is 1.
        ASSERT_EQ(out.size(), c.in.size()) << *c.in[1 % c.in.size()].name;
        EXPECT_EQ(out[0].name, "start");
        EXPECT_FALSE(out[0].forceColor) << "the start loses its forced colour";
        if (c.keepsFirstSwitcher) {
            EXPECT_EQ(out[0].customParams, (std::map<std::string, std::string>{{"hideFirst", "0"}}));
            EXPECT_EQ(out[1].customParams, (std::map<std::string, std::string>{{"advanceOdd", "1"}}));
        } else {
            EXPECT_FALSE(out[0].customParams) << "a bare start";
            for (size_t i = 1; i < out.size(); ++i)
                EXPECT_EQ(out[i].customParams, c.in[i].customParams);
        }
        for (size_t i = 1; i < out.size(); ++i)
            EXPECT_EQ(out[i].name, c.in[i].name);
    }
    // A list that does not open with a start keeps its length, and so does an empty one, so the
    // rewriting must not assume that a first entry exists.
    const std::vector<Entry> noStart = {entry("plain"), entry("end")};
    EXPECT_EQ(bee.rewriteStart(noStart).size(), 2u);
    EXPECT_EQ(bee.rewriteStart({}).size(), 0u);
}

// A generator run over the game's own classic content.
class GeneratorRunTest : public GeneratorSceneTest {
protected:
    // The base class has to run first: it loads the generator scene and runs a frame, and the
    // singletons read here come from that scene.
    void SetUp() override {
        GeneratorSceneTest::SetUp();
        generator = Generator::Singleton.get();
        ASSERT_NE(generator, nullptr);
        // Only a path so far; the folder is not created here. A test that expects no output must
        // therefore accept that it does not exist.
        folder = temp / "generated";
        // Weights a run keeps go into a copy of the scene file, never into the shipped one.
        sceneCopy = temp / "generator.json";
        std::filesystem::copy_file(engine::Assets::fullPath("scenes/generator.json"), sceneCopy);
        ASSERT_NE(generator->ModeRegistry, nullptr);
        generator->ModeRegistry->sceneFile = sceneCopy.string();
    }
    // The feature weights the scene file holds for a mode.
    std::vector<float> weightsInFile(ModeName mode) const {
        // Walks from the objects to their components, picks the ModeRegistry and in it the entry
        // whose number matches the mode. The result is empty both when the text does not parse and
        // when the mode is not found, so a comparison with real weights fails in either case
        // instead of throwing.
        std::vector<float> weights;
        std::ifstream in(sceneCopy);
        const nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
        if (scene.is_discarded())
            return weights;
        for (const auto& object : scene["objects"])
            for (const auto& component : object.value("components", nlohmann::json::array()))
                if (component.value("type", "") == "ModeRegistry")
                    for (const auto& m : component["Modes"])
                        if (m["modeName"] == static_cast<int>(mode))
                            for (const auto& w : m["obstacleDifficultyConfig"]["featureWeights"])
                                weights.push_back(w.get<float>());
        return weights;
    }
    // Borrowed from the singleton and not owned by the test; set in SetUp once the scene is there.
    Generator* generator = nullptr;
    testsupport::TempFolder temp;
    std::filesystem::path folder;
    std::filesystem::path sceneCopy;
};

// Two tiers of three levels make six. The model leaves the similarity limits alone, so they come
// from the mode's own configuration.
TEST_F(GeneratorRunTest, TheSimilarityAllowedGrowsOverTheRunAndEveryLevelIsWritten) {
    UI::UIModel model;
    model.gameMode = ModeName::Classic;
    model.levelCount = 3;
    model.startDifficulty = Difficulty::Easy;
    model.endDifficulty = Difficulty::Medium;
    ASSERT_TRUE(generator->Bootstrap(model));
    EXPECT_GT(generator->exposedEstimationAccuracy, 0.0f);
    // The thresholds of the six levels, from the mode's start to its end threshold.
    const auto& config = generator->selectedMode.modeConfig;
    // The registry already holds known levels when the run starts, so only the growth is compared.
    const int before = generator->LevelRegistry->Count();
    EXPECT_EQ(generator->CreateLevels(folder.string()), 6);
    EXPECT_EQ(generator->LevelRegistry->Count(), before + 6);
    for (int d = 0; d < 2; ++d)
        for (int i = 1; i <= 3; ++i) {
            // The tier's count includes the new levels by now, and they are numbered on from the
            // older ones. If a tier ends with a count of 10, the three new files carry the numbers
            // 8, 9 and 10.
            const std::string key = config.levelWriteFilenameSignatures[d] +
                                    std::to_string(generator->levelDifficultyCount[d] - 3 + i);
            EXPECT_TRUE(std::filesystem::exists(folder / (key + ".json"))) << key;
        }
    EXPECT_NEAR(generator->similarityScoreThreshold, config.endSimilarityScoreThreshold, 1e-6f)
        << "the last uses 1";
    EXPECT_NEAR(generator->ObstacleRegistry->LowerDifficultyNerfing, 0.5f, 1e-6f);
    EXPECT_NEAR(generator->ObstacleRegistry->HigherDifficultyBuffing, 5.0f, 1e-5f);
}

// The written levels of a run, each checked to name only what the mode's catalogue holds.
std::vector<std::vector<LevelLayoutLoader::ObstacleEntry>>
generatedLevels(Generator& generator, const std::filesystem::path& folder, ModeName mode, Difficulty tier,
                int count, bool allWritten = true) {
    // Shared by the tests below: it runs the generator for one mode, then reads the levels back
    // through the game's own loader, so the tests judge what the game would load and not what the
    // generator holds in memory.
    UI::UIModel model;
    model.gameMode = mode;
    model.levelCount = count;
    // With start and end the same there is one tier, so count is the whole number of levels asked
    // for.
    model.startDifficulty = model.endDifficulty = tier;
    std::vector<std::vector<LevelLayoutLoader::ObstacleEntry>> levels;
    // Failures are recorded and a list is returned, because the fatal assertions of GoogleTest
    // work only in functions that return nothing. Callers check the size of the result to notice.
    if (!generator.Bootstrap(model)) {
        ADD_FAILURE() << modeNameText(mode) << " did not start";
        return levels;
    }
    const int written = generator.CreateLevels(folder.string());
    // With allWritten off a run may refuse some of its levels, and the caller works with those
    // that were written.
    if (allWritten && written != count) {
        ADD_FAILURE() << modeNameText(mode) << " wrote " << written << " of " << count << " levels";
        return levels;
    }
    // Without a written level the folder may not exist, and the directory iterator below would
    // throw.
    if (written == 0)
        return levels;
    const auto* catalog = generator.LevelController->LevelEntryHelper.ObstacleCatalog;
    EXPECT_NE(catalog, nullptr);
    std::vector<std::filesystem::path> files;
    // Takes in whatever lies in the folder, so a caller that runs several modes has to empty it in
    // between.
    for (const auto& file : std::filesystem::directory_iterator(folder))
        files.push_back(file.path());
    // The directory iterator promises no order; sorting makes the levels come in the same order
    // each time. It goes by text, so a number 10 comes before a number 2.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto entries = LevelLayoutLoader::Instance().loadObstacles(&text, path.string());
        // A level that does not load is reported and left out, and the remaining ones are still
        // checked.
        if (!entries) {
            ADD_FAILURE() << path << " does not load";
            continue;
        }
        EXPECT_EQ(entries->front().name, "start");
        EXPECT_EQ(entries->back().name, "end");
        for (const auto& e : *entries)
            EXPECT_NE(catalog ? catalog->findPrefab(*e.name) : nullptr, nullptr) << *e.name << " in " << path;
        levels.push_back(*entries);
    }
    return levels;
}

// The check against the catalogue is made inside generatedLevels, entry by entry; what is left
// here is that both levels came through.
TEST_F(GeneratorRunTest, AGeneratedLevelNamesOnlyEntriesTheModesCatalogueHas) {
    EXPECT_EQ(generatedLevels(*generator, folder, ModeName::Classic, Difficulty::Hard, 2).size(), 2u);
}

// The cup's shipped levels all open with the kick-off and some end with a second kind of finish:
// both frame a level and neither is drawn into its middle; and as the shipped ones, the generated
// levels hold no colour switcher.
TEST_F(GeneratorRunTest, TheCupLevelsOpenWithTheKickOffAndHoldNoFinishInTheirMiddle) {
    const auto levels = generatedLevels(*generator, folder, ModeName::Goal, Difficulty::Medium, 3);
    EXPECT_EQ(levels.size(), 3u);
    for (const auto& level : levels) {
        // Start, kick-off and end alone make three entries, so more than three means there is
        // something in the middle for the loop to check.
        ASSERT_GT(level.size(), 3u);
        EXPECT_EQ(level[1].name, "kickoff");
        // Starts after the kick-off and stops before the last entry, which may be either kind of
        // finish.
        for (size_t i = 2; i + 1 < level.size(); ++i) {
            EXPECT_NE(level[i].name, "kickoff");
            EXPECT_NE(level[i].name, "end-ball");
            EXPECT_EQ(level[i].name->find("switch"), std::string::npos) << *level[i].name;
        }
    }
}

TEST_F(GeneratorRunTest, TheBlackAndWhiteLevelsStartBare) {
    // The rewriting tested above can also leave a hideFirst parameter on the start. This asks that
    // the levels actually generated take the other branch, where the start carries nothing.
    const auto levels = generatedLevels(*generator, folder, ModeName::Bee, Difficulty::Medium, 2);
    EXPECT_EQ(levels.size(), 2u);
    for (const auto& level : levels) {
        EXPECT_FALSE(level.front().forceColor);
        EXPECT_FALSE(level.front().customParams);
    }
}

TEST_F(GeneratorRunTest, ACompassLevelWhoseObstaclesStillOverlapIsRefused) {
    UI::UIModel model;
    model.gameMode = ModeName::Compass;
    model.levelCount = 2;
    model.startDifficulty = model.endDifficulty = Difficulty::Medium;
    ASSERT_TRUE(generator->Bootstrap(model));
    // The run's middleware exists only after Bootstrap has chosen the mode, and its limits must be
    // changed before CreateLevels reads them.
    auto* compass = dynamic_cast<Middleware::CompassMiddleware*>(generator->ModeMiddleware.get());
    ASSERT_NE(compass, nullptr);
    // Any overlap at all is too much, and one attempt is all a level gets.
    compass->collisionThreshold = 0;
    compass->attemptThreshold = 0;
    EXPECT_EQ(generator->CreateLevels(folder.string()), 0);
    ASSERT_EQ(generator->refusedLevels.size(), 2u);
    for (const auto& refused : generator->refusedLevels)
        EXPECT_NE(refused.reason.find("still overlap"), std::string::npos) << refused.reason;
}

// The running mode's catalogue holds stretches no shipped level uses (a ledge the ball walks under,
// a step down): its generated levels are made of the shipped levels' stretches only.
TEST_F(GeneratorRunTest, TheRunLevelsHoldOnlyStretchesTheShippedLevelsUse) {
    // The dropping itself is tested above on made-up features; this checks its effect on the real
    // obstacles, through to the written files.
    const auto levels = generatedLevels(*generator, folder, ModeName::Run, Difficulty::Easy, 2);
    ASSERT_EQ(levels.size(), 2u);
    for (const auto& level : levels)
        for (const auto& e : level)
            EXPECT_TRUE(*e.name != "step-up" && *e.name != "step-down") << *e.name;
}

// ... and the last heads straight on, as the end that stands upright after it does: turned aside, it
// would run the ball on past the finish.
TEST_F(GeneratorRunTest, TheCompassLevelsTurnEachObstacleToAHeadingOfTheModeAndEndHeadingStraightOn) {
    const auto levels = generatedLevels(*generator, folder, ModeName::Compass, Difficulty::Easy, 2);
    EXPECT_EQ(levels.size(), 2u);
    const auto& headings = generator->selectedMode.obstacleSpawnRotations;
    ASSERT_FALSE(headings.empty());
    for (const auto& level : levels) {
        int turned = 0;
        // Starts at a value that is not straight on, so a level without any obstacle cannot pass
        // the check after the loop.
        float last = -1.0f;
        for (const auto& e : level)
            if (generator->ObstacleRegistry->Contains(*e.name)) {
                ++turned;
                ASSERT_TRUE(e.rot) << *e.name;
                // Compared exactly below, so a heading has to come through the writing and reading
                // of the level file unchanged.
                const float z = e.rot->z;
                EXPECT_TRUE(
                    std::any_of(headings.begin(), headings.end(), [&](engine::Vec3 h) { return h.z == z; }))
                    << *e.name << " turned to " << z;
                last = z;
            }
        EXPECT_GT(turned, 0);
        EXPECT_EQ(last, 0.0f);
    }
}

// The written compass levels laid out from their files by the mode's own layout, as the game plays
// them: a switcher or star stands on the edges of the two obstacles it lies between, never inside
// the (widened) box of another.
TEST_F(GeneratorRunTest, NoSwitcherOrStarOfAWrittenCompassLevelLiesInsideAnObstacle) {
    // Hard compass levels may be refused for overlapping, so fewer than six are accepted; the next
    // line only insists on at least one.
    const auto levels = generatedLevels(*generator, folder, ModeName::Compass, Difficulty::Hard, 6, false);
    ASSERT_FALSE(levels.empty());
    auto* controller = generator->modeInstance->getComponent<GameModeController>();
    ASSERT_NE(controller, nullptr);
    // Builds the layout for this controller, so it has to come before the delegate is taken from
    // it.
    controller->setupLayoutDelegate();
    const auto layout = controller->layoutDelegate;
    ASSERT_NE(layout, nullptr);
    const auto* catalog = generator->LevelController->LevelEntryHelper.ObstacleCatalog;
    const Obstacle::ObstacleHelper helper;
    int collectibles = 0;
    // Played as a level of the gravity mode, not in its endless play.
    const AppModel::Mode was = AppModel::ActiveMode();
    // The active mode is shared by the whole program, which is why the earlier one is remembered
    // and put back after the loop.
    AppModel::ActiveMode(AppModel::Mode::Gravity);
    ASSERT_FALSE(GameModeModel::isEndless(AppModel::ActiveMode()));
    for (const auto& level : levels) {
        engine::GameObject* root = engine::GameObject::create("laid out");
        std::vector<LevelItem*> placed;
        std::vector<engine::GameObject*> obstacles;
        // The same layout object serves each level in turn, so it is set back before the first
        // item; otherwise a level would continue where the last one ended.
        layout->init(false);
        layout->resetToStart();
        const int total = static_cast<int>(level.size());
        for (int k = 0; k < total; ++k) {
            const auto& entry = level[static_cast<size_t>(k)];
            auto* instance = engine::instantiate(catalog->findPrefab(*entry.name), root->transform(), false);
            auto* item = instance->getComponent<LevelItem>();
            ASSERT_NE(item, nullptr) << *entry.name;
            // The entry's own settings, such as its rotation, go on the item before the layout
            // places it, since the layout works on the item as it then stands.
            item->updateFromEntry(&entry);
            layout->placeNextItem(item, placed, k, total);
            placed.push_back(item);
            if (generator->ObstacleRegistry->Contains(*entry.name))
                obstacles.push_back(instance);
        }
        // Walks the items in the order they were laid, with next counting the obstacles already
        // passed. For a switcher or star, next is thus the obstacle after it and next - 1 the one
        // before.
        for (size_t k = 0, next = 0; k < placed.size(); ++k) {
            if (next < obstacles.size() && placed[k]->gameObject() == obstacles[next]) {
                ++next;
                continue;
            }
            if (!dynamic_cast<Collectible*>(placed[k]))
                continue;
            ++collectibles;
            const engine::Vec3 at = placed[k]->transform()->position();
            for (size_t e = 0; e < obstacles.size(); ++e) {
                // Skips the two neighbours, on whose edges the item is meant to stand. With next
                // at 2, obstacles 1 and 2 are skipped and 0, 3 and later ones are tested. Writing
                // e + 1 == next rather than e == next - 1 keeps the unsigned value from wrapping
                // when no obstacle has been passed yet.
                if (e == next || e + 1 == next)
                    continue;
                auto box = helper.GetAxisAlignedBoundingBox(obstacles[e]);
                // The box is made a quarter larger in both directions, so an item that only just
                // clears another obstacle fails too.
                box.width *= 1.25f;
                box.height *= 1.25f;
                EXPECT_FALSE(Math::MathPCG::IsPointInsideAABB(box, {at.x, at.y}))
                    << placed[k]->gameObject()->name() << " " << k << " inside obstacle " << e << " "
                    << obstacles[e]->name();
            }
        }
        // Takes the laid-out items with it, as they were created under this root; the next level
        // starts from an empty one.
        engine::destroyImmediate(root);
    }
    AppModel::ActiveMode(was);
    // Without a single switcher or star the loop would have compared nothing and the test would
    // pass for no reason.
    EXPECT_GT(collectibles, 0);
}

// Every level written passes the gate, on the modes that once wrote levels past the entry limit,
// with no obstacle, or with a single obstacle repeated; with so few easy obstacles, they still write
// every easy level asked for.
TEST_F(GeneratorRunTest, EveryWrittenLevelHasTheShapeOfItsShippedTier) {
    for (const ModeName mode : {ModeName::Star, ModeName::Clock, ModeName::Kite}) {
        SCOPED_TRACE(modeNameText(mode));
        // generatedLevels reads the whole folder, so the files of the previous mode must go first.
        std::filesystem::remove_all(folder);
        const auto levels = generatedLevels(*generator, folder, mode, Difficulty::Easy, 3);
        // Reports the reason for each refusal, which the bare count on the next line would not
        // tell.
        for (const auto& refused : generator->refusedLevels)
            ADD_FAILURE() << refused.key << ": " << refused.reason;
        EXPECT_EQ(levels.size(), 3u);
        const auto& tier = generator->LevelGate.shape(Difficulty::Easy);
        ASSERT_TRUE(tier.known());
        for (const auto& level : levels) {
            std::set<std::string> distinct;
            int obstacles = 0;
            for (const auto& e : level)
                if (generator->ObstacleRegistry->Contains(*e.name)) {
                    ++obstacles;
                    distinct.insert(*e.name);
                    EXPECT_EQ(e.difficulty, tier.difficulties.front()) << *e.name << ": graded as the tier";
                }
            EXPECT_GE(obstacles, tier.minObstacles);
            EXPECT_LE(obstacles, tier.maxObstacles);
            // Asks for at least two different obstacles even if the tier's own minimum is lower,
            // but never for more than the level has. With a minimum of 1, five obstacles need two
            // different ones, while a single obstacle needs only one.
            EXPECT_GE(static_cast<int>(distinct.size()), std::min(obstacles, std::max(2, tier.minDistinct)));
            EXPECT_LE(level.size(), LevelLayoutLoader::kMaxEntries);
        }
    }
}

TEST_F(GeneratorRunTest, ALevelThatStaysTooLikeAKnownOneIsRefusedReportedAndNotWritten) {
    UI::UIModel model;
    model.gameMode = ModeName::Classic;
    model.levelCount = 2;
    ASSERT_TRUE(generator->Bootstrap(model));
    // No similarity is allowed: every attempt is a near-copy of some level.
    generator->selectedMode.modeConfig.startSimilarityScoreThreshold = -1.0f;
    generator->selectedMode.modeConfig.endSimilarityScoreThreshold = -1.0f;
    EXPECT_EQ(generator->CreateLevels(folder.string()), 0);
    ASSERT_EQ(generator->refusedLevels.size(), 2u);
    for (const auto& refused : generator->refusedLevels)
        EXPECT_NE(refused.reason.find("too like"), std::string::npos) << refused.reason;
    // Either state means that nothing was written, as the folder may never have been created.
    EXPECT_TRUE(!std::filesystem::exists(folder) || std::filesystem::is_empty(folder));
}

// The gate answers with a reason in words, and an empty text means accepted. Two questions are
// asked of it: whether the game can load and validate the entries, and whether the obstacles have
// the shape of their tier.
TEST_F(GeneratorRunTest, TheGateRefusesEntriesTheGameWouldNotLoadOrValidate) {
    UI::UIModel model;
    model.gameMode = ModeName::Classic;
    ASSERT_TRUE(generator->Bootstrap(model));
    const auto* modeTemplate = generator->selectedMode.modePrefab.get();
    auto named = [](std::string name) {
        Level::CustomObstacleEntry e;
        e.name = std::move(name);
        return e;
    };
    const auto& gate = generator->LevelGate;
    const std::vector<Level::CustomObstacleEntry> good = {named("start"), named("ring-4"), named("end")};
    // The accepted level comes first, so that the refusals below can be put down to the one thing
    // each case changes.
    EXPECT_EQ(gate.entryRefusal(good, "good", modeTemplate), "");
    const struct {
        const char* what;
        std::vector<Level::CustomObstacleEntry> entries;
        const char* reason;
    } cases[] = {
        {"a switcher the mode lacks", {named("start"), named("collect-switch-4"), named("end")}, "validator"},
        {"past the entry limit",
         std::vector<Level::CustomObstacleEntry>(LevelLayoutLoader::kMaxEntries + 1, named("ring-4")),
         "does not load"},
    };
    // Only a part of the reason is compared. It tells which check refused the level: the first
    // case loads but fails validation, and the second, one entry over the limit, does not get past
    // loading.
    for (const auto& c : cases)
        EXPECT_NE(gate.entryRefusal(c.entries, c.what, modeTemplate).find(c.reason), std::string::npos)
            << c.what;
    Data::Level empty;
    empty.obstacles = std::make_shared<std::vector<Data::GeneratorObstacle>>();
    EXPECT_EQ(gate.obstacleRefusal(empty), "it holds no obstacle");
    Data::Level repeated = empty;
    const auto ring = generator->ObstacleRegistry->TryGetValue("ring-4");
    // A new list is assigned, as copying the level above copied just the shared pointer and both
    // would otherwise point at the same obstacles. Its length is exactly the tier's maximum, which
    // the count allows, so what is left to object to is that the obstacles are all the same.
    repeated.obstacles = std::make_shared<std::vector<Data::GeneratorObstacle>>(
        static_cast<size_t>(gate.shape(Difficulty::Easy).maxObstacles), ring);
    EXPECT_NE(gate.obstacleRefusal(repeated).find("different obstacles"), std::string::npos);
}

TEST_F(GeneratorRunTest, TheWeightSearchKeepsOnlyBetterPlacementsAndAPerfectOneToo) {
    UI::UIModel model;
    model.gameMode = ModeName::Star;
    ASSERT_TRUE(generator->Bootstrap(model));
    auto& search = *generator->ObstacleDifficultyController;
    const float start = search.GetFitnessScore();
    // A copy, not a reference, because the search writes to these weights while it runs.
    const auto saved = generator->selectedMode.obstacleDifficultyConfig.featureWeights;
    // Trial weights replace the kept ones only when they score higher, so the score can stay or
    // rise but not fall.
    search.RandomizeAllFeatureWeights();
    EXPECT_GE(search.GetFitnessScore(), start);
    // Puts the score to 0 and leaves the mode with the weights it had before the search. Since any
    // placement above 0 beats that, scoring the same weights again is enough to bring the starting
    // score back.
    search.Reset();
    EXPECT_EQ(search.GetFitnessScore(), 0.0f);
    EXPECT_EQ(generator->selectedMode.obstacleDifficultyConfig.featureWeights, saved);
    search.ManuallyUpdateAllFeatureWeights();
    EXPECT_FLOAT_EQ(search.GetFitnessScore(), start) << "after a reset any placement above 0 is kept";
}

TEST_F(GeneratorRunTest, GeneratingUsesAndKeepsTheBestWeightsNotTheLastTrial) {
    UI::UIModel model;
    model.gameMode = ModeName::Classic;
    model.levelCount = 1;
    ASSERT_TRUE(generator->Bootstrap(model));
    // As a search keeps a better vector: in the run's configuration, not yet in the scene's record.
    auto& config = generator->selectedMode.obstacleDifficultyConfig;
    // The reference reaches into the run's own configuration, so this changes what the run holds
    // as best. The copy on the next line keeps the values to compare with later.
    config.featureWeights[0] += 0.25f;
    const auto best = config.featureWeights;
    // A trial the search did not keep leaves its weights in the obstacle controller.
    auto& trial = generator->ObstacleController->featureWeights;
    // Turning the signs makes the trial differ from the best wherever a weight is not 0, so a run
    // that used the trial by mistake would be noticed.
    for (float& w : trial)
        w = -w;
    generator->ObstacleDifficultyController->GenerateDifficulty();
    generator->CreateLevels(folder.string());
    EXPECT_EQ(generator->ObstacleController->featureWeights, best);
    // The weights are followed through three places: the controller that scores the obstacles, the
    // registry's record and the file on disk. The comparisons are exact, so writing them as text
    // must not lose any digits that matter to a float.
    const auto kept = generator->ModeRegistry->getMode(ModeName::Classic);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->obstacleDifficultyConfig.featureWeights, best) << "the scene's record keeps them";
    EXPECT_EQ(weightsInFile(ModeName::Classic), best) << "and so does the scene file";
    // Nothing else of the file changes, nor does its layout.
    std::ifstream original(engine::Assets::fullPath("scenes/generator.json")), written(sceneCopy);
    // Collects the lines that differ between the shipped scene and the copy, old ones in was and
    // new ones in now. Exactly one may differ, so the weights have to be replaced in place,
    // without the rest of the file being formatted anew.
    std::string was, now;
    for (std::string a, b; std::getline(original, a) && std::getline(written, b);)
        if (a != b) {
            was += a + "\n";
            now += b + "\n";
        }
    EXPECT_EQ(std::count(was.begin(), was.end(), '\n'), 1) << was;
    // Looks for the first four characters of the new weight, as in 1.25 from 1.250000, which is
    // enough to show that the changed line is the one with the weights.
    EXPECT_NE(now.find(std::to_string(best[0]).substr(0, 4)), std::string::npos) << now;

    // The next run starts from them and its levels are scored by them.
    ASSERT_TRUE(generator->Bootstrap(model));
    EXPECT_EQ(generator->selectedMode.obstacleDifficultyConfig.featureWeights, best);
    EXPECT_EQ(generator->ObstacleController->featureWeights, best);
}

TEST_F(GeneratorRunTest, WeightsThatCannotBeWrittenBackLeaveTheSceneFileAsItWas) {
    UI::UIModel model;
    model.gameMode = ModeName::Classic;
    model.levelCount = 1;
    {
        // The text breaks off in the middle of the JSON. The block around it closes the stream, so
        // the broken text is on disk before the run starts.
        std::ofstream out(sceneCopy, std::ios::trunc);
        out << "{\"objects\": [";
    }
    // Still succeeds, because the modes were read when the scene was loaded in SetUp; the copy
    // matters only when weights are written back.
    ASSERT_TRUE(generator->Bootstrap(model));
    // Gives the run a change to write back; it is this write that must fail and be reported.
    generator->selectedMode.obstacleDifficultyConfig.featureWeights[0] += 0.25f;
    bool said = false;
    const int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        // Once true it stays true, so later messages cannot hide the one looked for.
        said = said || (e.level == engine::LogLevel::Error &&
                        e.message.find("stay in this run only") != std::string::npos);
    });
    generator->CreateLevels(folder.string());
    // The listener refers to a local variable of this test, so it is removed as soon as the run is
    // over.
    engine::Log::removeListener(listener);
    EXPECT_TRUE(said) << "the failure is said";
    std::ifstream in(sceneCopy);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "{\"objects\": [");
}

// Goes through the panel in the order a user would: settings, Start, more settings, Generate. It
// works through the widgets' own events, so the wiring between widgets, model and generator is
// tested as well.
TEST_F(GeneratorRunTest, ThePanelFillsTheSettingsStartsARunAndGenerates) {
    auto* panel = UI::UIController::Singleton.get();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->gameModeDropdown->options.size(), 34u);
    EXPECT_EQ(panel->gameModeDropdown->options.front().text, "Classic");
    EXPECT_EQ(panel->gameModeDropdown->options.back().text, "Galaxy");
    panel->levelCountInputField->setText("12");
    EXPECT_EQ(panel->model.levelCount, 12);
    panel->OnLevelCountInputFieldChange("twelve");
    EXPECT_EQ(panel->model.levelCount, 12) << "a word leaves the count";
    // The mode's number is used as the position in the dropdown, so the options have to stand in
    // the order of the enum.
    panel->gameModeDropdown->setValue(static_cast<int>(ModeName::Launch));
    panel->higherDifficultyBuffingSlider->setValue(0.3f);
    EXPECT_EQ(panel->model.gameMode, ModeName::Launch);
    EXPECT_FLOAT_EQ(panel->model.higherDifficultyBuffing, 0.3f);

    // Generating needs a started run, so its button stays hidden until Start, which in turn hides
    // itself.
    EXPECT_FALSE(panel->generateButton->gameObject()->activeSelf());
    panel->startButton->onClick.invoke();
    EXPECT_FALSE(panel->startButton->gameObject()->activeSelf());
    EXPECT_TRUE(panel->generateButton->gameObject()->activeSelf());
    EXPECT_TRUE(panel->trainButton->gameObject()->activeSelf());
    EXPECT_EQ(generator->selectedMode.modeName, ModeName::Launch);
    // The slider's 0.3 reaches the registry as 3.0, ten times the value.
    EXPECT_FLOAT_EQ(generator->ObstacleRegistry->HigherDifficultyBuffing, 3.0f) << "fixed for the run";

    // The panel writes to the folder named by the mode, so this has to be redirected to the
    // temporary one before Generate is pressed.
    generator->selectedMode.levelWriteDirectory = folder.string();
    panel->model.levelCount = 2;
    // Settings changed after Start are those the levels are made with.
    panel->endDifficultyDropdown->setValue(static_cast<int>(Difficulty::Medium));
    panel->generateButton->onClick.invoke();
    EXPECT_FALSE(panel->generateButton->gameObject()->activeSelf());
    std::set<std::string> files;
    for (const auto& f : std::filesystem::directory_iterator(folder))
        files.insert(f.path().stem().string());
    const auto& marks = generator->selectedMode.modeConfig.levelWriteFilenameSignatures;
    // The count of 2 applies to each tier from the start to the end difficulty, here Easy and
    // Medium, which makes four files.
    EXPECT_EQ(files.size(), 4u);
    for (const auto& mark : {marks[0], marks[1]})
        EXPECT_EQ(std::count_if(files.begin(), files.end(),
                                [&](const std::string& f) { return f.rfind(mark, 0) == 0; }),
                  2)
            << mark;
}

// Obstacles of one feature, levels made of them and a weight search over them, starting at -1.
class DifficultyWeightsTest : public ::testing::Test {
protected:
    // A function rather than code in SetUp, because the weights must be in the mode before the
    // controllers below are built from it during construction.
    static Data::Mode startingMode() {
        Data::Mode m;
        m.obstacleDifficultyConfig.featureWeights = {-1.0f};
        return m;
    }
    void addObstacle(const std::string& key, float feature) {
        Data::GeneratorObstacle o;
        o.key = key;
        o.features = {feature};
        obstacles.Add(key, o);
    }
    // The order of these fields matters: members are built in the order they are declared, and the
    // two controllers work on the registries and the mode above them. They see what a test adds
    // afterwards, so the obstacles and levels can be filled in later.
    Registries::GeneratorObstacleRegistry obstacles;
    Registries::LevelRegistry levels;
    Registries::LevelObstacleRegistries uses = Registries::makeLevelObstacleRegistries();
    Data::Mode mode = startingMode();
    Obstacle::GeneratorObstacleController obstacleController{obstacles, uses, mode};
    Level::LevelController levelController{levels, obstacles, uses, nullptr, mode};
};

// With one feature the scores can be followed by hand. Under the weight -1 the easy obstacle
// scores -1 and the hard one -2, so the hard level ranks as the easier and neither is placed
// right. Under +1 they score 1 and 2, and both are.
TEST_F(DifficultyWeightsTest, APerfectPlacementIsKeptAsTheBest) {
    for (auto [key, feature] : {std::pair{"easy-one", 1.0f}, std::pair{"hard-one", 2.0f}}) {
        addObstacle(key, feature);
        Data::Level l;
        l.key = std::string("level-") + key;
        l.difficulty = feature == 1.0f ? Difficulty::Easy : Difficulty::Hard;
        l.obstacleRegistryKeys->push_back(key);
        levels.Add(l.key, l);
    }
    // One easy, no medium and one hard level: the counts say how many places each tier has when
    // the levels are ranked.
    levelController.SetLevelCounts(1, 0, 1);
    Obstacle::ObstacleDifficultyController search(obstacleController, levelController,
                                                  mode.obstacleDifficultyConfig);
    search.InitDifficulty();
    EXPECT_EQ(search.GetFitnessScore(), 0.0f) << "a negative weight scores the hard level lower";
    // Set by hand in place of a random trial; CheckFeatureWeights then scores whatever weights the
    // obstacle controller holds.
    obstacleController.featureWeights = {1.0f};
    search.CheckFeatureWeights(false);
    EXPECT_EQ(search.GetFitnessScore(), 100.0f);
    EXPECT_EQ(mode.obstacleDifficultyConfig.featureWeights, (std::vector<float>{1.0f})) << "saved";
    // The starting weights placed nothing right and have not been kept beside the perfect ones.
    EXPECT_EQ(search.population.size(), 1u);
}

// Four easy and four hard levels; the fourth of each is held out. Under the weight +1 the others are
// placed perfectly but both held-out ones land in the other tier (an easy level of hard obstacles, a
// hard one of an easy obstacle); the starting weight -1 places only the held-out ones.
TEST_F(DifficultyWeightsTest, AFitThatMisplacesTheHeldOutLevelsIsRefused) {
    addObstacle("a", 1.0f);
    addObstacle("b", 2.0f);
    const struct {
        // The ids are not in order and the tiers are mixed, but within each tier they rise, so 4
        // and 8 are the fourth of theirs.
        int id;
        Difficulty tier;
        std::vector<std::string> obstacles;
    } files[] = {{5, Difficulty::Hard, {"b", "b"}}, {6, Difficulty::Hard, {"b", "b"}},
                 {1, Difficulty::Easy, {"a"}},      {2, Difficulty::Easy, {"a"}},
                 {3, Difficulty::Easy, {"a"}},      {4, Difficulty::Easy, {"b", "b", "b"}},
                 {7, Difficulty::Hard, {"b", "b"}}, {8, Difficulty::Hard, {"a"}}};
    for (const auto& f : files) {
        Data::Level l;
        l.key = "level-" + std::to_string(f.id);
        l.ID = f.id;
        l.isOriginalLevel = true;
        l.difficulty = f.tier;
        *l.obstacleRegistryKeys = f.obstacles;
        levels.Add(l.key, l);
    }
    levelController.SetLevelCounts(4, 0, 4);
    Obstacle::ObstacleDifficultyController search(obstacleController, levelController,
                                                  mode.obstacleDifficultyConfig);
    search.InitDifficulty();
    // Levels 4 and 8 are the two placed right out of eight, which gives 25. They are also the two
    // held out, so the held-out accuracy is at its full 100.
    EXPECT_EQ(search.GetFitnessScore(), 25.0f);
    EXPECT_EQ(levelController.CheckHeldOutAccuracy(), 100.0f);
    obstacleController.featureWeights = {1.0f};
    search.CheckFeatureWeights(false);
    // Now the other six are right, 6 of 8 or 75, while 4 and 8 are both wrong. The gain on the
    // whole does not make up for the loss on the held-out levels, so the score and the saved
    // weights stay as they were.
    EXPECT_EQ(levelController.CheckEstimationAccuracy(), 75.0f) << "a better fit of all the levels";
    EXPECT_EQ(levelController.CheckHeldOutAccuracy(), 0.0f) << "and a worse one of the held-out ones";
    EXPECT_EQ(search.GetFitnessScore(), 25.0f) << "refused";
    EXPECT_EQ(mode.obstacleDifficultyConfig.featureWeights, (std::vector<float>{-1.0f})) << "not saved";
}

} // namespace
