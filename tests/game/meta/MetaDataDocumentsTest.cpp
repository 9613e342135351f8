/*
 * Feeds damaged designer documents to the meta-game models and checks that each reports the
 * problem in the log and carries on with a fallback. The fixture points the asset root at a folder
 * of its own and fixes the clock. The test writes its documents and starts the log capture before
 * it asks for a model, so that loading sees the broken files and its messages are counted.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/core/Assets.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "meta/AdventModel.h"
#include "meta/ChallengeModel.h"
#include "meta/PrizeWheelModel.h"
#include "support/EngineTest.h"

namespace {

using namespace std::chrono;

// The meta-game models over a designer data folder with broken documents.
class MetaDataDocumentsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mOldRoot = engine::Assets::root();
        mRoot = dataDir() / "broken-assets";
        // write() creates files but no folders, and an ofstream on a missing folder fails without
        // a word.
        std::filesystem::create_directories(mRoot / "data");
        engine::Assets::setRoot(mRoot.string());
        // The date decides the advent day checked below.
        engine::Clock::setUtcNow(sys_days(2019y / February / 9) + 10h);
        engine::Log::setEcho(false);
    }
    void TearDown() override {
        // Echo and asset root are global, so both are put back before the next test runs.
        engine::Log::setEcho(true);
        engine::Assets::setRoot(mOldRoot);
        EngineTest::TearDown();
    }
    void write(const std::string& name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // model reads it.
        std::ofstream(mRoot / "data" / name) << text;
    }

    std::filesystem::path mRoot;
    std::string mOldRoot;
};

TEST_F(MetaDataDocumentsTest, BrokenTablesAreReportedAndGiveTheFallbacks) {
    write("challenges.json", R"({"dailyChallengeWhiteList": [{"mode": "Nonsense", "min": 1, "max": 2}],
                                 "doubleChallengeWhiteList": 7})");
    // The first event has a reward that is no reward; the second is sound.
    write("advent-events.json", R"([
        {"adventId": "broken", "startDate": "2019-02-01", "rewardSchedule": [10, "lots", 30]},
        {"adventId": "sound", "startDate": "2019-02-08", "rewardSchedule": [10, 20, 30]}])");
    write("prize-wheel.json", "{ not json");
    engine::LogCapture log;

    auto& challenges = ChallengeModel::Instance();
    EXPECT_TRUE(challenges.dailyChallengeWhiteList.empty());
    EXPECT_EQ(challenges.getCurrentDailyChallenge(),
              ChallengeLevel(AppModel::Mode::ClassicChallenge, ChallengeLevel::LevelDifficulty::Easy, 0, 0));
    EXPECT_EQ(challenges.getCurrentEndlessChallenge(), AppModel::Mode::ClassicEndless);
    EXPECT_GE(log.countContaining("challenges.json"), 3);

    auto& advent = AdventModel::Instance();
    ASSERT_EQ(advent.adventEvents.size(), 1u);
    EXPECT_EQ(advent.adventEvents[0].adventId, "sound");
    // Days count from 0: the event starts on 8 February and the clock says 9 February, which gives
    // 1.
    EXPECT_EQ(advent.getAdventDay(), 1);
    EXPECT_EQ(log.countContaining("event broken has a bad reward \"lots\""), 1);

    auto& wheel = PrizeWheelModel::Instance();
    EXPECT_TRUE(wheel.getCurrentWheel().entries.empty());
    // -1 means that no slot has this role, as in a wheel without entries.
    EXPECT_EQ(wheel.getCurrentWheel().mercyBall, -1);
    EXPECT_EQ(wheel.getCurrentWheel().highValue, -1);
    EXPECT_EQ(wheel.spinCost(), 0) << "the bookkeeping works without a table";
    EXPECT_EQ(log.countContaining("prize-wheel.json: no prize table \"production\""), 1);
}

} // namespace
