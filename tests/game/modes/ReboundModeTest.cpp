#include "game/play/GameRunFixture.h"

#include <cmath>
#include <vector>

#include "engine/core/Templates.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStartModes.h"
#include "modes/rebound/ColorPaddleAI.h"
#include "modes/rebound/GameModeControllerRebound.h"
#include "modes/rebound/GameTimerViewRebound.h"
#include "play/ColorPaddle.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using P = ColorModel::Preset;
using Type = Collectible::Type;

class ReboundModeTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        AppModel::ActiveMode(Mode::Rebound);
        AppModel::ActiveDifficulty = Tier::Easy;
        AppModel::ActiveLevel = 0;
        AppModel::ActiveDisplayLevel = 0;
    }
    GameModeControllerRebound* duel() const { return dynamic_cast<GameModeControllerRebound*>(mode()); }
    ColorPaddle* player() const { return duel()->paddle(); }
    ColorPaddle* opponent() const { return duel()->aiPaddle.get(); }
};

TEST_F(ReboundModeTest, BothPaddlesStandAtTheirEndsInTheirColours) {
    loadGame();
    ASSERT_NE(duel(), nullptr);
    ASSERT_NE(opponent(), nullptr);
    EXPECT_NEAR(player()->transform()->position().y, -1.4f, 1e-3f);
    EXPECT_NEAR(opponent()->transform()->position().y, 8.4f, 1e-3f);
    EXPECT_EQ(player()->colorL, P::Blue);
    EXPECT_EQ(player()->colorR, P::Gold);
    EXPECT_EQ(opponent()->colorL, P::Purple);
    EXPECT_EQ(opponent()->colorR, P::Pink);
    EXPECT_NEAR(ballY(), -0.95f, 1e-3f);
}

} // namespace
} // namespace runtest
