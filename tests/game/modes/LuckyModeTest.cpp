/*
 * Checks the Lucky mode from loaded levels: a leaf is picked up, remembered by level, and four of
 * them open a full clover. Tests write progress markers and the active mode first, then load, then
 * look items up by type and collect them through the game. The endless test asks the composer
 * directly for its scheduled items. The speed tests add cruising items to a loaded layout and call
 * the controller's speed methods by hand, and the script tests replay or steer a whole run.
 */
#include "game/play/GameRunFixture.h"

#include <vector>

#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/modes/ScriptedRun.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutModel.h"
#include "levels/UnlockableCollectible.h"
#include "modes/lucky/GameModeControllerLucky.h"
#include "play/ColorBall.h"
#include "playerdata/ProgressModel.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using Type = Collectible::Type;

class LuckyModeTest : public ModeRunTest<Mode::Lucky> {
protected:
    // Both level numbers must be set before loadGame, which builds the level from them. The mode
    // is not touched here, so a test for another mode sets it first.
    void loadLevel(int level) {
        AppModel::ActiveLevel = level;
        AppModel::ActiveDisplayLevel = level;
        loadGame();
        frames(2);
    }

    GameModeControllerLucky* lucky() const { return dynamic_cast<GameModeControllerLucky*>(mode()); }
    // Returns the first match below the obstacle parent, or null when there is none, which is how
    // a test shows that a level has no clover. Look items up again after each load, since the
    // level is built anew.
    Collectible* find(Type type) const {
        for (Collectible* c : game->obstacleParent->getComponentsInChildren<Collectible>(true))
            if (c->type == type)
                return c;
        return nullptr;
    }
    // One enabled collider is enough for true, so false means that nothing on the item or below it
    // can be touched.
    static bool anyColliderOn(Collectible* c) {
        for (engine::Collider2D* col : c->gameObject()->getComponentsInChildren<engine::Collider2D>(true))
            if (col->isEnabled())
                return true;
        return false;
    }
    // Leaves are stored under the Lucky mode with the display level in the key: level 7 writes
    // "clover7".
    static void markLeaf(int displayLevel) {
        ProgressModel::Instance().setLevelMarker(Mode::Lucky, "clover" + std::to_string(displayLevel), 1);
    }
    // The flags follow the order of spritePieces, so the position in the result is the piece
    // index.
    static std::vector<bool> pieces(UnlockableCollectible* u) {
        std::vector<bool> shown;
        for (const auto& p : u->spritePieces)
            shown.push_back(p->isEnabled());
        return shown;
    }
};

TEST_F(LuckyModeTest, ALeafCountsAsAStarAndIsRememberedForItsLevelOnly) {
    loadLevel(1);
    ASSERT_NE(lucky(), nullptr) << "the lucky controller runs its levels";
    Collectible* leaf = find(Type::KeyPiece);
    ASSERT_NE(leaf, nullptr) << "every level holds a leaf";
    EXPECT_EQ(find(Type::Unlockable), nullptr) << "level 2 of a tier is no clover level";
    EXPECT_TRUE(anyColliderOn(leaf));
    // The score is read just before the pick-up, so the test needs no fixed starting score.
    const float score = game->game->score;
    game->collectItem(leaf, ball(), nullptr);
    EXPECT_FLOAT_EQ(game->game->score, score + 1.0f) << "a leaf is a star";
    EXPECT_TRUE(GameModeControllerLucky::isLevelLeafCollected(1));
    EXPECT_FALSE(GameModeControllerLucky::isLevelLeafCollected(0));

    // Played again, the level shows the faded leaf, which cannot be picked up.
    loadLevel(1);
    leaf = find(Type::KeyPiece);
    ASSERT_NE(leaf, nullptr);
    EXPECT_TRUE(leaf->itemOverride) << "the stand-in shows";
    EXPECT_FALSE(anyColliderOn(leaf));
    // The next level's leaf is its own.
    loadLevel(2);
    leaf = find(Type::KeyPiece);
    ASSERT_NE(leaf, nullptr);
    EXPECT_FALSE(leaf->itemOverride);
    EXPECT_TRUE(anyColliderOn(leaf));
}

