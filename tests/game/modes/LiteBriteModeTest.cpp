/*
 * Loads real levels of the two lights modes and checks safe switchers, continues, endless gate
 * items and the colours that bulbs and ball show. The mode tests begin with load(), which fills
 * the controller pointer used later, then pick items up through the game's own collect call and
 * read back the stored point, colour and channel. The colour suite loads Holiday by itself under
 * two schemes. The script suite reuses the first fixture to replay kept input and to tap blindly.
 */
#include "game/play/GameRunFixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "game/modes/ScriptedRun.h"

#include "items/TriggerModeEvent.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "meta/SchemeModel.h"
#include "modes/litebrite/GameModeControllerHoliday.h"
#include "modes/litebrite/GameModeControllerLiteBrite.h"
#include "obstacles/ObstacleChannelSwitch.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

// The lights modes in the game scene; Holiday runs every case with its own template.
class LiteBriteModeTest : public GameRunTest, public ::testing::WithParamInterface<Mode> {
protected:
    // The endless variant is reached by adding one to the mode's enum value, so each lights mode
    // must be followed directly by its endless one. The controller check works both ways: Holiday
    // must get the Holiday controller, and LiteBrite must not.
    void load(bool endless = false, int level = 0) {
        const Mode m = GetParam();
        ASSERT_NO_FATAL_FAILURE(loadModeLevel(
            lights, endless ? static_cast<Mode>(static_cast<int>(m) + 1) : m, Tier::Easy, level));
        EXPECT_EQ(dynamic_cast<GameModeControllerHoliday*>(mode()) != nullptr, m == Mode::Holiday);
    }
    // Keeps layout order but drops pick-ups and items of size zero, so an index such as items()[2]
    // does not shift when a star joins the layout.
    std::vector<LevelItem*> items() const {
        std::vector<LevelItem*> sized;
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (item->size > 0.0f && !dynamic_cast<Collectible*>(item))
                sized.push_back(item);
        return sized;
    }
    // Counts in the filtered list of items(); at() throws when there is no sized item n.
    Collectible* switcherOf(size_t n) const { return items().at(n)->collectSwitch.get(); }
    void take(Collectible* c) { game->collectItem(c, ball(), nullptr); }
    GameModeControllerLiteBrite* lights = nullptr;
};

TEST_P(LiteBriteModeTest, ASafeSwitcherGivesTheContinuePointHalfItsSizeAboveItAndTapsNeverMoveIt) {
    load();
    Collectible* safe = switcherOf(2);
    ASSERT_TRUE(safe && safe->isSafe);
    ASSERT_GT(safe->size, 0.0f);
    take(safe);
    EXPECT_EQ(mode()->lastCollectedItem.get(), safe);
    const Vec3 at = safe->transform()->position();
    // Half the size is added to the switcher's centre: size 1 at y = 10 gives 10.5. The sum gets a
    // small tolerance, while x is compared exactly.
    EXPECT_NEAR(mode()->lastSafePos.y, at.y + safe->size * 0.5f, 1e-4f);
    EXPECT_EQ(mode()->lastSafePos.x, at.x);
    EXPECT_EQ(mode()->lastSafeColor, ball()->colorType);

    take(star());
    EXPECT_EQ(mode()->lastCollectedItem.get(), safe) << "a star is no continue point";
    const Vec3 before = mode()->lastSafePos;
    // Starting eight units up leaves room to fall: after ten frames the ball must still be more
    // than four units above the point, so the point is checked while the ball is far from it.
    ball()->teleport({0.0f, before.y + 8.0f, 0.0f});
    tap();
    frames(10);
    EXPECT_GT(ballY(), before.y + 4.0f);
    EXPECT_EQ(mode()->lastSafePos, before) << "a tap high above does not move it";
}

