/*
 * Plays the up-down mode through its controller and checks how the ball, its gravity and the level
 * pieces act on each other. Taps, zones, the auto-tap and a continue all show in the controller's
 * gravityReverse, and walkingGravityFlip on the ball is compared with it once the ball walks. The
 * mode, tier and cookie count are chosen before loadGame, since the checks rely on a level loaded
 * with them. After that time passes by stepping frames, sixty to the second, so waits are written
 * as frame counts. Pieces and zones made by hand are handed straight to the controller, which lets
 * a rule be tested without walking the ball to them.
 */
#include "game/modes/WalkingModeFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"

#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "audio/ModeAudioModel.h"
#include "engine/core/Templates.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/updown/GameModeControllerUpDown.h"
#include "play/GameSessionPrismhop.h"

namespace runtest {
namespace {

class UpDownModeTest : public WalkingModeTest {
protected:
    void SetUp() override {
        WalkingModeTest::SetUp();
        // Comes after the base SetUp and before loadGame; the endless test overrides this choice
        // by setting its own mode between the two.
        use(kUpDownMode);
    }

    // Null when another controller runs the level, which is why tests that change the mode assert
    // on it before use.
    GameModeControllerUpDown* updown() const { return dynamic_cast<GameModeControllerUpDown*>(mode()); }
    // Frames until the ball stands on a surface again, at most a second.
    void land() {
        // Gives up silently after 60 frames, so a caller that depends on the landing has to check
        // the ground or the height itself.
        for (int i = 0; i < 60 && !ball()->getWalkingOnGround(); ++i)
            frames(1);
    }
    // Builds a lone piece at x = 40. The allowed gravities are written as given, even when both
    // are false, and a scaleY of -1 mirrors the piece top to bottom. The caller destroys it when
    // several are made in turn.
    LevelItemUpDown* makeItem(bool standard, bool reverse, float scaleY, bool withSpawn) {
        engine::GameObject* go = engine::GameObject::create("piece", game->obstacleParent->transform());
        go->transform()->setPosition({40.0f, 0.0f, 0.0f});
        go->transform()->setLocalScale({1.0f, scaleY, 1.0f});
        auto* item = go->addComponent<LevelItemUpDown>();
        item->canSpawnStandardGravity = standard;
        item->canSpawnReverseGravity = reverse;
        if (withSpawn) {
            engine::GameObject* spawn = engine::GameObject::create("spawn", go->transform());
            // With an x scale of 1 this lands at 40 + 0.8 = 40.8 in the world. The offset has no
            // height, so mirroring the piece does not move the point.
            spawn->transform()->setLocalPosition({0.8f, 0.0f, 0.0f});
            item->spawnPoint = spawn;
        }
        return item;
    }
};

TEST_F(UpDownModeTest, TheLevelRunsToTheRightFromTheStartToTheFinish) {
    loadGame();
    ASSERT_NE(updown(), nullptr) << "the up-down controller runs the up-down levels";
    // Start, finish and at least three pieces between them, so the loop below has real joints to
    // compare.
    ASSERT_GT(items().size(), 4u);
    EXPECT_NE(dynamic_cast<LevelItemStartLeftPivot*>(items().front()), nullptr);
    EXPECT_EQ(updown()->startPivot.get(), items().front());
    EXPECT_NE(dynamic_cast<LevelItemEndHorizontal*>(items().back()), nullptr);
    EXPECT_EQ(static_cast<LevelItem*>(updown()->endItemHorizontal.get()), items().back());
    for (size_t i = 1; i < items().size(); ++i) {
        EXPECT_NEAR(items()[i]->getPosition().x, items()[i - 1]->getPositionEnd({}).x, 0.01f)
            << "each piece starts where the one before ends";
        EXPECT_NEAR(items()[i]->getPosition().y, 0.0f, 0.01f);
        // The last item is the finish, already checked above, so it is left out of the piece type
        // check.
        if (i + 1 < items().size()) {
            EXPECT_NE(dynamic_cast<LevelItemUpDown*>(items()[i]), nullptr) << i;
        }
    }
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
}

// The first tap walks the ball right with gravity reversed; later taps flip it, but only from a
// surface: a tap while the ball crosses is refused and not kept for the landing.
TEST_F(UpDownModeTest, TheFirstTapFallsToTheCeilingAndAFlipInTheAirIsRefused) {
    loadGame();
    // The ball rests between the two surfaces: the ceiling is expected more than one unit above
    // this height and the floor more than one unit below it.
    const float startY = ballY();
    const float startX = ballX();
    ASSERT_TRUE(mode()->tapStart(engine::Vec2{}));
    EXPECT_TRUE(updown()->audioModel->tapBall->isPlaying()) << "the start tap sounds";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking);
    EXPECT_TRUE(ball()->walkingGravityFlip);
    // Long enough to leave the surface and too short to reach the ceiling, so the next tap comes
    // in mid-air.
    frames(3);
    EXPECT_FALSE(ball()->getWalkingOnGround());
    EXPECT_FALSE(mode()->tapStart(engine::Vec2{})) << "no flip on the way up";
    EXPECT_TRUE(updown()->gravityReverse);
    land();
    ASSERT_TRUE(ball()->getWalkingOnGround());
    EXPECT_GT(ballY(), startY + 1.0f) << "the ball walks the ceiling";
    EXPECT_GT(ballX(), startX) << "walking right";
    // A tap stored during the crossing would turn the ball back in these frames and take it off
    // the ceiling.
    frames(2);
    EXPECT_TRUE(ball()->getWalkingOnGround()) << "the refused tap was not kept for the landing";
    EXPECT_GT(ballY(), startY + 1.0f);

