/*
 * Checks the way from a name or level number to the asset behind it. Obstacle catalogues map names
 * to item templates, level catalogues map a mode, tier and number to a layout file, and the
 * loaders read level entries and copy catalogues by name. Results are compared by pointer with the
 * cached templates, so a lookup has to hand out the shared template and not a copy, and log
 * captures count the error lines of failed lookups. The last two tests need no engine fixture and
 * follow the repeat counter of the endless schedule rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelsFixture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "levels/EndlessScheduleEntries.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "levels/ObstacleCatalogLoader.h"

namespace {

using engine::GameObject;
using engine::Templates;
using Tier = ModeLevelCatalog::LevelDifficulty;
using Mode = AppModel::Mode;

class ObstacleCatalogTest : public levelstest::LevelsTest {
protected:
    // Works on an instance, so a test may change the catalogue without touching the cached
    // template. A missing template gives null, which callers assert against before use.
    ObstacleCatalog* catalog(const std::string& name) {
        GameObject* go = Templates::instantiate("catalogs/" + name);
        return go ? go->getComponent<ObstacleCatalog>() : nullptr;
    }
    // Returns the cached template and does not instantiate it; the pointer comparisons in the
    // tests depend on that.
    static GameObject* item(const std::string& name) { return Templates::get("items/" + name); }
};

TEST_F(ObstacleCatalogTest, FindsNamesIgnoringCaseGapsBeforeObstaclesSpecialEntriesLast) {
    ObstacleCatalog* c = catalog("test-catalog");
    ASSERT_NE(c, nullptr);
    struct Case {
        const char* name;
        const char* item; // none when nothing matches
    };
    const Case cases[] = {
        {"bar", "bar"},           {"BAR", "bar"},
        {"Ring", "ring"},         {"gap", "gap"}, // also an obstacle name; the gap answers
        {"GAP-BIG", "gap-big"},   {"start", "start"},
        {"finish", "finish"},     {"star", "star"},
        {"switch-4", "switch-4"}, {"Switch-Blue-Gold", "switch-blue-gold"},
        {"square", nullptr},      {"", nullptr},
        {"bars", nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // "bars" shows that a whole name has to match and not just its beginning. "square" is
        // known to the extra catalogue, not to this one.
        EXPECT_EQ(c->findPrefab(k.name), k.item ? item(k.item) : nullptr);
    }
}

TEST_F(ObstacleCatalogTest, SpecialEntriesAndCounts) {
    ObstacleCatalog* c = catalog("test-catalog");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->findPrefabStart(), item("start"));
    EXPECT_EQ(c->findPrefabEnd(), item("finish"));
    EXPECT_EQ(c->findPrefabCollectStar(), item("star"));
    EXPECT_EQ(c->findPrefabSwitch4(), item("switch-4"));
    EXPECT_EQ(c->findPrefabSwitchBlueGold(), item("switch-blue-gold"));
    // A special entry that the catalogue does not fill answers null, without falling back to
    // another one.
    EXPECT_EQ(c->findPrefabHighScore(), nullptr);
    EXPECT_EQ(c->findPrefabSwitchPink(), nullptr);
    EXPECT_EQ(c->countGaps(), 2);
    // Special entries are not part of the counts: a star can be found above, yet the number of
    // collectibles is 0. The obstacle that shares the name "gap" counts among the four obstacles,
    // not among the gaps.
    EXPECT_EQ(c->countCollectibles(), 0);
    EXPECT_EQ(c->countObstacles(), 4);
}

TEST_F(ObstacleCatalogTest, EnumerationLeavesOutMissingEntriesAndTheTwoColourSwitchers) {
    ObstacleCatalog* c = catalog("test-catalog");
    ASSERT_NE(c, nullptr);
    c->obstacles.push_back(c->obstacles.front()); // the same record twice is listed once
    std::vector<std::string> names;
    for (const CatalogEntry& e : c->enumerateCatalogEntries())
        names.push_back(e.name);
    // Duplicates are recognised by record and not by name, so "gap" appears twice, once as a gap
    // and once as an obstacle. The order is gaps, obstacles, then special entries.
    EXPECT_EQ(names, (std::vector<std::string>{"gap", "gap-big", "Bar", "ring", "gap", "cross", "start",
                                               "finish", "star", "switch-4"}));
    // Not listed, yet found by name.
    EXPECT_EQ(c->findPrefab("switch-blue-gold"), item("switch-blue-gold"));
}

TEST_F(ObstacleCatalogTest, LevelCatalogFallsBackToTheFirstEasyLevel) {
    GameObject* go = Templates::instantiate("modes/test-levels");
    ASSERT_NE(go, nullptr);
    auto* levels = go->getComponent<ModeLevelCatalog>();
    ASSERT_NE(levels, nullptr);
    struct Case {
        Tier tier;
        int level;
        const char* file;
    };
    // Medium ends at level 3, so 4 and 5 both miss, as does -1 in Hard. A tier without a matching
    // level, and None and BeyondLast, which hold no levels, end at easy-0 in the same way, so a
    // caller gets a playable file instead of null.
    const Case cases[] = {
        {Tier::Easy, 1, "easy-1"},   {Tier::Medium, 3, "medium-3"},   {Tier::Medium, 5, "easy-0"},
        {Tier::Medium, 4, "easy-0"}, {Tier::Hard, -1, "easy-0"},      {Tier::Hard, 0, "hard-0"},
        {Tier::Secret, 0, "easy-0"}, {Tier::Bonus, 0, "bonus-0"},     {Tier::Endless, 1, "easy-0"},
        {Tier::None, 0, "easy-0"},   {Tier::BeyondLast, 0, "easy-0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        engine::TextAsset* file = levels->getLayout(Mode::Line, c.tier, c.level);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->path(), std::string("levels/test/") + c.file + ".json");
    }
    EXPECT_NE(levels->getLayout(Mode::LineEndless, Tier::Endless, 0), nullptr);
}

TEST_F(ObstacleCatalogTest, LevelCatalogRefusesForeignModesAndReportsMissingFiles) {
    GameObject* go = Templates::instantiate("modes/test-levels");
    auto* levels = go->getComponent<ModeLevelCatalog>();
    {
        // The capture sits in its own block so that it ends before the next one begins and the two
        // counts stay separate.
        engine::LogCapture log;
        EXPECT_EQ(levels->getLayout(Mode::Ghost, Tier::Easy, 0), nullptr);
        EXPECT_EQ(log.countContaining("Error, requesting mode Ghost level 0 from wrong catalog test-levels"),
                  1);
    }
    auto* empty = Templates::instantiate("modes/empty-levels")->getComponent<ModeLevelCatalog>();
    // A catalogue that yields no file: one line, and the failure reaches the caller of the loader.
    engine::LogCapture log;
    // getLayout gives null here, and the loader accepts it and returns an empty result. It adds no
    // line of its own, which is why exactly one error is expected.
    EXPECT_FALSE(LevelLayoutLoader::Instance().loadObstacles(empty->getLayout(Mode::Line, Tier::Medium, 2)));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
    EXPECT_EQ(log.countContaining("empty-levels has no level for mode Line"), 1);
}

TEST_F(ObstacleCatalogTest, LevelCatalogCountsThroughTheTiers) {
    auto* levels = Templates::instantiate("modes/test-levels")->getComponent<ModeLevelCatalog>();
    // Turns the null of an index out of range into "none", so hits and misses can be compared as
    // strings.
    auto name = [&](int level) {
        engine::TextAsset* f = levels->getLayoutOrNull(level);
        return f ? f->path() : std::string("none");
    };
    // This running index has no fallback, unlike the lookup by tier. Easy takes 0 and 1, Medium 2
    // to 5, Hard 6 and the bonus level 7; -1 and 8 lie outside and give null.
    EXPECT_EQ(name(-1), "none");
    EXPECT_EQ(name(0), "levels/test/easy-0.json");
    EXPECT_EQ(name(2), "levels/test/medium-0.json");
    EXPECT_EQ(name(6), "levels/test/hard-0.json");
    EXPECT_EQ(name(7), "levels/test/bonus-0.json");
    EXPECT_EQ(name(8), "none");
    EXPECT_EQ(levels->getAllLevels().size(), 7u); // the bonus level is not part of the series
    EXPECT_TRUE(levels->supportsMode(Mode::LineEndless));
    EXPECT_FALSE(levels->supportsMode(Mode::ClassicEndless));
}

TEST_F(ObstacleCatalogTest, CatalogLoaderCopiesCataloguesByName) {
    GameObject* go = GameObject::create("catalog-loader");
    auto* loader = go->addComponent<ObstacleCatalogLoader>();
    // Adding the component makes it the shared instance, and deactivating its object at the end of
    // the test clears that again.
    EXPECT_EQ(ObstacleCatalogLoader::instance.get(), loader);
    loader->catalogs = {{"test", engine::Ref<GameObject>(Templates::get("catalogs/test-catalog")), 0},
                        {"extra", engine::Ref<GameObject>(Templates::get("catalogs/extra-catalog")), 0}};
    // The result follows the order of the request, not that of registration, so "extra" comes
    // first. "Test" and "test" are the same name when case is ignored, so that catalogue is loaded
    // once and two remain.
    loader->loadCatalogs({"extra", "Test", "test"});
    std::vector<ObstacleCatalog*> found = loader->getCatalogs();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->title, "Extra obstacles");
    EXPECT_EQ(found[1]->title, "Test obstacles");
    go->setActive(false);
    EXPECT_EQ(ObstacleCatalogLoader::instance.get(), nullptr);
}

TEST_F(ObstacleCatalogTest, LaterCataloguesAddNamesButNeverOverride) {
    std::vector<engine::Ref<ObstacleCatalog>> catalogs{catalog("test-catalog"), nullptr,
                                                       catalog("extra-catalog")};
    EXPECT_EQ(ObstacleCatalog::findPrefab(catalogs, "ring"), item("ring"));
    // "SQUARE" is found behind the null reference in the middle, so an empty slot is passed over
    // and does not end the search.
    EXPECT_EQ(ObstacleCatalog::findPrefab(catalogs, "SQUARE"), item("square"));
    EXPECT_EQ(ObstacleCatalog::findPrefab(catalogs, "nothing"), nullptr);
    EXPECT_EQ(ObstacleCatalog::findPrefab({}, "ring"), nullptr);
}

// What the layout does with a level file: every entry is looked up and applied in order; an entry
// that names nothing is reported and skipped, and the index handed on keeps counting every entry.
TEST_F(ObstacleCatalogTest, ALevelFileBuildsItsItemsSkippingBadEntriesAndKeepingIndices) {
    std::vector<engine::Ref<ObstacleCatalog>> catalogs{catalog("test-catalog"), catalog("extra-catalog")};
    const std::string text = R"([
        {"name": "start"},
        {"name": "bar", "size": "big"},
        {"name": "no-such-obstacle"},
        {"name": "square", "size": 5},
        {"size": 3},
        {"name": "RING", "pos": {"y": 40}}
    ])";
    // Opened before the file is read, so errors from reading the entries and from looking them up
    // land in the same count.
    engine::LogCapture log;
    auto entries = LevelLayoutLoader::Instance().loadObstacles(&text, "levels/test/mixed.json");
    ASSERT_TRUE(entries);
    std::vector<std::string> placed;
    // The loop runs over the bad entries as well, so the index in a message is the entry's
    // position in the file.
    for (size_t i = 0; i < entries->size(); ++i) {
        const auto& entry = (*entries)[i];
        GameObject* prefab =
            ObstacleCatalog::findEntryPrefab(catalogs, entry, static_cast<int>(i), "levels/test/mixed.json");
        if (!prefab)
            continue;
        auto* it = engine::instantiate(prefab)->getComponentInChildren<LevelItem>();
        ASSERT_NE(it, nullptr);
        it->updateFromEntry(&entry);
        // Packs index, name, size and height into one string, with the numbers cut to whole ones,
        // so a single comparison covers order and content.
        placed.push_back(std::to_string(i) + ":" + it->gameObject()->name() + ":" +
                         std::to_string(int(it->size)) + ":" + std::to_string(int(it->getPosition().y)));
    }
    // "start" has no size in the file and keeps the 4 of its template, while "square" takes the 5
    // given. "RING" keeps its size of 10 and moves to height 40. The bar is dropped altogether
    // because of its unreadable size; it is not placed with a default.
    EXPECT_EQ(placed, (std::vector<std::string>{"0:start:4:0", "3:square:5:0", "5:ring:10:40"}));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 3);
    EXPECT_EQ(log.countContaining("levels/test/mixed.json: entry 1 member \"size\""), 1);
    EXPECT_EQ(log.countContaining("levels/test/mixed.json: entry 2 names \"no-such-obstacle\""), 1);
    EXPECT_EQ(log.countContaining("levels/test/mixed.json: entry 4 has no \"name\""), 1);
}

TEST(EndlessScheduleTest, StarRowAnswersItsRepeatsAfterEachRefresh) {
    EndlessStarScheduleEntry row;
    row.repeats = 2;
    // Setting repeats alone allows nothing; refresh is what loads the counter.
    EXPECT_FALSE(row.canSpawn());
    row.refresh();
    // Asking is not free of effects: a true answer uses up one repeat, so with two repeats the
    // third question fails.
    EXPECT_TRUE(row.canSpawn());
    EXPECT_TRUE(row.canSpawn());
    EXPECT_FALSE(row.canSpawn());
    row.refresh();
    EXPECT_TRUE(row.canSpawn());
}

TEST(EndlessScheduleTest, ObstacleRowNeedsBothModuliWithoutUsingARepeat) {
    EndlessObstacleScheduleEntry row;
    row.repeats = 1;
    row.refresh();
    EXPECT_FALSE(row.canSpawn());
    row.starModMetOrExceeded = true;
    EXPECT_FALSE(row.canSpawn());
    // A refusal leaves the counter alone. Otherwise the single repeat would be gone before both
    // conditions were met.
    EXPECT_EQ(row.remaining, 1);
    row.itemModMetOrExceeded = true;
    EXPECT_TRUE(row.canSpawn());
    EXPECT_FALSE(row.canSpawn());
    // Refills the counter and also drops both flags, so the conditions have to be met anew in the
    // next round.
    row.refresh();
    EXPECT_FALSE(row.starModMetOrExceeded);
    EXPECT_FALSE(row.itemModMetOrExceeded);
    EXPECT_EQ(row.remaining, 1);
}

} // namespace
