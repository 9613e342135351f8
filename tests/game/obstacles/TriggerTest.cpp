/*
 * Checks how a ball entering a zone starts animations, and how the zone becomes ready to fire
 * again. Tests call the enter and exit callbacks by hand and then run steps or frames, during
 * which the trigger's routine counts down the minimum time before the exit and then the time until
 * it re-arms. A waiting target comes into range when fired, which is how a fire is detected. The
 * multi-trigger, which fires by cycle position, and the channel switches, which show and hide
 * objects, are tested at the end.
 */
#include "engine/core/Application.h"
#include "game/obstacles/ObstacleFixture.h"
#include "obstacles/ObstacleAnimMultiTrigger.h"
#include "obstacles/ObstacleAnimTrigger.h"
#include "obstacles/ObstacleChannelSwitch.h"

namespace obstacletest {
namespace {

class TriggerTest : public ObstacleTest {
protected:
    void SetUp() override {
        ObstacleTest::SetUp();
        ball = makeBall(Preset::Blue);
        // Parks the ball far from the zones, so that the entries and exits are the ones the tests
        // make by hand.
        ball->mRB->setPosition({50, 50});
    }
    // A trigger on an item with one animation waiting for it.
    ObstacleAnimTrigger* makeTrigger() {
        LevelItem* item = makeItem();
        target = animOn<CountingAnim>(child(item, "door"), 1.0f);
        // The waiting flag is set before the reset, which then leaves the target out of range
        // until something fires it.
        target->waitToTrigger = true;
        target->reset();
        auto* trigger = child(item, "zone")->addComponent<ObstacleAnimTrigger>();
        trigger->obstacleTargets = {target};
        return trigger;
    }
    void enter(ObstacleAnimTrigger* t) { t->onTriggerEnter2D(ball->mCol); }
    void leave(ObstacleAnimTrigger* t) { t->onTriggerExit2D(ball->mCol); }
    // Fires counted by the target's resets into range.
    bool fired() {
        const bool was = target->inRange;
        target->setOutOfRange();
        return was;
    }