    // The course runs to the right: the safe point follows the flips along it, wherever it stood
    // above or below.
    mode()->lastSafePos = ball()->getPosition() + engine::Vec3{-1.0f, 10.0f, 0.0f};
    ASSERT_TRUE(mode()->tapStart(engine::Vec2{}));
    EXPECT_FALSE(updown()->gravityReverse);
    EXPECT_FALSE(ball()->walkingGravityFlip);
    // The safe point was set one unit behind the ball, so a flip that left it alone would miss
    // this tolerance by far.
    EXPECT_NEAR(mode()->lastSafePos.x, ballX(), 0.1f);
    frames(2);
    EXPECT_FALSE(mode()->tapStart(engine::Vec2{})) << "no flip while crossing back";
    land();
    EXPECT_LT(ballY(), startY - 1.0f) << "back on the floor";
    EXPECT_FALSE(updown()->gravityReverse);
}

// A continue puts the ball at the spawn point of the piece it died in, resting, with the gravity the
// piece allows; a piece mirrored top to bottom turns that gravity over.
TEST_F(UpDownModeTest, RespawnGravityFollowsThePieceAndItsMirroring) {
    loadGame();
    struct Case {
        bool standard, reverse;
        float scaleY;
        bool expectReverse;
    };
    // The expected value is reversed unless standard gravity is allowed, then turned over when
    // scaleY is negative. A piece that allows neither counts as reversed: upright it gives true,
    // and at scale -1 that becomes false.
    const Case cases[] = {
        {true, false, 1.0f, false},  {false, true, 1.0f, true},  {true, false, -1.0f, true},
        {false, true, -1.0f, false}, {false, false, 1.0f, true}, {false, false, -1.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.standard << c.reverse << " scale " << c.scaleY);
        LevelItemUpDown* item = makeItem(c.standard, c.reverse, c.scaleY, true);
        // Starts from the opposite gravity, so a continue that merely left the flag alone would
        // fail.
        updown()->gravityReverse = !c.expectReverse;
        mode()->continueGame(item);
        EXPECT_EQ(updown()->gravityReverse, c.expectReverse);
        EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
        EXPECT_NEAR(ballX(), 40.8f, 0.01f) << "at the spawn point";
        EXPECT_NEAR(ballY(), 0.0f, 0.01f);
        // This tap sets the resting ball walking and must not flip: with standard gravity
        // expected, walkingGravityFlip stays false.
        ASSERT_TRUE(mode()->tapStart(engine::Vec2{}));
        EXPECT_EQ(ball()->walkingGravityFlip, c.expectReverse) << "the next tap walks with that gravity";
        EXPECT_TRUE(ball()->walkingRight);
        engine::destroy(item->gameObject());
    }

    // A piece that allows both picks either, the same one for the same seed.
    std::set<bool> picks;
    // Sixteen seeds are tried so that both outcomes turn up; the set ends with two entries only if
    // true and false were each picked.
    for (int seed = 0; seed < 16; ++seed) {
        RandomModel::SetSeed(seed);
        LevelItemUpDown* item = makeItem(true, true, 1.0f, true);
        const bool first = updown()->respawnFor(item).gravityReverse;
        // Seeded again because the first pick may have used up random draws; the second call then
        // starts from the same state.
        RandomModel::SetSeed(seed);
        EXPECT_EQ(updown()->respawnFor(item).gravityReverse, first);
        picks.insert(first);
        engine::destroy(item->gameObject());
    }
    EXPECT_EQ(picks.size(), 2u);

    // Without a spawn point the gravity rule holds and the ball goes to the safe location; an item
    // that is no piece keeps the gravity.
    LevelItemUpDown* bare = makeItem(false, true, 1.0f, false);
    // Set against the expected answer, so the true below has to come from the piece and not from
    // the current gravity.
    updown()->gravityReverse = false;
    const auto r = updown()->respawnFor(bare);
    EXPECT_TRUE(r.gravityReverse);
    EXPECT_GT(r.point.sqrMagnitude(), 0.0f) << "never the world's origin";
    updown()->gravityReverse = false;
    // The start item is not a LevelItemUpDown, so the false set just before is what comes back.
    EXPECT_FALSE(updown()->respawnFor(items().front()).gravityReverse);
}

TEST_F(UpDownModeTest, ZonesBoostFlipAndSuspendGravityAndTheAirJumpEndsOnLeaving) {
    loadGame();
    // The first tap reverses gravity, so the ball stands on the ceiling and the flip zone below is
    // expected to turn the flag to false.
    ASSERT_TRUE(mode()->tapStart(engine::Vec2{}));
    land();
    TriggerModeEvent& zone = *engine::GameObject::create("zone")->addComponent<TriggerModeEvent>();
    expectAirJumpWhileInside(updown(), ball(), zone, "UpDown-Air-Jump");

    zone.eventName = "updown-gravity-flip";
    const engine::Vec3 at = ball()->getPosition();
    // Two units below the ball, so the pull has to go downward and stop at half a unit, well short
    // of the zone.
    zone.transform()->setPosition(at + engine::Vec3{0.0f, -2.0f, 0.0f});
    updown()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_FALSE(updown()->gravityReverse);
    EXPECT_FALSE(ball()->walkingGravityFlip);
    EXPECT_NEAR(ballY(), at.y - 0.5f, 0.01f) << "pulled half a unit toward the zone";

    zone.eventName = "updown-disable-gravity";
    // The x part carries the time: 0.75 here is expected unchanged in walkingDisableGravityTime.
    zone.eventVector = {0.75f, 0.0f, 0.0f};
    updown()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_FLOAT_EQ(ball()->walkingDisableGravityTime, 0.75f);

    zone.eventName = "updown-speed-boost";
    zone.eventValue = 7;
    updown()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_FLOAT_EQ(ball()->walkSpeedBoostStart, 7.0f);

    // Gravity is standard at this point, so a flip zone that still worked would show as true.
    mode()->gameDone = true;
    zone.eventName = "updown-gravity-flip";
    updown()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_FALSE(updown()->gravityReverse) << "zones do nothing once the game is done";
}

TEST_F(UpDownModeTest, PastTheFinishGravityFlipsAtOnceAndEveryHalfSecond) {
    loadGame();
    ASSERT_TRUE(mode()->tapStart(engine::Vec2{}));
    land();
    mode()->autoTapBall();
    EXPECT_FALSE(updown()->gravityReverse) << "flipped at once, on the ground or not";
    // The start tap left gravity reversed and the auto-tap's first flip made it standard. 31
    // frames reach just past the half second, so one more flip is due; 30 further frames pass the
    // full second and bring the next.
    frames(31);
    EXPECT_TRUE(updown()->gravityReverse);
    EXPECT_TRUE(ball()->walkingGravityFlip);
    frames(30);
    EXPECT_FALSE(updown()->gravityReverse);
    mode()->stopAutoTap();
    frames(60);
    EXPECT_FALSE(updown()->gravityReverse) << "no flips after the auto-tap stops";
}

// An endless piece lower than the one before it goes on at that one's side: its scale, mirrored top
// to bottom after a piece that is left by the floor.
TEST_F(UpDownModeTest, ALowerEndlessPieceCopiesThePreviousScaleMirroredAfterABottomExit) {
    // Replaces the mode chosen in SetUp and must come before loadGame, which builds the level for
    // it.
    AppModel::ActiveMode(Mode::UpDownEndless);
    loadGame();
    ASSERT_NE(updown(), nullptr);
    struct Case {
        float prevScaleY;
        bool bottomExit;
        float newHeight;
        float expectScaleY;
    };
    // The previous piece is 3 high. A new height of 2 is lower, so it copies the scale: 1 stays 1,
    // 1 with a bottom exit becomes -1, and -1 with a bottom exit becomes 1. The last case is 4
    // high, so the rule does not apply and the piece keeps its own 1 although the previous one is
    // at -1.
    for (const Case& c : {Case{1.0f, false, 2.0f, 1.0f}, Case{1.0f, true, 2.0f, -1.0f},
                          Case{-1.0f, true, 2.0f, 1.0f}, Case{-1.0f, false, 4.0f, 1.0f}}) {
        SCOPED_TRACE(testing::Message() << c.prevScaleY << " " << c.bottomExit << " " << c.newHeight);
        // Read before the spawn, while the last item is still the piece the new one will follow.
        LevelItem* prev = LevelLayoutModel::Instance->getAllItems().back();
        auto* previous = dynamic_cast<LevelItemUpDown*>(prev);
        ASSERT_NE(previous, nullptr);
        const engine::Vec3 keep = previous->transform()->localScale();
        const bool keepExit = previous->bottomExit;
        const float keepHeight = previous->obstacleHeight;
        previous->transform()->setLocalScale({1.0f, c.prevScaleY, 1.0f});
        previous->bottomExit = c.bottomExit;
        previous->obstacleHeight = 3.0f;
        LevelItem* added =
            LevelLayoutModel::Instance->spawnEndlessPrefab(engine::Templates::get("updown/open"), false);
        ASSERT_NE(added, nullptr);
        auto* item = dynamic_cast<LevelItemUpDown*>(added);
        ASSERT_NE(item, nullptr);
        // Height and scale are overwritten after the spawn and the rule is then called by hand, so
        // the result depends on the values of the case and not on those of the template.
        item->obstacleHeight = c.newHeight;
        item->transform()->setLocalScale(engine::Vec3::one());
        updown()->endlessItemSpawned(item);
        EXPECT_EQ(item->transform()->localScale().y, c.expectScaleY);
        // The previous piece stays in the level, so its own scale, exit and height go back before
        // the next round spawns again.
        previous->transform()->setLocalScale(keep);
        previous->bottomExit = keepExit;
        previous->obstacleHeight = keepHeight;
    }
}

using UpDownLevelsTest = testsupport::EngineTest;

// Works on the shipped content alone, so it uses the plain engine fixture and loads no game.
TEST_F(UpDownLevelsTest, EverySecretPieceIsWalkedByTheSecretLevel) {
    const shippedlevels::Content mode = shippedlevels::content("updown");
    ASSERT_TRUE(mode);
    shippedlevels::expectEverySecretObstacleMet(mode);
}

TEST_F(UpDownModeTest, SecretStarsFoundBeforeShowFadedAndANewOneRaisesTheCookies) {
    AppModel::ActiveDifficulty = Tier::Secret;
    // One star counts as found before the level loads, so the first star met should be faded and
    // the second still open.
    ProgressModel::Instance().setCookieCount(Mode::UpDown, 1);
    loadGame();
    game->restartGame();
    frames(2);
    const std::vector<Collectible*> secret = secretLevelStars(items());
    ASSERT_GE(secret.size(), 3u) << "the secret level holds its stars";
    ASSERT_TRUE(secret.front()->itemOverride) << "the first one met is the one found";
    EXPECT_FALSE(secret[1]->itemOverride);
    for (auto* col : secret.front()->gameObject()->getComponents<engine::Collider2D>())
        EXPECT_FALSE(col->enabled()) << "a found star cannot be taken again";
    // Collecting the second star, the first one not yet found, takes the stored count from 1 to 2.
    game->collectItem(secret[1], ball(), nullptr);
    EXPECT_EQ(ProgressModel::Instance().getCookieCount(Mode::UpDown), 2);
}

} // namespace
} // namespace runtest
