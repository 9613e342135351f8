#include <gtest/gtest.h>

#include <string>

#include "framework/AppModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/NimboCloudData.h"
#include "playerdata/PlayerDataFile.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/ProgressSaveData.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
using Currency = Inventory::Currency;

class NimboCloudMergeTest : public testsupport::EngineTest {
protected:
    ProgressModel& progress() { return ProgressModel::Instance(); }
    Inventory& inv() { return Inventory::Instance(); }
    AchieveStats& stats() { return AchieveStats::Instance(); }
    int coins() { return inv().getCurrency(Currency::Coins); }
    float played() { return stats().getStat(AchieveStatsKey::GamePlayed); }

    // A device with some coins, gems, games played and a best score.
    void playSomething() {
        inv().earn(Currency::Coins, 50);
        inv().earn(Currency::Gems, 3);
        stats().increment(AchieveStatsKey::GamePlayed, 7);
        stats().setValue(AchieveStatsKey::HighScore, 40);
    }
    // The same document as written by another device that has merged the given ids.
    static NimboCloudData writtenBy(NimboCloudData doc, const std::string& writer,
                                    const std::string& merged) {
        doc.GetMetadata().saveId = writer;
        doc.progressCommonData->data["MergedIds"] = merged;
        return doc;
    }
};

} // namespace

// Merging without overwrite adds currency and counters only from a copy that holds none of this
// device's own: the writer's save id and the copy's merged ids decide.
TEST_F(NimboCloudMergeTest, OwnCurrencyAndCountersAreNeverAddedTwice) {
    playSomething();
    const NimboCloudData mine = progress().buildNimboDocument();
    EXPECT_EQ(mine.metaData->saveId, ProgressModel::nimboSaveId());

    progress().MergeFromNimboSave(mine, false);
    EXPECT_EQ(coins(), 50) << "merging back this device's own upload";
    EXPECT_EQ(inv().getCurrency(Currency::Gems), 3);
    EXPECT_FLOAT_EQ(played(), 7.0f);

    // Another device's own copy adds up, once.
    const NimboCloudData other = writtenBy(mine, "device-b", "");
    progress().MergeFromNimboSave(other, false);
    EXPECT_EQ(coins(), 100);
    EXPECT_FLOAT_EQ(played(), 14.0f);
    EXPECT_FLOAT_EQ(stats().getStat(AchieveStatsKey::HighScore), 40.0f) << "a best score is never summed";
    progress().MergeFromNimboSave(other, false);
    EXPECT_EQ(coins(), 100) << "the same copy merged again";

    // A third device's copy that had merged this device's upload carries these coins already.
    const NimboCloudData third = writtenBy(mine, "device-c", ProgressModel::nimboSaveId());
    progress().MergeFromNimboSave(third, false);
    EXPECT_EQ(coins(), 100);
    EXPECT_FLOAT_EQ(played(), 14.0f);

    // The next upload names every device whose coins it holds, never this one nor an empty id.
    const NimboCloudData next = progress().buildNimboDocument();
    EXPECT_EQ(next.progressCommonData->data.at("MergedIds"), "device-b device-c");
}

// The download every view offers: mode progress merged without lowering anything, the rest taken
// from the cloud, all of it on disk at once.
TEST_F(NimboCloudMergeTest, OverwriteMergesLevelsAndTakesTheRest) {
    progress().setTopScore(Mode::ClassicChallenge, 900.0f);
    progress().setLevelFlag(Mode::ClassicChallenge, Tier::Easy, 0, ProgressModel::Open | ProgressModel::Star);
    inv().earn(Currency::Coins, 5);

    NimboCloudData cloud =
        NimboCloudData::Load(NimboCloudData::Save(progress().buildNimboDocument())).value();
    Tavora::ProgressSaveData classic = *cloud.GetProgressData("mode.ClassicChallenge");
    classic.data["top"] = 300;
    classic.data["e0"] = ProgressModel::Done;
    classic.data["e1"] = ProgressModel::Open;
    classic.markers["tierRewardEasy"] = 1;
    cloud.AddProgressData("mode.ClassicChallenge", classic);
    cloud.inventoryData->copyFrom({12, 2, 1}, {"ball7"});
    cloud.achieveRaw->dataDic = {{"HighScore", 55.0f}};
    cloud.progressCommonData->data["PrizeSpinsTaken"] = "4";
    cloud.GetMetadata().saveId = "device-b";

    progress().MergeFromNimboSave(cloud, true);
    const ProgressModel::ModeData& mode = *progress().findMode(Mode::ClassicChallenge);
    EXPECT_FLOAT_EQ(mode.topScore, 900.0f) << "a higher local best stays";
    EXPECT_EQ(mode.easy.at(0), ProgressModel::Open | ProgressModel::Done | ProgressModel::Star);
    EXPECT_EQ(mode.easy.at(1), ProgressModel::Open);
    EXPECT_EQ(mode.markers.at("tierRewardEasy"), 1);
    EXPECT_EQ(coins(), 2);
    EXPECT_EQ(inv().purchasedItems, std::vector<std::string>{"ball7"});
    EXPECT_FLOAT_EQ(stats().getStat(AchieveStatsKey::HighScore), 55.0f);
    EXPECT_EQ(progress().getCommonProgress("PrizeSpinsTaken"), "4");
    EXPECT_EQ(progress().currentNimboMetadata->saveId, "device-b");
    EXPECT_TRUE(progress().cloudSynced);
    EXPECT_FALSE(inv().needsSave());
    EXPECT_TRUE(PlayerDataFile::exists(ProgressModel::progressFilename(Mode::ClassicChallenge, true)));

    // The kept metadata goes up with the next upload, stamped by this device.
    EXPECT_EQ(progress().buildNimboDocument().metaData->saveId, ProgressModel::nimboSaveId());
}

// A built document keeps every key as the records hold it, through text and back.
TEST_F(NimboCloudMergeTest, BuiltDocumentRoundTripsWithItsKeys) {
    playSomething();
    inv().purchasedItems = {"ball3", "trail.fire"};
    const std::string text = NimboCloudData::Save(progress().buildNimboDocument());
    const auto back = NimboCloudData::Load(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(NimboCloudData::Save(*back), text);
    EXPECT_TRUE(back->GetProgressData("mode.ClassicChallenge"));
    EXPECT_TRUE(back->GetProgressData("mode.ClassicEndless")) << "both modes of a pair keep their own record";
    EXPECT_FLOAT_EQ(back->achieveRaw->dataDic->at("HighScore"), 40.0f);
    EXPECT_EQ(back->inventoryData->inventoryData->coins, 50);
    EXPECT_EQ(back->summaryString, progress().getSummaryString());
    EXPECT_EQ(back->metaData->progress, back->summaryString);
}
