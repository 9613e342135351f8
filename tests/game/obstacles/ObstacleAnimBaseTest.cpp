/*
 * Checks the timing shared by obstacle animations: how the position in a cycle advances, wraps,
 * clamps and finishes, and how range, triggers, chains and difficulty act on it. Most tests use an
 * animation that counts its finished cycles and applied updates, placed under a real level item
 * that drives it once it has started. An overridden time step makes the positions easy to predict.
 * The last tests cover the order in which an item updates its animations and the breaking of loops
 * between targets.
 */
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/ObstacleAnimRotate.h"
#include "obstacles/ObstacleAnimScale.h"
#include "obstacles/ObstacleAnimSpin.h"

namespace obstacletest {
namespace {

class ObstacleAnimBaseTest : public ObstacleTest {
protected:
    // An animation on a part of a fresh item, stepped 0.25 cycle per physics step once the item starts.
    CountingAnim* quarterStepAnim(bool reflected, bool loopingAnim) {
        LevelItem* item = makeItem();
        auto* anim = animOn<CountingAnim>(child(item, "part"), 1.0f);
        anim->animReflected = reflected;
        anim->looping = loopingAnim;
        anim->timeOverride = 0.25f;
        steps(1); // the item's start: it takes over its animations
        // The step above can already have moved the animation, so a test that needs a known
        // position resets it, or enables it again, first.
        return anim;
    }
};

TEST_F(ObstacleAnimBaseTest, CycleSequencesThroughARealLevelItem) {
    struct Case {
        const char* name;
        bool reflected, looping, reverse;
        std::vector<float> positions; // after each step, from the reset at 0.5
        std::vector<int> finished;    // cycles finished after each step
    };
    // Positions run up to 1, or up to 2 when reflected. Going forward, reaching the top wraps at
    // once: 0.75 + 0.25 gives 0. Going backward, 0 itself is kept and only the next step wraps: 0
    // - 0.25 gives 0.75, or 1.75 when reflected. Quarters are exact in binary, so these edges do
    // not hang on rounding.
    const Case cases[] = {
        {"reflected, looping: wraps from 2 to 0 and finishes there",
         true,
         true,
         false,
         {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 0.0f, 0.25f},
         {0, 0, 0, 0, 0, 1, 1}},
        {"looping: wraps from 1 to 0",
         false,
         true,
         false,
         {0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f},
         {0, 1, 1, 1, 1, 2}},
        {"clamped: stops at 0.9999 and finishes once",
         false,
         false,
         false,
         {0.75f, 0.9999f, 0.9999f, 0.9999f},
         {0, 1, 1, 1}},
        {"reflected, clamped: stops at 1.9999",
         true,
         false,
         false,
         {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 1.9999f, 1.9999f},
         {0, 0, 0, 0, 0, 1, 1}},
        {"reversed: wraps below 0 to the top and never finishes",
         false,
         true,
         true,
         {0.25f, 0.0f, 0.75f, 0.5f},
         {0, 0, 0, 0}},
        {"reflected, reversed: continues at 2 minus the overshoot",
         true,
         true,
         true,
         {0.25f, 0.0f, 1.75f, 1.5f},
         {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingAnim* anim = quarterStepAnim(c.reflected, c.looping);
        // The direction is changed after the helper's step, so the reset is needed to put the
        // animation back to 0.5.
        anim->cycleReverse = c.reverse;
        anim->reset();
        ASSERT_FLOAT_EQ(anim->curLocalTime, 0.5f);
        for (size_t i = 0; i < c.positions.size(); ++i) {
            steps(1);
            // The tolerance is ten times smaller than the gap between 0.9999 and 1, so a clamped
            // end cannot pass for an unclamped one.
            EXPECT_NEAR(anim->curLocalTime, c.positions[i], 1e-5f) << "step " << i + 1;
            EXPECT_EQ(anim->finished, c.finished[i]) << "step " << i + 1;
        }
    }
}

TEST_F(ObstacleAnimBaseTest, TheFirstStepAfterAResetNeverFinishesACycle) {
    CountingAnim* anim = quarterStepAnim(false, true);
    // 0.9 + 0.25 = 1.15 wraps to 0.15 on the very first step, which would otherwise count as a
    // finished cycle.
    anim->startingOffset = 0.9f;
    anim->reset();
    steps(1);
    EXPECT_NEAR(anim->curLocalTime, 0.15f, 1e-5f);
    EXPECT_EQ(anim->finished, 0);
}

TEST_F(ObstacleAnimBaseTest, AClampedAnimationRunsItsChainAndDisableAtEndOnce) {
    CountingAnim* anim = quarterStepAnim(false, false);
    // The target is added beside the animation, under the same level item.
    auto* target =
        animOn<CountingAnim>(child(anim->gameObject()->transform()->parent()->gameObject(), "t"), 1.0f);
    target->waitToTrigger = true;
    // The reset makes the wait take effect, so the target can be in range later only because the
    // chain triggered it.
    target->reset();
    anim->obstacleTargets = {target};
    anim->disableAtEnd = true;
    anim->reset();
    // From 0.5, the first step reaches 0.75 and the second reaches the end.
    steps(2);
    EXPECT_FALSE(anim->gameObject()->activeSelf()) << "deactivated at the end";
    EXPECT_TRUE(target->inRange) << "the chain triggered its target";
    target->setOutOfRange();
    anim->gameObject()->setActive(true); // enabling resets it to its start
    // Clearing the count leaves only the second run to be measured.
    anim->finished = 0;
    // Two steps are enough to reach the end again. The other four show that the disabled object
    // does not finish a second time.
    steps(6);
    EXPECT_EQ(anim->finished, 1);
}

TEST_F(ObstacleAnimBaseTest, AZeroCycleTimeRunsSixtyCyclesPerSecond) {
    LevelItem* item = makeItem();
    auto* anim = animOn<CountingAnim>(child(item, "part"), 0.0f);
    anim->animReflected = false;
    // Half speed keeps the expected value off the wrap: 60 cycles per second over 1/60 s is one
    // whole cycle, halved to 0.5. At full speed the step would land on 0 and look like no
    // movement.
    item->speed = 0.5f;
    steps(1);
    anim->curLocalTime = 0.0f;
    steps(1);
    EXPECT_NEAR(anim->curLocalTime, std::fmod(60.0f * (1.0f / 60.0f) * 0.5f, 1.0f), 1e-5f);
}

TEST_F(ObstacleAnimBaseTest, CycleTimeFollowsTheDifficulty) {
    struct Case {
        ObstacleAnimBase::Difficulty diff;
        float random, expected;
    };
    // The random value picks a point between the two ends of the range: Hard runs from 3 to 2, so
    // 0.25 gives 2.75. Values beyond 1 are clamped, so 1.5 gives 2.
    const Case cases[] = {
        {ObstacleAnimBase::Difficulty::Hard, 0.25f, 2.75f},  {ObstacleAnimBase::Difficulty::Hard, 1.5f, 2.0f},
        {ObstacleAnimBase::Difficulty::Medium, 0.5f, 4.5f},  {ObstacleAnimBase::Difficulty::Easy, 0.0f, 5.0f},
        {ObstacleAnimBase::Difficulty::Custom, -1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        LevelItem* item = makeItem();
        auto* anim = child(item, "part")->addComponent<CountingAnim>();
        anim->cycleTimeEasy = {5, 6};
        anim->cycleTimeMed = {4, 5};
        anim->cycleTimeHard = {3, 2};
        item->applyDifficulty(c.diff, c.random);
        EXPECT_FLOAT_EQ(anim->cycleTime, c.expected);
    }
}

TEST_F(ObstacleAnimBaseTest, SpeedUpPhasesAlternateNormalAndFast) {
    LevelItem* item = makeItem();
    auto* anim = animOn<CountingAnim>(child(item, "part"), 4.0f);
    anim->cycleFastScale = 2.0f;
    anim->cycleFastPeriodOnOffBlend = {1, 1, 0};
    steps(1);
    anim->timeOverride = 0.5f;
    anim->cycleLocalTime = 0.0f; // the clock from the start of a normal phase
    anim->cycleLocalOdd = false;
    // 4 s at factor 1, then 2 s at factor 2 (the first step of each phase blends), repeating.
    std::vector<float> factors;
    // Each call also moves the clock on by 0.5 s. A normal and a fast phase together last 6 s, or
    // 12 calls, so 24 calls cover two rounds.
    for (int i = 0; i < 24; ++i)
        factors.push_back(anim->computeCycleSpeedup());
    for (int i : {1, 2, 3, 4, 5, 6, 12, 13, 14, 15, 16, 17, 18})
        EXPECT_FLOAT_EQ(factors[static_cast<size_t>(i)], 1.0f) << "normal phase at " << i;
    // Calls 20 to 23 are 8 to 11 one round later. Calls 0, 7 and 19 are left out of both lists.
    for (int i : {8, 9, 10, 11, 20, 21, 22, 23})
        EXPECT_FLOAT_EQ(factors[static_cast<size_t>(i)], 2.0f) << "fast phase at " << i;
}

TEST_F(ObstacleAnimBaseTest, AdvanceByTimeMovesAnOutOfRangeAnimationAndLeavesItOut) {
    CountingAnim* anim = quarterStepAnim(true, true);
    // With no time passing per step, only the explicit advance below can move the position.
    anim->timeOverride = 0.0f;
    anim->reset();
    anim->setOutOfRange();
    // Read after the reset, because a reset applies the animation too.
    const int applied = anim->applied;
    anim->advanceByTime(0.5f); // cycle time 1: half a cycle
    // 0.5 from the reset plus 0.5 is 1, which does not wrap because a reflected cycle runs up to
    // 2.
    EXPECT_NEAR(anim->curLocalTime, 1.0f, 1e-5f);
    EXPECT_EQ(anim->applied, applied + 1);
    EXPECT_FALSE(anim->inRange);
    steps(2);
    EXPECT_EQ(anim->applied, applied + 1) << "out of range, nothing is applied";
}

TEST_F(ObstacleAnimBaseTest, AWaitingAnimationComesInOnlyByTrigger) {
    CountingAnim* anim = quarterStepAnim(true, true);
    anim->waitToTrigger = true;
    anim->reset();
    // An ordinary range change is refused while the animation waits for its trigger.
    anim->setInRange();
    EXPECT_FALSE(anim->inRange);
    const int applied = anim->applied;
    anim->doTrigger();
    EXPECT_TRUE(anim->inRange);
    EXPECT_EQ(anim->applied, applied + 1) << "the reset applies the start at once";
    steps(3);
    // One update from the reset inside the trigger and three from the steps.
    EXPECT_EQ(anim->applied, applied + 4);
}

TEST_F(ObstacleAnimBaseTest, AnAnimationEnabledAgainIsResetAndListedOnce) {
    CountingAnim* anim = quarterStepAnim(true, true);
    steps(1);
    anim->gameObject()->setActive(false);
    anim->gameObject()->setActive(true);
    // The step before had moved it on, so 0.5 shows that enabling ran a reset.
    EXPECT_FLOAT_EQ(anim->curLocalTime, 0.5f);
    EXPECT_EQ(std::count_if(ObstacleAnimBase::ActiveObstacleAnims.begin(),
                            ObstacleAnimBase::ActiveObstacleAnims.end(),
                            [&](const auto& a) { return a.get() == anim; }),
              1);
}

TEST_F(ObstacleAnimBaseTest, HierarchyScoresOrderParentsBeforeChildren) {
    LevelItem* item = makeItem();
    engine::GameObject* outer = child(item, "outer");
    engine::GameObject* inner = child(outer, "inner");
    // The components are added inner before outer and move before scale, so the order checked
    // below cannot come from the order of creation.
    auto* innerMove = inner->addComponent<CountingAnim>();
    auto* outerMove = outer->addComponent<CountingAnim>();
    auto* innerScale = inner->addComponent<ObstacleAnimScale>();
    auto* outerSpin = outer->addComponent<ObstacleAnimSpin>();
    auto* outerRotate = outer->addComponent<ObstacleAnimRotate>();
    LevelItem* nested = child(inner, "nested")->addComponent<LevelItem>();
    steps(1);
    // The score is the depth below the item, less 0.25 for spin and rotate and 0.5 for scale. On
    // one object scale therefore comes first and move last, and even a child's scale at 1.5
    // follows its parent's move at 1.
    EXPECT_FLOAT_EQ(outerMove->getHierarchyScore(), 1.0f);
    EXPECT_FLOAT_EQ(outerSpin->getHierarchyScore(), 0.75f);
    EXPECT_FLOAT_EQ(outerRotate->getHierarchyScore(), 0.75f);
    EXPECT_FLOAT_EQ(innerScale->getHierarchyScore(), 1.5f);
    EXPECT_FLOAT_EQ(innerMove->getHierarchyScore(), 2.0f);
    EXPECT_TRUE(innerMove->manualUpdates);
    // The nested item is not among the five, which are the animations only.
    ASSERT_EQ(item->speedControls.size(), 5u);
    // Neighbours may be equal, as spin and rotate share 0.75.
    for (size_t i = 1; i < item->speedControls.size(); ++i)
        EXPECT_LE(item->speedControls[i - 1]->getHierarchyScore(),
                  item->speedControls[i]->getHierarchyScore());
    EXPECT_FALSE(nested->speedControlUpdateAllowed) << "the outermost item drives the subtree";
}

TEST_F(ObstacleAnimBaseTest, ALoopInTheTargetGraphIsReportedOnceAtLoadAndBroken) {
    // The targets form a ring: a leads to b, b to c and c back to a. Some references name ids that
    // appear later in the document.
    const engine::Json doc = engine::Json::parse(R"({
        "name": "looped", "components": [{"type": "LevelItem"}],
        "children": [
            {"name": "a", "id": "a", "components": [{"type": "ObstacleAnimRotate", "obstacleTargets": [{"ref": "b"}]}]},
            {"name": "b", "id": "b", "components": [{"type": "ObstacleAnimScale", "obstacleTargets": [{"ref": "c"}]}]},
            {"name": "c", "id": "c", "components": [{"type": "ObstacleAnimMove", "obstacleTargets": [{"ref": "a"}]}]}
        ]})");
    engine::Log::setEcho(false);
    engine::LogCapture log;
    engine::GameObject* looped = engine::Templates::fromJson(doc, "looped");
    ASSERT_NE(looped, nullptr);
    engine::GameObject* copy = engine::instantiate(looped);
    // Still one report after both loading and copying, so instantiating the loaded template does
    // not repeat it.
    EXPECT_EQ(log.countContaining("leads back to it"), 1);
    // Looked up by the base type, which finds the rotate animation on this object.
    auto* a = copy->transform()->find("a")->getComponent<ObstacleAnimBase>();
    a->reset();        // ends: the loop was broken
    a->triggerChain(); // so does the chain
    steps(3);
    EXPECT_EQ(log.countContaining("leads back to it"), 1) << "reported once";
}

} // namespace
} // namespace obstacletest