    ColorBall* ball = nullptr;
    CountingAnim* target = nullptr;
};

TEST_F(TriggerTest, WithoutExitOrRetriggerItFiresOnceUntilReset) {
    ObstacleAnimTrigger* trigger = makeTrigger();
    enter(trigger);
    EXPECT_TRUE(fired());
    steps(5);
    EXPECT_FALSE(trigger->updateActive) << "exited at once, nothing to re-arm";
    leave(trigger);
    enter(trigger);
    EXPECT_FALSE(fired()) << "stays entered";
    // Without a retrigger time, the reset is what clears the entered state and lets the next entry
    // fire.
    trigger->reset();
    enter(trigger);
    EXPECT_TRUE(fired());
}

TEST_F(TriggerTest, TheExitStatePlaysOnceTheMinimumTimeIsUsedUpAndReentryRestartsIt) {
    ObstacleAnimTrigger* trigger = makeTrigger();
    trigger->animatorExitState = "Exit";
    trigger->exitMinimumTime = 1.0f;
    enter(trigger);
    leave(trigger);
    steps(30);
    enter(trigger); // back in before the time is up: the minimum time starts again
    leave(trigger);
    // 58 steps are 0.97 s, just short of the minimum, and three more make 1.02 s. Had the 30
    // earlier steps counted, the exit would already have come.
    steps(58);
    EXPECT_FALSE(trigger->exited);
    steps(3);
    EXPECT_TRUE(trigger->exited) << "one second of physics steps after the last entry";
}

// The countdowns measure time, whatever the frame rate (they used to lose one physics step of time
// per frame, so they ran twice as fast at 120 frames a second and half as fast at 30).
TEST_F(TriggerTest, CountdownsLastTheSameTimeAtAnyFrameRate) {
    for (float frameDelta : {1.0f / 120.0f, 1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(1.0f / frameDelta);
        // The frame length is fixed when the application starts, so each case restarts it. The
        // ball made in SetUp() belongs to the previous run, so a new one is made, and
        // makeTrigger() replaces the target.
        engine::Application::shutdown();
        engine::Application::init({.headless = true, .headlessFrameDelta = frameDelta});
        ball = makeBall(Preset::Blue);
        ObstacleAnimTrigger* trigger = makeTrigger();
        trigger->animatorExitState = "Exit";
        trigger->exitMinimumTime = 1.0f;
        trigger->retriggerTime = 2.0f;
        frames(1);
        const float start = engine::Time::time();
        enter(trigger);
        leave(trigger);
        // A negative time means the event has not been seen yet, so that just the first frame
        // showing it is recorded.
        float exitAt = -1.0f, armedAt = -1.0f;
        // The five-second limit ends the loop even if the trigger never re-arms; armedAt then
        // stays at -1 and the check fails.
        while (engine::Time::time() - start < 5.0f) {
            frames(1);
            if (exitAt < 0.0f && trigger->exited)
                exitAt = engine::Time::time() - start;
            if (armedAt < 0.0f && exitAt >= 0.0f && !trigger->entered)
                armedAt = engine::Time::time() - start;
        }
        EXPECT_NEAR(exitAt, 1.0f, 0.05f);
        // The two countdowns run one after the other, 1 s and then 2 s. The tolerance of 0.05 s
        // leaves room for one whole frame at 30 frames a second.
        EXPECT_NEAR(armedAt, 3.0f, 0.05f);
    }
}

TEST_F(TriggerTest, ARetriggerTimeReArmsAfterTheExitAndOnlyANewEntryFires) {
    ObstacleAnimTrigger* trigger = makeTrigger();
    trigger->retriggerTime = 2.0f;
    enter(trigger);
    EXPECT_TRUE(fired());
    steps(60);
    enter(trigger);
    EXPECT_FALSE(fired()) << "not armed yet";
    // 130 steps since the first entry are 2.17 s, over the retrigger time. The entry at one second
    // did not restart the countdown, or only 1.17 s would have passed.
    steps(70);
    EXPECT_FALSE(trigger->entered) << "armed again";
    EXPECT_FALSE(fired()) << "a ball that stayed inside fires nothing by staying";
    enter(trigger);
    EXPECT_TRUE(fired());
}

// Deactivating the trigger cut its routine short with its running flag still set, so no later entry
// ever started a routine again and the trigger never re-armed.
TEST_F(TriggerTest, ATriggerDeactivatedMidRoutineReArmsWhenActiveAgain) {
    ObstacleAnimTrigger* trigger = makeTrigger();
    trigger->retriggerTime = 1.0f;
    enter(trigger);
    EXPECT_TRUE(fired());
    steps(10);
    // Ten steps into a one-second countdown, so the routine is certainly still running when the
    // object goes inactive.
    trigger->gameObject()->setActive(false);
    steps(10);
    trigger->gameObject()->setActive(true);
    EXPECT_FALSE(trigger->updateActive);
    enter(trigger);
    EXPECT_TRUE(fired()) << "enabling reset it";
    // One step more than the one-second retrigger time, counted from the entry after the trigger
    // came back.
    steps(61);
    EXPECT_FALSE(trigger->entered) << "its routine ran and re-armed it";
    enter(trigger);
    EXPECT_TRUE(fired());
}

TEST_F(TriggerTest, ContactEventsCanBeSwitchedOffLeavingDirectTriggers) {
    ObstacleAnimTrigger* trigger = makeTrigger();
    trigger->disableContactTriggerEvents = true;
    enter(trigger);
    EXPECT_FALSE(fired());
    trigger->directBallTrigger(nullptr);
    EXPECT_FALSE(fired()) << "a direct trigger needs a ball";
    trigger->directBallTrigger(ball);
    EXPECT_TRUE(fired());
}

TEST_F(TriggerTest, AMultiTriggerFiresEachEntryOncePerCycle) {
    LevelItem* item = makeItem();
    auto* a = animOn<CountingAnim>(child(item, "a"), 1.0f);
    auto* b = animOn<CountingAnim>(child(item, "b"), 1.0f);
    auto* start = animOn<CountingAnim>(child(item, "start"), 1.0f);
    int fa = 0, fb = 0, fs = 0;
    auto* multi = animOn<ObstacleAnimMultiTrigger>(child(item, "multi"), 1.0f);
    multi->animReflected = false;
    // The cycle starts half way, so the entry at 0.75 comes first, then the wrap brings the
    // entries at 0 and 0.25. 180 steps still cover three full cycles and pass each entry three
    // times.
    multi->startingOffset = 0.5f;
    multi->triggers = {
        {a, nullptr, "", "", 0.25f}, {b, nullptr, "", "", 0.75f}, {start, nullptr, "", "", 0.0f}};
    multi->init();
    steps(1);
    for (int i = 0; i < 180; ++i) {
        // Targets are cleared before each step, so being in range afterwards marks a fire in that
        // very step, and the sums count fires.
        a->setOutOfRange();
        b->setOutOfRange();
        start->setOutOfRange();
        steps(1);
        // A fired entry was reset into range by its trigger in this step.
        fa += a->inRange;
        fb += b->inRange;
        fs += start->inRange;
    }
    EXPECT_EQ(fa, 3) << "three cycles";
    EXPECT_EQ(fb, 3);
    EXPECT_EQ(fs, 3) << "an entry at 0 fires at the start of every cycle";
}

TEST_F(TriggerTest, ChannelSwitchesShowTheirObjectsOnTheirChannels) {
    auto makeSwitch = [](std::vector<int> channels) {
        auto* s = engine::GameObject::create("switch")->addComponent<ObstacleChannelSwitch>();
        s->activeChannels = std::move(channels);
        return s;
    };
    ObstacleChannelSwitch* first = makeSwitch({0});
    ObstacleChannelSwitch* both = makeSwitch({0, 1});
    // The static call has to reach every switch, including those whose objects it hid earlier;
    // otherwise a hidden one could never come back.
    ObstacleChannelSwitch::setAllChannels(0);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    EXPECT_TRUE(both->gameObject()->activeSelf());
    ObstacleChannelSwitch::setAllChannels(1);
    EXPECT_FALSE(first->gameObject()->activeSelf());
    EXPECT_TRUE(both->gameObject()->activeSelf());
    ObstacleChannelSwitch::setAllChannels(0);
    EXPECT_TRUE(first->gameObject()->activeSelf()) << "a hidden switch is shown again";
}

} // namespace
} // namespace obstacletest
