#include "game/play/GameRunFixture.h"

#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "play/PrismhopCamera.h"

namespace runtest {
namespace {

class ClassicRunTest : public GameRunTest {};

TEST_F(ClassicRunTest, TheFirstClassicLevelIsBuiltFromItsFile) {
    loadGame();
    LevelLayoutModel* model = LevelLayoutModel::Instance.get();
    ASSERT_NE(model, nullptr);
    const auto& items = model->getAllItems();
    ASSERT_GE(items.size(), 3u);
    EXPECT_TRUE(items.front()->isStart());
    EXPECT_TRUE(items.back()->isEnd());
    ASSERT_TRUE(mode()->startItem);
    EXPECT_EQ(mode()->startItem.get(), items.front());
    EXPECT_TRUE(mode()->endItem);
    EXPECT_NEAR(ballY(), mode()->getBallStartPosition().y, 1e-4f);
    // Stacked upward in file order, each above the one before.
    for (size_t i = 1; i < items.size(); ++i)
        EXPECT_GE(items[i]->getPosition().y, items[i - 1]->getPosition().y);
}

TEST_F(ClassicRunTest, ARunThatClimbsToTheFinishCompletesTheLevel) {
    loadGame();
    // The ball passes every part, so the run reaches the finish line of the real level.
    ball()->setInvincible(1000.0f);
    const ColorModel::Preset firstColor = ball()->colorType;
    bool colorChanged = false;
    for (float time = 0.0f; time < 60.0f && !game->gameDone; time += 0.3f) {
        tap();
        frames(16);
        colorChanged = colorChanged || ball()->colorType != firstColor;
    }
    ASSERT_TRUE(game->gameDone) << "the finish was reached, ball at " << ballY();
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(analytics.count("LevelComplete") + analytics.count("LevelFail"),
              analytics.count("LevelComplete"));
    EXPECT_GT(game->game->score, 0.0f) << "stars were taken on the way";
    EXPECT_TRUE(colorChanged) << "a switcher on the way gave the ball a new colour";
    seconds(2.0f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_TRUE(game->gameSummaryView->didWin);
}

TEST_F(ClassicRunTest, TappingBlindlyIntoTheRingsDies) {
    loadGame();
    for (float time = 0.0f; time < 30.0f && deaths == 0; time += 0.2f) {
        tap();
        frames(10);
    }
    EXPECT_EQ(deaths, 1) << "the ball met a part of another colour";
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
