/*
 * Plays MiniGolf courses shot by shot and checks where the ball sits, what it faces and how a
 * level ends. Loading puts the ball on the tee; each shot sends it along the current stretch, by
 * way of a pad or teleporter if there is one, until it is seated on the next node or reaches the
 * hole. The tests follow this through the ball's parent transform, its state and the controller's
 * next aim. Further suites check the aiming and grid arithmetic without a game, the level lists,
 * and scripted runs.
 */
#include "game/modes/AimedModeFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"

#include <cmath>
#include <set>

#include "engine/core/Templates.h"
#include "engine/core/World.h"
#include "engine/math/Quat.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "items/TriggerForcedBounce.h"
#include "items/TriggerTeleport.h"
#include "levels/Collectible.h"
#include "levels/LevelItemEndMiniGolf.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/minigolf/GameModeControllerMiniGolf.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using P = ColorModel::Preset;

class MiniGolfTest : public AimedModeTest {
protected:
    // Each test calls this before it uses golf. The cast gives null when another controller runs
    // the level, and the assertion catches that.
    void loadGolf(int level = 0, bool endless = false) {
        loadAimed(kMiniGolfMode, level, endless);
        golf = dynamic_cast<GameModeControllerMiniGolf*>(mode());
        ASSERT_NE(golf, nullptr);
    }
    // The angle between the ball's facing and the way from the ball to a point, in degrees.
    float aimError(Vec3 point) const {
        // The ball's up axis is its facing, and both vectors have length one, so their dot product
        // is the cosine of the angle: up (0, 1) against a way of (1, 0) gives 0, hence 90 degrees.
        // The clamp is needed because rounding can push the product just past 1, where acos gives
        // NaN.
        const Vec3 up = ball()->transform()->up();
        const Vec3 d = (point - ball()->getPosition()).normalized();
        return std::acos(std::clamp(up.x * d.x + up.y * d.y, -1.0f, 1.0f)) * 57.29578f;
    }
    GameModeControllerMiniGolf* golf = nullptr;
};

TEST_F(MiniGolfTest, TheBallSitsOnTheTeeFacingTheFirstNodeAndAShotSeatsItThere) {
    loadGolf();
    const auto items = stretches();
    ASSERT_GE(items.size(), 4u);
    ASSERT_TRUE(golf->startItemMiniGolf);
    // On the tee the ball is a direct child of the starting node. After a shot it is a child of
    // the node's pick-up, so the later checks go up two parents to reach the node.
    EXPECT_EQ(ball()->transform()->parent(), golf->startItemMiniGolf->startingNode->transform());
    EXPECT_LT(aimError(items[0]->targetNode->position()), 0.5f);
    EXPECT_EQ(golf->nextAimTransform.get(), items[0]->targetNode.get());
    shootSafely();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    // Seated on the node's pick-up, which sits on the node.
    ASSERT_NE(ball()->transform()->parent(), nullptr);
    EXPECT_EQ(ball()->transform()->parent()->parent(), items[0]->targetNode.get());
    EXPECT_LT((ball()->getPosition() - items[0]->targetNode->position()).magnitude(), 0.01f);
    // The next aim is the node of the following stretch even when a pad lies between. The ball
    // itself faces the pad, because a banked shot must hit that first.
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
    // Runs until the ball is within half a unit of the pad. The limit of 200 frames keeps a shot
    // that misses from hanging the test, and two more frames then let the pad act.
    for (; frame < 200 && (ball()->getPosition() - pad).magnitude() > 0.5f; ++frame)
        frames(1);
    frames(2);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Thrusting);
    EXPECT_LT(aimError(items[1]->targetNode->position()), 2.0f) << "turned by the pad";
    // tapStart returns false while the ball is thrusting, so a second tap cannot change a shot
    // under way.
    EXPECT_FALSE(golf->tapStart(Vec2{})) << "a tap while the ball rolls is ignored";
    // Leaving the Thrusting state marks the end of the shot; the parent then tells which node
    // caught the ball.
    for (int i = 0; i < 200 && ball()->state == ColorBall::BallState::Thrusting; ++i)
        frames(1);
    EXPECT_EQ(ball()->transform()->parent()->parent(), items[1]->targetNode.get());
    shootSafely();
    EXPECT_EQ(ball()->transform()->parent()->parent(), items[2]->targetNode.get());
    // The jump: the ball leaves the exit facing the node, and is seated there.
    auto* portal = items[3]->gameObject()->getComponentInChildren<TriggerTeleport>();
    ASSERT_NE(portal, nullptr);
    // The timer is set again because this shot is played by hand, frame by frame, and must not end
    // on an obstacle. Ten seconds outlast both loops, each at most 200 frames.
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
    // Plays every stretch except the last: with five stretches, four shots. Writing i + 1 < size
    // also keeps an empty list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < items.size(); ++i)
        shootSafely();
    EXPECT_EQ(golf->nextAimTransform.get(), hole->finishLine.get());
    EXPECT_LT(aimError(hole->finishLine->position()), 0.5f);
    shootSafely();
    // With no stretch left, the search gives the hole again and not null, so a late tap still has
    // a target.
    EXPECT_EQ(golf->findNextItem(), hole) << "after the hole every tap aims at it again";
    seconds(0.5f);
    EXPECT_TRUE(golf->playerScoredInHole);
    EXPECT_TRUE(golf->runningEndlineAnimation);
    EXPECT_TRUE(mode()->gameDone);
    EXPECT_EQ(deaths, 0);
    ASSERT_TRUE(hole->endlineCols.size() == 1 && hole->endlineCols[0]);
    EXPECT_FALSE(hole->endlineCols[0]->enabled()) << "a ball in the hole cannot cross the end line as well";
}