TEST_F(LuckyModeTest, EveryFourthLevelIsACloverLevelAndGathersTheLastFourLeaves) {
    struct Case {
        int level;
        bool clover;
    };
    // Levels count from zero, so the fourth of each group is 3, 7 or 11. Only the active level
    // number is set here; no game is loaded for this rule.
    for (const Case c :
         {Case{0, false}, Case{2, false}, Case{3, true}, Case{4, false}, Case{7, true}, Case{11, true}}) {
        AppModel::ActiveLevel = c.level;
        EXPECT_EQ(GameModeControllerLucky::isCloverLevel(), c.clover) << c.level;
    }
    markLeaf(0);
    markLeaf(1);
    markLeaf(2);
    // Level 2 has fewer than four levels up to and including it, so the result is all false
    // although leaves 0, 1 and 2 are marked. From level 3 the four flags stand for that level and
    // the three before it, oldest first.
    EXPECT_EQ(GameModeControllerLucky::leavesGathered(2), (std::array<bool, 4>{})) << "below 3 nothing";
    EXPECT_EQ(GameModeControllerLucky::leavesGathered(3), (std::array<bool, 4>{true, true, true, false}))
        << "levels 0..3, of which 3 is not taken";
}

// Display level 7: the pieces show the leaves of levels 4, 5, 6 and 7; taking the leaf of level 7 on it
// shows the fourth piece at once and unlocks the clover.
TEST_F(LuckyModeTest, TheFullCloverShowsItsFourPiecesAndUnlocksWithTheLast) {
    // The markers are written before the load, so the clover comes up with three pieces shown and
    // the fourth still open.
    markLeaf(4);
    markLeaf(5);
    markLeaf(6);
    loadLevel(7);
    Collectible* clover = find(Type::Unlockable);
    ASSERT_NE(clover, nullptr) << "the fourth level of four holds a full clover";
    auto* unlockable = clover->getComponentInChildren<UnlockableCollectible>(true);
    ASSERT_NE(unlockable, nullptr);
    EXPECT_EQ(pieces(unlockable), (std::vector<bool>{true, true, true, false}));
    EXPECT_FALSE(anyColliderOn(clover)) << "three leaves do not make a clover";
    ASSERT_FALSE(unlockable->activeIfUnavailable.empty());
    EXPECT_TRUE(unlockable->activeIfUnavailable[0]->activeSelf()) << "its outline stands in";

    Collectible* leaf = find(Type::KeyPiece);
    ASSERT_NE(leaf, nullptr);
    game->collectItem(leaf, ball(), nullptr);
    EXPECT_EQ(pieces(unlockable), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(anyColliderOn(clover));
    // The count returns to the value kept in originalCollectCount, and the next check makes sure
    // that this is not zero, so the clover is worth collecting.
    EXPECT_EQ(clover->collectCount, unlockable->originalCollectCount);
    EXPECT_GT(clover->collectCount, 0);
    EXPECT_FALSE(unlockable->activeIfUnavailable[0]->activeSelf());

    // The score is read again because the leaf taken above has already added its own point.
    const float score = game->game->score;
    game->collectItem(clover, ball(), nullptr);
    EXPECT_FLOAT_EQ(game->game->score, score + 1.0f) << "a full clover is a star too";
    EXPECT_TRUE(GameModeControllerLucky::isLevelFullCloverCollected(7));
    loadLevel(7);
    clover = find(Type::Unlockable);
    ASSERT_NE(clover, nullptr);
    EXPECT_TRUE(clover->itemOverride) << "won before: the faded clover shows";
    EXPECT_FALSE(anyColliderOn(clover));
}

TEST_F(LuckyModeTest, AnUnlockablePieceIndexPastTheLastChangesNothing) {
    loadLevel(3);
    Collectible* clover = find(Type::Unlockable);
    ASSERT_NE(clover, nullptr);
    auto* unlockable = clover->getComponentInChildren<UnlockableCollectible>(true);
    ASSERT_NE(unlockable, nullptr);
    const auto before = pieces(unlockable);
    // With four pieces the valid indexes are 0 to 3, so 4 and -1 are the nearest ones outside.
    // Both calls must return false and leave the pieces as they were.
    EXPECT_FALSE(unlockable->changeSpriteActive(4, true));
    EXPECT_FALSE(unlockable->changeSpriteActive(-1, true));
    EXPECT_EQ(pieces(unlockable), before);
}

TEST_F(LuckyModeTest, EndlessReplacesNothingAndBringsAFullCloverAfterEveryFourthLeaf) {
    markLeaf(0);
    AppModel::ActiveMode(Mode::LuckyEndless);
    loadLevel(0);
    auto* composer = dynamic_cast<LevelCompositionDelegateLucky*>(mode()->compositionDelegate.get());
    ASSERT_NE(composer, nullptr);
    // The schedule's leaf comes due every fifth item; after the fourth leaf, the full clover instead.
    auto nextDue = [&] {
        for (int n = composer->itemProgress + 1; n < composer->itemProgress + 20; ++n)
            if (engine::GameObject* due = composer->getEndlessCompositionItem(n, n, 0))
                return due;
        return static_cast<engine::GameObject*>(nullptr);
    };
    engine::GameObject* first = nextDue();
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, lucky()->fullClover.get());
    for (int i = 0; i < 4; ++i)
        composer->collectCloverLeaf();
    // Handing out the clover also restarts the count, so the order matters: the first request
    // after four leaves gets the clover and the one after it does not.
    EXPECT_EQ(nextDue(), lucky()->fullClover.get());
    EXPECT_NE(nextDue(), lucky()->fullClover.get()) << "the count starts again";
    seconds(1.0f);
    for (Collectible* c : game->obstacleParent->getComponentsInChildren<Collectible>(false))
        EXPECT_FALSE(c->itemOverride) << c->gameObject()->name();
}

