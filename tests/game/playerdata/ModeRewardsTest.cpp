/*
 * Checks on which level of a mode a reward ball lies, how the table of reward entries is built and
 * searched, and how rewards print themselves. The level depends on the device identifier, so the
 * tests set that identifier and compare the results between devices and between restarts. The
 * table takes its balls from a catalogue component, which the fixture fills before the table is
 * first asked for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AppModelData.h"
#include "framework/DeviceInfo.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/RewardDef.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ModeRewardEntry::Tier;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// The device identifier and the environment outlive a single test. The identifier found at the
// start is put back at the end, and the environment is set to Production whatever it was before.
class ModeRewardsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mDevice = DeviceInfo::uniqueIdentifier();
    }
    void TearDown() override {
        DeviceInfo::setUniqueIdentifier(mDevice);
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        EngineTest::TearDown();
    }
    // A ball catalogue with both reward balls of every level mode but those left out.
    void placeCatalogue(const std::set<std::string>& leftOut = {}) {
        // Gives each challenge mode two ids, such as "modeball.star.1" and "modeball.star.2". Ids
        // in leftOut must be written in lower case, as they are compared after the mode name has
        // been lowered.
        auto* catalogue = engine::GameObject::create("Balls")->addComponent<CustomBallModel>();
        for (Mode m : AppModel::allChallengeModes())
            for (const char* n : {".1", ".2"}) {
                CustomBallModel::BallItem ball;
                ball.itemID = "modeball." + lower(AppModel::ModeEnumName(m)) + n;
                if (!leftOut.count(ball.itemID))
                    catalogue->allBalls.push_back(ball);
            }
    }
    std::string mDevice;
};

TEST_F(ModeRewardsTest, TheLevelLiesInTheTiersClampedRangeAndDependsOnTheDevice) {
    AppModelData::Instance().setEnvironment(AppModelData::Environment::Sandbox);
    struct Case {
        Mode mode;
        Tier tier;
        int min, max; // the levels the ball may lie on
    };
    // Levels count from 0, so 20 levels end at 19 and Medium's 10 to 99 shrinks to 10 to 19. With
    // 5 levels, Easy's 1 to 9 becomes 1 to 4. A single level pulls even the lower bound down,
    // leaving level 0. Where Medium finds no level at all the result is -1.
    const Case cases[] = {
        {Mode::Ghost, Tier::Easy, 1, 9},          // 20 levels
        {Mode::Flux, Tier::Easy, 1, 4},           // 5 levels
        {Mode::Retro, Tier::Easy, 0, 0},          // 1 level
        {Mode::Ghost, Tier::Medium, 10, 19},      // 20 levels
        {Mode::Valentines, Tier::Medium, 10, 15}, // 16 levels
        {Mode::Paper, Tier::Medium, -1, -1},      // none
    };
    for (const Case& c : cases) {
        const int from = c.tier == Tier::Easy ? 1 : 10;
        const int to = c.tier == Tier::Easy ? 9 : 99;
        std::set<int> seen;
        // Forty identifiers give the choice room to spread. The set keeps the distinct levels they
        // led to.
        for (int device = 0; device < 40; ++device) {
            DeviceInfo::setUniqueIdentifier("device-" + std::to_string(device));
            ModeRewardEntry e(c.mode, c.tier, from, to, RewardDef("modeball.x.1"));
            EXPECT_GE(e.actualLevel, c.min) << AppModel::ModeEnumName(c.mode);
            EXPECT_LE(e.actualLevel, c.max) << AppModel::ModeEnumName(c.mode);
            // The same device always gets the same level.
            EXPECT_EQ(ModeRewardEntry(c.mode, c.tier, from, to, RewardDef("modeball.x.1")).actualLevel,
                      e.actualLevel);
            seen.insert(e.actualLevel);
        }
        // Ranges with one possible value, 0 for Retro and -1 for Paper, cannot differ between
        // devices and are left out of this check.
        if (c.max > c.min) {
            EXPECT_GT(seen.size(), 1u) << "devices differ for " << AppModel::ModeEnumName(c.mode);
        }
    }
}

TEST_F(ModeRewardsTest, AnEntryCarriesItsKeysAndItsItemReward) {
    DeviceInfo::setUniqueIdentifier("device-7");
    auto e = ModeRewardsModel::createEntry(Mode::Star, Tier::Easy, 1, 9, "modeball.star.1");
    EXPECT_EQ(e.trackingKey, "modereward.star.Easy");
    // An entry made on its own has no lookup key yet, which is why the text below has two spaces
    // after "lookup".
    EXPECT_TRUE(e.lookupKey.empty());
    EXPECT_EQ(e.reward.rewardKind, RewardDef::RewardKind::Item);
    EXPECT_EQ(e.ToString(),
              "ModeRewardEntry track modereward.star.Easy lookup  mode Star reward RewardDef(Item): "
              "modeball.star.1");
    // The lookup key names the level as well, unlike the tracking key, which stops at the tier.
    EXPECT_EQ(ModeRewardsModel::getLookupKey(Mode::Star, Tier::Easy, 4), "star.Easy.4");
    // A number as the last argument makes a reward of that many stars, where a string makes an
    // item reward.
    auto stars = ModeRewardsModel::createEntry(Mode::Star, Tier::Easy, 1, 9, 25);
    EXPECT_EQ(stars.reward.ToString(), "RewardDef(Currency): 25 Stars");
}

TEST_F(ModeRewardsTest, TheTablePlacesEveryModesTwoBallsAtTheChosenLevels) {
    DeviceInfo::setUniqueIdentifier("device-3");
    placeCatalogue({"modeball.ghost.2"});
    // Capturing starts before the table is first asked for, so messages from building it are
    // caught too.
    engine::LogCapture log;
    const auto& table = ModeRewardsModel::Instance();
    const auto* easy = table.findEntryByItemId("modeball.star.1");
    ASSERT_NE(easy, nullptr);
    // Compares pointers: the search by item and the search by level have to give the same entry,
    // not two equal copies.
    EXPECT_EQ(table.getRewardFor(Mode::Star, Tier::Easy, easy->actualLevel), easy);
    for (int l = 0; l < 34; ++l) {
        if (l != easy->actualLevel) {
            EXPECT_EQ(table.getRewardFor(Mode::Star, Tier::Easy, l), nullptr) << l;
        }
    }
    // A ball the catalogue lacks gets no entry, silently; so does a debug mode without levels, which
    // no player meets: the log names only modes players see.
    EXPECT_EQ(table.findEntryByItemId("modeball.ghost.2"), nullptr);
    EXPECT_NE(table.findEntryByItemId("modeball.ghost.1"), nullptr);
    // Unlike the ghost ball above, this one is in the catalogue; the mode's lack of levels is what
    // leaves it without an entry.
    EXPECT_EQ(table.findEntryByItemId("modeball.flux.2"), nullptr);
    EXPECT_EQ(log.countContaining("No level found for mode progress ball"), 0);
    EXPECT_EQ(log.countContaining("modereward.ghost"), 0);

    // In table order: by mode, Easy before Medium.
    const auto all = table.getAllEntries();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[0].reward.rewardId, "modeball.classicchallenge.1");
    EXPECT_EQ(all[1].reward.rewardId, "modeball.classicchallenge.2");

    // Another start on the same device places the balls on the same levels.
    const int level = easy->actualLevel;
    // The level was copied out first, since the entry that easy points to belongs to the table
    // from before the restart. The catalogue placed afterwards is complete, so the added ghost
    // ball must not shift the star ball either.
    engine::Application::shutdown();
    engine::Application::init({});
    placeCatalogue();
    EXPECT_EQ(ModeRewardsModel::Instance().findEntryByItemId("modeball.star.1")->actualLevel, level);
}

// Uses no fixture, as building a reward and printing it needs no running engine.
TEST(RewardDefTest, TextsOfBothKinds) {
    const RewardDef stars(Inventory::Currency::Stars, 50);
    EXPECT_EQ(stars.ToString(), "RewardDef(Currency): 50 Stars");
    EXPECT_EQ(RewardDef(Inventory::Currency::Gems, 3).ToString(), "RewardDef(Currency): 3 Gems");
    const RewardDef ball("ball174");
    EXPECT_EQ(ball.rewardKind, RewardDef::RewardKind::Item);
    // An item reward leaves the currency at Stars and the amount at 0, so rewardKind has to be
    // checked before either is read as a payout.
    EXPECT_EQ(ball.rewardCurrency, Inventory::Currency::Stars);
    EXPECT_EQ(ball.rewardAmount, 0);
    EXPECT_EQ(ball.ToString(), "RewardDef(Item): ball174");
}

} // namespace
