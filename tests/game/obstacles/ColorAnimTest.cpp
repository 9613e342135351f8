/*
 * Checks how the looping obstacle animations turn elapsed time into something visible: a colour on
 * a part, one object out of a list, or a blend between free colours. A test hangs the animation on
 * a child object, fills in its lists and period, then either advances the simulation at 60 steps a
 * second and looks at the parts, or calls the timing methods directly. Where exact times matter,
 * one step runs first and reset() follows, so that counting begins at a known point.
 */
#include "engine/core/Templates.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/ObstacleAnimColorCycle.h"
#include "obstacles/ObstacleAnimFreeColorCycle.h"
#include "obstacles/ObstacleAnimObjectSwitch.h"

namespace obstacletest {
namespace {

using engine::Color;

class ColorAnimTest : public ObstacleTest {};

TEST_F(ColorAnimTest, AColourCycleStepsItsPartsThroughTheListAndKillHidesThem) {
    LevelItem* item = makeItem();
    engine::GameObject* holder = child(item, "cycler");
    ColorObstacle* part = makePart(holder, Preset::Blue);
    auto* cycle = animOn<ObstacleAnimColorCycle>(holder, 3.0f);
    cycle->colors = {Preset::Blue, Preset::Kill, Preset::Pink};
    cycle->animReflected = false;
    cycle->startingOffset = 0.0f;
    cycle->targets = {{part, 0}};
    // The reset after one step makes the sample counts below start from the reset with a zero
    // offset, not from the time the first step left behind.
    steps(1);
    cycle->reset();
    struct Sample {
        int steps;
        bool shown;
        Preset color;
    };
    // 60 steps a second, a third of the 3 s cycle each: Blue, hidden, Pink.
    for (const Sample& s : {Sample{20, true, Preset::Blue}, Sample{60, false, Preset::Kill},
                            Sample{60, true, Preset::Pink}, Sample{40, true, Preset::Blue}}) {
        // The counts add up: 20 steps are 0.33 s, 80 are 1.33 s, 140 are 2.33 s and 180 are the
        // full 3 s, where the list wraps back to Blue.
        steps(s.steps);
        EXPECT_EQ(part->gameObject()->activeSelf(), s.shown);
        if (s.shown) {
            EXPECT_EQ(part->colorType, s.color);
            EXPECT_EQ(part->sprite->color, ColorModel::getColor(s.color));
        }
    }
    // 310 steps since the reset are 5.17 s, or 2.17 s into the second round, which is Pink's
    // third.
    steps(130);
    ASSERT_EQ(part->colorType, Preset::Pink);
    // A ball touching it now is tested against Pink.
    auto* game = engine::GameObject::create("game")->addComponent<RecordingGame>();
    part->gameDelegate = game;
    ColorBall* pink = makeBall(Preset::Pink);
    part->onTriggerEnter2D(pink->mCol);
    EXPECT_TRUE(game->hits.empty());
}

TEST_F(ColorAnimTest, OffsetTargetsShowNeighbouringColours) {
    LevelItem* item = makeItem();
    engine::GameObject* holder = child(item, "cycler");
    ColorObstacle* a = makePart(holder, Preset::Blue, "a");
    ColorObstacle* b = makePart(holder, Preset::Blue, "b");
    auto* cycle = animOn<ObstacleAnimColorCycle>(holder, 1.0f);
    const std::vector<Preset> four{Preset::Blue, Preset::Gold, Preset::Pink, Preset::Purple};
    cycle->colors = four;
    // Offset 1 keeps b one entry ahead of a, wrapping at the end: with a on Purple, index 3, b
    // shows (3 + 1) % 4 = 0, Blue.
    cycle->targets = {{a, 0}, {b, 1}};
    steps(1);
    // One colour lasts 15 steps, so 40 samples 3 steps apart cover 120 steps, or two cycles, wrap
    // included. Comparing the parts with each other avoids assuming where the cycle starts.
    for (int i = 0; i < 40; ++i) {
        steps(3);
        const auto ia = std::find(four.begin(), four.end(), a->colorType) - four.begin();
        EXPECT_EQ(b->colorType, four[static_cast<size_t>((ia + 1) % 4)]);
    }
}

TEST_F(ColorAnimTest, TargetChildrenAddsTheDirectChildrenAfterTheListedOnes) {
    const engine::Json doc = engine::Json::parse(R"({
        "name": "bar", "components": [{"type": "ObstacleAnimColorCycle", "targetChildren": true, "colors": [1, 2],
                                       "targets": [{"obstacle": {"ref": "second"}, "offset": 1}]}],
        "children": [
            {"name": "first", "components": [{"type": "ColorObstacle"}]},
            {"name": "second", "id": "second", "components": [{"type": "ColorObstacle"}]}
        ]})");
    auto* bar = engine::instantiate(engine::Templates::fromJson(doc, "bar"));
    auto* cycle = bar->getComponent<ObstacleAnimColorCycle>();
    // The part named second is both listed and a direct child, yet it must appear once, with its
    // listed offset of 1.
    ASSERT_EQ(cycle->targets.size(), 2u);
    EXPECT_EQ(cycle->targets[0].obstacle->name(), "second");
    EXPECT_EQ(cycle->targets[0].offset, 1);
    EXPECT_EQ(cycle->targets[1].obstacle->name(), "first");
    EXPECT_EQ(cycle->targets[1].offset, 0);
}

TEST_F(ColorAnimTest, AnObjectSwitchShowsOneObjectOrKeepsThemShown) {
    for (bool leave : {false, true}) {
        SCOPED_TRACE(leave);
        LevelItem* item = makeItem();
        std::vector<engine::GameObject*> objects{child(item, "a"), child(item, "b"), child(item, "c")};
        auto* sw = animOn<ObstacleAnimObjectSwitch>(child(item, "switch"), 1.5f);
        sw->animReflected = false;
        sw->leaveActive = leave;
        for (auto* o : objects)
            sw->toggleObjects.emplace_back(o);
        steps(1);
        // The 1.5 s cycle is 90 steps, 30 for each of the three objects, so the loop passes
        // through a whole cycle.
        for (int i = 0; i < 90; ++i) {
            steps(1);
            int shown = 0;
            for (auto* o : objects)
                shown += o->activeSelf() ? 1 : 0;
            if (!leave) {
                ASSERT_EQ(shown, 1) << "step " << i;
            }
        }
        if (leave) {
            for (auto* o : objects)
                EXPECT_TRUE(o->activeSelf());
        }
    }
}

TEST_F(ColorAnimTest, AFreeColourCycleHoldsThenBlends) {
    LevelItem* item = makeItem();
    auto* sprite = child(item, "sprite")->addComponent<engine::SpriteRenderer>();
    auto* cycle = animOn<ObstacleAnimFreeColorCycle>(child(item, "cycler"), 1.0f);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    cycle->colors = {red, blue};
    cycle->sprites = {sprite};
    // No step runs here, so the derived times are computed by hand before they are read: 1 s over
    // two colours is 0.5 s a step, split into 0.125 s solid and 0.375 s blend.
    cycle->setTimes();
    EXPECT_FLOAT_EQ(cycle->stepTime, 0.5f);
    EXPECT_FLOAT_EQ(cycle->solidTimePercentage, 0.25f);
    EXPECT_FLOAT_EQ(cycle->blendTimePercentage, 0.75f);
    EXPECT_FLOAT_EQ(cycle->solidTime, 0.125f);
    EXPECT_FLOAT_EQ(cycle->blendTime, 0.375f);
    EXPECT_EQ(cycle->getColorForTime(0.1f), red);
    // 0.3125 s is the 0.125 s hold plus half of the 0.375 s blend, so red and blue mix equally.
    // 0.6 s is 0.1 s into the second step, still within blue's hold.
    const Color half = cycle->getColorForTime(0.3125f);
    EXPECT_NEAR(half.r, 0.5f, 1e-5f);
    EXPECT_NEAR(half.b, 0.5f, 1e-5f);
    EXPECT_EQ(cycle->getColorForTime(0.6f), blue);
}

TEST_F(ColorAnimTest, ASingleFreeColourIsShownAndNeverAdvancesTheCycleTwice) {
    LevelItem* item = makeItem();
    auto* sprite = child(item, "sprite")->addComponent<engine::SpriteRenderer>();
    auto* cycle = animOn<ObstacleAnimFreeColorCycle>(child(item, "cycler"), 1.0f);
    cycle->colors = {Color{0, 1, 0, 1}};
    cycle->sprites = {sprite};
    cycle->animReflected = false;
    steps(1);
    cycle->reset();
    steps(6);
    EXPECT_EQ(sprite->color, (Color{0, 1, 0, 1}));
    // The reset leaves the time at 0.5 s and six steps add 0.1 s; advancing it twice a step would
    // reach 0.7 s.
    EXPECT_NEAR(cycle->curLocalTime, 0.5f + 6.0f / 60.0f, 1e-5f) << "only the base step advanced it";
}

// Designer data with nothing in a list or no length of time: nothing indexes out of range, nothing
// divides by zero.
TEST_F(ColorAnimTest, EmptyListsAndZeroPeriodsAreHarmless) {
    LevelItem* item = makeItem();
    ColorObstacle* part = makePart(item->gameObject(), Preset::Gold);
    auto* emptyCycle = animOn<ObstacleAnimColorCycle>(child(item, "empty cycle"), 1.0f);
    emptyCycle->targets = {{part, 2}};
    auto* emptySwitch = animOn<ObstacleAnimObjectSwitch>(child(item, "empty switch"), 1.0f);
    auto* sprite = child(item, "sprite")->addComponent<engine::SpriteRenderer>();
    auto* zeroFree = animOn<ObstacleAnimFreeColorCycle>(child(item, "zero free"), 0.0f);
    zeroFree->colors = {Color{1, 0, 0, 1}, Color{0, 0, 1, 1}};
    zeroFree->sprites = {sprite};
    zeroFree->solidTimePercentage = 0.0f;
    zeroFree->blendTimePercentage = 0.0f;
    auto* zeroSpeedUp = animOn<CountingAnim>(child(item, "zero speed-up"), 0.0f);
    zeroSpeedUp->cycleFastScale = 2.0f;
    steps(10);
    // An index of -1 stands for no entry, since even 0 would lie outside an empty list.
    EXPECT_EQ(emptyCycle->getCurrentIndex(), -1);
    EXPECT_EQ(emptySwitch->getCurrentIndex(), -1);
    EXPECT_EQ(part->colorType, Preset::Gold) << "no colours, no repaint";
    const Color c = sprite->color;
    EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a));
    EXPECT_EQ(c, (Color{1, 0, 0, 1})) << "a cycle of no length shows its first colour";
    EXPECT_TRUE(std::isfinite(zeroSpeedUp->curLocalTime));
    EXPECT_TRUE(std::isfinite(zeroSpeedUp->cycleLocalTime));
    // With a real period but still no shares, a step is 0.5 s and all of it is hold, so 0.7 s
    // falls in the second step and shows pure blue.
    zeroFree->cycleTime = 1.0f;
    zeroFree->setTimes();
    EXPECT_FLOAT_EQ(zeroFree->solidTime, 0.5f) << "no shares: each colour held for its whole step";
    EXPECT_EQ(zeroFree->getColorForTime(0.7f), (Color{0, 0, 1, 1}));
}

} // namespace
} // namespace obstacletest
