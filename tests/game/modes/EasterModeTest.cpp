#include "game/modes/WalkingModeFixture.h"

#include "game/modes/ScriptedRun.h"

#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "engine/core/Templates.h"
#include "engine/physics/BoxCollider2D.h"
#include "framework/AlertDialog.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemPlatformerBlock.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutDelegateStackHorizontal.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/easter/GameModeControllerEaster.h"
#include "obstacles/LevelItemCollider.h"
#include "play/GameSessionPrismhop.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using engine::Vec3;

class EasterModeTest : public WalkingModeTest {
protected:
    void SetUp() override {
        WalkingModeTest::SetUp();
        use(kEasterMode);
    }

    GameModeControllerEaster* run() const { return dynamic_cast<GameModeControllerEaster*>(mode()); }

    // A block hanging `above` over the ball, wide enough to meet it whatever the walk.
    LevelItemPlatformerBlock* blockAt(Vec3 at, int hitsMax, bool unbreakable) {
        engine::GameObject* go = engine::GameObject::create("block", game->obstacleParent->transform());
        go->transform()->setPosition(at);
        engine::GameObject* body = engine::GameObject::create("body", go->transform());
        body->setLayer(LayerModel::Obstacles);
        body->addComponent<engine::SpriteRenderer>();
        body->addComponent<engine::BoxCollider2D>()->setSize({3.0f, 0.6f});
        body->addComponent<LevelItemCollider>();
        auto* block = go->addComponent<LevelItemPlatformerBlock>();
        block->sprite = body->getComponent<engine::SpriteRenderer>();
        block->hitsMax = hitsMax;
        block->isUnbreakable = unbreakable;
        block->setupDelegate(run());
        frames(1);
        return block;
    }
};

TEST_F(EasterModeTest, TheLevelRunsRightFromTheStartOverRunItemsToTheFinish) {
    loadGame();
    ASSERT_NE(run(), nullptr) << "the run controller plays the run levels";
    ASSERT_GT(items().size(), 4u);
    EXPECT_NE(dynamic_cast<LevelItemStartLeftPivot*>(items().front()), nullptr);
    EXPECT_EQ(run()->startPivot.get(), items().front());
    EXPECT_EQ(run()->endItemHorizontal.get(), items().back());
    EXPECT_EQ(mode()->endItem.get(), nullptr) << "the base end item stays empty";
    for (size_t i = 1; i + 1 < items().size(); ++i) {
        auto* item = dynamic_cast<LevelItemEaster*>(items()[i]);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_TRUE(item->spawnPoint) << "every stretch has its continue point";
        EXPECT_GT(item->getPosition().x, items()[i - 1]->getPosition().x) << "stretches run rightward";
        EXPECT_NEAR(item->getPosition().y, 0.0f, 0.01f);
    }
}

// The first tap walks and jumps; a second jumps in the air; a third is refused until the ball lands,
// and one refused just before a landing is kept and jumps by itself on the ground.
TEST_F(EasterModeTest, TwoJumpsBeforeLandingARefusedThirdAndABufferedLanding) {
    loadGame();
    ASSERT_EQ(ball()->state, ColorBall::BallState::Resting);
    ASSERT_TRUE(run()->modeTutorial);
    EXPECT_TRUE(run()->modeTutorial->isShown()) << "the first level shows the tutorial";
    // The first tap walks and jumps.
    expectTwoJumpsAndARefusedThird();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking);
    EXPECT_FALSE(run()->modeTutorial->isShown()) << "the first tap put the tutorial away";
    untilLanded();
    frames(2);
    EXPECT_EQ(run()->currNumJumps, 0) << "a landing gives both jumps back";

    // Two jumps again, then a tap a step before the landing.
    EXPECT_TRUE(press());
    frames(8);
    EXPECT_TRUE(press());
    const float ground = run()->lastPlatformHeight;
    bool tapped = false;
    for (int i = 0; i < 180 && !tapped; ++i) {
        frames(1);
        const float vy = ball()->getVelocity().y;
        if (vy < 0.0f && ballY() - ground < -vy * 1.5f / 60.0f) {
            EXPECT_FALSE(press()) << "still two jumps in the air";
            tapped = true;
        }
    }
    ASSERT_TRUE(tapped);
    frames(4);
    EXPECT_GT(ball()->getVelocity().y, 1.0f) << "the kept tap jumps on landing";
    EXPECT_EQ(run()->currNumJumps, 1);
}

