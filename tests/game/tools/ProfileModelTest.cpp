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
        ProfileModel::setClock([this] { return now; });
        ProfileModel::Start();
    }
    void TearDown() override {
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
    ProfileModel::Stop("end", true);
    ASSERT_FALSE(capture.entries().empty());
    EXPECT_NE(capture.entries().back().message.find("update: 10.000 ms"), std::string::npos);
}

TEST_F(ProfileModelTest, TheFrameProbesSnapAtTheStartAndTheEndOfEachFrame) {
    engine::GameObject::create("clock")->addComponent<TimeModelUpdater>();
    engine::GameObject::create("last")->addComponent<LastScriptToRun>();
    TimeModelUpdater::profileStartFrame = "Update Start";
    LastScriptToRun::profileEndFrame = "Frame End";
    frames(1);
    now += 0.5;
    frames(1);
    const auto& totals = ProfileModel::Instance().totals();
    ASSERT_TRUE(totals.count("Update Start"));
    ASSERT_TRUE(totals.count("Frame End"));
    EXPECT_NEAR(totals.at("Update Start"), 0.5, 1e-9) << "the time between frames falls to the start probe";
}

} // namespace
