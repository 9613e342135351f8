/*
 * Drives the TimeModel singleton through pauses, scales, clock reads and an engine restart. A test
 * runs engine frames through the fixture, then compares a channel's pause flag, scale, delta or
 * running clock with what those frames should give. The tests act on one shared instance, so one
 * that runs several sequences has to clear it in between. The clocks move even where a test adds
 * no TimeModelUpdater; adding one sets them to zero.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/TimeModel.h"
#include "support/EngineTest.h"

namespace {

using C = TimeModel::Channel;

class TimeModelTest : public testsupport::EngineTest {
protected:
    static TimeModel& tm() { return TimeModel::Instance(); }
    // isPaused of All (all four paused), Level, Player and UI, as "0101".
    static std::string flags() {
        std::string s;
        for (C c : {C::All, C::Level, C::Player, C::UI})
            s += tm().isPaused(c) ? '1' : '0';
        return s;
    }
};

TEST_F(TimeModelTest, EachRunOfTheEngineStartsWithFreshChannels) {
    tm().pause(C::Level);
    tm().setScale(C::Player, 0.5f);
    frames(10);
    // Starts a new run over the fixture's own, with Level still paused and Player at half speed,
    // so that leftovers would show below.
    engine::Application::init({});
    EXPECT_EQ(flags(), "0000");
    EXPECT_EQ(tm().channelTimeScale[static_cast<size_t>(C::Player)], 1.0f);
    EXPECT_EQ(tm().timeSinceLoad(C::Level), 0.0f);
}

TEST_F(TimeModelTest, PauseAndBackgroundSequences) {
    struct Case {
        const char* what;
        std::function<void(TimeModel&)> steps;
        const char* pausedAllLevelPlayerUi;
    };
    // A background pause notes whether the channel was running, and the resume follows that note.
    // A channel paused earlier stays paused, while one paused after the background pause runs
    // again, as the later pause leaves the note alone. After pausing All, unpausing Level gives
    // 0011: All reads 0 as soon as one channel runs.
    const std::vector<Case> cases = {
        {"pause All then unpause Level", [](TimeModel& t) { t.pause(C::All), t.unpause(C::Level); }, "0011"},
        {"pause All", [](TimeModel& t) { t.pause(C::All); }, "1111"},
        {"background on a paused channel keeps it paused",
         [](TimeModel& t) { t.pause(C::Level), t.backgroundPause(C::Level), t.backgroundResume(C::Level); },
         "0100"},
        {"background on a running channel runs it again",
         [](TimeModel& t) { t.backgroundPause(C::Level), t.backgroundResume(C::Level); }, "0000"},
        {"a resume with no background pause unpauses",
         [](TimeModel& t) { t.pause(C::Player), t.backgroundResume(C::Player); }, "0000"},
        {"the game controller's pair while Level was already paused",
         [](TimeModel& t) {
             t.pause(C::Level);
             t.backgroundPause(C::Level), t.backgroundPause(C::Player);
             t.backgroundResume(C::Level), t.backgroundResume(C::Player);
         },
         "0100"},
        {"background All remembers each channel",
         [](TimeModel& t) { t.pause(C::UI), t.backgroundPause(C::All), t.backgroundResume(C::All); }, "0001"},
        {"a pause in the background survives the resume only if it came first",
         [](TimeModel& t) { t.backgroundPause(C::Level), t.pause(C::Level), t.backgroundResume(C::Level); },
         "0000"},
    };
    for (const auto& c : cases) {
        tm().unpause(C::All);
        // The cases share the instance. One that ended with a channel held paused could leave its
        // note at false, and a plain resume in a later case would then not unpause.
        tm().channelResumeOnForeground = {true, true, true, true};
        c.steps(tm());
        EXPECT_EQ(flags(), c.pausedAllLevelPlayerUi) << c.what;
    }
}

TEST_F(TimeModelTest, DeltasFollowPauseAndScale) {
    // A frame has to run first: with a delta of 0 the scaled deltas below would match for any
    // scale.
    frames(1);
    const float dt = engine::Time::deltaTime();
    const float fdt = engine::Time::fixedDeltaTime();
    ASSERT_GT(dt, 0.0f);
    tm().setScale(C::Player, 2.0f);
    tm().pause(C::Level);
    struct Case {
        C channel;
        float delta, fixedDelta;
    };
    for (const Case& c : std::vector<Case>{
             {C::All, dt, fdt}, {C::Level, 0, 0}, {C::Player, 2 * dt, 2 * fdt}, {C::UI, dt, fdt}}) {
        EXPECT_FLOAT_EQ(tm().deltaTime(c.channel), c.delta);
        EXPECT_FLOAT_EQ(tm().fixedDeltaTime(c.channel), c.fixedDelta);
    }
    // Setting All writes the scale of the single channels, while All itself goes on reading 1.
    tm().setScale(C::All, 3.0f);
    EXPECT_EQ(tm().getScale(C::All), 1.0f);
    EXPECT_EQ(tm().getScale(C::UI), 3.0f);
    EXPECT_EQ(tm().timeSinceLoad(static_cast<C>(7)), 0.0f);
}

TEST_F(TimeModelTest, ChannelClocksAccumulateOnlyWhileRunning) {
    engine::GameObject::create("clock")->addComponent<TimeModelUpdater>();
    tm().setScale(C::Player, 2.0f);
    frames(30);
    tm().pause(C::Level);
    const int64_t stepsBefore = tm().getFixedFrameCount();
    frames(30);
    const int64_t steps = tm().getFixedFrameCount() - stepsBefore;
    EXPECT_EQ(steps, 25) << "0.5 s of 0.02 s steps";
    // 30 frames are half a second. All runs through both halves and reads 1, Level misses the
    // second and reads 0.5, and Player counts both at double speed and reads 2.
    EXPECT_NEAR(tm().timeSinceLoad(C::All), 1.0f, 1e-4f);
    EXPECT_NEAR(tm().timeSinceLoad(C::Level), 0.5f, 1e-4f);
    EXPECT_NEAR(tm().timeSinceLoad(C::Player), 2.0f, 1e-4f);
    EXPECT_NEAR(tm().fixedTimeSinceLoad(C::All), 1.0f, 1e-4f);
    EXPECT_NEAR(tm().fixedTimeSinceLoad(C::Level), 0.5f, 1e-4f);
    tm().resetTimeSinceLoad(C::Player);
    EXPECT_EQ(tm().timeSinceLoad(C::Player), 0.0f);
    EXPECT_TRUE(tm().isPaused(C::Level)) << "a reset leaves the pause flags";
}

TEST_F(TimeModelTest, AFrameIsCountedOnceHoweverOftenItIsRead) {
    frames(1);
    const float first = tm().timeSinceLoad(C::UI);
    // The first read may add the frame's delta; a repeat in the same frame must not add it again.
    EXPECT_EQ(tm().timeSinceLoad(C::UI), first);
    EXPECT_EQ(tm().fixedTimeSinceLoad(C::UI), tm().fixedTimeSinceLoad(C::UI));
    frames(1);
    EXPECT_NEAR(tm().timeSinceLoad(C::UI) - first, engine::Time::deltaTime(), 1e-6f);
}

// Reads the level clock from a physics step, before anything else this frame.
class StepReader : public engine::Behaviour {
public:
    // -1 means not read yet, so a frame with several steps keeps the value seen in the first.
    float seen = -1;
    void fixedUpdate() override {
        if (seen < 0)
            seen = TimeModel::Instance().timeSinceLoad(C::Level);
    }
};

TEST_F(TimeModelTest, AReadInAPhysicsStepCountsTheWholeFrame) {
    auto* reader = engine::GameObject::create("reader")->addComponent<StepReader>();
    tm().resetTimeSinceLoad(C::All);
    engine::Application::frame(0.05f);
    EXPECT_NEAR(reader->seen, 0.05f, 1e-6f) << "the frame's delta, not one step's";
}

TEST_F(TimeModelTest, AnUpdaterStartsItsScenesClocksAtZero) {
    frames(10);
    // Proves that the clock had moved, or the zero below would mean nothing. No frame runs after
    // the updater is added, so adding it is what resets the clocks.
    ASSERT_GT(tm().timeSinceLoad(C::All), 0.0f);
    engine::GameObject::create("clock")->addComponent<TimeModelUpdater>();
    EXPECT_EQ(tm().timeSinceLoad(C::All), 0.0f);
}

} // namespace