// A landing lowers the camera's floor to the fall height under it; a floor that comes out at exactly
// 0 holds like any other.
TEST_F(EasterModeTest, ALandingSetsTheCameraFloorAndAFloorOfZeroHolds) {
    loadGame();
    PrismhopCamera* cam = mode()->gameCamera.get();
    ASSERT_NE(cam, nullptr);
    EXPECT_FALSE(cam->jumpAxisFloorSet) << "the template's 0 is no floor";
    EXPECT_TRUE(press());
    frames(4);
    untilLanded();
    frames(2);
    EXPECT_TRUE(cam->jumpAxisFloorSet);
    EXPECT_NEAR(cam->cameraMinMaxJumpAxisPos.x, run()->lastPlatformHeight - run()->maxNaturalFallHeight,
                1e-4f);

    // A landing exactly the fall height up: the floor is 0, and the camera stops there.
    ball()->teleportAndContinue({ballX(), 6.0f, 0.0f});
    ball()->walkingOnGround = true;
    run()->lastGroundedCheck = false;
    run()->ManagedUpdate();
    EXPECT_EQ(cam->cameraMinMaxJumpAxisPos.x, 0.0f);
    ball()->setResting();
    ball()->teleport({ballX(), -40.0f, 0.0f});
    frames(90);
    EXPECT_GE(cam->transform()->position().y, -1e-3f) << "the camera keeps above a floor of 0";

    game->restartGame();
    frames(2);
    EXPECT_FALSE(cam->jumpAxisFloorSet) << "a new run starts from the template's limits";
}

// A jump into a block's underside counts a hit; landing on its top does not.
TEST_F(EasterModeTest, BlocksStruckFromBelowCrackAndBreakAtTheEndOfTheFrame) {
    loadGame();
    struct Case {
        const char* what;
        int hitsMax;
        bool unbreakable;
        bool fromAbove;
        int hitsTaken;
        bool broken;
    };
    const Case cases[] = {
        {"one hit breaks a plain block", 1, false, false, 1, true},
        {"a strong block cracks", 2, false, false, 1, false},
        {"an unbreakable block counts and holds", 1, true, false, 1, false},
        {"landing on top is no hit", 1, false, true, 0, false},
    };
    ball()->walkSpeed = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game->restartGame();
        frames(2);
        const Vec3 at = ball()->getPosition();
        LevelItemPlatformerBlock* block =
            blockAt({at.x, c.fromAbove ? at.y - 0.1f : at.y + 1.1f, 0.0f}, c.hitsMax, c.unbreakable);
        if (c.fromAbove) {
            block->transform()->setPosition({at.x, at.y, 0.0f});
            ball()->teleport({at.x, at.y + 1.5f, 0.0f});
        }
        // A prize inside the block, freed a moment after a hit.
        Collectible* prize = star();
        prize->transform()->setPosition(block->transform()->position());
        prize->setupDelegate();
        block->collectOnHit = prize;
        block->collectDelay = 0.2f;
        const float starsBefore = game->game->stars();
        EXPECT_TRUE(press());
        frames(40);
        EXPECT_EQ(block->hitsTaken, c.hitsTaken);
        EXPECT_EQ(game->game->stars() > starsBefore, c.hitsTaken > 0) << "the prize comes with a hit";
        EXPECT_EQ(block->sprite->gameObject()->activeSelf(), !c.broken);
        EXPECT_TRUE(run()->killBlocks.empty()) << "the queue empties after the frame";
        engine::destroy(block->gameObject());
        frames(1);
    }
}