TEST_F(MiniGolfTest, ABallThatMissesTheHoleCompletesTheLevelAtTheEndLineAndRollsThreeUnitsOn) {
    loadGolf();
    const auto items = stretches();
    auto* hole = golf->endItemMiniGolf.get();
    ASSERT_NE(hole, nullptr);
    for (size_t i = 0; i + 1 < items.size(); ++i)
        shootSafely();
    // The cup out of reach: the ball rolls over it to the end line.
    hole->holeCol->setEnabled(false);
    // With the cup's collider off, this shot can finish only at the end line.
    shootSafely();
    // The wait is short, so the ball is caught while it is still rolling on. The distance left to
    // its target is then close to the full three units, with 0.3 allowed for what it has already
    // covered.
    seconds(0.2f);
    EXPECT_FALSE(golf->playerScoredInHole);
    EXPECT_TRUE(mode()->gameDone) << "the end line completes the level too";
    EXPECT_EQ(ball()->state, ColorBall::BallState::MovingToPoint);
    const Vec3 from = ball()->getPosition();
    EXPECT_NEAR((golf->nextTargetPos - from).magnitude(), 3.0f, 0.3f);
    EXPECT_FALSE(hole->holeCol->enabled()) << "it cannot drop in afterwards";
    // A new run brings both back.
    hole->reset();
    EXPECT_TRUE(hole->holeCol->enabled());
    EXPECT_TRUE(hole->endlineCols[0]->enabled());
}

TEST_F(MiniGolfTest, AContinuedBallSitsOnItsNodeFacingWhereItWasShotAndTheAimEffectFollowsLater) {
    loadGolf();
    const auto items = stretches();
    continueOnTheSecondStretch();
    golf->gameContinued(false);
    EXPECT_LT((ball()->getPosition() - items[0]->targetNode->position()).magnitude(), 0.01f);
    EXPECT_LT(aimError(items[1]->reflectorNodes[0]->position()), 0.5f) << "facing where it was shot";
    // The two waits lie on either side of the delay: at 1.0 s the effect must not yet be on the
    // node, and at 1.7 s it must be.
    seconds(1.0f);
    EXPECT_NE(golf->aimFXParent->transform()->parent(), items[0]->targetNode.get());
    seconds(0.7f);
    EXPECT_EQ(golf->aimFXParent->transform()->parent(), items[0]->targetNode.get()) << "1.5 s later";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
}

// A shot turned away from the course misses every node: once the ball has left the view it is lost
// there, as on any obstacle, instead of rolling on for ever with every tap refused.
TEST_F(MiniGolfTest, AShotThatMissesEveryNodeIsLostOnceTheBallLeavesTheView) {
    loadGolf();
    // The ball cannot die on an obstacle during this time, so the single death counted below comes
    // from leaving the view.
    ball()->invincibleTimer = 100.0f;
    // Half a turn points the ball straight away from the node it was facing.
    ball()->transform()->setLocalRotation(engine::Quat::euler({0.0f, 0.0f, 180.0f}));
    ASSERT_TRUE(golf->tapStart(Vec2{}));
    int frame = 0;
    // Stops at the first death, or after 600 frames if none comes, which the next check then
    // reports.
    for (; frame < 60 * 10 && deaths == 0; ++frame)
        frames(1);
    EXPECT_EQ(deaths, 1) << "the missed shot ends the ball";
    // The grace is in seconds and the loop counts frames, hence the factor of 60: a grace of 2 s
    // would need more than 120 frames.
    EXPECT_GT(frame, static_cast<int>(golf->missedShotTime * 60.0f)) << "not before the grace";
}

