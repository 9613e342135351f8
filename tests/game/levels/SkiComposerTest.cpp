/*
 * Checks how the ski composer picks colour switchers for endless play and how it spaces them. Each
 * test builds rows of candidate switchers, hands them to a composer with a gap range, resets it
 * and then asks for composition items. A request returns a switcher or null, and it updates the
 * composer's current colour and the gap to the next switcher, which the tests read directly.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "framework/RandomModel.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegateSki.h"
#include "support/EngineTest.h"

namespace {

using P = ColorModel::Preset;

class SkiComposerTest : public testsupport::EngineTest {
protected:
    engine::GameObject* switcher(std::vector<P> colors) {
        auto* go = engine::GameObject::create("switcher");
        go->addComponent<Collectible>()->colorTypes = std::move(colors);
        go->setActive(false);
        return go;
    }
    // A hundred repeats is far more than the seven calls at most that a test makes on one
    // composer.
    static EndlessObstacleScheduleEntry row(std::vector<engine::GameObject*> prefabs) {
        EndlessObstacleScheduleEntry r;
        for (auto* p : prefabs)
            r.prefabs.emplace_back(p);
        r.repeats = 100;
        return r;
    }
    // The composer is handed the address of rows, so callers keep the vector in a local declared
    // before the composer. The range of 1 to 1 leaves no chance in the gap.
    LevelCompositionDelegateSki composer(std::vector<EndlessObstacleScheduleEntry>& rows) {
        LevelCompositionDelegateSki c;
        c.setSwitchers(&rows);
        c.setSwitcherModulusRange({1.0f, 1.0f});
        c.resetToStart();
        return c;
    }
};

TEST_F(SkiComposerTest, TheFirstCallPlacesASwitcherOfANewColour) {
    engine::GameObject* blue = switcher({P::Blue});
    engine::GameObject* gold = switcher({P::Gold});
    std::vector<EndlessObstacleScheduleEntry> rows{row({blue, gold})};
    LevelCompositionDelegateSki c = composer(rows);
    c.setColorPreset(P::Blue);
    EXPECT_EQ(c.getEndlessCompositionItem(0, 0, 0), gold) << "the ball's colour is never switched to itself";
    EXPECT_EQ(c.currColorPreset, P::Gold);
}

// Without a candidate of another colour the draw would go on for ever.
TEST_F(SkiComposerTest, WhenNoSwitcherBringsANewColourTheDrawStillEnds) {
    struct Case {
        const char* what;
        std::vector<std::vector<P>> candidates;
        int placed; // index of the candidate placed, -1 for none
    };
    // The first case skips index 0, which has no colour, and settles for index 1 although Pink is
    // already current. The second has no colour to offer, so null is expected.
    const std::vector<Case> cases = {
        {"all of the current colour: the first with a colour", {{}, {P::Pink}, {P::Pink}}, 1},
        {"none has a colour: no switcher", {{}, {}}, -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<engine::GameObject*> prefabs;
        for (const auto& colors : k.candidates)
            prefabs.push_back(switcher(colors));
        std::vector<EndlessObstacleScheduleEntry> rows{row(prefabs)};
        LevelCompositionDelegateSki c = composer(rows);
        c.setColorPreset(P::Pink);
        engine::GameObject* got = c.getEndlessCompositionItem(0, 0, 0);
        EXPECT_EQ(got, k.placed < 0 ? nullptr : prefabs[static_cast<size_t>(k.placed)]);
    }
}

TEST_F(SkiComposerTest, EachDueRowBringsOnlyItsOwnSwitchers) {
    engine::GameObject* blue = switcher({P::Blue});
    engine::GameObject* gold = switcher({P::Gold});
    std::vector<EndlessObstacleScheduleEntry> rows{row({blue, gold})};
    LevelCompositionDelegateSki c = composer(rows);
    std::set<engine::GameObject*> placed;
    for (int item = 0; item <= 6; ++item) {
        if (engine::GameObject* got = c.getEndlessCompositionItem(0, item, 0))
            placed.insert(got);
        // With two switchers in the row, a list that kept growing would hold four after the second
        // due row.
        EXPECT_LE(c.sortedSwitchers.size(), 2u)
            << "the list holds one row's switchers, not every row's so far";
    }
    EXPECT_EQ(placed, (std::set<engine::GameObject*>{blue, gold})) << "the colours take turns";
}

TEST_F(SkiComposerTest, TheFirstGapLeavesTheUpperEndOutAndLaterOnesIncludeIt) {
    std::vector<EndlessObstacleScheduleEntry> rows{row({switcher({P::Blue}), switcher({P::Gold})})};
    std::set<int> first, later;
    // A new composer for each run makes its gap a true first one. With 200 runs, an even draw
    // practically cannot miss one of the two or three values.
    for (int run = 0; run < 200; ++run) {
        LevelCompositionDelegateSki c;
        c.setSwitchers(&rows);
        c.setSwitcherModulusRange({3.0f, 5.0f});
        c.resetToStart();
        first.insert(c.obstaclesUntilSwitcher);
        c.getEndlessCompositionItem(0, 0, 0);
        // The call has drawn a fresh gap by now: merely counting down from 3 would put a 2 in this
        // set.
        later.insert(c.obstaclesUntilSwitcher);
    }
    EXPECT_EQ(first, (std::set<int>{3, 4}));
    EXPECT_EQ(later, (std::set<int>{3, 4, 5}));
}

} // namespace
