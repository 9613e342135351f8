/*
 * Runs the rules that the Control and Flux modes share, once for each mode. Every test is given a
 * TickDrivenMode record, whose functions and numbers cover the places where the two differ. SetUp
 * only chooses the mode's first easy level; a test that plays loads the game itself and can still
 * change the choice before that. One suite gives its input straight to the controller and also
 * checks the shipped levels from their files, the other plays through the input script.
 */
#include "game/modes/TickDrivenModeFixture.h"

#include "game/modes/ShippedLevels.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Templates.h"
#include "levels/Collectible.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "play/ColorBall.h"

namespace runtest {
namespace {

class TickDrivenModesTest : public TickDrivenModeTest, public ::testing::WithParamInterface<TickDrivenMode> {
protected:
    void SetUp() override {
        // The base set-up goes first, so that what use writes into AppModel is still there when
        // the test loads the game.
        TickDrivenModeTest::SetUp();
        // The fixture keeps the address of the record, which is fine because the parameter
        // outlives the test.
        use(GetParam());
    }
};

// Both suites below are built from this one list, so a mode added here is covered by both.
const auto kModes = ::testing::Values(kControlMode, kFluxMode);
// The name becomes part of the test's name, so it has to be unique and made of letters and digits
// only.
std::string modeName(const ::testing::TestParamInfo<TickDrivenMode>& info) {
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Modes, TickDrivenModesTest, kModes, modeName);

TEST_P(TickDrivenModesTest, TheFirstSwitcherIsHiddenAndOnlySafeSwitchersGiveTheContinuePoint) {
    videoReady = true;
    loadGame();
    const auto items = itemsOf<LevelItemTickDriven>();
    // Two items are the least the test can work with, as the first one's switcher is hidden and
    // cannot be collected.
    ASSERT_GE(items.size(), 2u);
    ASSERT_TRUE(items[0]->collectSwitch);
    EXPECT_FALSE(items[0]->collectSwitch->isAvailable()) << "the first switcher is hidden";
    Collectible* second = items[1]->collectSwitch.get();
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->isAvailable());
    giveInput();
    game->collectItem(second, ball(), nullptr);
    // Noted before the unsafe switcher is collected, because this is the colour the continue has
    // to bring back.
    const ColorModel::Preset safeColor = ball()->colorType;
    // Only two items are asserted above, so the third is optional.
    if (items.size() > 2 && items[2]->collectSwitch) {
        Collectible* third = items[2]->collectSwitch.get();
        // Shipped switchers are safe, as the level test below demands, so an unsafe one is made by
        // hand.
        third->isSafe = false;
        game->collectItem(third, ball(), nullptr);
        EXPECT_EQ(mode()->lastCollectedItem.get(), second) << "a switcher that is not safe moves nothing";
    }
    // Far above it the ball meets its end.
    ball()->teleport(second->transform()->position() + engine::Vec3(0.0f, 3.0f, 0.0f));
    collectThreeStars();
    ASSERT_TRUE(dieAndContinue());
    // The ball was put 3 units higher before it died, so this height shows a return to the
    // switcher and not to the place of death.
    EXPECT_NEAR(ballY(), second->transform()->position().y, 0.05f);
    EXPECT_EQ(ball()->colorType, safeColor);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting) << "the continue waits for the input";
    for (LevelItemTickDriven* item : itemsOf<LevelItemTickDriven>())
        EXPECT_EQ(item->updateTicks, 0) << "a continue clears the granted steps";
    giveInput();
    frames(1);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Cruise);
}

TEST_P(TickDrivenModesTest, TheEndlessClimbKeepsAddingObstaclesAhead) {
    // Replaces the level mode chosen in SetUp, and so has to come before the load.
    AppModel::ActiveMode(GetParam().endless);
    loadGame();
    giveInput();
    // Keep the ball alive: the climb is about the course that is laid ahead of it.
    ball()->setInvincible(1000.0f);
    const size_t before = itemsOf<LevelItemTickDriven>().size();
    seconds(GetParam().endlessSeconds);
    EXPECT_GT(ballY(), GetParam().endlessHeight);
    // The count may stay level if passed items are removed while new ones are added. The check on
    // the highest item is what shows that there is course ahead.
    EXPECT_GE(itemsOf<LevelItemTickDriven>().size(), before);
    // Starts far below the course, so an empty list of items fails the comparison.
    float highest = -1e9f;
    for (LevelItemTickDriven* item : itemsOf<LevelItemTickDriven>())
        highest = std::max(highest, item->getPosition().y);
    EXPECT_GT(highest, ballY()) << "the mode's items wait above the ball";
}

// Every entry resolves; every obstacle is the mode's with one safe switcher of its own, and a start
// frame a level gives reads as a number.
TEST_P(TickDrivenModesTest, EveryShippedLevelResolvesToTheModesItemsEachCarryingASafeSwitcher) {
    const shippedlevels::Content content = shippedlevels::content(GetParam().folder);
    ASSERT_TRUE(content);
    const ModeLevelCatalog* levels = content.levels;
    const auto& catalogs = content.catalogs;
    size_t t = 0;
    // The order of the tiers has to match tierLevels, which t walks along with them. Flux has {5,
    // 0, 0}, so for its last two tiers only the size is checked.
    for (const auto* tier : {&levels->easyLevels, &levels->medLevels, &levels->hardLevels}) {
        EXPECT_EQ(tier->size(), GetParam().tierLevels[t++]);
        // Made anew for each tier, so the same sequence in two different tiers is allowed.
        std::set<std::vector<std::string>> sequences;
        for (const auto& file : *tier) {
            SCOPED_TRACE(file ? file->path() : "");
            const auto names = shippedlevels::stretches(
                file, catalogs, [&](const shippedlevels::Entry& entry, engine::GameObject* prefab) {
                    auto* item = prefab->getComponent<LevelItemTickDriven>();
                    ASSERT_NE(item, nullptr);
                    EXPECT_EQ(item->typeName(), GetParam().itemType);
                    int switchers = 0;
                    for (Collectible* c : prefab->getComponentsInChildren<Collectible>(true))
                        if (c->type == Collectible::Type::Prismhop) {
                            ++switchers;
                            EXPECT_TRUE(c->isSafe);
                        }
                    EXPECT_EQ(switchers, 1);
                    // The parameter is optional. Where it is given, text that is no number makes
                    // std::stoi throw, which fails the test.
                    if (entry.customParams && entry.customParams->count("startFrame")) {
                        EXPECT_GT(std::stoi(entry.customParams->at("startFrame")), 0);
                    }
                });
            EXPECT_GE(names.size(), 2u);
            EXPECT_TRUE(sequences.insert(names).second) << "no level of a tier is a copy of another";
        }
    }
}

// ---- scripted runs ----

class TickDrivenScriptTest : public scriptedrun::ScriptedRunTest<TickDrivenModeTest>,
                             public ::testing::WithParamInterface<TickDrivenMode> {
protected:
    void SetUp() override {
        ScriptedRunTest::SetUp();
        use(GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, TickDrivenScriptTest, kModes, modeName);

TEST_P(TickDrivenScriptTest, OneInputAndNoMoreCruisesIntoTheStillObstacles) {
    loadGame();
    // One input is given, a tap for Control and the drag for Flux, and the run is limited to 1200
    // frames.
    scriptedrun::playTaps(
        {1}, 60 * 20, [this] { return status(); }, [this] { frames(1); }, GetParam().scripted);
    EXPECT_EQ(deaths, 1);
    // The ball ended below the finish, so it died on the course.
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
