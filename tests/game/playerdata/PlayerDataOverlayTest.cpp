/*
 * Changes the inventory, statistics and progress singletons as a run would, makes the single save
 * call of a screen change, then restarts the engine. The change flags checked before the restart
 * show that this one call served all three stores, and the values checked after it have to come
 * from what was saved.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;

class PlayerDataOverlayTest : public testsupport::EngineTest {};

TEST_F(PlayerDataOverlayTest, TheScreenChangeSaveStepWritesWhatARunChanged) {
    Inventory::Instance().earn(Inventory::Currency::Stars, 6);
    AchieveStats::Instance().increment(AchieveStatsKey::GamePlayed, 1);
    ProgressModel::Instance().setLevelDone(Mode::Lava, Tier::Medium, 2);
    ProgressModel::Instance().setTopScore(Mode::LavaEndless, 31.0f);
    TransitionView::saveIfNeeded();
    EXPECT_FALSE(Inventory::Instance().localSaveNeeded);
    EXPECT_FALSE(AchieveStats::Instance().localSaveNeeded);
    EXPECT_FALSE(ProgressModel::Instance().localSaveNeeded);

    engine::Application::shutdown();
    engine::Application::init({});
    EXPECT_EQ(Inventory::Instance().getCurrency(Inventory::Currency::Stars), 6);
    EXPECT_EQ(AchieveStats::Instance().getGamesPlayed(), 1);
    // Nothing here sets this counter: earning stars raises it too, so the two stores must agree
    // after the restart.
    EXPECT_EQ(AchieveStats::Instance().getStarsEarned(), 6);
    EXPECT_TRUE(ProgressModel::Instance().getLevelDone(Mode::Lava, Tier::Medium, 2));
    EXPECT_TRUE(ProgressModel::Instance().getLevelOpen(Mode::Lava, Tier::Medium, 3));
    EXPECT_EQ(ProgressModel::Instance().getTopScore(Mode::LavaEndless), 31.0f);
}

} // namespace
