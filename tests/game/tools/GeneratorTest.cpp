/*
 * Checks the level generator from its small measures up to whole modes. The plain tests call the
 * string comparison, the registries, the vector maths and the clustering with values small enough
 * to work out by hand. The fixture builds miniature catalogues and modes and hands its registries
 * to the controllers, which fill them in place, so a test runs a step and reads the registry
 * afterwards. The last tests load the generator scene, build a report for a real mode and hold it
 * against the shipped level files or obstacles played in the engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/ObstacleCatalog.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimRotate.h"
#include "support/EngineTest.h"
#include "tools/generator/GeneratorReport.h"
#include "tools/generator/KMeans.h"
#include "tools/generator/LevelComparer.h"
#include "tools/generator/MathML.h"
#include "tools/generator/MathPCG.h"
#include "tools/generator/ModeRegistry.h"

namespace {

using namespace ProceduralGeneration;
using engine::GameObject;
using engine::Vec2;

// Codes written as letters, as the level strings compare them character by character.
std::u16string codes(const char* letters) {
    std::u16string out;
    for (const char* c = letters; *c; ++c)
        out.push_back(static_cast<char16_t>(*c));
    return out;
}

TEST(LevelComparerTest, TheSimilarityIsTheMeanOfTheThreeSharedMeasures) {
    const Level::LevelComparer compare;
    struct Case {
        const char *a, *b;
        float score;
    };
    // Each measure is a count divided by the longer length. ABCD and ACBD share 4 characters, a
    // longest run of 1 and a subsequence of 3 such as ABD, so the score is (4/4 + 1/4 + 3/4) / 3.
    // AB against ABAB gives 2/4 three times, thus 0.5. Two empty strings count as equal, while one
    // empty string scores 0.
    for (const Case& c : {Case{"ABCD", "ACBD", (1.0f + 0.25f + 0.75f) / 3}, Case{"AB", "ABAB", 0.5f},
                          Case{"", "", 1.0f}, Case{"", "AB", 0.0f}, Case{"ABC", "ABC", 1.0f}})
        EXPECT_NEAR(compare.GetSimilarityScore(codes(c.a), codes(c.b)), c.score, 1e-4f)
            << c.a << " / " << c.b;
    EXPECT_EQ(compare.numberOfCommonCharacters(codes("ABBC"), codes("BBBD")), 2);
    EXPECT_EQ(compare.longestCommonSubstring(codes("ABCD"), codes("XBCY")), 2);
    EXPECT_EQ(compare.LongestCommonSubsequence(codes("ABCD"), codes("XBCY")), 2);
    EXPECT_EQ(compare.longestCommonSubstring(codes(""), codes("AB")), 0);
}

TEST(GeneratorRegistryTest, KeysKeepTheirFirstValueAndSortingIsStable) {
    Registries::GeneratorObstacleRegistry registry;
    auto obstacle = [](const char* key, float score) {
        Data::GeneratorObstacle o;
        o.key = key;
        o.difficultyScore = score;
        return o;
    };
    registry.Add("a", obstacle("a", 2.0f));
    registry.Add("a", obstacle("a", 9.0f));
    registry.Add("b", obstacle("b", 1.0f));
    registry.Add("c", obstacle("c", 2.0f));
    // Updating an unknown key adds nothing, so the count stays at 3 for a, b and c.
    registry.UpdateValue("missing", obstacle("missing", 0.0f));
    EXPECT_EQ(registry.Count(), 3);
    EXPECT_EQ(registry.TryGetValue("a").difficultyScore, 2.0f);
    const Data::GeneratorObstacle none = registry.TryGetValue("missing");
    EXPECT_EQ(none.difficultyScore, 0.0f);
    EXPECT_FALSE(none.prefab);
    EXPECT_TRUE(none.stringEncoding.empty());

    // The sort reorders the registry itself, and getAllAsList follows it. b leads with 1.0, while
    // a and c tie at 2.0 and stay in the order they were added.
    registry.sortByDifficultyScore();
    std::vector<std::string> order;
    for (const auto& o : registry.getAllAsList())
        order.push_back(o.key);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c"})) << "equal scores keep their order";

    registry.SetObstacleDifficultyFiltering(0.2f, 0.3f);
    EXPECT_FLOAT_EQ(registry.LowerDifficultyNerfing, 0.2f);
    EXPECT_FLOAT_EQ(registry.HigherDifficultyBuffing, 3.0f);
    EXPECT_FALSE(registry.bObstacleDifficultyFilteringSet);
}

TEST(GeneratorRegistryTest, TheTierCountReadsTheFileTierAndTheListTheEstimatedOne) {
    Registries::LevelRegistry levels;
    auto level = [](const char* key, Difficulty read, Difficulty estimated) {
        Data::Level l;
        l.key = key;
        l.difficulty = read;
        l.estimatedDifficulty = estimated;
        return l;
    };
    // By the tier read from the file, Hard covers x and y; by the estimated one it covers y and z.
    // The keys of the list therefore show which field it selects on.
    levels.Add("x", level("x", Difficulty::Hard, Difficulty::Easy));
    levels.Add("y", level("y", Difficulty::Hard, Difficulty::Hard));
    levels.Add("z", level("z", Difficulty::Easy, Difficulty::Hard));
    EXPECT_EQ(levels.GetSpecificDifficultyLevelCount(Difficulty::Hard), 2);
    const auto hard = levels.getDifficultyAsList(Difficulty::Hard);
    ASSERT_EQ(hard.size(), 2u);
    EXPECT_EQ(hard[0].key, "y");
    EXPECT_EQ(hard[1].key, "z");
}

TEST(GeneratorMathTest, DistancesMeansAndBoxes) {
    using Math::MathML;
    using Math::MathPCG;
    // MathML leaves the distance squared, 3*3 + 4*4 = 25, while MathPCG takes the root and gives
    // 5. The two can't be swapped where a length is compared with a threshold.
    EXPECT_FLOAT_EQ(MathML::GetDistance({0, 0}, {3, 4}), 25.0f);
    EXPECT_FLOAT_EQ(MathPCG::GetDistance(std::vector<float>{0, 0}, std::vector<float>{3, 4}), 5.0f);
    {
        engine::LogCapture log;
        EXPECT_FLOAT_EQ(MathPCG::GetDistance(std::vector<float>{0, 0}, std::vector<float>{1, 2, 3}), -1.0f);
        EXPECT_EQ(log.countContaining("requires input arrays to be of equal length"), 1);
    }
    // 1, 2 and 6 have the mean 3 and lie 2, 1 and 3 away from it. The result 2 is the mean of
    // those plain distances; squaring them would give 14/3.
    EXPECT_FLOAT_EQ(MathML::GetVariance({1, 2, 6}), 2.0f);
    // Means of nothing are 0, never a division by zero.
    EXPECT_EQ(MathML::GetMean({}), 0.0f);
    EXPECT_EQ(MathPCG::GetCentroid({}), (Vec2{0, 0}));
    EXPECT_EQ(MathPCG::GetMeanDistance({1, 1}, {}), 0.0f);

    // The first argument is the centre and the points give just the extent: x runs from 0 to 4 and
    // y from 0 to 2, hence a 4 by 2 box around (10, 10) with a corner at (12, 11).
    const auto box = MathPCG::GetAxisAlignedBoundingBox({10, 10}, {{0, 0}, {4, 0}, {0, 2}});
    EXPECT_EQ(box, (Data::AxisAlignedBoundingBox{10, 10, 4, 2}));
    EXPECT_TRUE(MathPCG::IsPointInsideAABB(box, {12, 11})) << "edges are inside";
    EXPECT_FALSE(MathPCG::IsPointInsideAABB(box, {12.01f, 11}));
    EXPECT_EQ(MathPCG::GetAxisAlignedBoundingBox({3, 3}, {}), (Data::AxisAlignedBoundingBox{}));
}

TEST(GeneratorKMeansTest, TiesGoToTheLowerCentreAndAnEmptyGroupKeepsItsCentre) {
    const ML::KMeans kmeans;
    // 1 joins the centre at 0 and 3 the centre at 2, so these move to 1 and 3, where further
    // rounds leave them. Nothing lies near 100, and that centre keeps its value instead of
    // becoming the mean of an empty group.
    ML::KMeans::Data centroids = {{0.0f}, {2.0f}, {100.0f}};
    // 1 lies as near the first centre as the second: the first takes it.
    kmeans.Train({{1.0f}, {3.0f}}, 3, centroids);
    EXPECT_EQ(centroids, (ML::KMeans::Data{{1.0f}, {3.0f}, {100.0f}}));

    const ML::KMeans::Data data = {{0.0f}, {1.0f}, {10.0f}, {11.0f}};
    Math::MathML::randomGenerator().seed(7);
    const auto start = kmeans.KMeansPlusPlusInitialization(data, 2);
    Math::MathML::randomGenerator().seed(7);
    EXPECT_EQ(kmeans.GetCentroids(data, 2, 0), start) << "no iterations leave the initial centres";
    Math::MathML::randomGenerator().seed(7);
    // The groups {0, 1} and {10, 11} have the means 0.5 and 10.5. Even a start at 0 and 1 gets
    // there: the second centre first moves to 22/3, about 7.3, after which 1 falls to the first
    // group. Sorting removes the dependence on which centre was drawn first.
    auto trained = kmeans.GetCentroids(data, 2, 5);
    std::sort(trained.begin(), trained.end());
    EXPECT_EQ(trained, (ML::KMeans::Data{{0.5f}, {10.5f}}));

    engine::LogCapture log;
    EXPECT_EQ(kmeans.KMeansPlusPlusInitialization(data, 16).size(), data.size())
        << "never more centres than vectors";
    EXPECT_TRUE(kmeans.KMeansPlusPlusInitialization({}, 3).empty());
}

// Small templates and catalogues made in the test, and the real ones of the game's modes.
class GeneratorModelTest : public testsupport::EngineTest {
protected:
    GameObject* catalog(std::vector<std::string> names) {
        GameObject* go = GameObject::create("catalogue");
        auto* c = go->addComponent<ObstacleCatalog>();
        for (auto& name : names)
            c->obstacles.push_back({name, plainObstacle(name), 0});
        // These special entries need names, because the entry helper leaves out a star,
        // four-colour switcher or end whose name is empty.
        c->entrySwitchBlue.name = "switch-blue";
        c->entrySwitch4.name = "switch-4";
        c->entryCollectStar.name = "collect-star";
        c->entryEnd.name = "end";
        return go;
    }
    GameObject* plainObstacle(const std::string& name) {
        GameObject* go = GameObject::create(name);
        go->addComponent<LevelItem>();
        return go;
    }
    Data::Mode mode(std::vector<GameObject*> catalogs) {
        Data::Mode m;
        m.name = "Test";
        for (GameObject* c : catalogs)
            m.catalogs.emplace_back(c);
        // With all slots activated the feature vector keeps its full length; a test switches off
        // single slots where it needs to. The zero weights are a neutral start, and the scoring
        // test puts its own on the controller.
        m.obstacleDifficultyConfig.isWeightActivated.assign(kFeatureCount, true);
        m.obstacleDifficultyConfig.featureWeights.assign(kFeatureCount, 0.0f);
        return m;
    }
    static void expectScores(const Registries::GeneratorObstacleRegistry& r,
                             const std::vector<float>& expected) {
        const auto all = r.getAllAsList();
        ASSERT_EQ(all.size(), expected.size());
        for (size_t i = 0; i < all.size(); ++i)
            EXPECT_NEAR(all[i].difficultyScore, expected[i], 1e-5f) << all[i].key;
    }
    // The generator's model of a mode of the generator scene, loaded for it; none when the scene
    // lists no such mode.
    static std::unique_ptr<GeneratorReport> sceneReport(ModeName name) {
        // The scene has to be loaded before the lookup, and it is processPendingLoads that carries
        // out the requested load.
        engine::SceneManager::loadScene("generator");
        engine::SceneManager::processPendingLoads();
        const auto mode = engine::findObjectOfType<Registries::ModeRegistry>()->getMode(name);
        if (!mode)
            return nullptr;
        auto report = std::make_unique<GeneratorReport>(*mode);
        report->build();
        return report;
    }
    // The controllers work on these registries by reference, so a test reads here what a
    // controller has done. The fixture is made anew for each test, and no entries carry over.
    Registries::GeneratorObstacleRegistry obstacles;
    Registries::LevelRegistry levels;
    Registries::LevelObstacleRegistries uses = Registries::makeLevelObstacleRegistries();
};

TEST_F(GeneratorModelTest, ObstaclesAreNumberedOverTheCataloguesAndARepeatedNameIsRefused) {
    const Data::Mode m = mode({catalog({"a", "b", "c"}), catalog({"b", "e"})});
    Obstacle::GeneratorObstacleController controller(obstacles, uses, m);
    engine::LogCapture log;
    controller.CreateObstacles();
    EXPECT_EQ(log.countContaining("Can't use duplicated obstacle name: b Catalog ID: 1"), 1);
    ASSERT_EQ(obstacles.Count(), 4);
    // The running number counts refused entries too: the second b uses up 3, so e gets 4. Each
    // code is a single character at 170 plus the number, from 170 for a to 174 for e.
    const std::vector<std::pair<std::string, int>> expected = {{"a", 0}, {"b", 1}, {"c", 2}, {"e", 4}};
    for (const auto& [key, id] : expected) {
        const auto o = obstacles.TryGetValue(key);
        EXPECT_EQ(o.ID, id) << key;
        EXPECT_EQ(o.stringEncoding, std::u16string(1, static_cast<char16_t>(170 + id))) << key;
    }
    EXPECT_EQ(obstacles.TryGetValue("e").catalogID, 1);
    EXPECT_EQ(obstacles.TryGetValue("e").catalogIndex, 1);

    // A code handed out before is never handed out again.
    EXPECT_TRUE(controller.ObstacleEncoder.getUniqueStringEncodingFromInt(2).empty());
    EXPECT_EQ(log.countContaining("Can't use duplicated string encoding for input :172"), 1);
}

TEST_F(GeneratorModelTest, ScoresAreRaisedToAtLeastATenthAndRanksSplitIntoThirds) {
    const Data::Mode m = mode({catalog({"a", "b", "c"})});
    Obstacle::GeneratorObstacleController controller(obstacles, uses, m);
    controller.CreateObstacles();
    // One weighted slot, with the raw scores laid in it.
    controller.featureWeights = {1.0f};
    // Replaces each feature vector with one slot, so that with a weight of 1 the weighted sum is
    // the raw value itself. Values are dealt out in registry order, and there must be at least as
    // many as there are obstacles.
    auto rawScores = [&](std::vector<float> raw) {
        int i = 0;
        for (auto& [key, o] : obstacles._Registry)
            o.features = {raw[i++]};
        controller.GenerateObstacleDifficultyScores();
    };
    // The lowest raw score decides the shift. With 1 as the lowest, 0.1 is added to each; with -2
    // in the next call the shift is 2 + 0.1, which turns -2, 0 and 1 into 0.1, 2.1 and 3.1. The
    // differences between scores survive either way.
    rawScores({1.0f, 2.0f, 3.0f});
    expectScores(obstacles, {1.1f, 2.1f, 3.1f});
    rawScores({-2.0f, 0.0f, 1.0f});
    expectScores(obstacles, {0.1f, 2.1f, 3.1f});

    controller.EstimateObstacleDifficulty();
    std::vector<Difficulty> tiers;
    for (const auto& o : obstacles.getAllAsList())
        tiers.push_back(o.difficulty);
    EXPECT_EQ(tiers, (std::vector<Difficulty>{Difficulty::Easy, Difficulty::Medium, Difficulty::Hard}));

    Registries::GeneratorObstacleRegistry ten;
    Obstacle::GeneratorObstacleController tenController(
        ten, uses, mode({catalog({"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9"})}));
    tenController.CreateObstacles();
    tenController.EstimateObstacleDifficulty();
    // Ten doesn't divide by three, and the spare obstacle goes to the lowest tier. The tier's enum
    // value serves as the index, so it has to run from 0 to 2.
    int perTier[3] = {0, 0, 0};
    for (const auto& o : ten.getAllAsList())
        ++perTier[static_cast<int>(o.difficulty)];
    EXPECT_EQ(perTier[0], 4);
    EXPECT_EQ(perTier[1], 3);
    EXPECT_EQ(perTier[2], 3);
}

TEST_F(GeneratorModelTest, FeaturesCountThePartsByKindAndTheNamesKeywords) {
    GameObject* root = GameObject::create("lr-circle");
    root->addComponent<LevelItem>()->endlessForceSwitch = ColorModel::Preset::Random3;
    root->addComponent<ObstacleAnimRotate>();
    root->addComponent<ColorObstacle>();
    root->addComponent<engine::PolygonCollider2D>()->setPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    GameObject::create("plain 1", root->transform());
    GameObject::create("plain 2", root->transform())->addComponent<Collectible>()->type =
        Collectible::Type::Star;

    Data::Mode m = mode({});
    Obstacle::ObstacleHelper helper;
    Obstacle::ObstacleFeatureExtractor extractor(obstacles, helper, uses,
                                                 m.obstacleDifficultyConfig.isWeightActivated);
    Data::GeneratorObstacle o;
    o.key = "lr-circle";
    o.prefab = root;
    // Besides returning the vector, the call fills in the record: the forced colour from the level
    // item, the star found among the children, and the box, which is 2 by 2 for a square from -1
    // to 1. The prefab has to be set beforehand.
    const auto f = extractor.GetFeaturesFromPrefab(o);
    ASSERT_EQ(f.size(), 54u);
    EXPECT_EQ(f[1], 1.0f) << "animation, colour and collider on one object";
    EXPECT_EQ(f[8], 2.0f) << "two plain children";
    EXPECT_EQ(f[10], 1.0f);
    EXPECT_EQ(f[28], 1.0f);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(o.forceColor, ColorModel::Preset::Random3);
    EXPECT_TRUE(o.hasCollectStar);
    for (int s = 37; s <= 49; ++s)
        EXPECT_EQ(f[s], s == 37 || s == 38 ? 1.0f : 0.0f) << "slot " << s;
    EXPECT_FLOAT_EQ(o.aabb.width, 2.0f);
    EXPECT_FLOAT_EQ(o.aabb.height, 2.0f);
    EXPECT_EQ(root->transform()->childCount(), 2) << "the template is measured on a copy";

    // The prefab is still called lr-circle, so slot 37 falling to 0 shows that keywords are looked
    // up in the key and not in the object's name.
    o.key = "Circle";
    EXPECT_EQ(extractor.GetFeaturesFromPrefab(o)[37], 0.0f) << "keywords are case-sensitive";
}

TEST_F(GeneratorModelTest, TheLevelStepAddsUsesKeepsTheActivatedSlotsAndScalesThem) {
    Data::Mode m = mode({});
    // Switching off slots 5 and 7 shortens the vector from 54 to 52 and moves later slots down:
    // slot 6 goes to position 5, and slots from 8 on move by two, so slot 10 is found at 8 and
    // slot 40 at 38. The flags are set before the extractor is given them.
    m.obstacleDifficultyConfig.isWeightActivated[5] = false;
    m.obstacleDifficultyConfig.isWeightActivated[7] = false;
    auto add = [&](const char* key, float slot6) {
        Data::GeneratorObstacle o;
        o.key = key;
        o.features.assign(kFeatureCount, 0.0f);
        o.features[6] = slot6;
        obstacles.Add(key, o);
    };
    add("used", 4.0f);
    add("other", 2.0f);
    // Three uses in the easy tier end up in slot 11, while slots 12 and 13 stay 0 because the
    // other tiers have no uses.
    uses[Difficulty::Easy].Add("used", 3);
    Obstacle::ObstacleHelper helper;
    Obstacle::ObstacleFeatureExtractor extractor(obstacles, helper, uses,
                                                 m.obstacleDifficultyConfig.isWeightActivated);
    const auto rubric = extractor.UpdateFeaturesAfterLevelInit(true, {});
    const auto used = obstacles.TryGetValue("used"), other = obstacles.TryGetValue("other");
    ASSERT_EQ(used.features.size(), 52u);
    // Slots 11 to 13 sit at positions 9 to 11 once slots 5 and 7 are gone.
    EXPECT_EQ(used.rawFeatures[9], 3.0f);
    EXPECT_EQ(used.rawFeatures[10], 0.0f);
    EXPECT_EQ(used.rawFeatures[11], 0.0f);
    EXPECT_EQ(used.rawFeatures[8], 1.0f) << "slot 10 is raised to 1 without a star";
    EXPECT_EQ(used.rawFeatures[5], 4.0f) << "position 5 holds slot 6";
    // Slot 6 holds 4 and 2. With bounds from 0 to 4 they scale to 4/4 = 1 and 2/4 = 0.5; a lower
    // bound of 2, the smallest value present, would push the second to 0.
    EXPECT_FLOAT_EQ(used.features[5], 1.0f);
    EXPECT_FLOAT_EQ(other.features[5], 0.5f) << "scaled by slot 6's bounds 0..4";
    EXPECT_FLOAT_EQ(other.features[8], 1.0f) << "bounds start at 0, so slot 10's 1 scales to 1";
    EXPECT_EQ(other.features[38], 0.0f) << "a slot of no spread (slot 40) scales to 0";
    // The returned bounds keep the full numbering: index 6 means slot 6 here, not position 5 as in
    // the shortened vectors.
    EXPECT_EQ(rubric.max[6], 4.0f);
    EXPECT_EQ(rubric.min.size(), 54u);
}

TEST_F(GeneratorModelTest, AGeneratedLevelListsItsEntriesWithSwitchersAndStarsWhereDue) {
    auto obstacle = [](const char* key, bool star, ColorModel::Preset color) {
        Data::GeneratorObstacle o;
        o.key = key;
        o.hasCollectStar = star;
        o.forceColor = color;
        return o;
    };
    Data::Level level;
    level.obstacles =
        std::make_shared<std::vector<Data::GeneratorObstacle>>(std::vector<Data::GeneratorObstacle>{
            obstacle("one", false, ColorModel::Preset::Gold), obstacle("two", true, ColorModel::Preset::Blue),
            obstacle("three", false, ColorModel::Preset::None)});
    Data::Mode m = mode({catalog({})});
    // The closing gap comes only from a catalogue that has one.
    auto names = [&](bool switchers, bool gap) {
        // The mode is captured by reference, so the flag set here outlives the call. The block
        // with the bare catalogue has to set it to true again after the last call passed false.
        m.bUsingSwitchers = switchers;
        auto* c = catalog({})->getComponent<ObstacleCatalog>();
        if (gap)
            c->gaps.push_back({"gap-small", plainObstacle("gap-small"), 0});
        Level::LevelEntryHelper helper(c, m);
        std::vector<std::string> out;
        for (const auto& e : helper.getSerializableLevelData(level))
            out.push_back(*e.name);
        return out;
    };
    // A loose star comes before "one" and "three", while "two" carries its own and gets none.
    // "two" forces blue and is preceded by the blue switcher; "three" forces no colour and is
    // preceded by switch-4; the first obstacle has no switcher before it. The gap closes the list
    // just ahead of the end.
    EXPECT_EQ(names(true, true),
              (std::vector<std::string>{"start", "collect-star", "one", "switch-blue", "two", "switch-4",
                                        "collect-star", "three", "gap-small", "end"}));
    EXPECT_EQ(names(false, true), (std::vector<std::string>{"start", "collect-star", "one", "two",
                                                            "collect-star", "three", "gap-small", "end"}));
    EXPECT_EQ(names(false, false), (std::vector<std::string>{"start", "collect-star", "one", "two",
                                                             "collect-star", "three", "end"}));
    {
        // A catalogue without stars, a four-colour switcher or an end gets none of them.
        m.bUsingSwitchers = true;
        auto* bare = catalog({})->getComponent<ObstacleCatalog>();
        // An empty name marks an entry the catalogue doesn't have. The blue switcher keeps its
        // name and therefore still appears below.
        bare->entrySwitch4.name.clear();
        bare->entryCollectStar.name.clear();
        bare->entryEnd.name.clear();
        std::vector<std::string> out;
        for (const auto& e : Level::LevelEntryHelper(bare, m).getSerializableLevelData(level))
            out.push_back(*e.name);
        EXPECT_EQ(out, (std::vector<std::string>{"start", "one", "switch-blue", "two", "three"}));
    }
    {
        // The level's graded difficulty and speed go on its obstacle entries only.
        Data::Level graded = level;
        graded.obstacleEntryDifficulty = 2;
        graded.obstacleEntrySpeed = 1.25f;
        for (const auto& e : Level::LevelEntryHelper(catalog({})->getComponent<ObstacleCatalog>(), m)
                                 .getSerializableLevelData(graded)) {
            const bool isObstacle = *e.name == "one" || *e.name == "two" || *e.name == "three";
            EXPECT_EQ(e.difficulty, isObstacle ? std::optional<int32_t>(2) : std::nullopt) << *e.name;
            EXPECT_EQ(e.speed, isObstacle ? std::optional<float>(1.25f) : std::nullopt) << *e.name;
        }
    }

    Level::LevelEntryHelper helper(catalog({})->getComponent<ObstacleCatalog>(), m);
    const auto entries = helper.getSerializableLevelData(level);
    const testsupport::TempFolder temp;
    const auto file = (temp / "generated-level.json").string();
    // Entry 1 is the loose star, so 0 and 2 pick the start and the first obstacle.
    ASSERT_TRUE(helper.serializeCustomLevel(file, {entries[0], entries[2]}));
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    // Fields without a value are left out of the file, so the obstacle shows just its name,
    // whereas the start keeps its colour and an empty customParams object. The comparison is by
    // character, so indentation and the final newline count as well.
    EXPECT_EQ(text,
              "[\n  {\n    \"name\": \"start\",\n    \"forceColor\": 2,\n    \"customParams\": {}\n  },\n"
              "  {\n    \"name\": \"one\"\n  }\n]\n");
}

TEST_F(GeneratorModelTest, LevelPathsAreFilteredByFolderAndFileNamesNotBySubstrings) {
    using LC = Level::LevelController;
    struct Case {
        const char* path;
        bool old;
    };
    // Gold, bold and folder contain the letters "old" but don't match. The word has to be a whole
    // folder name or a separate part of the file name, as at the end of level-002-old.
    for (const Case& c :
         {Case{"levels/Gold/easy/level-000.json", false}, Case{"levels/old/level-001.json", true},
          Case{"levels/easy/level-002-old.json", true}, Case{"levels/easy/bold-move.json", false},
          Case{"levels/folder/level-003.json", false}})
        EXPECT_EQ(LC::isOldVersion(c.path), c.old) << c.path;
    EXPECT_TRUE(LC::hasSignature("levels/x/easy/level-000.json", "easy"));
    EXPECT_TRUE(LC::hasSignature("levels/x/level-easy-4.json", "easy"));
    EXPECT_FALSE(LC::hasSignature("levels/x/uneasy/level-000.json", "easy"));
    // The key joins the last folder and the file name without its extension, which keeps files
    // called level-007 in two tier folders apart in the registry.
    EXPECT_EQ(LC::levelKey("levels/x/medium/level-007.json"), "medium/level-007");
}

TEST_F(GeneratorModelTest, ReadFoldersGiveEachTierTheFilesItsSignatureNames) {
    const testsupport::TempFolder temp;
    const auto folder = temp / "generator-read";
    std::filesystem::create_directories(folder / "easy");
    // The first two files count as easy and hard by a part of their names. The third is refused as
    // old, and level-3 sits in a subfolder, which isn't searched even though it is called easy.
    // That leaves one easy level, no medium one and one hard one.
    for (const char* name :
         {"level-easy-1.json", "level-hard-1.json", "level-easy-2-old.json", "easy/level-3.json"})
        std::ofstream(folder / name) << R"([{"name": "start"}, {"name": "end"}])";
    Data::Mode m = mode({});
    m.LevelReadDirectories = {folder.string()};
    m.modeConfig.levelReadFilenameSignatures = {"easy", "medium", "hard"};
    Level::LevelController controller(levels, obstacles, uses, nullptr, m);
    controller.CreateLevelsWithReadDirectories();
    EXPECT_EQ(controller.levelCounts, (std::array<int, 3>{1, 0, 1}))
        << "files directly in the folder, no old ones";
    const auto hard = levels.TryGetValue("generator-read/level-hard-1");
    EXPECT_EQ(hard.difficulty, Difficulty::Hard);
    EXPECT_EQ(hard.ID, 2);
    EXPECT_EQ(*hard.levelItemCatalogKeys, (std::vector<std::string>{"start", "end"}));
}

TEST_F(GeneratorModelTest, ClusterFilesAreWrittenOnlyWhereTheModesClusterFolderExistsOrIsAskedFor) {
    const testsupport::TempFolder work;
    // The cluster folder is a relative path, so the current directory moves to the temporary
    // folder. It belongs to the whole process and is put back at the end for the tests that
    // follow.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(work.path());
    Obstacle::GeneratorObstacleController controller(obstacles, uses, mode({catalog({"a", "b", "c"})}));
    controller.CreateObstacles();
    // The folder the learning-data run reads its clusters from.
    const auto read = std::filesystem::path("ML/Cluster Data/Test/Read");
    controller.SaveKMeansData();
    EXPECT_FALSE(std::filesystem::exists("ML")) << "no folder, no files";
    controller.SaveKMeansData(true);
    std::vector<std::string> keys;
    for (int i = 0; i < 3; ++i) {
        std::ifstream in(read / ("Test-cluster-" + std::to_string(i) + ".json"));
        ASSERT_TRUE(in) << i;
        const auto j = nlohmann::json::parse(in);
        for (const auto& k : j.at("obstacleKeys"))
            keys.push_back(k.get<std::string>());
        EXPECT_TRUE(j.at("trainingObstacleKeys").empty());
        EXPECT_TRUE(j.at("testingObstacleKeys").empty());
    }
    // Which group an obstacle joins doesn't matter here, so the keys are sorted first. The vector
    // keeps duplicates, so an obstacle written to two groups would show up.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c"})) << "every obstacle in one group";
    std::filesystem::current_path(previous);
}

TEST_F(GeneratorModelTest, TheLabelsFollowTheScoresAndTheAccuracyCountsTheMisplaced) {
    Level::LevelController controller(levels, obstacles, uses, nullptr, mode({}));
    // Five easy, three medium and two hard levels; the hard ones score lowest.
    const std::vector<std::pair<Difficulty, float>> files = {
        {Difficulty::Easy, 3}, {Difficulty::Easy, 4},   {Difficulty::Easy, 5},   {Difficulty::Easy, 6},
        {Difficulty::Easy, 7}, {Difficulty::Medium, 8}, {Difficulty::Medium, 9}, {Difficulty::Medium, 10},
        {Difficulty::Hard, 1}, {Difficulty::Hard, 2}};
    int i = 0;
    for (const auto& [tier, score] : files) {
        Data::Level l;
        l.key = "level-" + std::to_string(i++);
        l.difficulty = tier;
        l.difficultyScore = score;
        levels.Add(l.key, l);
    }
    // The counts cut the levels ordered by score: the lowest five, scored 1 to 5, become easy, the
    // next three medium, and the last two, scored 9 and 10, hard. The levels scored 3, 4, 5 and 8
    // keep the tier of their file, four of ten, which is below the bound of 60 checked further
    // down.
    controller.SetLevelCounts(5, 3, 2);
    controller.EstimateLevelDifficulty();
    int easy = 0;
    for (const auto& l : levels.getAllAsList())
        easy += l.estimatedDifficulty == Difficulty::Easy;
    EXPECT_EQ(easy, 5);
    // The first hard level has the lowest score and now leads, so the estimate has sorted the
    // registry itself and not a copy.
    EXPECT_EQ(levels.getAllAsList().front().key, "level-8");
    EXPECT_LE(controller.CheckEstimationAccuracy(), 60.0f);
    Registries::LevelRegistry none;
    // Without levels there is no share to work out, and the result is 0 instead of a division by
    // zero.
    EXPECT_EQ(Level::LevelController(none, obstacles, uses, nullptr, mode({})).CheckEstimationAccuracy(),
              0.0f);
}

// The generator scene over the game's own content.
TEST_F(GeneratorModelTest, EveryModeOfTheGeneratorSceneReadsItsObstaclesAndShippedLevels) {
    engine::SceneManager::loadScene("generator");
    engine::SceneManager::processPendingLoads();
    auto* registry = engine::findObjectOfType<Registries::ModeRegistry>();
    ASSERT_NE(registry, nullptr);
    ASSERT_GE(registry->Modes.size(), 10u);
    // Capturing starts after the scene has loaded, so the closing check for errors covers the
    // building of the reports across the modes.
    engine::LogCapture log;
    for (const auto& m : registry->Modes) {
        GeneratorReport report(m);
        report.build();
        const ModeLevelCatalog* catalog = m.modePrefab->getComponent<ModeLevelCatalog>();
        ASSERT_NE(catalog, nullptr) << m.name;
        EXPECT_GT(report.obstacles.Count(), 0) << m.name;
        // A registry keeps the first value of a repeated key, so two levels that shared a key
        // would make this count fall short of the catalogue's three lists.
        EXPECT_EQ(report.levels.Count(),
                  static_cast<int>(catalog->easyLevels.size() + catalog->medLevels.size() +
                                   catalog->hardLevels.size()))
            << m.name << ": every shipped level is read, each under its own key";
        int coded = 0;
        for (const auto& l : report.levels.getAllAsList())
            coded += !l.stringEncoding.empty();
        EXPECT_GT(coded, report.levels.Count() / 2)
            << m.name << ": levels are made of the catalogue's obstacles";
    }
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

// Obstacles that lay their parts out as they start are measured as they play, not folded up.
TEST_F(GeneratorModelTest, TheBoxesOfObstaclesArrangedAtTheStartAreThoseOfAStartedCopy) {
    const auto report = sceneReport(ModeName::Classic);
    ASSERT_TRUE(report);
    const Obstacle::ObstacleHelper helper;
    for (const char* key : {"starburst", "follow-circle", "path-circle", "spline-rail"}) {
        const auto obstacle = report->obstacles.TryGetValue(key);
        ASSERT_TRUE(obstacle.prefab) << key;
        // The last argument leaves the copy unstarted, so its parts are still where the prefab has
        // them. The helper measures an object as it stands, which gives the folded size to compare
        // with.
        GameObject* folded = engine::instantiate(obstacle.prefab.get(), nullptr, false);
        const auto unstarted = helper.GetAxisAlignedBoundingBox(folded);
        engine::destroyImmediate(folded);
        EXPECT_GT(obstacle.aabb.width, 2.0f * unstarted.width) << key;
        EXPECT_GT(obstacle.aabb.height, 2.0f * unstarted.height) << key;
    }
}

// A grid paints its shapes into cells and a physical burst's dots fly for seconds: each box holds
// the ground its colliders cover while a copy plays through the game's own frames.
TEST_F(GeneratorModelTest, TheBoxesOfAGridAndOfAFlyingBurstHoldWhatTheirCollidersCoverInPlay) {
    const auto report = sceneReport(ModeName::Classic);
    ASSERT_TRUE(report);
    struct Case {
        const char* key;
        int frames; // past the burst's first flight, which ends when its cycle does
    };
    for (const Case& c : {Case{"grid-star", 2}, Case{"burst-physical", 300}}) {
        SCOPED_TRACE(c.key);
        const auto obstacle = report->obstacles.TryGetValue(c.key);
        ASSERT_TRUE(obstacle.prefab);
        GameObject* playing = engine::instantiate(obstacle.prefab.get(), nullptr, true);
        // The corners start far out and reversed, so the first collider sets them. Should none be
        // found, the covered size would be about -2e9 and fail the checks against 3.
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (int f = 0; f < c.frames; ++f) {
            frames(1);
            // The colliders are collected again after each frame, so parts created or moved during
            // play count towards the covered ground.
            for (const engine::Collider2D* collider :
                 playing->getComponentsInChildren<engine::Collider2D>(true)) {
                const auto b = collider->bounds();
                lo = {std::min(lo.x, b.min().x), std::min(lo.y, b.min().y)};
                hi = {std::max(hi.x, b.max().x), std::max(hi.y, b.max().y)};
            }
        }
        engine::destroyImmediate(playing);
        const Vec2 covered{hi.x - lo.x, hi.y - lo.y};
        EXPECT_GT(covered.x, 3.0f);
        EXPECT_GT(covered.y, 3.0f);
        // The box outlines the sprites where the play measures the colliders: a dot's outline and its
        // circle differ by a little.
        EXPECT_NEAR(obstacle.aabb.width, covered.x, 0.25f);
        EXPECT_NEAR(obstacle.aabb.height, covered.y, 0.25f);
        // Equal sizes could still hide a shifted box, so the side edges are checked too. The box's
        // x is its centre: at 0 with a width of 8 it reaches 4, which is accepted for colliders
        // out to 4.25.
        EXPECT_GE(obstacle.aabb.x + obstacle.aabb.width * 0.5f, hi.x - 0.25f);
        EXPECT_LE(obstacle.aabb.x - obstacle.aabb.width * 0.5f, lo.x + 0.25f);
    }
}

TEST_F(GeneratorModelTest, LevelsWrittenBackReadAsTheSameEntries) {
    const auto built = sceneReport(ModeName::Star);
    ASSERT_TRUE(built);
    const GeneratorReport& report = *built;
    const testsupport::TempFolder temp;
    const auto folder = temp / "generator-levels";
    ASSERT_EQ(report.writeLevels(folder.string()), report.levels.Count());
    for (const auto& level : report.levels.getAllAsList()) {
        std::ifstream in(folder / (level.key + ".json"));
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        const auto reread = LevelLayoutLoader::Instance().loadObstacles(&text, level.key);
        ASSERT_TRUE(reread) << level.key;
        // Both sides are parsed entries, so a difference in layout between the written and the
        // shipped file doesn't matter, while a changed name does.
        EXPECT_EQ(*reread, report.levelController->LevelEntryHelper.deserializeLevelFile(*level.filePath))
            << level.key;
    }
}

} // namespace