// A continue rests the ball at the spawn point of the stretch it died in, with the stretch's gravity,
// and the next tap only walks.
TEST_F(EasterModeTest, AContinueRestsTheBallAtTheStretchsSpawnPointAndTheNextTapOnlyWalks) {
    loadGame();
    EXPECT_TRUE(press());
    frames(10);
    auto* item = dynamic_cast<LevelItemEaster*>(items()[2]);
    ASSERT_NE(item, nullptr);
    struct Case {
        bool standard, reverse;
        float scaleY;
        bool reversed;
    };
    const Case cases[] = {{true, false, 1.0f, false},
                          {false, true, 1.0f, true},
                          {false, true, -1.0f, false},
                          {true, false, -1.0f, true}};
    for (const Case& c : cases) {
        item->canSpawnStandardGravity = c.standard;
        item->canSpawnReverseGravity = c.reverse;
        item->transform()->setLocalScale({1.0f, c.scaleY, 1.0f});
        mode()->continueGame(item);
        EXPECT_EQ(run()->gravityReverse, c.reversed);
    }
    item->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
    item->canSpawnStandardGravity = true;
    item->canSpawnReverseGravity = false;

    // A block inside the stretch leads to it as well.
    engine::GameObject* child = engine::GameObject::create("inner", item->transform());
    auto* inner = child->addComponent<LevelItem>();
    mode()->continueGame(inner);
    const Vec3 spawn = item->spawnPoint->transform()->position();
    EXPECT_NEAR(ballX(), spawn.x, 0.01f);
    EXPECT_NEAR(ballY(), spawn.y, 0.01f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_EQ(run()->currNumJumps, 0);

    EXPECT_FALSE(press()) << "the tap after a continue walks without a jump";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking);
    frames(3);
    EXPECT_LT(ball()->getVelocity().y, 0.5f);
    EXPECT_TRUE(press()) << "the next tap jumps";

    // Without a stretch or spawn point the ball goes to the safe location, never the origin.
    item->spawnPoint = nullptr;
    mode()->continueGame(item);
    EXPECT_GT(ball()->getPosition().sqrMagnitude(), 1e-6f);
}

// A lower stretch behind a higher one takes its scale, upside down when the higher one exits below.
TEST_F(EasterModeTest, EndlessStretchesBelowTheLastTakeItsScaleAndItsBottomExitFlipsThem) {
    AppModel::ActiveMode(Mode::EasterEndless);
    loadGame();
    ASSERT_NE(run(), nullptr);
    struct Case {
        float prevExit, newExit;
        bool bottomExit;
        float scaleY;
    };
    const Case cases[] = {{2.0f, 1.0f, false, 1.0f}, {2.0f, 1.0f, true, -1.0f}, {1.0f, 2.0f, true, 1.0f}};
    for (const Case& c : cases) {
        auto* prev = dynamic_cast<LevelItemEaster*>(items()[items().size() - 2]);
        auto* last = dynamic_cast<LevelItemEaster*>(items().back());
        ASSERT_NE(prev, nullptr);
        ASSERT_NE(last, nullptr);
        prev->exitHeight = c.prevExit;
        prev->bottomExit = c.bottomExit;
        prev->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
        last->exitHeight = c.newExit;
        last->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
        run()->endlessItemSpawned(last);
        EXPECT_EQ(last->transform()->localScale().y, c.scaleY);
        prev->exitHeight = last->exitHeight = 0.0f;
        prev->bottomExit = false;
        last->transform()->setLocalScale({1.0f, 1.0f, 1.0f});
    }
}

// A step piece leaves the run higher or lower than it came in: in endless play the next piece starts
// at that height; a level file gives the rise in its own offsets, so there the cursor keeps its height.
TEST_F(EasterModeTest, AStepPieceStartsTheNextOneAtItsExitHeightInEndlessPlayOnly) {
    struct Case {
        Mode mode;
        const char* piece;
        float rise;
    };
    for (const Case& c :
         {Case{Mode::EasterEndless, "easter/step-up", 0.9f},
          Case{Mode::EasterEndless, "easter/step-down", -0.9f}, Case{Mode::Easter, "easter/step-up", 0.0f}}) {
        SCOPED_TRACE(c.piece);
        AppModel::ActiveMode(c.mode);
        loadGame();
        auto* stack =
            dynamic_cast<LevelLayoutDelegateStackHorizontalMultipath*>(mode()->layoutDelegate.get());
        ASSERT_NE(stack, nullptr);
        auto* step = engine::Templates::instantiate(c.piece, game->obstacleParent->transform())
                         ->getComponent<LevelItemEaster>();
        ASSERT_NE(step, nullptr);
        const Vec3 before = stack->maxPos;
        stack->placeNextItem(step, {}, 0, 1);
        EXPECT_NEAR(step->transform()->position().y, before.y, 1e-4f);
        EXPECT_NEAR(stack->maxPos.x, before.x + 6.0f, 1e-4f);
        EXPECT_NEAR(stack->maxPos.y, before.y + c.rise, 1e-4f);
    }
}

} // namespace
} // namespace runtest
