#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"

#include <cmath>

#include "items/TriggerForcedBounce.h"
#include "items/TriggerTeleport.h"
#include "levels/Collectible.h"
#include "levels/LevelItemEndMiniGolf.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/minigolf/GameModeControllerMiniGolf.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class MiniGolfTest : public GameRunTest {
protected:
    void loadGolf(int level = 0, Mode which = Mode::MiniGolf, Tier tier = Tier::Easy) {
        AppModel::ActiveMode(which);
        AppModel::ActiveDifficulty = which == Mode::MiniGolf ? tier : Tier::Endless;
        AppModel::ActiveLevel = level;
        AppModel::ActiveDisplayLevel = level;
        loadGame();
        golf = dynamic_cast<GameModeControllerMiniGolf*>(mode());
        ASSERT_NE(golf, nullptr);
        frames(2);
    }
    std::vector<LevelItemLaunch*> stretches() const {
        std::vector<LevelItemLaunch*> out;
        LevelLayoutModel* items = LevelLayoutModel::Instance.get();
        for (LevelItem* it = items->getNextItem(nullptr); it; it = items->getNextItem(it))
            if (auto* l = dynamic_cast<LevelItemLaunch*>(it))
                out.push_back(l);
        return out;
    }
    // The angle between the ball's facing and the way from the ball to a point, in degrees.
    float aimError(Vec3 point) const {
        const Vec3 up = ball()->transform()->up();
        const Vec3 d = (point - ball()->getPosition()).normalized();
        return std::acos(std::clamp(up.x * d.x + up.y * d.y, -1.0f, 1.0f)) * 57.29578f;
    }
    // Shoots and waits until the ball is seated again (or the run ends), passing every obstacle.
    void shootSafely() {
        ball()->invincibleTimer = 10.0f;
        ASSERT_TRUE(golf->tapStart(Vec2{}));
        for (int i = 0; i < 400 && ball()->state == ColorBall::BallState::Thrusting && !golf->gameDone; ++i)
            frames(1);
        frames(2);
    }
    GameModeControllerMiniGolf* golf = nullptr;
};

TEST_F(MiniGolfTest, TheBallSitsOnTheTeeFacingTheFirstNodeAndAShotSeatsItThere) {
    loadGolf();
    const auto items = stretches();
    ASSERT_GE(items.size(), 4u);
    ASSERT_TRUE(golf->startItemMiniGolf);
    EXPECT_EQ(ball()->transform()->parent(), golf->startItemMiniGolf->startingNode->transform());
    EXPECT_LT(aimError(items[0]->targetNode->position()), 0.5f);
    EXPECT_EQ(golf->nextAimTransform.get(), items[0]->targetNode.get());
    shootSafely();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    // Seated on the node's pick-up, which sits on the node.
    ASSERT_NE(ball()->transform()->parent(), nullptr);
    EXPECT_EQ(ball()->transform()->parent()->parent(), items[0]->targetNode.get());
    EXPECT_LT((ball()->getPosition() - items[0]->targetNode->position()).magnitude(), 0.01f);
    EXPECT_EQ(golf->nextAimTransform.get(), items[1]->targetNode.get());
    ASSERT_TRUE(golf->aimFXParent);
    EXPECT_TRUE(golf->aimFXParent->activeSelf());
    EXPECT_EQ(golf->aimFXParent->transform()->parent(), ball()->transform()->parent());
    ASSERT_FALSE(items[1]->reflectorNodes.empty());
    EXPECT_LT(aimError(items[1]->reflectorNodes[0]->position()), 0.5f) << "facing the bank's pad";
}

TEST_F(MiniGolfTest, ABoostPadTurnsTheBallOnToItsNodeAndATeleporterPutsItBeyondFacingTheNext) {
    loadGolf();
    const auto items = stretches();
    ASSERT_GE(items.size(), 5u);
    shootSafely();
    // The bank: the pad turns the ball toward the node, and the ball thrusts on.
    ball()->invincibleTimer = 10.0f;
    ASSERT_TRUE(golf->tapStart(Vec2{}));
    const Vec3 pad = items[1]->reflectorNodes[0]->position();
    int frame = 0;
    for (; frame < 200 && (ball()->getPosition() - pad).magnitude() > 0.5f; ++frame)
        frames(1);
    frames(2);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Thrusting);
    EXPECT_LT(aimError(items[1]->targetNode->position()), 2.0f) << "turned by the pad";
    EXPECT_FALSE(golf->tapStart(Vec2{})) << "a tap while the ball rolls is ignored";
    for (int i = 0; i < 200 && ball()->state == ColorBall::BallState::Thrusting; ++i)
        frames(1);
    EXPECT_EQ(ball()->transform()->parent()->parent(), items[1]->targetNode.get());
    shootSafely();
    EXPECT_EQ(ball()->transform()->parent()->parent(), items[2]->targetNode.get());
    // The jump: the ball leaves the exit facing the node, and is seated there.
    auto* portal = items[3]->gameObject()->getComponentInChildren<TriggerTeleport>();
    ASSERT_NE(portal, nullptr);
    ball()->invincibleTimer = 10.0f;
    ASSERT_TRUE(golf->tapStart(Vec2{}));
    const Vec3 exit = portal->exitTransform->position();
    for (frame = 0; frame < 200 && (ball()->getPosition() - exit).magnitude() > 0.5f; ++frame)
        frames(1);
    frames(2);
    EXPECT_LT(aimError(items[3]->targetNode->position()), 2.0f) << "facing the way the exit faces";
    for (int i = 0; i < 200 && ball()->state == ColorBall::BallState::Thrusting; ++i)
        frames(1);
    EXPECT_EQ(ball()->transform()->parent()->parent(), items[3]->targetNode.get());
}

TEST_F(MiniGolfTest, TheLastShotDropsIntoTheHoleAndCompletesTheLevelAndLaterTapsAimAtTheHoleAgain) {
    loadGolf();
    const auto items = stretches();
    auto* hole = dynamic_cast<LevelItemEndMiniGolf*>(items.back());
    ASSERT_NE(hole, nullptr);
    ASSERT_EQ(golf->endItemMiniGolf.get(), hole);
    for (size_t i = 0; i + 1 < items.size(); ++i)
        shootSafely();
    EXPECT_EQ(golf->nextAimTransform.get(), hole->finishLine.get());
    EXPECT_LT(aimError(hole->finishLine->position()), 0.5f);
    shootSafely();
    EXPECT_EQ(golf->findNextItem(), hole) << "after the hole every tap aims at it again";
    seconds(0.5f);
    EXPECT_TRUE(golf->playerScoredInHole);
    EXPECT_TRUE(golf->runningEndlineAnimation);
    EXPECT_TRUE(mode()->gameDone);
    EXPECT_EQ(deaths, 0);
    ASSERT_TRUE(hole->endlineCols.size() == 1 && hole->endlineCols[0]);
    EXPECT_FALSE(hole->endlineCols[0]->enabled()) << "a ball in the hole cannot cross the end line as well";
}

} // namespace
} // namespace runtest