TEST_P(LiteBriteModeTest, AContinuePutsTheBallOnTheStoredPointAndHidesThatSwitcher) {
    videoReady = true;
    load();
    Collectible* safe = switcherOf(2);
    take(safe);
    // Point and colour are copied right after the pick-up, before three more stars and a death can
    // change the controller or the ball.
    const Vec3 point = mode()->lastSafePos;
    const ColorModel::Preset safeColor = ball()->colorType;
    collectThreeStars();
    // The taken switcher is spawned again, so that its being inactive at the end is down to the
    // continue and not to the pick-up.
    safe->spawnItem(false);
    ASSERT_TRUE(dieAndContinue(0.2f));
    EXPECT_NEAR(ballY(), point.y, 0.05f) << "not moved to a safe location of the layout";
    EXPECT_EQ(ball()->colorType, safeColor);
    EXPECT_TRUE(items()[2]->switcherDisabled) << "the switcher of the continue point is hidden";
    EXPECT_FALSE(safe->gameObject()->activeSelf());
}

TEST_P(LiteBriteModeTest, AnEndlessContinueBeforeAnySafeSwitcherUsesTheRunStartPoint) {
    videoReady = true;
    load(true);
    const Vec3 start = mode()->lastSafePos;
    ASSERT_FALSE(mode()->lastCollectedItem);
    // Visibility is noted in the order of the spawner list and compared as a whole, so a switcher
    // that left the list fails the test just as a hidden one does.
    std::vector<bool> shown;
    for (Collectible* c : Collectible::ActiveSpawners)
        if (c->type == Collectible::Type::Prismhop)
            shown.push_back(c->gameObject()->activeSelf());
    lights->continueGame(nullptr);
    EXPECT_EQ(ball()->getPosition(), start);
    std::vector<bool> after;
    for (Collectible* c : Collectible::ActiveSpawners)
        if (c->type == Collectible::Type::Prismhop)
            after.push_back(c->gameObject()->activeSelf());
    EXPECT_EQ(after, shown) << "no switcher removed";
}

TEST_P(LiteBriteModeTest, AZoneInAnEndlessItemSwitchesTheLightsToTheirOtherSet) {
    load(true);
    const std::string gate = GetParam() == Mode::Holiday ? "holiday/gate" : "litebrite/gate";
    engine::GameObject* prefab = engine::Templates::get(gate);
    ASSERT_TRUE(prefab);
    engine::GameObject* go = engine::instantiate(prefab, game->obstacleParent->transform());
    auto* item = go->getComponent<LevelItem>();
    ASSERT_TRUE(item);
    auto zones = go->getComponentsInChildren<TriggerModeEvent>(true);
    ASSERT_EQ(zones.size(), 1u);
    // Clearing the delegate first means the check below can pass only if endlessItemSpawned sets
    // it.
    zones[0]->setGameDelegate(nullptr);
    lights->endlessItemSpawned(item);
    EXPECT_EQ(zones[0]->gameDelegate.get(), static_cast<IModeEventGameDelegate*>(lights));
    const int channel = mode()->activeChannel;
    mode()->ballEnteredModeTrigger(nullptr, zones[0]);
    // The channel steps on by one and wraps: with two channels, 0 becomes 1 and 1 becomes 0.
    EXPECT_EQ(mode()->activeChannel, (channel + 1) % mode()->numActiveChannels);
    auto sets = go->getComponentsInChildren<ObstacleChannelSwitch>(true);
    ASSERT_EQ(sets.size(), 2u);
    // With two flags, being unequal means exactly one set is on; both on or both off fails.
    EXPECT_NE(sets[0]->gameObject()->activeSelf(), sets[1]->gameObject()->activeSelf())
        << "one set of lights at a time";
}

INSTANTIATE_TEST_SUITE_P(Modes, LiteBriteModeTest, ::testing::Values(Mode::LiteBrite, Mode::Holiday),
                         [](const auto& info) { return AppModel::ModeName(info.param); });

