/*
 * Checks when routines resume and what ends them. Runner's routines log a word at each resume,
 * often with the frame count, so a test can start one, run a number of frames and compare the log
 * with the frame in which each wait was due. The frame counts rest on 60 frames a second and
 * physics steps of 0.02 s. Handles returned by startRoutine tell whether a routine still runs
 * after a stop, an exception, a deactivation or a destroy.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class Runner : public Behaviour {
public:
    std::vector<std::string> log;
    bool flag = false;

    Routine waits() {
        log.push_back("start@" + std::to_string(Time::frameCount()));
        co_await nextFrame();
        log.push_back("next@" + std::to_string(Time::frameCount()));
        co_await wait(0.1);
        log.push_back("wait@" + std::to_string(Time::frameCount()));
        co_await until([this] { return flag; });
        log.push_back("until@" + std::to_string(Time::frameCount()));
        co_await whileTrue([this] { return flag; });
        log.push_back("while@" + std::to_string(Time::frameCount()));
    }
    Routine child(int n) {
        log.push_back("child" + std::to_string(n));
        co_await nextFrame();
        log.push_back("child" + std::to_string(n) + " done");
    }
    Routine parent() {
        log.push_back("parent");
        co_await child(1);
        co_await child(2);
        log.push_back("parent done");
    }
    Routine steps() {
        for (int i = 0; i < 3; ++i) {
            co_await fixedStep();
            // A "!" would mark a resume outside the physics step; the expected log has none.
            log.push_back("step" + std::to_string(Time::fixedStepCount()) +
                          (Time::inFixedTimeStep() ? "" : "!"));
        }
    }
    Routine ends() {
        co_await endOfFrame();
        log.push_back("end@" + std::to_string(Time::frameCount()));
    }
    // Never ends by itself, so something else has to stop it; the number of ticks tells how often
    // it ran.
    Routine forever() {
        for (;;) {
            log.push_back("tick");
            co_await nextFrame();
        }
    }
    Routine realtime() {
        co_await waitRealtime(0.1);
        log.push_back("real@" + std::to_string(Time::frameCount()));
    }
    Routine throws() {
        co_await nextFrame();
        throw std::runtime_error("routine broke");
    }
};

class RoutineTest : public testsupport::EngineTest {
protected:
    Runner* make() { return GameObject::create("runner")->addComponent<Runner>(); }
};

TEST_F(RoutineTest, EveryWaitKindResumesWhenItsConditionHolds) {
    Runner* r = make();
    frames(1); // frame 1
    // startRoutine runs the body up to its first wait at once, hence start@1 without a further
    // frame.
    auto h = r->startRoutine(r->waits());
    EXPECT_EQ(r->log, (std::vector<std::string>{"start@1"}));
    frames(1);
    EXPECT_EQ(r->log.back(), "next@2");
    frames(6); // 0.1 s at 60 fps: the wait started in frame 2 is due in frame 8
    EXPECT_EQ(r->log.back(), "wait@8");
    frames(3);
    EXPECT_EQ(r->log.back(), "wait@8");
    // Frames 9 to 11 passed with the flag down. It goes up before frame 12, and the until wait
    // ends in that frame.
    r->flag = true;
    frames(1);
    EXPECT_EQ(r->log.back(), "until@12");
    frames(2);
    r->flag = false;
    frames(1);
    EXPECT_EQ(r->log.back(), "while@15");
    EXPECT_FALSE(h.isRunning());
}

TEST_F(RoutineTest, NestedRoutinesRunInOrder) {
    Runner* r = make();
    r->startRoutine(r->parent());
    // Frame 1 ends child1 and starts child2 at once, frame 2 ends child2 and the parent: no frame
    // is lost between the two.
    frames(2);
    EXPECT_EQ(r->log, (std::vector<std::string>{"parent", "child1", "child1 done", "child2", "child2 done",
                                                "parent done"}));
}

TEST_F(RoutineTest, FixedStepAndEndOfFrameWaits) {
    Runner* r = make();
    r->startRoutine(r->steps());
    r->startRoutine(r->ends());
    frames(3); // the first 0.02 s step falls in frame 2, the second in frame 3
    // Only two steps fit into 3/60 s, so steps() is left in its third wait.
    EXPECT_EQ(r->log, (std::vector<std::string>{"end@1", "step1", "step2"}));
}

TEST_F(RoutineTest, TimeScaleFreezesScaledWaitsButNotRealtime) {
    Runner* r = make();
    Time::setTimeScale(0.0f);
    r->startRoutine(r->realtime());
    // The Runner comes in as a parameter because parameters are copied into the coroutine's frame.
    // A capture would live in the lambda object, a temporary that is gone when the routine
    // resumes.
    r->startRoutine([](Runner* self) -> Routine {
        co_await wait(0.05);
        self->log.push_back("scaled");
    }(r));
    frames(30);
    EXPECT_EQ(r->log, (std::vector<std::string>{"real@6"}));
    Time::setTimeScale(1.0f);
    // The 0.05 s wait needs 3 frames at full scale and the fourth is slack; the 30 frozen frames
    // counted for nothing.
    frames(4);
    EXPECT_EQ(r->log.back(), "scaled");
}

TEST_F(RoutineTest, RoutinesStopOnDeactivationNotOnDisable) {
    Runner* r = make();
    auto h = r->startRoutine(r->forever());
    frames(1);
    r->setEnabled(false);
    frames(1);
    // One tick at the start and one in each of two frames: the disabled component was still
    // resumed in the second.
    EXPECT_EQ(r->log.size(), 3u);
    r->gameObject()->setActive(false);
    frames(2);
    EXPECT_FALSE(h.isRunning());
    // Waking the object does not bring a stopped routine back, so the count stays at 3.
    r->gameObject()->setActive(true);
    frames(2);
    EXPECT_EQ(r->log.size(), 3u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    Runner* r = make();
    r->gameObject()->setActive(false);
    LogCapture log;
    auto h = r->startRoutine(r->forever());
    EXPECT_FALSE(h.isRunning());
    // Not even the part before the first wait has run.
    EXPECT_TRUE(r->log.empty());
    EXPECT_EQ(log.countContaining("inactive"), 1);
}

TEST_F(RoutineTest, StopRoutineAndSelfStopAndThrow) {
    Runner* r = make();
    auto a = r->startRoutine(r->forever());
    auto b = r->startRoutine([](Runner* self) -> Routine {
        co_await nextFrame();
        self->stopAllRoutines(); // stops itself too, at its next wait
        self->log.push_back("after stop");
        co_await nextFrame();
        self->log.push_back("never");
    }(r));
    LogCapture log;
    // A Runner of its own, so that stopAllRoutines on r cannot be what ends the throwing routine.
    Runner* other = make();
    auto c = other->startRoutine(other->throws());
    frames(3);
    EXPECT_FALSE(a.isRunning());
    EXPECT_FALSE(b.isRunning());
    EXPECT_FALSE(c.isRunning());
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "never"), 0);
    EXPECT_EQ(std::count(r->log.begin(), r->log.end(), "after stop"), 1);
    EXPECT_EQ(log.countContaining("routine broke"), 1);
}

TEST_F(RoutineTest, DestroyEndsRoutines) {
    Runner* r = make();
    auto h = r->startRoutine(r->forever());
    destroy(r->gameObject());
    frames(1);
    // The handle can still be asked after its Runner is gone.
    EXPECT_FALSE(h.isRunning());
}

} // namespace
