/*
 * Loads levels of the two-colour mode and checks its controller from outside: the tests recolour
 * the ball, run frames and then read the background, the contrast colour, the fade fields and the
 * parity of the level items. A shared fixture holds the controller pointer, which is null until
 * load() has run, so each test loads before it touches the controller. Parity is driven both
 * through the start-item setup and through the endless spawn calls, which should agree. Two
 * scripted runs at the end play the first easy level, one to its finish and one to a death.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"

#include "engine/render/Camera.h"
#include "levels/LevelItemBlackWhite.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutModel.h"
#include "modes/blackwhite/GameModeControllerBlackWhite.h"
#include "obstacles/IGameEffects.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Preset = ColorModel::Preset;
using Tier = GameModeModelTypes::LevelDifficulty;

// Compares within 0.001 per channel, since faded colours are computed floats; alpha is left out,
// so two colours that differ only in opacity count as the same.
bool sameColour(engine::Color a, engine::Color b) {
    return std::fabs(a.r - b.r) < 1e-3f && std::fabs(a.g - b.g) < 1e-3f && std::fabs(a.b - b.b) < 1e-3f;
}

class BlackWhiteModeTest : public GameRunTest {
protected:
    void load(Mode m = Mode::BlackWhite, int level = 0) { loadModeLevel(bw, m, Tier::Easy, level); }
    engine::Color screen() const { return game->activeMode->gameCamera->mCam->backgroundColor; }
    // Keeps the order of getAllItems(), which the parity tests rely on when they index the result.
    // The pointers are borrowed from the loaded level, so fetch them again after another load.
    std::vector<LevelItemBlackWhite*> bwItems() const {
        std::vector<LevelItemBlackWhite*> out;
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (auto* b = dynamic_cast<LevelItemBlackWhite*>(item))
                out.push_back(b);
        return out;
    }
    GameModeControllerBlackWhite* bw = nullptr;
};

TEST_F(BlackWhiteModeTest, TheBackgroundShowsTheBallsColourAndTheContrastColourIsTheOtherOne) {
    load();
    frames(1);
    const Preset own = ball()->colorType;
    ASSERT_TRUE(own == Preset::Blue || own == Preset::Gold);
    EXPECT_EQ(bw->bgColor, own);
    EXPECT_TRUE(sameColour(screen(), ColorModel::getColor(own))) << "snapped at the run start";
    EXPECT_TRUE(sameColour(bw->invertedColor, ColorModel::getColor(otherColor())));
    EXPECT_EQ(bw->backgroundInverted(), ColorModel::getColor(own).r > 0.5f);
}

TEST_F(BlackWhiteModeTest, ASecondChangeWithinTheFadeStartsFromTheColourOnScreen) {
    load();
    const Preset first = ball()->colorType;
    const engine::Color from = ColorModel::getColor(first);
    // The old colour has to be read before this call, because otherColor() follows the ball's
    // current colour.
    ball()->setColor(otherColor());
    frames(1);
    EXPECT_TRUE(sameColour(bw->colorFadeStart, from)) << "the first change fades from the palette colour";
    // Stops partway: the two checks below fail if the fade has not begun or is already over by 0.4
    // seconds, and the second change would then interrupt nothing.
    seconds(0.4f);
    const engine::Color midway = screen();
    EXPECT_FALSE(sameColour(midway, from));
    EXPECT_FALSE(sameColour(midway, bw->colorFadeEnd));
    ball()->setColor(first);
    frames(1);
    EXPECT_FALSE(sameColour(bw->colorFadeStart, bw->colorFadeEnd));
    // The ball is back on its first colour here, so otherColor() again names the one the
    // interrupted fade was heading to.
    EXPECT_FALSE(sameColour(bw->colorFadeStart, ColorModel::getColor(otherColor())))
        << "not from the palette colour it was heading to";
    EXPECT_TRUE(sameColour(bw->colorFadeEnd, from));
    seconds(1.1f);
    EXPECT_TRUE(sameColour(screen(), from)) << "the fade ends on the ball's colour";
    EXPECT_FLOAT_EQ(bw->colorFadeTime, 0.0f);
}

TEST_F(BlackWhiteModeTest, PlainStarsTakeTheContrastColourAndUseTheModesOwnBurst) {
    load();
    // An ASSERT in this lambda leaves only the lambda, and the test goes on. The final count keeps
    // a level without stars from passing unchecked.
    auto levelStarsIn = [&](engine::Color expected) {
        int levelStars = 0;
        for (Collectible* c : Collectible::ActiveSpawners) {
            if (c->type != Collectible::Type::Star)
                continue;
            ++levelStars;
            ASSERT_TRUE(c->sprite);
            EXPECT_TRUE(sameColour(c->sprite->color, expected)) << c->sprite->color.toHex();
        }
        EXPECT_GT(levelStars, 0);
    };
    levelStarsIn(bw->invertedColor);
    const engine::Color contrastBefore = bw->invertedColor;
    ball()->setColor(otherColor());
    seconds(1.2f);
    EXPECT_FALSE(sameColour(bw->invertedColor, contrastBefore));
    levelStarsIn(bw->invertedColor);
    struct Case {
        int count;
        bool toggles;
    };
    // Probes both edges of the toggling range: 1 and 5 toggle, 0 and 6 just outside do not. The
    // burst is refused for all four.
    for (Case c : {Case{0, false}, Case{1, true}, Case{5, true}, Case{6, false}}) {
        Collectible* s = star(c.count);
        EXPECT_EQ(GameModeControllerBlackWhite::itemShouldToggleColor(s), c.toggles) << c.count;
        EXPECT_EQ(bw->collectItem(nullptr, s, ball(), nullptr), false) << "no standard burst";
    }
    const float before = game->game->score;
    // Goes through the game rather than the mode, to show that refusing the standard burst does
    // not cost the point.
    game->collectItem(star(1), ball(), nullptr);
    EXPECT_EQ(game->game->score, before + 1.0f) << "still counted";
    Collectible* sw = nullptr;
    for (LevelItemBlackWhite* item : bwItems())
        if (item->collectSwitch)
            sw = item->collectSwitch.get();
    ASSERT_TRUE(sw);
    EXPECT_TRUE(bw->collectItem(nullptr, sw, ball(), nullptr));
}

TEST_F(BlackWhiteModeTest, TheParityWalkAlternatesAndAnItemThatDoesNotAdvanceSharesTheOneBefore) {
    load(Mode::BlackWhite, 3); // the first easy level with three items
    auto items = bwItems();
    ASSERT_GE(items.size(), 3u);
    for (auto* item : items)
        item->advanceOdd = true;
    items[1]->advanceOdd = false;
    // Runs the walk again, as load() came before the flags were changed. With all three advancing
    // the parities would be odd, even, odd; holding the second back gives odd, odd, even, so both
    // later items show the flag's effect.
    bw->setupStartItem(game->obstacleParent.get());
    EXPECT_TRUE(items[0]->isOdd);
    EXPECT_TRUE(items[1]->isOdd) << "does not advance";
    EXPECT_FALSE(items[2]->isOdd);
    // Even items show Blue and Gold exchanged.
    EXPECT_TRUE(bw->startItemBlackWhite);
}

// Endless items take the same walk as they come, counted from the endless level's reset (a level's
// items stand in for them here).
TEST_F(BlackWhiteModeTest, EndlessItemsTakeTheParityWalkAsTheyCome) {
    load(Mode::BlackWhite, 3);
    auto items = bwItems();
    ASSERT_GE(items.size(), 3u);
    for (auto* item : items)
        item->advanceOdd = true;
    items[1]->advanceOdd = false;
    // Each once the other way, so that only the walk can give the expected parities.
    items[0]->setOdd(false), items[1]->setOdd(false), items[2]->setOdd(true);
    // Starts the count afresh, so the first item spawned below is the odd one.
    bw->endlessLevelReset();
    for (size_t i = 0; i < 3; ++i)
        bw->endlessItemSpawned(items[i]);
    EXPECT_TRUE(items[0]->isOdd);
    EXPECT_TRUE(items[1]->isOdd) << "does not advance";
    EXPECT_FALSE(items[2]->isOdd);
}

TEST_F(BlackWhiteModeTest, EndlessStartsInTheConfiguredColourOrElseTheStartItemsOne) {
    load(Mode::BlackWhiteEndless);
    EXPECT_EQ(ball()->colorType, Preset::Gold);
    // With no configured colour, the choice falls to the start item's forced one.
    bw->endlessStartColor = Preset::None;
    bw->startItem->endlessForceSwitch = Preset::Blue;
    EXPECT_EQ(bw->getStartColorWithLookAhead(), Preset::Blue);
    bw->startItem->endlessForceSwitch = Preset::Random;
    // Repeated because one random draw could land on a valid colour by luck; it does not require
    // both colours to turn up.
    for (int i = 0; i < 8; ++i) {
        const Preset p = bw->getStartColorNoLookAhead();
        EXPECT_TRUE(p == Preset::Blue || p == Preset::Gold);
    }
    // Endless items alternate as they come, restarting with the course.
    bw->endlessLevelReset();
    auto items = bwItems();
    ASSERT_GE(items.size(), 1u);
    LevelItemBlackWhite* item = items[0];
    bw->endlessItemSpawned(item);
    EXPECT_TRUE(item->isOdd);
    // Spawning the same item again is enough, since its parity comes from the running count and
    // not from which item it is.
    bw->endlessItemSpawned(item);
    EXPECT_FALSE(item->isOdd) << "the next item takes the other parity";
    EXPECT_EQ(bw->endlessItemsSpawned, 2);
    bw->endlessLevelReset();
    bw->endlessItemSpawned(item);
    EXPECT_TRUE(item->isOdd) << "a new course starts odd again";
}

// ---- scripted runs ----

class BlackWhiteScriptTest : public scriptedrun::ScriptedRunTest<BlackWhiteModeTest> {};

TEST_F(BlackWhiteScriptTest, TheKeptTapsFinishTheFirstLevel) {
    load();
    finishWithKeptTaps("modes/BLACKWHITE-finish.input");
}

TEST_F(BlackWhiteScriptTest, TappingBlindlyDies) {
    load();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