// Holiday's bulbs light in the ball's own colours, the player's colour scheme included: a bulb of a
// colour the ball can never take would be a wall dressed as a way through.
class HolidayColoursTest : public GameRunTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(HolidayColoursTest, TheBulbsAndTheBallShowOnlyThePlayersBallColours) {
    // The scheme is chosen before the game loads, so that ball and bulbs come up in it.
    SettingsModel::Instance().setScheme(GetParam());
    selectLevel(Mode::Holiday, Tier::Easy, 0);
    loadGame();
    frames(2);
    // Entries 1 to 4 of the default colours are the fallback, with entry 0 left out. A colour
    // scheme, when there is one, replaces them all.
    std::vector<engine::Color> play(ColorModel::defaultActiveColors().begin() + 1,
                                    ColorModel::defaultActiveColors().begin() + 5);
    ASSERT_TRUE(SchemeModel::Instance);
    if (const auto scheme = SchemeModel::Instance->getColorScheme())
        play.assign(scheme->begin(), scheme->end());
    // Each channel may differ by less than 0.01, so 0.500 matches 0.505 but not 0.520. Alpha is
    // not compared.
    auto inPlay = [&](engine::Color c) {
        return std::any_of(play.begin(), play.end(), [&](engine::Color p) {
            return std::abs(p.r - c.r) < 0.01f && std::abs(p.g - c.g) < 0.01f && std::abs(p.b - c.b) < 0.01f;
        });
    };
    ASSERT_TRUE(ball() && ball()->sprite);
    EXPECT_TRUE(inPlay(ball()->sprite->color));
    // The count keeps the loop from passing on nothing: with no visible bulb, no colour would have
    // been checked.
    int bulbs = 0;
    for (const auto& part : ColorObstacle::ActiveObstacles)
        if (part && part->sprite && part->gameObject()->activeInHierarchy()) {
            ++bulbs;
            const engine::Color c = part->sprite->color;
            EXPECT_TRUE(inPlay(c)) << part->gameObject()->path() << " shows " << c.r << ", " << c.g << ", "
                                   << c.b;
        }
    EXPECT_GT(bulbs, 0);
}

INSTANTIATE_TEST_SUITE_P(Schemes, HolidayColoursTest, ::testing::Values("Standard", "scheme.neon"),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dot in "scheme.neon" rules out using the parameter itself.
                             return std::string(info.param) == "Standard" ? "StandardPalette"
                                                                          : "ChosenScheme";
                         });

// ---- scripted runs ----

class LiteBriteScriptTest : public scriptedrun::ScriptedRunTest<LiteBriteModeTest> {};

TEST_P(LiteBriteScriptTest, TheKeptTapsFinishTheFirstLevel) {
    load();
    // The mode's name in capitals picks the input file, so each mode replays its own taps.
    std::string name = AppModel::ModeName(GetParam());
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    // The two rings of a double turn opposite ways, one a quarter faster, so their arcs of one colour
    // meet under (and over) the ball only once in a while: on a hard level once in 14 to 17 s. A
    // search must be let hover that long below one.
    scriptedrun::Retiming retiming;
    // At 60 frames a second this is 20 s, longer than the 14 to 17 s a meeting of the arcs can
    // take.
    retiming.stallFrames = 1200;
    // The hover gives many moments: coarser ones keep the search to half an hour.
    retiming.frameStep = 4;
    retiming.progressStep = 0.3f;
    finishWithKeptTaps("modes/" + name + "-finish.input", 600, retiming);
}

TEST_P(LiteBriteScriptTest, TappingBlindlyDies) {
    load();
    dieTappingBlindly();
}

INSTANTIATE_TEST_SUITE_P(Modes, LiteBriteScriptTest, ::testing::Values(Mode::LiteBrite, Mode::Holiday),
                         [](const auto& info) { return AppModel::ModeName(info.param); });

} // namespace
} // namespace runtest