// Two cruising items laid into the level, one running backward and one standing, and the level's
// own items, one of them at a speed of its own: the items the speed rules are seen on.
class LuckySpeedTest : public LuckyModeTest {
protected:
    // cruising[0] is the backward item and cruising[1] the standing one. others[0] is the level's
    // own item with a fixed speed of 7, which must survive every change.
    std::vector<LevelItem*> cruising, others;
    void prepare(Mode m) {
        AppModel::ActiveMode(m);
        loadLevel(0);
        ASSERT_NE(lucky(), nullptr);
        LevelLayoutModel* model = LevelLayoutModel::Instance.get();
        ASSERT_NE(model, nullptr);
        // The level's own items are gathered before the cruising ones are added, and those that
        // already move at a constant speed are left out.
        for (LevelItem* item : model->getAllItems())
            if (!dynamic_cast<LevelItemVerticalConstantMotion*>(item))
                others.push_back(item);
        ASSERT_FALSE(others.empty());
        // Only the sign of these speeds matters later: -3 ends as minus the item speed, and 0 as
        // plus the item speed.
        for (float speed : {-3.0f, 0.0f}) {
            engine::GameObject* go = engine::GameObject::create("cruising", model->transform());
            auto* item = go->addComponent<LevelItemLucky>();
            item->setSpeed(speed);
            model->activeItems.push_back(item);
            cruising.push_back(item);
        }
        // These values make the ramp easy to follow: from 4, each unit of height adds 0.005, up to
        // a limit of 6.
        lucky()->_ballSpeedBase = 4.0f;
        lucky()->endlessSpeedScaleRate = 0.005f;
        lucky()->endlessMaxSpeed = 6.0f;
        others[0]->setSpeed(7.0f);
    }
    void expectItemSpeeds(float itemSpeed) {
        EXPECT_FLOAT_EQ(lucky()->itemSpeed(), itemSpeed);
        EXPECT_FLOAT_EQ(cruising[0]->speed, -itemSpeed) << "running backward it stays so";
        EXPECT_FLOAT_EQ(cruising[1]->speed, itemSpeed) << "a standing one runs forward";
        EXPECT_FLOAT_EQ(others[0]->speed, 7.0f) << "only cruising items follow";
    }
};

TEST_F(LuckySpeedTest, AtSetUpCruisingItemsTakeTheLevelsSpeedKeepingTheirDirection) {
    prepare(Mode::Lucky);
    ASSERT_NE(lucky()->startItemVCM, nullptr);
    // The start item's 5 differs from the base of 4 set in prepare(), so the check shows that
    // set-up takes its speed from the start item. Items run at a quarter of it, 1.25.
    lucky()->startItemVCM->ballSpeed = 5.0f;
    lucky()->setupStartItem(game->obstacleParent.get());
    EXPECT_FLOAT_EQ(lucky()->ballSpeed(), 5.0f);
    expectItemSpeeds(1.25f);
}

TEST_F(LuckySpeedTest, TheEndlessRampMovesCruisingItemsOnKeepingTheirDirection) {
    prepare(Mode::LuckyEndless);
    // At height 200 the ramp gives 4 + 200 * 0.005 = 5, still below the limit of 6, so the rate is
    // tested and not the cap. The items then run at 1.25.
    ball()->teleport({0.0f, 200.0f, 0.0f});
    lucky()->updateBallAndObstacleSpeedEndless();
    EXPECT_FLOAT_EQ(lucky()->ballSpeed(), 5.0f);
    expectItemSpeeds(1.25f);
}

// ---- scripted runs ----

class LuckyScriptTest : public scriptedrun::ScriptedRunTest<LuckyModeTest> {};

TEST_F(LuckyScriptTest, TheKeptStepsSteerThroughTheFirstLevel) {
    loadLevel(0);
    // The ball's height is handed over as a function, so it can be read afresh during the run.
    finishWithKeptSteps("modes/LUCKY-finish.input", {15, 30}, [this] { return ballY(); });
}

TEST_F(LuckyScriptTest, ACruiseStraightUpTheMiddleRunsIntoAnObstacleOfAnotherColour) {
    loadGame();
    dieGoingStraight();
    // Ending below the end item shows that the ball died on the way and did not get past the
    // finish.
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
