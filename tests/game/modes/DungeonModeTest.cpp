/*
 * Runs the dungeon mode inside a loaded game and checks its controller, chests, light, teleports
 * and endless storeys, then the shipped levels and whole scripted runs. Tests set the level index
 * and progress markers, load the game, and then call the controller directly or let frames pass.
 * Two kinds of state outlive a load: the active level and mode in AppModel, and the key and chest
 * markers in ProgressModel. What must shape the built level therefore has to be set before
 * loading. The shipped-level check needs no run and inspects the storey prefabs themselves.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"
#include "game/modes/TowerStoreys.h"

#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelCompositionDelegate.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "levels/TreasureChest.h"
#include "modes/dungeon/GameModeControllerDungeon.h"
#include "playerdata/ProgressModel.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using Type = Collectible::Type;

// Fixture for the dungeon tests. Its lookups go through the current layout on every call, so they
// are valid after loadGame, and a pointer kept across a reload or restart has to be fetched again.
class DungeonModeTest : public ModeRunTest<Mode::Dungeon> {
protected:
    void SetUp() override {
        ModeRunTest::SetUp();
        // The first level is the default; a test that wants another calls playLevel again before
        // loadGame.
        playLevel(0);
    }
    // Sets both indices together so that they agree. Called before loadGame it picks the level to
    // build; called afterwards it changes what the controller is asked about while the built
    // layout stays.
    static void playLevel(int index) {
        AppModel::ActiveLevel = index;
        AppModel::ActiveDisplayLevel = index;
    }

    // Null when the running mode has another controller, which the first test asserts against
    // before the rest rely on it.
    GameModeControllerDungeon* dungeon() const { return dynamic_cast<GameModeControllerDungeon*>(mode()); }
    const std::vector<LevelItem*>& items() const { return LevelLayoutModel::Instance->getAllItems(); }
    // Returns the first match in layout order, or null when the level holds none, as with a chest
    // on the first level.
    Collectible* find(Type type) const {
        for (LevelItem* item : items())
            for (auto* c : item->gameObject()->getComponentsInChildren<Collectible>(true))
                if (c->type == type)
                    return c;
        return nullptr;
    }
    TreasureChest* chest() const {
        Collectible* prize = find(Type::Unlockable);
        return prize ? prize->getComponentInChildren<TreasureChest>(true) : nullptr;
    }
    // Stores a taken key as progress under a name made of the prefix and the level index, such as
    // "key3" for level 3, without playing that level.
    static void markKey(int level) {
        ProgressModel::Instance().setLevelMarker(Mode::Dungeon, "key" + std::to_string(level), 1);
    }
    // Covers indices 0 to 15, enough for the highest index marked or played here, which is 11.
    static void clearMarkers() {
        for (int level = 0; level < 16; ++level)
            for (const char* marker : {"key", "chest"})
                ProgressModel::Instance().setLevelMarker(Mode::Dungeon, marker + std::to_string(level), 0);
    }
    // One tap sets the ball walking, and two frames let the tap take effect before a test looks at
    // the ball.
    void walk() {
        tap();
        frames(2);
    }
    float score() const { return game->game->score; }
    engine::Collider2D* ballCollider() const { return ball()->getComponent<engine::Collider2D>(); }
};

TEST_F(DungeonModeTest, TheLevelRunsDownwardFromTheStartThroughStoreysToTheFinish) {
    loadGame();
    ASSERT_NE(dungeon(), nullptr) << "the dungeon controller runs the dungeon levels";
    EXPECT_TRUE(items().front()->isStart());
    EXPECT_TRUE(items().back()->isEnd());
    // Starts at 2 so that the first comparison is between the first two entries after the start
    // piece; the start's own height is not compared.
    for (size_t i = 2; i < items().size(); ++i)
        EXPECT_LT(items()[i]->getPosition().y, items()[i - 1]->getPosition().y) << "storeys stack downward";
    auto* first = dynamic_cast<LevelItemTower*>(items()[1]);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(ballY(), first->getBallStartPosition().y, 0.3f) << "the ball starts in the first storey";
    EXPECT_EQ(dungeon()->currentItem.get(), items()[1]);
    EXPECT_NE(find(Type::KeyPiece), nullptr) << "every level holds a key";
    EXPECT_EQ(find(Type::Unlockable), nullptr) << "the first level is no chest level";

    auto* go = engine::Templates::instantiate("music-controller");
    ASSERT_NE(go, nullptr);
    // Both the level mode and the endless mode must map to the same clip.
    for (Mode m : {Mode::Dungeon, Mode::DungeonEndless}) {
        auto clip = go->getComponent<AudioController>()->_musicData.GetAudioByMode(m);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->path(), "sounds/music-dungeon.wav");
    }
}

// With n = 4 the fourth level of a tier holds the chest, which a key of its own level or of the three
// before it opens; a chest opened before leaves the way free and shows as found.
TEST_F(DungeonModeTest, TheChestStateFollowsTheChestLevelTheKeyWindowAndAnEarlierOpening) {
    struct Case {
        int tierIndex;
        std::vector<int> keys; // display levels with a key taken
        bool chestLevel;
        bool open;
    };
    // With a spacing of 4, level 3 looks at keys 0 to 3, level 7 at 4 to 7 and level 11 at 8 to
    // 11. So key 3 opens level 3 but not level 7, and key 7 misses level 11 by one. Level 2 has
    // its own key and still no chest.
    const Case cases[] = {
        {3, {}, true, false},    {3, {3}, true, true},  {3, {0}, true, true},
        {3, {2, 1}, true, true}, {7, {3}, true, false}, {7, {4}, true, true},
        {2, {2}, false, false},  {11, {8}, true, true}, {11, {7}, true, false},
    };
    loadGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tierIndex);
        // Markers persist between cases, so a key left from the previous row could open the next
        // row's chest.
        clearMarkers();
        for (int k : c.keys)
            markKey(k);
        // The game stays loaded; moving the index is enough because the controller's answers are
        // computed on each call.
        playLevel(c.tierIndex);
        EXPECT_EQ(dungeon()->isChestLevel(), c.chestLevel);
        EXPECT_EQ(c.chestLevel && dungeon()->keyCollected(c.tierIndex), c.open);
    }
    // A spacing of zero has to mean no chests and an empty key window, not a remainder by zero.
    dungeon()->levelsChestShouldCheckForKey = 0;
    EXPECT_FALSE(dungeon()->isChestLevel()) << "no chest levels without a spacing";
    EXPECT_FALSE(dungeon()->keyCollected(11));
    dungeon()->levelsChestShouldCheckForKey = 4;
    // A window of four ending at level 2 would begin at -1, so the answer is no before any marker
    // counts.
    EXPECT_FALSE(dungeon()->keyCollected(2)) << "below the fourth level no window reaches back";
}

TEST_F(DungeonModeTest, ALockedChestBlocksAndAKeyTakenInThisLevelOpensItAtOnce) {
    // Index 3 is the first chest level, and it must be chosen before loading because the layout is
    // built then.
    playLevel(3);
    loadGame();
    TreasureChest* box = chest();
    ASSERT_NE(box, nullptr) << "the fourth level holds a chest";
    ASSERT_TRUE(box->blockingCol);
    EXPECT_FALSE(box->keyCollected);
    EXPECT_TRUE(box->blockingCol->isEnabled()) << "a locked chest blocks";
    EXPECT_FALSE(box->parent->mCol->isEnabled()) << "its prize is off";
    // The cast yields the controller's address as that interface, which is the form the chest
    // holds.
    EXPECT_EQ(box->del, static_cast<ICollectionDelayDelegate*>(dungeon()));

    Collectible* key = find(Type::KeyPiece);
    ASSERT_NE(key, nullptr);
    const float before = score();
    // No frame runs between this call and the checks below, so the chest must be told of the key
    // during the collection itself.
    game->collectItem(key, ball(), nullptr);
    EXPECT_GT(score(), before) << "a key pays like a star";
    EXPECT_EQ(ProgressModel::Instance().getLevelMarker(Mode::Dungeon, "key3"), 1);
    EXPECT_TRUE(box->keyCollected);
    EXPECT_TRUE(box->parent->mCol->isEnabled());
    EXPECT_TRUE(box->blockingCol->isEnabled()) << "with an opening to play it blocks until the prize is paid";
}

// The ball opens the chest; once the lid is up the prize is paid and the way is free. An opening that
// never starts pays it a second later all the same (else the level would stay shut).
TEST_F(DungeonModeTest, AnOpenedChestPaysItsPrizeAfterTheOpeningOrASecondLaterWhenItNeverStarts) {
    // The second pass names an animation state that does not exist, so the lid never starts moving
    // and the payout depends on the delayed fallback.
    for (const bool brokenOpening : {false, true}) {
        SCOPED_TRACE(brokenOpening);
        // The first pass leaves "chest3" set, which would make the second pass load a chest
        // already found.
        clearMarkers();
        // Key 2 lies in the window 0 to 3 of level 3, so the chest is unlocked as soon as the
        // level loads.
        markKey(2);
        playLevel(3);
        loadGame();
        TreasureChest* box = chest();
        ASSERT_NE(box, nullptr);
        ASSERT_TRUE(box->keyCollected);
        if (brokenOpening)
            box->collectAnimName = "No Such State";
        const float before = score();
        engine::Log::setEcho(false);
        box->triggerEntered(ballCollider());
        EXPECT_TRUE(box->collected);
        // A second touch during the opening must not hurry the payout; the score is still
        // unchanged 20 frames later.
        box->triggerEntered(ballCollider());
        frames(20);
        EXPECT_EQ(score(), before) << "nothing is paid while the lid is going up";
        // Together with the 20 frames this outlasts the one-second fallback, so both passes have
        // been paid by now.
        seconds(1.2f);
        engine::Log::setEcho(true);
        EXPECT_GT(score(), before) << "the prize is paid";
        EXPECT_FALSE(box->blockingCol->isEnabled());
        EXPECT_EQ(ProgressModel::Instance().getLevelMarker(Mode::Dungeon, "chest3"), 1);
    }
    // Played again, the chest shows as found and stands aside.
    game->restartGame();
    // The markers are not cleared before the restart, so the rebuilt level finds "chest3" set. The
    // chest is looked up anew below because the old pointer belongs to the earlier layout.
    frames(2);
    EXPECT_FALSE(chest()->blockingCol->isEnabled());
    EXPECT_TRUE(find(Type::Unlockable)->itemOverride) << "the found chest shows in its place";
}

TEST_F(DungeonModeTest, TheLightShrinksEachFrameToItsSmallestAndEachStarWidensItUpToTheLargest) {
    loadGame();
    GameModeControllerDungeon* d = dungeon();
    ASSERT_TRUE(d->backgroundOverlay);
    // Sets the overlay's scale, which serves as the sight radius, and the star flag, then applies
    // exactly one adjustment. This tests the rule without the frame loop.
    auto radiusAfterFrame = [&](float from, bool star) {
        d->backgroundOverlay->transform()->setLocalScale({from, from, from});
        d->starPickedUpThisFrame = star;
        d->adjustSightRadius();
        return d->sightRadius();
    };
    // A star adds 5, so 5 becomes 10, while 28 would become 33 and is held at 30.
    EXPECT_FLOAT_EQ(radiusAfterFrame(5.0f, true), 10.0f);
    EXPECT_FLOAT_EQ(radiusAfterFrame(28.0f, true), 30.0f);
    EXPECT_FALSE(d->starPickedUpThisFrame) << "a star counts once";
    // Without a star the radius loses 0.1 a call: 20 becomes 19.9, and 5.05 would fall to 4.95 but
    // stops at the floor of 5.
    EXPECT_NEAR(radiusAfterFrame(20.0f, false), 19.9f, 1e-4f);
    EXPECT_FLOAT_EQ(radiusAfterFrame(5.05f, false), 5.0f);
    EXPECT_FLOAT_EQ(radiusAfterFrame(5.0f, false), 5.0f);
    d->backgroundOverlay->transform()->setLocalScale({30.0f, 30.0f, 30.0f});
    // 250 steps of 0.1 take off 25, just the distance from 30 to 5. The tolerance below absorbs
    // the rounding summed over the steps.
    frames(250);
    EXPECT_NEAR(d->sightRadius(), 5.0f, 0.01f) << "from 30 to 5 in 250 frames";
    game->collectItem(find(Type::Star), ball(), nullptr);
    // One frame gives 5 + 5 = 10 and not 9.9, so the frame that uses a star does not shrink the
    // light as well.
    frames(1);
    EXPECT_NEAR(d->sightRadius(), 10.0f, 0.01f) << "a star taken in play widens the light";
    const engine::Vec3 overlay = d->backgroundOverlay->transform()->position();
    EXPECT_NEAR(overlay.x, ball()->getPosition().x, 0.01f);
    EXPECT_NEAR(overlay.y, ball()->getPosition().y, 0.01f) << "the light goes with the ball";
}

TEST_F(DungeonModeTest, TheDarknessLightensWithDepth) {
    loadGame();
    GameModeControllerDungeon* d = dungeon();
    // Fixed values make the sums plain: alpha is 0.6 plus 0.01 times the height, held between 0.2
    // and 0.6. Height -10 gives 0.5, height 3 would give 0.63 and is capped, and -50 would give
    // 0.1 and is raised to 0.2.
    d->darknessPercentageStartEnd = {0.6f, 0.2f};
    d->darknessAlphaScaleRate = 0.01f;
    auto* sprite = d->backgroundOverlay->getComponent<engine::SpriteRenderer>();
    ASSERT_NE(sprite, nullptr);
    for (const auto& [y, alpha] :
         std::vector<std::pair<float, float>>{{3.0f, 0.6f}, {-10.0f, 0.5f}, {-50.0f, 0.2f}}) {
        SCOPED_TRACE(y);
        ball()->teleport({0.0f, y, 0.0f});
        // Called directly so that no frame moves the ball off the chosen height; the result must
        // reach both the controller's field and the sprite's alpha.
        d->updateCavePercentage();
        EXPECT_NEAR(d->caveDarknessPercentage, alpha, 1e-4f);
        EXPECT_NEAR(sprite->color.a, alpha, 1e-4f);
    }
}

TEST_F(DungeonModeTest, WithoutItsOverlayTheModeSaysSoOnceAndPlaysWithoutTheLight) {
    loadGame();
    // Dropped after loading, so the controller meets the missing overlay during play.
    dungeon()->backgroundOverlay.reset();
    int lines = 0;
    // The listener captures a local counter by reference, so it has to be removed before the test
    // returns.
    const int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.message.find("no darkness overlay") != std::string::npos)
            ++lines;
    });
    engine::Log::setEcho(false);
    walk();
    // Enough frames that a message repeated on each update would push the count well past one.
    frames(60);
    engine::Log::setEcho(true);
    engine::Log::removeListener(listener);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(deaths, 0);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking) << "the walk goes on in the plain view";
}

// A teleport lands the ball at the height it had above the exit zone's foot, capped by the storey's limit.
TEST_F(DungeonModeTest, ATeleportCarriesTheHeightAboveTheZoneUpToTheLimit) {
    loadGame();
    walk();
    LevelItem* from = items()[1];
    auto* next = dynamic_cast<LevelItemTower*>(items()[2]);
    ASSERT_NE(next, nullptr);
    TriggerModeEvent* exit = nullptr;
    for (auto* z : from->gameObject()->getComponentsInChildren<TriggerModeEvent>(true))
        if (z->eventName == "tower-teleport-next")
            exit = z;
    ASSERT_NE(exit, nullptr);
    // Bottom edge of the exit zone, reckoned as its centre less half its height.
    const float foot =
        exit->transform()->position().y - exit->getComponent<engine::Collider2D>()->bounds().size().y / 2;
    // The landing height is 0.25 more than the height above the foot: 0.3 gives 0.55 and 1.5 gives
    // 1.75. From 4.0 it would be 4.25, which the limit cuts to 2.4.
    for (const auto& [above, expected] :
         std::vector<std::pair<float, float>>{{0.3f, 0.55f}, {1.5f, 1.75f}, {4.0f, 2.4f}}) {
        SCOPED_TRACE(above);
        // Each teleport moves the current item on to the next storey, so it is set back before the
        // next case.
        dungeon()->currentItem = from;
        ball()->teleportAndContinue({0.0f, foot + above, 0.0f});
        dungeon()->teleportToNext(exit);
        ASSERT_EQ(dungeon()->currentItem.get(), next);
        // Measured in the next storey's own space, since the storeys sit at different world
        // heights.
        EXPECT_NEAR(next->transform()->inverseTransformPoint(ball()->getPosition()).y, expected, 0.05f);
    }
}

// Endless play offers keys until one is taken, then chests, which open for the key the run holds; the
// opened chest uses the key up. Deeper storeys may go dark.
TEST_F(DungeonModeTest, EndlessChestsOpenForTheKeyTheRunHoldsAndDeepStoreysMayGoDark) {
    // Replaces the mode the fixture chose, and has to come before loadGame, which creates the
    // controller for the active mode.
    AppModel::ActiveMode(Mode::DungeonEndless);
    loadGame();
    auto* composition = dynamic_cast<LevelCompositionDelegateDungeon*>(mode()->compositionDelegate.get());
    ASSERT_NE(composition, nullptr);
    EXPECT_FALSE(composition->getKeyCollected());
    // Builds a chest storey and passes it to the controller's spawn hook, where the chest learns
    // whether the run holds a key. Using it before and after the key is taken compares the same
    // prefab in both states.
    auto spawnChestStorey = [&] {
        engine::GameObject* go =
            engine::Templates::instantiate("dungeon/chest-r", game->obstacleParent->transform());
        auto* storey = go->getComponent<LevelItemTower>();
        dungeon()->endlessItemSpawned(storey);
        return go->getComponentInChildren<TreasureChest>(true);
    };
    TreasureChest* locked = spawnChestStorey();
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->keyCollected);
    EXPECT_TRUE(locked->blockingCol->isEnabled());
    engine::GameObject* keyRoom =
        engine::Templates::instantiate("dungeon/key-r", game->obstacleParent->transform());
    dungeon()->endlessItemSpawned(keyRoom->getComponent<LevelItemTower>());
    Collectible* key = nullptr;
    for (auto* c : keyRoom->getComponentsInChildren<Collectible>(true))
        if (c->type == Type::KeyPiece)
            key = c;
    ASSERT_NE(key, nullptr);
    game->collectItem(key, ball(), nullptr);
    EXPECT_TRUE(composition->getKeyCollected()) << "a key taken turns the schedule to chests";
    TreasureChest* open = spawnChestStorey();
    EXPECT_TRUE(open->keyCollected) << "the run holds a key";
    // Calls the payout directly instead of playing the opening; this is the step that spends the
    // key.
    dungeon()->collectOnDelay(open->parent.get(), -1.0f, nullptr, "Open");
    EXPECT_FALSE(composition->getKeyCollected()) << "the chest used the key up";

    // A chance of 1 takes the luck out of the darkening.
    dungeon()->percentageChanceToDisableLights = 1.0f;
    engine::GameObject* go =
        engine::Templates::instantiate("dungeon/plain-r", game->obstacleParent->transform());
    auto* deep = go->getComponent<LevelItemTower>();
    // With the threshold at -1, any depth counts as past it, so the storey need not be placed deep
    // in a run.
    deep->endlessMediumHard.x = -1.0f;
    dungeon()->endlessItemSpawned(deep);
    EXPECT_FALSE(deep->lightsEnabled);
    ASSERT_FALSE(deep->lights.empty());
    EXPECT_FALSE(deep->lights.front()->activeSelf()) << "a deep storey past its threshold goes dark";
}

using DungeonLevelsTest = testsupport::EngineTest;

// Every tier holds the table's count of levels, each its own sequence, longer through the tiers; every
// entry resolves to a storey with its exit; every level holds one key and every fourth one chest.
TEST_F(DungeonLevelsTest, EveryShippedLevelResolvesWithOneKeyAndAChestEveryFourthLevel) {
    const shippedlevels::Content mode = shippedlevels::content("dungeon");
    ASSERT_TRUE(mode);
    const ModeLevelCatalog* levels = mode.levels;
    // Starts at zero so that the easy tier has something to beat; after that each tier's average
    // must exceed the one before.
    double previous = 0.0;
    for (const auto& [files, count] :
         std::vector<std::pair<const std::vector<ModeLevelCatalog::Level>*, size_t>>{
             {&levels->easyLevels, 24}, {&levels->medLevels, 24}, {&levels->hardLevels, 32}}) {
        EXPECT_EQ(files->size(), count);
        std::set<std::vector<std::string>> sequences;
        double storeys = 0.0;
        for (size_t index = 0; index < files->size(); ++index) {
            const auto& file = (*files)[index];
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->path());
            int keys = 0, chests = 0;
            // The callback sees the prefab behind each entry while the names are gathered, so one
            // pass gives both the counts and the sequence.
            const auto names = shippedlevels::stretches(
                file, mode.catalogs, [&](const shippedlevels::Entry&, engine::GameObject* prefab) {
                    towerstoreys::expectStoreyWithExit(prefab);
                    for (auto* c : prefab->getComponentsInChildren<Collectible>(true)) {
                        keys += c->type == Type::KeyPiece;
                        chests += c->type == Type::Unlockable;
                    }
                });
            EXPECT_EQ(keys, 1);
            // Indices count from zero, so chests fall on 3, 7, 11 and so on, in step with the
            // controller's spacing of 4.
            EXPECT_EQ(chests, index % 4 == 3 ? 1 : 0);
            storeys += static_cast<double>(names.size());
            // Inserting fails when the same list of names is already present. The set is new for
            // each tier, so levels are compared within their tier.
            EXPECT_TRUE(sequences.insert(names).second) << "a copy of another level";
        }
        // Turns the total into an average, because the tiers hold different numbers of levels.
        storeys /= static_cast<double>(files->size());
        EXPECT_GT(storeys, previous) << "levels grow through the tiers";
        previous = storeys;
    }
}

using DungeonScriptTest = scriptedrun::ScriptedRunTest<DungeonModeTest>;

TEST_F(DungeonScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadGame();
    scriptedrun::Retiming descent;
    // The level runs downward, so the height is negated to make progress grow as the ball
    // descends.
    descent.progress = [this] { return -ballY(); };
    finishWithKeptTaps("modes/DUNGEON-finish.input", 600, descent);
}

TEST_F(DungeonScriptTest, WalkingWithoutJumpingDiesAtTheFirstBlock) {
    loadGame();
    frames(30);
    // The single tap starts the walk and no jump follows; the 1200 frames are room enough to reach
    // the block.
    playTaps({1}, 60 * 20);
    EXPECT_EQ(deaths, 1) << "the ball walked into a kill block";
    // The finish lies lowest, so a ball still above it has died on the way.
    EXPECT_GT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
