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
    std::printf("ball %f start %f cam %f\n", ballY(), mode()->startItem->getPosition().y,
                game->gameCamera->transform()->position().y);
}

} // namespace
} // namespace runtest