// The aim effect always shows the ball's colour as it is drawn, from the tee on.
TEST_F(MiniGolfTest, TheAimEffectTakesTheBallsShownColourOnTheTeeAndOnEveryNode) {
    loadGolf();
    ASSERT_TRUE(golf->aimFXParticles);
    // Reads the particle colour afresh at each call, so the same check can be repeated after each
    // change.
    auto aimColor = [&] { return golf->aimFXParticles->main.startColor.color; };
    EXPECT_EQ(aimColor(), ball()->getColor()) << "on the tee";
    // The palette changes under an unchanged preset.
    ColorModel::instance->randomize();
    frames(1);
    EXPECT_EQ(aimColor(), ball()->getColor()) << "after the palette changed";
    // Chooses whichever of the two colours the ball does not have, so that this is a real change.
    ball()->setColor(ball()->colorType == P::Blue ? P::Gold : P::Blue);
    frames(1);
    EXPECT_EQ(aimColor(), ball()->getColor()) << "after the ball changed colour";
}

class MiniGolfCourseTest : public testsupport::EngineTest {};

TEST_F(MiniGolfCourseTest, NodesTurnTheirUpAxisAtThePointAndMirroredOnesFlipTheirWidth) {
    engine::GameObject* go = engine::World::get().newObject("node");
    engine::Transform* t = go->transform();
    t->setPosition({1, 1, 0});
    t->setLocalScale({2, 1, 1});
    struct Case {
        Vec3 to;
        bool mirrored;
        float z, scaleX;
    };
    // The cases share one node at (1, 1) and run in order. Up is 0 degrees, left 90, right -90 and
    // the diagonal (2, 2) -45. Mirroring flips the sign of the width but keeps its size of 2. The
    // last case relies on the one before it: the rotation stays at -45 while the width turns
    // positive again.
    for (const Case c : {Case{{1, 5, 0}, false, 0.0f, 2.0f}, Case{{-3, 1, 0}, true, 90.0f, -2.0f},
                         Case{{5, 1, 0}, false, -90.0f, 2.0f}, Case{{2, 2, 0}, true, -45.0f, -2.0f},
                         // The point itself gives no direction: the rotation stays.
                         Case{{1, 1, 0}, false, -45.0f, 2.0f}}) {
        GameModeControllerMiniGolf::faceTransformTowards(t, c.to, c.mirrored);
        // Euler angles may come back as 270 for -90. The remainder brings them into -180 to 180,
        // so 270 reads as -90 and 315 as -45.
        const float z = std::remainder(t->eulerAngles().z, 360.0f);
        EXPECT_NEAR(z, c.z, 1e-3f) << c.to.x << "," << c.to.y;
        EXPECT_FLOAT_EQ(t->localScale().x, c.scaleX);
    }
}

