/*
 * Tests how ColorModel picks, shuffles and looks up colours, and how Colors derives shades and
 * walks the hues. ScriptedRandom supplies the draws in order, so a test can fix both the result
 * and the number of draws taken. A palette keeps two lists: activeColors, which shuffling
 * re-orders, and unscrambledColors, which keeps the designed order. Static lookups go through the
 * palette that exists at the time and use fixed colours when there is none. The preset and shade
 * tests at the end need no palette.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ScriptedRandom.h"
#include "engine/core/GameObject.h"
#include "framework/ColorModel.h"
#include "framework/Colors.h"
#include "support/EngineTest.h"

namespace {

using P = ColorModel::Preset;
using engine::Color;

class ColorModelTest : public testsupport::EngineTest {
protected:
    ColorModel* makePalette() {
        auto* go = engine::GameObject::create("Palette");
        return go->addComponent<ColorModel>();
    }
};

TEST_F(ColorModelTest, SwitcherPicksWithScriptedDraws) {
    ColorModel* palette = makePalette();
    const std::vector<P> gold = {P::Gold}, random3 = {P::Random3};
    struct Case {
        const char* what;
        std::vector<P> from;
        const std::vector<P>* next;
        P ball;
        std::vector<float> draws;
        P expected;
        int drawsTaken;
    };
    // Each row can be traced by hand. Random offers Blue, Gold, Purple and Pink; a Blue ball
    // removes Blue and a Gold next switcher removes Gold. From Purple and Pink, a draw of 0.0
    // keeps Purple in front and 0.9 swaps Pink there. Shuffling n candidates takes n - 1 draws, so
    // a single one takes none. With Blue plus Random, five candidates lose just one Blue, which
    // leaves four and three draws.
    const std::vector<Case> cases = {
        {"the only candidate is the ball's colour", {P::Blue}, nullptr, P::Blue, {}, P::Blue, 0},
        {"next switcher's gold avoided, first left", {P::Random}, &gold, P::Blue, {0.0f}, P::Purple, 1},
        {"next switcher's gold avoided, swapped", {P::Random}, &gold, P::Blue, {0.9f}, P::Pink, 1},
        {"a multi-colour next switcher is not avoided",
         {P::Random},
         &random3,
         P::Blue,
         {0.0f, 0.0f},
         P::Gold,
         2},
        {"avoiding the next colour would leave no choice",
         {P::RandomBlueGold},
         &gold,
         P::Blue,
         {},
         P::Gold,
         0},
        {"only the first candidate equal to the ball goes",
         {P::Blue, P::Random},
         nullptr,
         P::Blue,
         {0, 0, 0},
         P::Blue,
         3},
        {"no usable candidate keeps the ball's colour",
         {P::Grey, P::Kill, P::None},
         nullptr,
         P::Pink,
         {},
         P::Pink,
         0},
        {"pink-gold offers pink first", {P::RandomPinkGold}, nullptr, P::Blue, {0.0f}, P::Pink, 1},
    };
    for (const auto& c : cases) {
        ScriptedRandom r(c.draws);
        EXPECT_EQ(palette->getRandomType(c.from, c.next, c.ball), c.expected) << c.what;
        EXPECT_EQ(r.taken(), c.drawsTaken) << c.what;
    }
}

TEST_F(ColorModelTest, SinglePresetFormOffersAllPlayColoursForNoneAndKill) {
    ColorModel* palette = makePalette();
    for (P start : {P::None, P::Kill, P::Random}) {
        // Candidates Blue, Gold, Purple, Pink; the ball's Gold goes; no swaps.
        ScriptedRandom r({0, 0});
        EXPECT_EQ(palette->getRandomType(start, nullptr, P::Gold), P::Blue);
        // Blue, Purple and Pink are left, and 0.99 x 3 = 2.97 selects index 2, so Pink is swapped
        // to the front.
        ScriptedRandom r2({0.99f, 0});
        EXPECT_EQ(palette->getRandomType(start, nullptr, P::Gold), P::Pink);
    }
    ScriptedRandom none;
    // Grey yields no candidate, so the ball's Purple is kept.
    EXPECT_EQ(palette->getRandomType(P::Grey, nullptr, P::Purple), P::Purple);
    EXPECT_EQ(palette->getRandomType(P::Pink, nullptr, P::Blue), P::Pink);
}

TEST_F(ColorModelTest, CycleOfTwoAlwaysSwapsBlueAndGold) {
    ColorModel* palette = makePalette();
    palette->randomStyle = ColorModel::RandomStyle::Cycle;
    // This must be a copy taken before the re-ordering, as activeColors is changed in place.
    const auto before = palette->activeColors;
    ScriptedRandom r({0.7f});
    palette->enableRandomColors(2);
    // With two colours in the cycle, slots 1 and 2 trade places while slots 3 and 4 keep theirs.
    EXPECT_EQ(palette->activeColors[1], before[2]);
    EXPECT_EQ(palette->activeColors[2], before[1]);
    EXPECT_EQ(palette->activeColors[3], before[3]);
    EXPECT_EQ(palette->activeColors[4], before[4]);
    EXPECT_EQ(r.taken(), 1);
    EXPECT_EQ(palette->unscrambledColors, before) << "re-ordering never touches the designed colours";
}

TEST_F(ColorModelTest, ShuffleWithoutForcedSwapDrawsOnceAndMayKeepTheColours) {
    ColorModel* palette = makePalette();
    palette->forceFirstColorSwap = false;
    const auto before = palette->activeColors;
    // Shuffling four slots takes three draws, and a draw of 0 swaps a slot with itself, so nothing
    // moves.
    ScriptedRandom r({0, 0, 0});
    palette->randomize();
    EXPECT_EQ(palette->activeColors, before);
    EXPECT_EQ(r.taken(), 3);
}

TEST_F(ColorModelTest, ForcedSwapDrawsAgainUntilTheFirstSlotsChangeAtMostEightTimes) {
    ColorModel* palette = makePalette();
    const auto before = palette->activeColors;
    {
        // The first pass of three zeros changes nothing, which forces a second pass. There 0.3 x 4
        // = 1.2 selects the second slot, so slots 1 and 2 swap after six draws in all.
        ScriptedRandom r({0, 0, 0, 0.3f, 0, 0});
        palette->randomize();
        EXPECT_EQ(r.taken(), 6);
        EXPECT_EQ(palette->activeColors[1], before[2]);
        EXPECT_EQ(palette->activeColors[2], before[1]);
    }
    // The designed order is put back so the second half starts from an unshuffled palette.
    palette->activeColors = before;
    ScriptedRandom r(std::vector<float>(30, 0.0f));
    palette->randomize();
    // Eight passes of three draws make 24. After that the shuffle gives up and accepts the
    // unchanged order, so a run of equal draws cannot loop forever.
    EXPECT_EQ(r.taken(), 24);
    EXPECT_EQ(palette->activeColors, before);
}

TEST_F(ColorModelTest, LookupsThroughThePalette) {
    ColorModel* palette = makePalette();
    // A different colour in each slot makes a result identify its slot: 1 is Blue, 2 Gold, 3 Pink,
    // 4 Purple and 5 Kill.
    palette->activeColors = {Colors::white(), Colors::red(),    Colors::green(),
                             Colors::blue(),  Colors::purple(), Colors::black()};
    EXPECT_EQ(ColorModel::getColor(P::Blue), Colors::red());
    EXPECT_EQ(ColorModel::getColor(P::Blue, true), Colors::green()) << "inverted Blue shows Gold's slot";
    // Inversion pairs Blue with Gold and Pink with Purple, so Purple shows slot 3.
    EXPECT_EQ(ColorModel::getColor(P::Purple, true), Colors::blue());
    EXPECT_EQ(ColorModel::getColor(P::Kill), Colors::black());
    // Kill has no partner, so inverting it changes nothing.
    EXPECT_EQ(ColorModel::getColor(P::Kill, true), Colors::black());
    EXPECT_EQ(ColorModel::getColor(P::Grey), palette->greyColor);
    EXPECT_EQ(ColorModel::getColor(P::Random3), Colors::white(0)) << "no slot: invisible";
    ScriptedRandom r({0.6f});
    // 0.6 x 2 = 1.2 selects index 1 of the list, which is Pink, and Pink's slot holds blue.
    EXPECT_EQ(ColorModel::getColor(std::vector<P>{P::Gold, P::Pink}), Colors::blue());
    ScriptedRandom r2({0.0f});
    EXPECT_EQ(ColorModel::getColor(std::vector<P>{}), Colors::red()) << "an empty list draws a play colour";
}

TEST_F(ColorModelTest, SetColorsReplacesOnlyTheColoursGiven) {
    ColorModel* palette = makePalette();
    const auto before = palette->activeColors;
    const Color grey = palette->greyColor;
    // The first colour given goes to slot 1, not slot 0. Three colours fill slots 1 to 3 in both
    // lists and leave slot 4 and the grey alone.
    palette->setColors({Colors::red(), Colors::green(), Colors::blue()});
    EXPECT_EQ(palette->activeColors[1], Colors::red());
    EXPECT_EQ(palette->activeColors[3], Colors::blue());
    EXPECT_EQ(palette->activeColors[4], before[4]);
    EXPECT_EQ(palette->unscrambledColors[2], Colors::green());
    EXPECT_EQ(palette->greyColor, grey);
    palette->setColors({Colors::red(), Colors::green(), Colors::blue(), Colors::orange(), Colors::black()});
    // A fifth colour replaces the grey rather than a play colour.
    EXPECT_EQ(palette->greyColor, Colors::black());
    EXPECT_EQ(ColorModel::getUnscrambledColor(P::Purple), Colors::orange());
}

TEST_F(ColorModelTest, WithoutAPaletteTheFixedColoursStand) {
    auto* palette = makePalette();
    // Destroying at once matters here: the static lookups below must already find no palette.
    engine::destroyImmediate(palette->gameObject());
    EXPECT_EQ(ColorModel::getColor(P::Gold, true), Colors::hopBlue());
    EXPECT_EQ(ColorModel::getColor(P::Pink, true), Colors::hopPurple());
    EXPECT_EQ(ColorModel::getColor(P::Kill), Colors::white());
    EXPECT_EQ(ColorModel::GetColor(1), Colors::white(0));
    EXPECT_EQ(ColorModel::getUnscrambledColor(P::Purple), Colors::hopPurple());
    // The list form gives plain white without a palette, even though the single Blue in it could
    // be resolved.
    EXPECT_EQ(ColorModel::getColor(std::vector<P>{P::Blue}), Colors::white());
}

TEST(ColorPresetTest, MembersMasksAndConstruction) {
    // The cycle runs through Gold before Pink, while getRandomType offers Pink first for the same
    // preset.
    EXPECT_EQ(ColorModel::getColorCycleFromPreset(P::RandomPinkGold, 0), P::Gold);
    EXPECT_EQ(ColorModel::getColorCycleFromPreset(P::RandomPinkGold, 1), P::Pink);
    // The index wraps round: 6 modulo 4 members is 2, the third of Blue, Gold, Pink and Purple.
    EXPECT_EQ(ColorModel::getColorCycleFromPreset(P::Random, 6), P::Pink);
    EXPECT_EQ(ColorModel::getColorCycleFromPreset(P::Blue, 5), P::Blue);
    {
        ScriptedRandom r({0.99f});
        // 0.99 x 3 = 2.97 selects index 2, the last of Gold, Pink and Purple. Kill below has
        // nothing to choose from and comes back as it is.
        EXPECT_EQ(ColorModel::getRandomColorFromPreset(P::Random3), P::Purple);
        EXPECT_EQ(ColorModel::getRandomColorFromPreset(P::Kill), P::Kill);
    }

    struct Case {
        std::vector<P> colors;
        P expected;
    };
    // Order and duplicates do not matter. A combination that no preset stands for, such as Blue,
    // Gold and Pink, gives None.
    const std::vector<Case> cases = {
        {{P::Blue, P::Blue, P::Gold}, P::RandomBlueGold},
        {{P::Blue, P::Gold, P::Pink}, P::None},
        {{P::Grey}, P::None},
        {{}, P::None},
        {{P::Pink, P::Gold}, P::RandomPinkGold},
        {{P::Purple, P::Gold, P::Pink}, P::Random3},
        {{P::Purple, P::Gold, P::Pink, P::Blue}, P::Random},
        {{P::Purple}, P::Purple},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorModel::constructPresetFromColors(c.colors), c.expected);

    EXPECT_TRUE(ColorModel::presetContainsColor(P::Random, P::Blue));
    EXPECT_FALSE(ColorModel::presetContainsColor(P::Random3, P::Blue));
    EXPECT_TRUE(ColorModel::presetContainsColor(P::Gold, P::None));
    EXPECT_TRUE(ColorModel::presetContainsColor(P::RandomBluePurple, P::RandomBluePurple));
    EXPECT_FALSE(ColorModel::presetContainsColor(P::Random, P::Kill));
    EXPECT_EQ(ColorModel::getColorMask(static_cast<P>(15)), 0);
}

TEST(ColorPresetTest, TwoColourPickersFollowBool) {
    // The script is consumed across all six calls, so their order matters. A draw of exactly 1.0
    // must still give the last member, not one past the end.
    ScriptedRandom r({0.9f, 0.1f, 0.9f, 0.1f, 0.0f, 1.0f});
    EXPECT_EQ(ColorModel::randomPinkGold(), P::Pink);
    EXPECT_EQ(ColorModel::randomPinkGold(), P::Gold);
    EXPECT_EQ(ColorModel::randomBluePurple(), P::Blue);
    EXPECT_EQ(ColorModel::randomBluePurple(), P::Purple);
    EXPECT_EQ(ColorModel::random(), P::Blue);
    EXPECT_EQ(ColorModel::random3(), P::Purple);
}

TEST(ColorsTest, ShadesAndTheHueWalk) {
    const Color c = Colors::hopBlue();
    EXPECT_EQ(Colors::darker(c.withAlpha(0.5f), 0), c.withAlpha(0.5f));
    // Levels outside the valid range, 7 and -1 here, end up at the same shade.
    EXPECT_EQ(Colors::darker(c, 7), Colors::darker(c, -1));
    EXPECT_EQ(Colors::lighter(c, 4), Colors::scaleColor(c, 3, 0.1f));
    EXPECT_EQ(Colors::hopPink(0.2f).a, 1.0f) << "palette colours are always opaque";
    EXPECT_EQ(Colors::red(0.2f).a, 0.2f);
    const Color light = Colors::lighter(c, 3);
    for (float v : {light.r, light.g, light.b})
        EXPECT_LE(v, 1.0f);

    float h, s, v, h2, s2, v2;
    engine::Color::rgbToHsv(c, h, s, v);
    engine::Color::rgbToHsv(Colors::invert(c), h2, s2, v2);
    EXPECT_NEAR(h2, h, 1e-4f);
    // Inverting keeps the hue and mirrors the brightness, so a value of 0.8 would become 0.2.
    EXPECT_NEAR(v2, 1 - v, 1e-4f);

    // The walk keeps its position in a static field. Starting from 0 makes the first colour
    // hueStep(0) whatever ran before.
    Colors::randomH = 0;
    const Color first = Colors::random();
    const Color second = Colors::random();
    // Two colours are already taken and the loop takes 18 more, so the next one is the 21st, a
    // full turn after the first.
    for (int i = 2; i < 20; ++i)
        Colors::random();
    const Color again = Colors::random();
    EXPECT_NEAR(again.r, first.r, 1e-3f) << "twenty steps go once round the wheel";
    EXPECT_NEAR(again.g, first.g, 1e-3f);
    EXPECT_NEAR(again.b, first.b, 1e-3f);
    EXPECT_NE(second, first);
    EXPECT_EQ(first, Colors::hueStep(0));
}

} // namespace
