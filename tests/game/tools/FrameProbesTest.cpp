/*
 * Checks the timing probes that split each frame into phases, and the writer that turns a frame
 * into a line of comma-separated values. The fixture swaps the real clock for a number that moves
 * only when a component or a case adds to it, so durations are known in advance. A listener
 * collects each finished frame in seen. The writer's case needs no engine and fills in a frame by
 * hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameProbes.h"
#include "engine/core/GameObject.h"
#include "support/EngineTest.h"
#include "tools/debug/FrameProfileWriter.h"

namespace {

using engine::FrameProbes;

// A component whose update and late update take a known time on the probes' clock.
class SlowSteps : public engine::Behaviour {
public:
    // The pointer is static because addComponent creates the part without arguments. It must point
    // at the fixture's clock before the first update, which SetUp takes care of.
    static inline double* clock = nullptr;
    void update() override { *clock += 0.004; }
    void lateUpdate() override { *clock += 0.002; }
};

class FrameProbesTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        FrameProbes::setClock([this] { return now; });
        FrameProbes::setFrameListener([this](const FrameProbes::Frame& f) { seen.push_back(f); });
        FrameProbes::setEnabled(true);
        SlowSteps::clock = &now;
    }
    // The clock and the listener capture the fixture, so both are removed before it is destroyed,
    // after the probes that call them are switched off.
    void TearDown() override {
        FrameProbes::setEnabled(false);
        FrameProbes::setFrameListener(nullptr);
        FrameProbes::setClock(nullptr);
        EngineTest::TearDown();
    }
    // The clock starts away from zero, so a probe that reported a moment instead of a difference
    // would give about 50 seconds.
    double now = 50.0;
    std::vector<FrameProbes::Frame> seen;
};

TEST_F(FrameProbesTest, EachFrameReportsItsStepsWithinItsTotal) {
    engine::GameObject::create("slow")->addComponent<SlowSteps>();
    frames(3);
    ASSERT_EQ(seen.size(), 3u);
    for (const auto& frame : seen) {
        EXPECT_NEAR(frame.phases[FrameProbes::Update], 0.004, 1e-9);
        EXPECT_NEAR(frame.phases[FrameProbes::LateUpdate], 0.002, 1e-9);
        EXPECT_NEAR(frame.phases[FrameProbes::Render], 0.0, 1e-9);
        EXPECT_NEAR(frame.total, 0.006, 1e-9) << "the steps add up to the frame";
    }
    EXPECT_EQ(seen[1].index, seen[0].index + 1);
    EXPECT_GE(seen[0].physicsSteps + seen[1].physicsSteps + seen[2].physicsSteps, 2)
        << "three frames of 1/60 s hold physics steps";
}

TEST_F(FrameProbesTest, AProbeOpenedInsideItselfCountsItsOutermostSpanOnce) {
    // Opens the frame by hand in place of the engine's loop, so only the spans below are counted.
    FrameProbes::beginFrame();
    FrameProbes::begin(FrameProbes::Render);
    now += 0.001;
    {
        // Render is already open, so this inner scope must add no time of its own. Render runs 1 +
        // 3 + 2 + 1 = 7 ms from the outer begin to its end; counting the inner 5 ms again would
        // give 12.
        FrameProbes::Scope inner(FrameProbes::Render);
        now += 0.003;
        FrameProbes::Scope other(FrameProbes::Physics);
        now += 0.002;
    }
    now += 0.001;
    FrameProbes::end(FrameProbes::Render);
    FrameProbes::end(FrameProbes::Render); // one end too many is ignored
    FrameProbes::endFrame();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NEAR(seen[0].phases[FrameProbes::Render], 0.007, 1e-9);
    EXPECT_NEAR(seen[0].phases[FrameProbes::Physics], 0.002, 1e-9)
        << "a probe inside another counts for both";
    EXPECT_NEAR(seen[0].total, 0.007, 1e-9);
}

TEST_F(FrameProbesTest, SwitchedOffTheProbesReportNothing) {
    FrameProbes::setEnabled(false);
    frames(2);
    EXPECT_TRUE(seen.empty());
}

TEST(FrameProfileWriterTest, RowsAreMillisecondsUnderTheHeader) {
    FrameProbes::Frame frame;
    frame.index = 7;
    frame.total = 0.0125;
    // The phases are stored in the order of the columns: physics, update, late update, render.
    // They add up to 1 + 2 + 0.5 + 9 = 12.5 ms, the total above, and the writer multiplies seconds
    // by 1000 and prints four decimals.
    frame.phases = {0.001, 0.002, 0.0005, 0.009};
    frame.physicsSteps = 2;
    EXPECT_EQ(FrameProfileWriter::header(),
              "frame,total_ms,physics_ms,update_ms,late_update_ms,render_ms,physics_steps");
    EXPECT_EQ(FrameProfileWriter::row(frame), "7,12.5000,1.0000,2.0000,0.5000,9.0000,2");
}

} // namespace
