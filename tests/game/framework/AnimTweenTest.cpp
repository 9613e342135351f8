/*
 * Runs Anim's tweens as routines on a live engine and checks what they do frame by frame. The
 * fixture supplies a component to start routines on, a frame counter, and callbacks that note the
 * frame of each update and of the finish. A tween takes its first step inside startRoutine, using
 * the delta of the frame already run, so tests that change the step must mind which delta is
 * current. The expected frame numbers rest on that early step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/ColorTarget.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "framework/Anim.h"
#include "framework/TimeModel.h"
#include "support/EngineTest.h"

namespace {

using engine::Color;
using engine::Vec3;
using Modes = Anim::Modes;

// Has no behaviour of its own; it sits on a separate object so that routines outlive the targets
// they animate.
class Runner : public engine::Behaviour {};

class Swatch : public engine::Behaviour, public engine::IColorTarget {
public:
    Color color = Color::white();
    Color getColor() const override { return color; }
    void setColor(Color c) override { color = c; }
};

// Stands beside a Swatch in the fade test, to show which of the two a fade picks.
class Group : public engine::Behaviour, public engine::IGroupAlpha {
public:
    float alpha = 1.0f;
    float getAlpha() const override { return alpha; }
    void setAlpha(float a) override { alpha = a; }
};

class AnimTweenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The frame run after this gives the engine a delta of 0.02 s before a test starts a
        // tween. It is not counted, so `frame` is still 0 when the test body begins.
        runner = engine::GameObject::create("runner")->addComponent<Runner>();
        engine::Application::frame(step);
    }
    // Runs frames of `step` seconds, each numbered in the log.
    void run(int n) {
        // The counter goes up before the frame runs, so callbacks inside the first frame see 1,
        // and 0 means the call came from startRoutine itself.
        for (int i = 0; i < n; ++i) {
            ++frame;
            engine::Application::frame(step);
        }
    }
    // The lambdas capture the fixture and read `frame` when called, not when made.
    Anim::Progress record() {
        return [this](float e) { updates.push_back({frame, e}); };
    }
    Anim::Done done() {
        return [this] { doneAt = frame; };
    }

    struct Update {
        int frame;
        float pct;
    };
    Runner* runner = nullptr;
    float step = 0.02f;
    int frame = 0;
    std::vector<Update> updates;
    // Stays at -1 until the finish callback comes, since 0 is a real answer.
    int doneAt = -1;
};

TEST_F(AnimTweenTest, FirstUpdateAdvancesOneFrameAndDoneComesAFrameAfterTheLast) {
    float began = -1;
    // Steps of 0.02 s over 0.05 s give 0.4, 0.8 and then 1.2, which is clamped to 1. The start
    // callback gets its 0 before startRoutine returns.
    runner->startRoutine(Anim::interp(
        record(), [&](float p) { began = p; }, 0.05f, 0, Modes::Linear, done()));
    EXPECT_EQ(began, 0.0f);
    run(4);
    ASSERT_EQ(updates.size(), 3u);
    EXPECT_EQ(updates[0].frame, 0) << "the first update comes when the routine starts";
    EXPECT_NEAR(updates[0].pct, 0.4f, 1e-5f);
    EXPECT_NEAR(updates[1].pct, 0.8f, 1e-5f);
    EXPECT_EQ(updates[2].pct, 1.0f);
    EXPECT_EQ(doneAt, updates[2].frame + 1);
}

TEST_F(AnimTweenTest, NoDurationGivesOneFullUpdateThenDone) {
    // The full update comes at the start, yet the finish still waits for the next frame.
    runner->startRoutine(Anim::interp(record(), nullptr, 0, 0, Modes::EaseIn, done()));
    run(3);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].pct, 1.0f);
    EXPECT_EQ(doneAt, 1);
}

TEST_F(AnimTweenTest, ADelayThatEndsLateCountsItsOvershoot) {
    step = 0.07f;
    runner->startRoutine(Anim::interp(record(), nullptr, 1.0f, 0.5f, Modes::Linear, done()));
    EXPECT_TRUE(updates.empty());
    run(12);
    ASSERT_FALSE(updates.empty());
    // The wait ends in the first frame at or past 0.5 s (0.56 s after start): 0.06 s late, plus the
    // frame's own delta.
    EXPECT_NEAR(updates[0].pct, 0.06f + 0.07f, 1e-4f);
}

TEST_F(AnimTweenTest, ColourTweensTakeTheDefaultDurationMovesDoNot) {
    step = 0.1f;
    // Makes 0.1 s the current delta; without this frame the tween's first step would still use the
    // 0.02 s from SetUp.
    run(1);
    auto* swatch = engine::GameObject::create("swatch")->addComponent<Swatch>();
    runner->startRoutine(
        Anim::color(swatch, Color(0, 0, 0, 1), Color(1, 1, 1, 1), 0, 0, Modes::Linear, done()));
    // A duration of 0 becomes 0.3 s for colours, so the first 0.1 s step covers a third.
    EXPECT_NEAR(swatch->color.r, 1.0f / 3.0f, 1e-4f);
    run(4);
    EXPECT_EQ(doneAt, 4) << "0.3 s of 0.1 s frames from frame 1";
    EXPECT_EQ(swatch->color, Color(1, 1, 1, 1));

    auto* mover = engine::GameObject::create("mover")->transform();
    runner->startRoutine(Anim::move(mover, Vec3(0, 0, 0), Vec3(4, 0, 0), 0));
    EXPECT_EQ(mover->position(), Vec3(4, 0, 0)) << "jumps to its end on the first step";
}

TEST_F(AnimTweenTest, SlideOutThenInEndsWhereItStarted) {
    auto* swatch = engine::GameObject::create("label")->addComponent<Swatch>();
    swatch->transform()->setLocalPosition({10, 20, 0});
    runner->startRoutine(Anim::slideOut(swatch, Anim::SlideDir::Left, 0.04f, 0, Modes::Linear, done()));
    run(1);
    // The slide travels 50 units, from 10 to -40, and the fade ends with it.
    EXPECT_NEAR(swatch->transform()->localPosition().x, -40.0f, 1e-3f);
    EXPECT_EQ(swatch->color.a, 0.0f);
    run(1);
    EXPECT_EQ(doneAt, 2);
    // The position is restored in the frame that reports the finish, so a later slide in starts
    // from the true resting place.
    EXPECT_EQ(swatch->transform()->localPosition(), Vec3(10, 20, 0)) << "back in place, hidden";
    runner->startRoutine(Anim::slideIn(swatch, Anim::SlideDir::Up, 0.04f));
    // From 70 down to 20, half the way is 45.
    EXPECT_NEAR(swatch->transform()->localPosition().y, 45.0f, 1e-3f)
        << "starts 50 above, halfway after one step";
    run(3);
    EXPECT_EQ(swatch->transform()->localPosition(), Vec3(10, 20, 0));
    EXPECT_EQ(swatch->color.a, 1.0f);
}

TEST_F(AnimTweenTest, ObjectFadesPreferTheGroupAndGiveNothingWithoutATarget) {
    auto* panel = engine::GameObject::create("panel");
    auto* group = panel->addComponent<Group>();
    auto* swatch = panel->addComponent<Swatch>();
    runner->startRoutine(Anim::fadeOut(panel, 0.04f));
    EXPECT_NEAR(group->alpha, 0.5f, 1e-5f);
    EXPECT_EQ(swatch->color.a, 1.0f);
    // With neither a group nor a colour to fade, the returned routine is not valid, and a caller
    // can test for that.
    EXPECT_FALSE(Anim::fadeIn(engine::GameObject::create("bare"), 0.1f).valid());
}

TEST_F(AnimTweenTest, TweensRunOnEngineTimeNotOnAChannel) {
    TimeModel::Instance().pause(TimeModel::Channel::All);
    auto* mover = engine::GameObject::create("mover")->transform();
    runner->startRoutine(Anim::move(mover, Vec3(0, 0, 0), Vec3(1, 0, 0), 0.1f));
    run(2);
    // Three steps count, one at the start and two in run, so 0.06 s of 0.1 s have passed despite
    // the pause.
    EXPECT_NEAR(mover->position().x, 0.6f, 1e-4f);
    // The pause sits on a shared instance, so it is lifted before the test ends.
    TimeModel::Instance().unpause(TimeModel::Channel::All);
}

TEST_F(AnimTweenTest, ADestroyedTargetIsSkippedAndDoneStillComes) {
    auto* swatch = engine::GameObject::create("swatch")->addComponent<Swatch>();
    runner->startRoutine(Anim::fadeOut(swatch, 0.06f, 0, Modes::Linear, done()));
    // The target goes after the first step. The routine keeps its clock without it, and the finish
    // comes at frame 3, as it would for a living target.
    engine::destroyImmediate(swatch->gameObject());
    run(4);
    EXPECT_EQ(doneAt, 3);
}

TEST_F(AnimTweenTest, DelayWaitsThenCalls) {
    runner->startRoutine(Anim::delay(0, done()));
    EXPECT_EQ(doneAt, 0);
    doneAt = -1;
    runner->startRoutine(Anim::delay(0.05f, done()));
    // A plain delay does not count the starting frame's delta: 0.02, 0.04 and 0.06 s pass in
    // frames 1 to 3, and the third is the first past 0.05 s.
    run(4);
    EXPECT_EQ(doneAt, 3);
}

TEST_F(AnimTweenTest, CustomCurveReadsTheCurveOverItsLength) {
    // The curve is 2 s long, so progress 0.5 reads it at 1.0 s. Its value is returned unclamped,
    // hence 10 at the end, while an empty curve falls back to linear.
    engine::AnimationCurve curve({{0, 0}, {2, 10}});
    EXPECT_NEAR(Anim::getPct(0.5f, 1, Modes::CustomCurve, &curve), curve.evaluate(1.0f), 1e-5f);
    EXPECT_NEAR(Anim::getPct(1, 1, Modes::CustomCurve, &curve), 10.0f, 1e-4f);
    engine::AnimationCurve empty;
    EXPECT_EQ(Anim::getPct(0.3f, 1, Modes::CustomCurve, &empty), 0.3f);
}

} // namespace