TEST_F(MiniGolfCourseTest, BackgroundCellsLieOnTheTurnedGrid) {
    const Vec2 origin = GameModeControllerMiniGolf::backgroundCell(0, 0, 20.0f, 20.0f);
    EXPECT_FLOAT_EQ(origin.x, 0.0f);
    // One step to the right is 20 long and turned by 20 degrees, about (18.79, 6.84). One step up
    // has x of about -6.84, and a dot product of zero shows that the two stand at right angles.
    const Vec2 right = GameModeControllerMiniGolf::backgroundCell(1, 0, 20.0f, 20.0f);
    EXPECT_NEAR(right.x, 20.0f * std::cos(20.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(right.y, 20.0f * std::sin(20.0f * 3.14159265f / 180.0f), 1e-4f);
    const Vec2 up = GameModeControllerMiniGolf::backgroundCell(0, 1, 20.0f, 20.0f);
    EXPECT_NEAR(up.x, -20.0f * std::sin(20.0f * 3.14159265f / 180.0f), 1e-4f);
    EXPECT_NEAR(right.x * up.x + right.y * up.y, 0.0f, 1e-3f) << "square cells";
}

TEST_F(MiniGolfTest, TheLawnTilesFollowTheViewOneCellAtATime) {
    loadGolf();
    ASSERT_EQ(golf->activeBackgrounds.size(), 9u);
    // Six shots carry the view along the course, so the tiles have had to move from where they
    // began.
    for (int i = 0; i < 6; ++i)
        shootSafely();
    frames(2);
    // The nearest tile holds the view's centre.
    const Vec2 h = golf->gameCamera->getVisibleBoundsHorizontal();
    const Vec2 v = golf->gameCamera->getVisibleBounds();
    const Vec3 nearest = golf->activeBackgrounds[0].gameObject->transform()->position();
    // In a square cell of side 20 the corners lie about 14.14 from the centre, so a view centre
    // inside the tile is less than 15 away on each axis, however the grid is turned.
    EXPECT_LT(std::fabs((h.x + h.y) * 0.5f - nearest.x), 15.0f);
    EXPECT_LT(std::fabs((v.x + v.y) * 0.5f - nearest.y), 15.0f);
}

TEST_F(MiniGolfTest, EndlessCoursesKeepComingAndTurnEachNewStretchTowardTheLast) {
    loadGolf(0, true);
    for (int shot = 0; shot < 8; ++shot) {
        // The list is fetched again for every shot, because an endless course grows as the ball
        // moves on.
        const auto items = stretches();
        ASSERT_FALSE(items.empty());
        LevelItem* target = golf->findNextItem();
        ASSERT_NE(target, nullptr) << shot;
        // The ball should face the first pad if the stretch has one, and otherwise its node. An
        // empty list and a null first entry both count as having no pad.
        const Vec3 aim = dynamic_cast<LevelItemLaunch*>(target)->reflectorNodes.empty() ||
                                 !dynamic_cast<LevelItemLaunch*>(target)->reflectorNodes[0]
                             ? dynamic_cast<LevelItemLaunch*>(target)->targetNode->position()
                             : dynamic_cast<LevelItemLaunch*>(target)->reflectorNodes[0]->position();
        EXPECT_LT(aimError(aim), 0.5f) << shot;
        shootSafely();
        EXPECT_EQ(ball()->state, ColorBall::BallState::Resting) << shot;
    }
    EXPECT_EQ(deaths, 0);
}

// ---- the shipped content ----

TEST_F(MiniGolfCourseTest, EveryTierHoldsItsLevelsEachItsOwnEndingAtTheHoleAndEveryEntryResolves) {
    const shippedlevels::Content content = shippedlevels::content("minigolf");
    ASSERT_TRUE(content);
    const ModeLevelCatalog* levels = content.levels;
    const auto& catalogs = content.catalogs;
    // Holds the average number of items per level of the tier before, so each tier must be longer
    // on average than the last. Zero lets the first tier pass with any content.
    double previous = 0.0;
    for (const auto* tier : {&levels->easyLevels, &levels->medLevels, &levels->hardLevels}) {
        EXPECT_EQ(tier->size(), 34u);
        // A set drops equal sequences: if two of the 34 levels matched, it would hold 33 and the
        // size check would fail.
        std::set<std::vector<std::string>> sequences;
        double items = 0.0;
        for (const auto& file : *tier) {
            SCOPED_TRACE(file->path());
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            sequences.insert(shippedlevels::resolveEach(
                file, *entries, catalogs, [&](size_t e, engine::GameObject* prefab) {
                    auto* item = prefab->getComponent<LevelItem>();
                    ASSERT_NE(item, nullptr);
                    // Comparing two truth values checks both directions: the first entry must be a
                    // start item and no later one may be. The next line does the same for the last
                    // entry and the hole.
                    EXPECT_EQ(e == 0, dynamic_cast<LevelItemStartMiniGolf*>(item) != nullptr);
                    EXPECT_EQ(e + 1 == entries->size(), dynamic_cast<LevelItemEndMiniGolf*>(item) != nullptr);
                    items += 1.0;
                }));
        }
        EXPECT_EQ(sequences.size(), tier->size()) << "no level of a tier is a copy of another";
        EXPECT_GT(items / static_cast<double>(tier->size()), previous) << "levels grow through the tiers";
        previous = items / static_cast<double>(tier->size());
    }
}

// ---- scripted runs ----

class MiniGolfScriptTest : public scriptedrun::ScriptedRunTest<MiniGolfTest> {};

TEST_F(MiniGolfScriptTest, TheKeptTapsPuttThroughTheFirstLevel) {
    loadGolf();
    // A seated ball may wait as long as a guard takes to come round: a search also tries the longer
    // waits, up to a whole turn of a ring.
    scriptedrun::Retiming retiming;
    // The waits are in frames: at 60 a second they run from 0.8 s to 4 s.
    retiming.gaps = {48, 64, 90, 120, 150, 180, 210, 240};
    finishWithKeptTaps("modes/MINIGOLF-finish.input", 600, retiming);
    // The end line completes a level too, so finishing alone would not show that the ball dropped
    // in.
    EXPECT_TRUE(golf->playerScoredInHole);
}

TEST_F(MiniGolfScriptTest, TappingBlindlyDies) {
    loadGolf();
    frames(30);
    std::vector<int> taps;
    // Taps fall on frames 1, 10, 19 and so on up to 1198, which makes 134 taps in 20 s, with no
    // regard to what lies ahead.
    for (int t = 1; t < 60 * 20; t += 9)
        taps.push_back(t);
    playTaps(taps, 0);
    EXPECT_EQ(deaths, 1) << "the ball met a part of another colour";
    EXPECT_FALSE(golf->playerScoredInHole);
}

} // namespace
} // namespace runtest
