/*
 * Builds small obstacles, runs ObstacleUpgrader on them and inspects the KClosestObstacle anchors
 * that result: how animated objects are grouped, how many colliders an anchor switches on, and
 * when colliders get child objects of their own. The first fixture calls convert directly on a
 * hand-made root and reads the groups left in the upgrader. The second goes through a named
 * registry, where Upgrade spawns the copies, Remove marks some of them, and Save writes the rest
 * as template files and drops the marked entries. Upgrade therefore has to come before Remove and
 * Save.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/FieldTraits.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "items/Obstacle.h"
#include "items/ObstacleParent.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimSpin.h"
#include "support/EngineTest.h"
#include "tools/editor/ObstacleTestingManager.h"
#include "tools/editor/ObstacleUpgrader.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;
using engine::Vec3;
using Key = ObstacleUpgrader::Key;

// Obstacles made by hand: animated objects at world positions, each with coloured collider parts.
class ObstacleUpgraderTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        upgrader = GameObject::create("Optimiser")->addComponent<ObstacleUpgrader>();
        root = GameObject::create("obstacle");
    }
    // An animated object at pos with parts coloured collider children at the given local positions.
    GameObject* animated(Vec3 pos, std::vector<Vec3> parts = {{0.1f, 0.0f, 0.0f}}) {
        // Parents to whatever root is at the time of the call, so a test that wants a fresh
        // obstacle replaces root first.
        GameObject* anim = GameObject::create("anim", root->transform());
        // The object is placed in world space and its parts in local space: a part at 0.1 under an
        // object at x = 5 ends up at 5.1. Grouping goes by the object's position, not by those of
        // its parts.
        anim->transform()->setPosition(pos);
        anim->addComponent<ObstacleAnimSpin>();
        for (Vec3 p : parts) {
            GameObject* part = GameObject::create("part", anim->transform());
            part->transform()->setLocalPosition(p);
            part->addComponent<engine::BoxCollider2D>();
            part->addComponent<ColorObstacle>();
        }
        return anim;
    }
    // Keeps the order of the upgrader's groups, so comparing the result with a list checks the
    // order as well as the keys.
    std::vector<Key> groupKeys() const {
        std::vector<Key> out;
        for (const auto& g : upgrader->groups)
            out.push_back(g.key);
        return out;
    }
    ObstacleUpgrader* upgrader = nullptr;
    GameObject* root = nullptr;
};

// One row of the grouping table: an animated object is made at each position, and keys lists the
// expected groups in the order they are first met, not sorted.
struct GroupingCase {
    const char* what;
    GroupingType type;
    float threshold;
    std::vector<Vec3> positions;
    std::vector<Key> keys;
};

TEST_F(ObstacleUpgraderTest, AnimatedPartsAreGroupedByTheRuleOfTheGroupingType) {
    // A key is the x and y position cut to whole numbers. Without grouping, 0.2 and 0.7 both give
    // 0 and 1.5 gives 1, so three objects form two groups. For the Euclidean rule the distance is
    // 1.5 - 0.5 = 1.0: a threshold of 1.0 keeps them apart because the comparison is strict, while
    // 1.5 joins them under {1, 0}. All grouping sees {0, 0}, {3, 0} and {0, 5} and takes the
    // second. Truncation turns -0.7 into 0 and -1.2 into -1, where rounding down would give -1 and
    // -2.
    const GroupingCase cases[] = {
        {"no grouping: whole-number keys",
         GroupingType::NoGrouping,
         1.0f,
         {{0.2f, 0.0f, 0.0f}, {0.7f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}},
         {{0, 0}, {1, 0}}},
        {"a distance of exactly the threshold stays apart",
         GroupingType::EuclideanGrouping,
         1.0f,
         {{0.5f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}},
         {{0, 0}, {1, 0}}},
        {"within the threshold: the neighbour's key",
         GroupingType::EuclideanGrouping,
         1.5f,
         {{0.5f, 0.0f, 0.0f}, {1.5f, 0.0f, 0.0f}},
         {{1, 0}}},
        {"all grouping: the second distinct key",
         GroupingType::AllGrouping,
         1.0f,
         {{0.5f, 0.5f, 0.0f}, {3.5f, 0.5f, 0.0f}, {0.5f, 5.5f, 0.0f}},
         {{3, 0}}},
        {"negative positions truncate toward zero",
         GroupingType::NoGrouping,
         1.0f,
         {{-0.7f, 0.4f, 0.0f}, {-1.2f, 0.0f, 0.0f}},
         {{0, 0}, {-1, 0}}},
    };
    for (const GroupingCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh root keeps the objects of earlier cases out of this conversion. The upgrader is
        // shared by all cases, so convert must also start its groups from empty for the keys to
        // match.
        root = GameObject::create("obstacle");
        for (Vec3 p : c.positions)
            animated(p);
        ObstacleConfig config;
        config.groupingType = c.type;
        config.EuclideanThreshold = c.threshold;
        upgrader->convert(root, config);
        EXPECT_EQ(groupKeys(), c.keys);
        // Summing the members catches an object that was dropped or entered twice even when the
        // keys are right.
        size_t members = 0;
        for (const auto& g : upgrader->groups)
            members += g.members.size();
        EXPECT_EQ(members, c.positions.size()) << "every animated part is in one group";
        EXPECT_EQ(root->getComponentsInChildren<KClosestObstacle>(true).size(), c.keys.size())
            << "one anchor per group";
    }
}

TEST_F(ObstacleUpgraderTest, HowManyCollidersAnAnchorSwitchesOn) {
    struct Case {
        int n, max;
        bool subtract;
        int enabled;
    };
    // Subtracting takes one off n, except that a single collider stays enabled, and the cap is
    // applied afterwards. For n = 5 and max = 3 this is 5 - 1 = 4, capped to 3; capping first
    // would give 2.
    const Case cases[] = {{0, 3, true, 0},  {1, 3, true, 1}, {2, 3, true, 1}, {3, 3, true, 2},
                          {3, 3, false, 3}, {5, 3, true, 3}, {5, 3, false, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(ObstacleUpgrader::collidersToEnable(c.n, c.max, c.subtract), c.enabled)
            << "n=" << c.n << " max=" << c.max << " subtract=" << c.subtract;

    // The same rule on converted obstacles: five parts with at most three, three parts, and an
    // animated object without coloured colliders, which loses its anchor.
    animated({0.0f, 0.0f, 0.0f}, {{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}, {0.4f, 0, 0}, {0.5f, 0, 0}});
    animated({5.0f, 0.0f, 0.0f}, {{0.1f, 0, 0}, {0.2f, 0, 0}, {0.3f, 0, 0}});
    animated({0.0f, 9.0f, 0.0f}, {});
    // Only the grouping type is set, so the counts below rest on the default settings: at most
    // three colliders, with one subtracted. Five parts give min(4, 3) = 3 and three parts give 2.
    // The positions yield the keys {0, 0}, {5, 0} and {0, 9}, so the three objects stay in
    // separate groups.
    ObstacleConfig config;
    config.groupingType = GroupingType::NoGrouping;
    upgrader->convert(root, config);
    auto anchors = root->getComponentsInChildren<KClosestObstacle>(true);
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0]->collidersToEnable, 3);
    EXPECT_EQ(anchors[1]->collidersToEnable, 2);
    // The model lists all five candidates although three at most are switched on at once.
    EXPECT_EQ(anchors[0]->colliderModel.colliders.size(), 5u);
    auto* parent = root->getComponentInChildren<ObstacleParent>(true);
    EXPECT_EQ(parent, nullptr) << "convert adds no group; Upgrade does";
    // Checks parts from both groups. The collider is dereferenced directly because animated()
    // gives every part a BoxCollider2D.
    for (auto* part : root->getComponentsInChildren<ColorObstacle>(true)) {
        EXPECT_TRUE(part->isObstacleOptimized);
        EXPECT_FALSE(part->gameObject()->getComponent<engine::BoxCollider2D>()->isEnabled())
            << "the culling switches the nearest on at run time";
    }
}

TEST_F(ObstacleUpgraderTest, ThreePartsAtTheOriginGetColliderChildrenAtTheirCentroidsTwoDoNot) {
    // The corners average to (1.5, 1.5), away from the part's own origin, so a collider child
    // placed at the centroid can be told from the part itself.
    const std::vector<engine::Vec2> square{{1, 1}, {2, 1}, {2, 2}, {1, 2}};
    for (int parts : {2, 3}) {
        SCOPED_TRACE(parts);
        root = GameObject::create("obstacle");
        // Made without parts, since those from animated() carry box colliders. The arcs added
        // below keep the default local position and so share one origin, where distance could not
        // tell them apart.
        GameObject* anim = animated({0.0f, 0.0f, 0.0f}, {});
        for (int i = 0; i < parts; ++i) {
            GameObject* part = GameObject::create("arc " + std::to_string(i), anim->transform());
            part->addComponent<engine::PolygonCollider2D>()->setPoints(square);
            part->addComponent<ColorObstacle>();
        }
        upgrader->convert(root, ObstacleConfig{});
        auto* anchor = root->getComponentInChildren<KClosestObstacle>(true);
        ASSERT_NE(anchor, nullptr);
        ASSERT_EQ(anchor->colliderModel.colliders.size(), static_cast<size_t>(parts));
        EXPECT_EQ(anchor->isUsingColliderChildren, parts == 3);
        // With three parts the anchor refers to the new child objects, named after the part that
        // holds them; with two it refers to the parts directly.
        for (const auto& t : anchor->colliderModel.colliders) {
            if (parts == 3) {
                EXPECT_EQ(t->gameObject()->name(), t->parent()->gameObject()->name() + " colliderChild");
                EXPECT_NEAR(t->localPosition().x, 1.5f, 1e-5f);
                EXPECT_NEAR(t->localPosition().y, 1.5f, 1e-5f);
            } else {
                EXPECT_NE(t->gameObject()->getComponent<ColorObstacle>(), nullptr) << "the part itself";
            }
        }
    }
}

// The optimiser over a registry of unconverted gravity obstacles, saved to a temporary folder.
class ObstacleUpgraderSaveTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        folder = temp / "optimised-obstacles";
        GameObject* scene = GameObject::create("Optimisation");
        manager = scene->addComponent<ObstacleTestingManager>();
        upgrader = scene->addComponent<ObstacleUpgrader>();
        upgrader->obstacleTestingManager = manager;
        upgrader->spawnParent = GameObject::create("Spawn")->transform();
        // Upgrade finds its registry by this name, so it must equal the name of the one added to
        // the manager below.
        upgrader->RegistryName = "Gravity";
        upgrader->saveFolder = folder.string();
        // The order matters: ring, bar and square become indices 0, 1 and 2, which the tests use
        // for the spawned copies, for Remove and for the registry.
        ObstacleEntryRegistry registry{"Gravity", {}};
        for (const char* name : {"gravity/ring", "gravity/bar", "gravity/square"})
            registry.Registry.push_back({name, engine::Templates::get(name), nullptr});
        manager->Catalog.push_back(registry);
    }
    // A missing folder counts as zero files. The check is needed because directory_iterator throws
    // on a path that does not exist, and the folder is not created by this fixture.
    size_t files() const {
        size_t n = 0;
        if (fs::exists(folder))
            for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
                ++n;
        return n;
    }
    testsupport::TempFolder temp;
    fs::path folder;
    ObstacleTestingManager* manager = nullptr;
    ObstacleUpgrader* upgrader = nullptr;
};

TEST_F(ObstacleUpgraderSaveTest, SaveWritesTheKeptCopiesAsTemplatesAndASecondSaveStartsAfresh) {
    // Passing -1 spawns a copy of all three registry entries.
    upgrader->Upgrade(-1);
    ASSERT_EQ(upgrader->instantiatedGO.size(), 3u);
    {
        engine::LogCapture log;
        EXPECT_EQ(upgrader->Save(), 0);
        EXPECT_EQ(log.countContaining("isSavingUpgrades is set to false"), 1) << "it says it did not save";
        EXPECT_EQ(files(), 0u);
    }
    // Without this flag Save returns 0 and writes nothing, as the block above shows.
    upgrader->isSavingUpgrades = true;
    // Marks gravity/bar. The save that follows writes the other two and takes bar out of the
    // registry, which moves gravity/square from index 2 to index 1.
    upgrader->Remove(1);
    EXPECT_EQ(upgrader->Save(), 2);
    EXPECT_EQ(files(), 2u);
    ASSERT_EQ(manager->Catalog[0].Registry.size(), 2u);
    EXPECT_EQ(manager->Catalog[0].Registry[1].name, "gravity/square") << "the marked entry left the registry";
    ASSERT_FALSE(upgrader->instantiatedGOFileLocations[0].empty());

    // The written template reads back with its anchors, their colliders and the group's list.
    std::ifstream in(upgrader->instantiatedGOFileLocations[0]);
    const engine::Json doc = engine::Json::parse(in);
    // Started after parsing, so it holds what is logged while the template is built; a message
    // with "unknown" in it fails the test.
    engine::LogCapture readLog;
    GameObject* ring = engine::Templates::fromJson(doc, "ring.json");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(readLog.countContaining("unknown"), 0);
    auto anchors = ring->getComponentsInChildren<KClosestObstacle>(true);
    ASSERT_EQ(anchors.size(), 1u);
    EXPECT_EQ(anchors[0]->gameObject()->name(), "ObstacleAnchor");
    EXPECT_EQ(anchors[0]->collidersToEnable, 3) << "four arcs with at most three";
    EXPECT_TRUE(anchors[0]->isUsingColliderChildren) << "the ring's arcs all sit at its centre";
    ASSERT_EQ(anchors[0]->colliderModel.colliders.size(), 4u);
    for (const auto& t : anchors[0]->colliderModel.colliders)
        EXPECT_TRUE(t) << "each collider reference found its object again";
    auto* group = ring->getComponentInChildren<ObstacleParent>(true);
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Obstacles.size(), 1u);
    // Compares addresses: the group's entry must be the very anchor found in the rebuilt tree, not
    // another object with equal values.
    EXPECT_EQ(group->Obstacles[0].get(), anchors[0]);

    // The marks were spent: a second save writes both kept copies and removes nothing more.
    EXPECT_EQ(upgrader->Save(), 2);
    // Had the mark on index 1 survived the first save, gravity/square would have been removed here
    // and one entry would be left.
    EXPECT_EQ(manager->Catalog[0].Registry.size(), 2u);
    // Indices now refer to the kept copies, ring at 0 and square at 1, so this removes the ring.
    upgrader->Remove(0);
    EXPECT_EQ(upgrader->Save(), 1);
    ASSERT_EQ(manager->Catalog[0].Registry.size(), 1u);
    EXPECT_EQ(manager->Catalog[0].Registry[0].name, "gravity/square");
}

// The registry lookup comes before any spawning, so an unknown name leaves a log message and an
// empty list of copies.
TEST_F(ObstacleUpgraderSaveTest, AMissingRegistryStopsTheUpgrade) {
    upgrader->RegistryName = "Nowhere";
    engine::LogCapture log;
    upgrader->Upgrade(-1);
    EXPECT_EQ(log.countContaining("A registry couldn't be found with the specfied name: Nowhere"), 1);
    EXPECT_TRUE(upgrader->instantiatedGO.empty());
}

} // namespace
