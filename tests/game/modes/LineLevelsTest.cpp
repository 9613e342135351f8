/*
 * Checks the shipped levels and prefabs of the line and ghost modes, running each test once per
 * mode. The fixture supplies the level tiers, the obstacle catalogs and the mode's controller; the
 * tests read them without playing a game. One test walks each level from start to end and carries
 * the ball's possible colours from switcher to obstacle, while another averages the same files per
 * tier to see the difficulty rise. Both take the colours a prefab shows from colorsOf, where an
 * empty set means there is no coloured obstacle to pass.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "game/modes/ShippedLevels.h"
#include "levels/Collectible.h"
#include "levels/LevelItem.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/line/GameModeControllerGhost.h"
#include "modes/line/GameModeControllerLine.h"
#include "modes/line/LevelItemLine.h"
#include "modes/line/LevelItemStartTrack.h"
#include "obstacles/ColorObstacle.h"
#include "obstacles/ObstacleAnimColorCycle.h"
#include "play/ColorBall.h"
#include "support/EngineTest.h"

namespace {

using Preset = ColorModel::Preset;
using Colors = std::set<Preset>;

// Kill parts are left out because they are no colour a ball can match, so a prefab made of kill
// parts alone yields an empty set. A cycling part adds its whole list, since it shows those
// colours in turn.
Colors colorsOf(engine::GameObject* prefab) {
    Colors out;
    for (ColorObstacle* part : prefab->getComponentsInChildren<ColorObstacle>(true))
        if (part->colorType != Preset::Kill)
            out.insert(part->colorType);
    for (ObstacleAnimColorCycle* cycle : prefab->getComponentsInChildren<ObstacleAnimColorCycle>(true))
        out.insert(cycle->colors.begin(), cycle->colors.end());
    return out;
}

struct LineFamilyMode {
    const char* name;
    // Exact counts, passed on by index; adding or removing a shipped level means changing the
    // number here.
    size_t levelsPerTier[3];
};

// The shipped content of each line-walking mode.
class LineLevelsTest : public shippedlevels::ModeContentTest<LineFamilyMode, GameModeControllerLineWalk> {};

TEST_P(LineLevelsTest, EveryTierHoldsItsLevelsAndEachLevelIsItsOwnSequence) {
    expectTiersOfOwnLevels(
        {GetParam().levelsPerTier[0], GetParam().levelsPerTier[1], GetParam().levelsPerTier[2]});
    EXPECT_TRUE(levels->secretLevels.empty());
    EXPECT_TRUE(levels->bonusLevels.empty());
}

// Every entry is a piece of track, or in the ghost levels a grave or lantern beside it; every obstacle
// shows each colour the last switcher may have given.
TEST_P(LineLevelsTest, EveryShippedLevelIsOneTrackThatAColourCanPass) {
    size_t scenery = 0;
    for (const auto* tier : tiers()) {
        for (const auto& file : *tier) {
            SCOPED_TRACE(file->path());
            const auto entries = shippedlevels::startToEnd(file, 4);
            ASSERT_TRUE(entries);
            Colors ball;
            bool switched = false;
            // The entries must come in track order, because ball and switched outlive each call
            // and hold what the last switcher gave. A return or a failed ASSERT inside the lambda
            // leaves just this entry, and the walk goes on with the next.
            shippedlevels::resolveEach(file, *entries, catalogs, [&](size_t e, engine::GameObject* prefab) {
                const auto& entry = (*entries)[e];
                auto* item = prefab->getComponent<LevelItem>();
                if (dynamic_cast<LevelItemGhost*>(item)) {
                    // Scenery beside the track: placed by the file, nothing to pass or pick up.
                    EXPECT_TRUE(entry.pos) << *entry.name << " stands nowhere";
                    EXPECT_TRUE(prefab->getComponentsInChildren<engine::Collider2D>(true).empty());
                    EXPECT_TRUE(prefab->getComponentsInChildren<Collectible>(true).empty());
                    EXPECT_FALSE(item->endlessAvailable);
                    ++scenery;
                    return;
                }
                ASSERT_NE(dynamic_cast<ILevelItemLineDelegate*>(item), nullptr)
                    << *entry.name << " is no track";
                for (Collectible* c : prefab->getComponentsInChildren<Collectible>(true))
                    if (c->type == Collectible::Type::Prismhop) {
                        // Replaces the set instead of adding to it: after a switcher the ball can
                        // have one of its colours and no older one. This runs before the obstacle
                        // check, so a piece with both is judged by its own switcher.
                        ball = Colors(c->colorTypes.begin(), c->colorTypes.end());
                        switched = true;
                    }
                const Colors shown = colorsOf(prefab);
                if (shown.empty())
                    return;
                // With no switcher yet, ball is empty and the loop below would check nothing, so
                // this catches an obstacle placed too early.
                EXPECT_TRUE(switched) << "a switcher comes before the first obstacle";
                for (Preset c : ball)
                    EXPECT_TRUE(shown.count(c)) << *entry.name << " shows no part of colour " << int(c);
            });
        }
    }
    // Holds in both directions: the ghost levels need at least one such piece, the line levels
    // must have none.
    EXPECT_EQ(scenery > 0, std::string(GetParam().name) == "ghost") << scenery << " graves and lanterns";
}

TEST_P(LineLevelsTest, LevelsGrowLongerFasterAndMoreWindingThroughTheTiers) {
    std::vector<double> obstacles, chase, bends;
    for (const auto* tier : tiers()) {
        double o = 0, c = 0, b = 0;
        for (const auto& file : *tier) {
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            // The chase speed is read from the first entry, so each file must begin with one that
            // has a chaserSpeed key; at() throws if it is absent.
            c += std::stod(entries->front().customParams->at("chaserSpeed"));
            for (const auto& e : *entries) {
                engine::GameObject* prefab = ObstacleCatalog::findPrefab(catalogs, *e.name);
                o += prefab && !colorsOf(prefab).empty();
                // Scores how sharply a piece bends by its name: 2 for "-90", otherwise 1 for
                // "-45", otherwise 0. A level with three "-45" pieces and one "-90" piece scores
                // 5.
                b += e.name->find("-90") != std::string::npos ? 2 : e.name->find("-45") != std::string::npos;
            }
        }
        // Averages per level, since the tiers may differ in size: with 24, 32 and 44 levels plain
        // sums would grow even if the levels did not.
        const double n = static_cast<double>(tier->size());
        obstacles.push_back(o / n);
        chase.push_back(c / n);
        bends.push_back(b / n);
    }
    for (size_t t = 1; t < 3; ++t) {
        EXPECT_LT(obstacles[t - 1], obstacles[t]);
        EXPECT_LT(chase[t - 1], chase[t]);
        EXPECT_LT(bends[t - 1], bends[t]);
    }
}

TEST_P(LineLevelsTest, TheModeCarriesItsSpecialEntriesChaserSoundsAndBall) {
    const ObstacleCatalog& c = *catalogs.front();
    ASSERT_NE(c.findPrefabStart(), nullptr);
    EXPECT_NE(c.findPrefabStart()->getComponent<LevelItemStartTrack>(), nullptr);
    ASSERT_NE(c.findPrefabEnd(), nullptr);
    EXPECT_NE(c.findPrefabEnd()->getComponent<LevelItemEndLine>(), nullptr);
    EXPECT_NE(c.findPrefabSwitch4(), nullptr);
    EXPECT_NE(c.findPrefabCollectStar(), nullptr);
    // Filled by whichever of the two casts below fits the controller. If neither does, it stays
    // null and the ASSERT after them fails, so a new controller type cannot slip through
    // unchecked.
    engine::GameObject* chaser = nullptr;
    if (auto* line = dynamic_cast<GameModeControllerLine*>(controller)) {
        EXPECT_NE(c.findPrefabStart()->getComponent<LevelItemStartLine>(), nullptr);
        chaser = line->chaserPrefab.get();
    }
    if (auto* ghost = dynamic_cast<GameModeControllerGhost*>(controller)) {
        EXPECT_NE(c.findPrefabStart()->getComponent<LevelItemStartGhost>(), nullptr);
        chaser = ghost->chaserGhost.get();
        ASSERT_TRUE(ghost->runnerGhost);
        auto* runner = ghost->runnerGhost->getComponentInChildren<Collectible>(true);
        ASSERT_NE(runner, nullptr);
        EXPECT_EQ(runner->type, Collectible::Type::OneTimeCollect);
        for (const auto& star :
             {ghost->starEasy, ghost->starMedium, ghost->starHard, ghost->starReplacer, ghost->starUnicorn}) {
            ASSERT_TRUE(star);
            ASSERT_NE(star->getComponentInChildren<Collectible>(true), nullptr);
            EXPECT_EQ(star->getComponentInChildren<Collectible>(true)->type, Collectible::Type::Star);
        }
    }
    ASSERT_NE(chaser, nullptr);
    auto* kill = chaser->getComponentInChildren<ColorObstacle>(true);
    ASSERT_NE(kill, nullptr);
    EXPECT_EQ(kill->colorType, Preset::Kill);
    EXPECT_TRUE(controller->audioModel);
    ASSERT_TRUE(controller->ballPrefab);
    EXPECT_EQ(controller->ballPrefab->getComponentInChildren<ColorBall>(true)->tapState,
              ColorBall::BallState::LineTracking);
}

// The name ends up in the test's name, so it may hold letters, digits and underscores. The scenery
// check also compares it with "ghost", so renaming that mode here changes what is tested.
INSTANTIATE_TEST_SUITE_P(Modes, LineLevelsTest,
                         ::testing::Values(LineFamilyMode{"line", {24, 32, 44}},
                                           LineFamilyMode{"ghost", {20, 20, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
