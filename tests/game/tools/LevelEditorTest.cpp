/*
 * Checks the level editor twice over: piece by piece on a level built by hand, then through its
 * real scene. In the hand-built level the child order under one object is the real input, since
 * reflowing, neighbour queries and clearing all work on it, so the order of the add() calls
 * matters. The scene test sends one level along the whole path: panel, saved file, loader, mode
 * catalogue, running game. It overwrites an entry of that catalogue, which the fixture therefore
 * keeps beforehand and puts back afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <typeindex>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "game/play/GameRunFixture.h"
#include "levels/Collectible.h"
#include "levels/ILevelItemManager.h"
#include "levels/LevelItem.h"
#include "levels/LevelLayoutDelegateEscape.h"
#include "levels/LevelLayoutDelegateGravity.h"
#include "levels/LevelLayoutDelegateGrid.h"
#include "levels/LevelLayoutDelegateLaunch.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutDelegateStackVertMultipath.h"
#include "levels/LevelLayoutDelegateStackVertVariants.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/line/LevelLayoutDelegateLine.h"
#include "support/EngineTest.h"
#include "tools/editor/LevelEditorController.h"
#include "tools/editor/LevelEditorOrganizer.h"
#include "tools/editor/LevelEditorPanel.h"

namespace {

namespace fs = std::filesystem;

// An editor level built by hand: an organiser and its controller with the classic catalogue, and
// the items given as children in order.
class LevelEditorTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        level = engine::GameObject::create("Level");
        organizer = level->addComponent<LevelEditorOrganizer>();
        controller = level->addComponent<LevelEditorController>();
    }
    // The instance gets its own name because two items may come from the same template and would
    // look alike in childNames().
    LevelItem* add(const std::string& templateName, const std::string& name) {
        engine::GameObject* go = engine::Templates::instantiate(templateName);
        EXPECT_NE(go, nullptr) << templateName;
        go->transform()->setParent(level->transform(), false);
        go->setName(name);
        return go->getComponent<LevelItem>();
    }
    // Lists the names in the transform's child order, so comparing the result checks the sequence
    // as well as which children are left.
    std::vector<std::string> childNames() const {
        std::vector<std::string> out;
        for (engine::Transform* t : level->transform()->children())
            out.push_back(t->gameObject()->name());
        return out;
    }
    engine::GameObject* level = nullptr;
    LevelEditorOrganizer* organizer = nullptr;
    LevelEditorController* controller = nullptr;
};

// The children start out as start, A, end, B. Collecting stops at the end item, so B is not in
// activeItems, yet B is still placed and the end is moved behind it.
TEST_F(LevelEditorTest, TheReflowCollectsUpToTheEndMovesItLastAndPlacesEveryChild) {
    LevelItem* start = add("classic/start", "start");
    LevelItem* a = add("obstacles/ring-4", "A");
    LevelItem* end = add("classic/end", "end");
    LevelItem* b = add("obstacles/ring-4", "B");
    // With both rings 5 high, the step from A to B is half of each, 2.5 + 2.5 = 5.
    for (LevelItem* item : {a, b})
        item->size = 5.0f;
    frames(1);
    organizer->reflowLevel();
    EXPECT_EQ(organizer->activeItems, (std::vector<LevelItem*>{start, a, end}))
        << "collecting stops at the first end item";
    EXPECT_EQ(childNames(), (std::vector<std::string>{"start", "A", "B", "end"}));
    // Every child is stacked upward in its new order, B right above A.
    EXPECT_NEAR(b->transform()->localPosition().y - a->transform()->localPosition().y, 5.0f, 1e-4f);
    // The end keeps its template's size, so just the order is compared here, not a distance.
    EXPECT_GT(end->transform()->localPosition().y, b->transform()->localPosition().y);
    EXPECT_EQ(ILevelItemManager::current(), organizer) << "without a layout model the organiser answers";
}

// Every layout style the editor offers lays the level out with that style's strategy; a number
// outside the styles stacks upward.
TEST_F(LevelEditorTest, EachLayoutStyleBuildsItsOwnStrategy) {
    using Style = LevelLayoutStyle;
    // The style is a plain int so that the table can also hold 19 and -1, which lie just outside
    // the styles 0 to 18.
    struct Case {
        int style;
        std::type_index layout;
    };
    const Case cases[] = {
        {0, typeid(LevelLayoutDelegateStackVert)},
        {1, typeid(LevelLayoutDelegateLaunch)},
        {2, typeid(LevelLayoutDelegateGrid)},
        {3, typeid(LevelLayoutDelegateGravity)},
        {4, typeid(LevelLayoutDelegateOcean)},
        {5, typeid(LevelLayoutDelegateStackVertMultipath)},
        {6, typeid(LevelLayoutDelegateLine)},
        {7, typeid(LevelLayoutDelegateStackVertInverted)},
        {8, typeid(LevelLayoutDelegateEscape)},
        {9, typeid(LevelLayoutDelegateStackVertNoGap)},
        {10, typeid(LevelLayoutDelegateStackHorizontal)},
        {11, typeid(LevelLayoutDelegateStackHorizontalMultipath)},
        {12, typeid(LevelLayoutDelegateOceanInvert)},
        {13, typeid(LevelLayoutDelegateStackVertConstantMotion)},
        {14, typeid(LevelLayoutDelegateStackVertMultipathInverted)},
        {15, typeid(LevelLayoutDelegateStackVertConstantMotionInverted)},
        {16, typeid(LevelLayoutDelegateLaunchMultipath)},
        {17, typeid(LevelLayoutDelegateStackVertConstantMotionInvertedNoSwitch)},
        {18, typeid(LevelLayoutDelegateStackVertConstantMotionMultipath)},
        {19, typeid(LevelLayoutDelegateStackVert)},
        {-1, typeid(LevelLayoutDelegateStackVert)},
    };
    // One organiser serves all rows, so each set-up must also replace the strategy of the row
    // before: row 19 would fail if the strategy of 18 stayed in place.
    for (const Case& c : cases) {
        organizer->layoutStyle = static_cast<Style>(c.style);
        organizer->setupLayoutDelegate();
        ASSERT_TRUE(organizer->layout) << c.style;
        // Applied to a reference to a polymorphic object, typeid gives the type the object really
        // has. The comparison is exact, so a subclass of the expected strategy would fail.
        const LevelLayoutDelegate& made = *organizer->layout;
        EXPECT_EQ(std::type_index(typeid(made)), c.layout) << "style " << c.style;
    }
}

TEST_F(LevelEditorTest, NeighbourAndSwitcherQueriesFollowTheChildOrder) {
    LevelItem* start = add("classic/start", "start");
    auto* first = dynamic_cast<Collectible*>(add("classic/switch-4", "switch 1"));
    LevelItem* ring = add("obstacles/ring-4", "ring");
    auto* last = dynamic_cast<Collectible*>(add("classic/switch-4", "switch 2"));
    LevelItem* end = add("classic/end", "end");
    // Gives the end item a following sibling that has no LevelItem, for getNextItem() and
    // getAllItems() to deal with.
    engine::GameObject::create("no item", level->transform());
    // Never parented to the level, so it is a valid item that the organiser does not hold.
    engine::GameObject* stray = engine::Templates::instantiate("obstacles/ring-4");
    ASSERT_TRUE(first && last);
    frames(1);

    // Null asks for the first match from the top. From the first switcher, the ring is passed over
    // to reach the second.
    EXPECT_EQ(organizer->getNextSwitcher(nullptr), first);
    EXPECT_EQ(organizer->getNextSwitcher(first), last) << "the item itself is never returned";
    EXPECT_EQ(organizer->getNextSwitcher(last), nullptr);
    EXPECT_EQ(organizer->getNextItem(nullptr), start);
    EXPECT_EQ(organizer->getNextItem(start), first);
    EXPECT_EQ(organizer->getNextItem(end), nullptr) << "the child after the end has no item";
    EXPECT_EQ(organizer->getNextItem(stray->getComponent<LevelItem>()), nullptr);
    EXPECT_EQ(organizer->getPrevItem(start), nullptr);
    EXPECT_EQ(organizer->getPrevItem(ring), first);
    EXPECT_EQ(organizer->getPrevItem(nullptr), nullptr);
    EXPECT_EQ(organizer->getAllItems().size(), 5u) << "children without an item are skipped";
}

// The first clearing removes the ring and the star, the second the start and end as well. The
// marker has no LevelItem, so it survives both and is logged instead.
TEST_F(LevelEditorTest, ClearingKeepsTheStartAndEndUnlessAskedAndReportsChildrenWithoutAnItem) {
    add("classic/start", "start");
    add("obstacles/ring-4", "ring");
    add("classic/star", "star");
    add("classic/end", "end");
    engine::GameObject::create("marker", level->transform());
    // Set beforehand, so that the later check shows the clearing itself ended the link to an
    // existing file.
    controller->currentLevelFile = "levels/editor/level-004.json";
    engine::LogCapture log;
    controller->clearLayout(false);
    EXPECT_EQ(childNames(), (std::vector<std::string>{"start", "end", "marker"}));
    EXPECT_EQ(log.countContaining("Error, unable to find level item in object marker"), 1);
    EXPECT_FALSE(controller->canSaveExistingLayout()) << "a cleared layout is a new level";
    controller->clearLayout(true);
    EXPECT_EQ(childNames(), (std::vector<std::string>{"marker"}));
}

// The editor scene as a designer uses it: an item added by its panel, the level saved, and the
// saved file played in the game scene in place of the first classic level.
class LevelEditorRoundTripTest : public runtest::GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        // The subfolder is not created here, so saving has to create it.
        folder = temp / "level-editor";
        classic =
            engine::Templates::get("modes/classic-mode")->getComponentInChildren<ModeLevelCatalog>(true);
        ASSERT_NE(classic, nullptr);
        kept = classic->easyLevels.front();
    }
    // GoogleTest runs this even when SetUp() stopped at a failed assertion, so the catalogue
    // pointer may still be null.
    void TearDown() override {
        if (classic)
            classic->easyLevels.front() = kept;
        GameRunTest::TearDown();
    }
    // A file that cannot be opened yields an empty string, so the test asserts that it exists
    // before reading.
    static std::string read(const fs::path& path) {
        std::ifstream in(path);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    testsupport::TempFolder temp;
    fs::path folder;
    ModeLevelCatalog* classic = nullptr;
    ModeLevelCatalog::Level kept;
};

TEST_F(LevelEditorRoundTripTest, TheEditorSavesALevelThatLoadsAndPlays) {
    engine::SceneManager::loadScene("level-editor");
    frames(2);
    LevelEditorPanel* panel = engine::findObjectOfType<LevelEditorPanel>();
    ASSERT_NE(panel, nullptr);
    panel->controller->saveFolder = folder.string();
    const auto& entries = panel->entries();
    // pickTemplate() takes a position, which is looked up by name so that the order of the entries
    // does not matter.
    const auto bar =
        std::find_if(entries.begin(), entries.end(), [](const auto& e) { return e.name == "color-bar"; });
    ASSERT_NE(bar, entries.end());
    panel->pickTemplate(static_cast<int>(bar - entries.begin()));
    panel->addItem();
    panel->save(true);
    panel->save(true);
    const fs::path first = folder / "level-000.json";
    ASSERT_TRUE(fs::exists(first));
    EXPECT_TRUE(fs::exists(folder / "level-001.json")) << "a second new save does not replace the first";
    const std::string text = read(first);
    const auto saved = LevelLayoutLoader::Instance().loadObstacles(&text, first.string());
    ASSERT_TRUE(saved);
    std::vector<std::string> names;
    // A nameless entry shows up as "?" in the comparison instead of being dropped.
    for (const auto& e : *saved)
        names.push_back(e.name.value_or("?"));
    const std::vector<std::string> expected{"start", "star", "ring-4", "switch-4", "color-bar", "end"};
    EXPECT_EQ(names, expected) << "the added item stands before the end";

    // The swap must come before loadGame(), which builds the level from the catalogue.
    classic->easyLevels.front() = std::make_shared<engine::TextAsset>(text);
    AppModel::ActiveLevel = 0;
    loadGame();
    std::vector<std::string> built;
    for (LevelItem* item : LevelLayoutModel::Instance->activeItems)
        built.push_back(item->gameObject()->name());
    EXPECT_EQ(built, expected);
    // The height is taken before the tap, so the check measures the rise and does not depend on
    // where the ball starts.
    const float from = ballY();
    tap();
    frames(10);
    EXPECT_GT(ballY(), from + 0.5f) << "the ball jumps up the saved level";
    EXPECT_EQ(deaths, 0);
}

} // namespace
