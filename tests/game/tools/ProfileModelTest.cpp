/*
 * Checks ProfileModel against a clock the test moves by hand, so the expected times are exact.
 * Snap books the time since the previous snap to a label, and Stop snaps a last label and can log
 * the report. The profiler and the probe labels are static state shared between tests, which is
 * why the fixture resets them.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/TimeModel.h"
#include "framework/debug/CustomDebug.h"
#include "framework/debug/LastScriptToRun.h"
#include "framework/debug/ProfileModel.h"
#include "support/EngineTest.h"

namespace {

class ProfileModelTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Installed before Start, so the pass begins at the fake time; otherwise the first span
        // would mix two clocks.
        ProfileModel::setClock([this] { return now; });
        ProfileModel::Start();
    }
    void TearDown() override {
        // The clock lambda captures this fixture, so it must be dropped before the fixture is
        // destroyed. Clearing the labels keeps the probes from snapping in later tests.
        ProfileModel::setClock(nullptr);
        TimeModelUpdater::profileStartFrame.clear();
        LastScriptToRun::profileEndFrame.clear();
        EngineTest::TearDown();
    }
    double now = 100.0;
};

TEST_F(ProfileModelTest, EachSnapAddsTheTimeSinceThePreviousOne) {
    now += 0.004;
    ProfileModel::Snap("physics");
    now += 0.010;
    ProfileModel::Snap("update");
    now += 0.002;
    ProfileModel::Snap("physics");
    now += 0.001;
    engine::LogCapture capture;
    ProfileModel::Stop("end", false);
    const auto& totals = ProfileModel::Instance().totals();
    EXPECT_NEAR(totals.at("physics"), 0.006, 1e-9);
    EXPECT_NEAR(totals.at("update"), 0.010, 1e-9);
    EXPECT_NEAR(totals.at("end"), 0.001, 1e-9);
    EXPECT_NEAR(ProfileModel::Instance().passTime(), 0.017, 1e-9);
    EXPECT_TRUE(capture.entries().empty()) << "no report unless asked";
    // The clock has not moved since the first Stop, so no time is added and update still reads
    // 0.0100.
    ProfileModel::Stop("end", true);
    ASSERT_FALSE(capture.entries().empty());
    EXPECT_NE(capture.entries().back().message.find("\t update: 0.0100 |\tFrame Average: "),
              std::string::npos);
}

TEST_F(ProfileModelTest, TheReportListsFramesTimeAndLabelsInTheOrderFirstSnapped) {
    now += 0.010;
    ProfileModel::Snap("zeta");
    now += 0.030;
    ProfileModel::Snap("alpha");
    // Frames raise the frame count but leave the fake clock alone, so the total stays at 0.040.
    frames(2);
    ProfileModel::Stop("", false);
    ProfileModel& p = ProfileModel::Instance();
    EXPECT_EQ(p.totals().count(""), 0u) << "an empty label snaps nothing";
    EXPECT_EQ(p.passFrames(), 2);
    // The labels are in reverse alphabetical order, so a report sorted by name would fail.
    // Averages are time over frames: 10 ms / 2 = 5 and 30 ms / 2 = 15. The second argument sets
    // the decimals of the times, while averages keep four.
    EXPECT_EQ(p.ToString(false, 3), "Total Frames: 2\nTotal Time: 0.040\n"
                                    "\t zeta: 0.010 |\tFrame Average: 5.0000\n"
                                    "\t alpha: 0.030 |\tFrame Average: 15.0000\n");
    EXPECT_EQ(p.ToString(true, 1), "Total Frames: 2\nTotal Time: (ms) 40.0\n"
                                   "\t zeta: 10.0 |\tFrame Average: 5.0000\n"
                                   "\t alpha: 30.0 |\tFrame Average: 15.0000\n")
        << "milliseconds for the times; the frame averages are milliseconds either way";
}

TEST_F(ProfileModelTest, SnappingTwiceAddsBothSpans) {
    now += 0.020;
    ProfileModel::Snap("A");
    now += 0.005;
    ProfileModel::Snap("A");
    EXPECT_NEAR(ProfileModel::Instance().totals().at("A"), 0.025, 1e-9);
}

TEST_F(ProfileModelTest, TheFrameProbesSnapAtTheStartAndTheEndOfEachFrame) {
    engine::GameObject::create("clock")->addComponent<TimeModelUpdater>();
    engine::GameObject::create("last")->addComponent<LastScriptToRun>();
    TimeModelUpdater::profileStartFrame = "Update Start";
    LastScriptToRun::profileEndFrame = "Frame End";
    frames(1);
    // The first frame has already created both labels. Time added between frames is booked by the
    // next snap, which is the start probe's, so the end probe gets none of it.
    now += 0.5;
    frames(1);
    const auto& totals = ProfileModel::Instance().totals();
    ASSERT_TRUE(totals.count("Update Start"));
    ASSERT_TRUE(totals.count("Frame End"));
    EXPECT_NEAR(totals.at("Update Start"), 0.5, 1e-9) << "the time between frames falls to the start probe";
}

} // namespace
