/*
 * Checks a mode in which the ball walks through stacked storeys and is teleported from the exit of
 * one to the landing point of the next. The run tests load a level, tap once to set the ball
 * walking and then often call the controller directly with a storey's exit zone. The controller's
 * currentItem ties these steps together: a teleport looks for the item after it and moves it on,
 * and a continue rests the ball in the storey reached. Separate tests read the shipped levels
 * without playing them, and the last ones play a run through scripted input.
 */
#include "game/modes/WalkingModeFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"
#include "game/modes/TowerStoreys.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "audio/AudioController.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/tower/GameModeControllerTower.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class TowerModeTest : public ModeRunTest<Mode::Tower> {
protected:
    // Null when the running mode has some other controller, which is how the first test notices a
    // wrong one.
    GameModeControllerTower* tower() const { return dynamic_cast<GameModeControllerTower*>(mode()); }
    const std::vector<LevelItem*>& items() const { return LevelLayoutModel::Instance->getAllItems(); }
    // Returns the first zone below the item whose event name matches exactly, or null, so callers
    // can use it to test whether an exit exists.
    static TriggerModeEvent* zoneOf(LevelItem* item, const std::string& name) {
        for (auto* z : item->gameObject()->getComponentsInChildren<TriggerModeEvent>(true))
            if (z->eventName == name)
                return z;
        return nullptr;
    }
    static TriggerModeEvent* exitOf(LevelItem* item) { return zoneOf(item, "tower-teleport-next"); }
    void restart() {
        game->restartGame();
        frames(2);
    }
    // The first tap sets the ball walking without a jump, so tests that teleport or continue call
    // this first to have a run under way.
    void walk() {
        tap();
        frames(2);
    }
};

TEST_F(TowerModeTest, TheLevelIsAStackOfStoreysBetweenTheStartAndFinishRooms) {
    loadGame();
    ASSERT_NE(tower(), nullptr) << "the tower controller runs the tower levels";
    ASSERT_GT(items().size(), 4u);
    EXPECT_TRUE(items().front()->isStart());
    EXPECT_TRUE(items().back()->isEnd());
    // Leaves out the first and last items, which are the start and finish rooms; with more than
    // four items at least three storeys are checked.
    for (size_t i = 1; i + 1 < items().size(); ++i) {
        EXPECT_NE(dynamic_cast<LevelItemTower*>(items()[i]), nullptr) << i;
        EXPECT_NE(exitOf(items()[i]), nullptr) << "every storey has its exit";
        // The first storey is not compared with the start room, because the two stand at the same
        // height, as checked below.
        if (i > 1) {
            EXPECT_GT(items()[i]->getPosition().y, items()[i - 1]->getPosition().y) << "storeys stack upward";
        }
    }
    EXPECT_NEAR(items()[1]->getPosition().y, items()[0]->getPosition().y, 0.01f)
        << "the ball starts in the first storey";
    // The run begins in item 1, not in the start room at item 0, so the first teleport leads to
    // item 2.
    EXPECT_EQ(tower()->currentItem.get(), items()[1]);
}

TEST_F(TowerModeTest, TheTowerPlaysItsOwnMusicInLevelsAndEndless) {
    // The controller is built from its template alone, as the choice of music needs no loaded
    // level.
    auto* go = engine::Templates::instantiate("music-controller");
    ASSERT_NE(go, nullptr);
    auto* controller = go->getComponent<AudioController>();
    ASSERT_NE(controller, nullptr);
    for (Mode m : {Mode::Tower, Mode::TowerEndless}) {
        auto clip = controller->_musicData.GetAudioByMode(m);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->path(), "sounds/music-tower.wav");
    }
}

TEST_F(TowerModeTest, TheFirstTapOnlyWalksAndTheSecondJumps) {
    loadGame();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    walk();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Walking);
    EXPECT_NEAR(ball()->getVelocity().y, 0.0f, 0.5f) << "no jump on the first tap";
    EXPECT_GT(ball()->getVelocity().x, 0.0f) << "the first storey is walked to the right";
    // The ball walks for ten frames before the floor height is read, so the comparison starts from
    // a settled walk.
    frames(10);
    const float floor = ballY();
    tap();
    frames(6);
    EXPECT_GT(ballY(), floor + 0.3f) << "the second tap jumps";
}

// The landing height in the next storey is the height above the zone's item, capped by the storey's
// limit; the ball walks away from the side it lands on.
TEST_F(TowerModeTest, ATeleportCarriesTheHeightUpToTheLimitAndTurnsTheWalkByTheLandingSide) {
    loadGame();
    walk();
    // rel is the ball's height above its storey when it leaves, and expectedY is its height in the
    // next storey's own coordinates.
    struct Case {
        float rel;
        float expectedY;
    };
    LevelItem* start = items()[1];
    auto* next = dynamic_cast<LevelItemTower*>(items()[2]);
    ASSERT_NE(next, nullptr);
    // The first two heights must pass unchanged and so have to lie below the storey's limit; 5.0
    // is meant to exceed it and come out as the limit itself.
    for (const Case& c : {Case{0.3f, 0.3f}, Case{1.5f, 1.5f}, Case{5.0f, next->ballHeightTransferLimit}}) {
        SCOPED_TRACE(c.rel);
        // Each teleport moves currentItem on, so it is put back here; otherwise the second round
        // would leave from the storey the first one reached.
        tower()->currentItem = start;
        ball()->teleportAndContinue({0.0f, start->getPosition().y + c.rel, 0.0f});
        tower()->teleportToNext(exitOf(start));
        EXPECT_EQ(tower()->currentItem.get(), next);
        // Measured in the storey's own space, so neither its place in the stack nor a mirrored
        // scale enters the expected values.
        const engine::Vec3 local = next->transform()->inverseTransformPoint(ball()->getPosition());
        EXPECT_NEAR(local.y, c.expectedY, 0.05f);
        EXPECT_NEAR(local.x, next->ballStartPosition.x, 0.05f);
        const bool landedLeft = ball()->getPosition().x < 0.0f;
        EXPECT_EQ(tower()->lastMovingRight, landedLeft);
        EXPECT_EQ(ball()->walkingRight, landedLeft) << "a ball landing left walks right";
        EXPECT_EQ(mode()->lastCollectedItem.get(), next) << "the storey is the continue point";
    }
    // With no storey there is no limit to apply, so 7.0 comes back whole, and the 0.25 of the
    // start position is not added to it.
    EXPECT_EQ(GameModeControllerTower::landingPoint(nullptr, {-3.75f, 0.25f, 0.0f}, 7.0f).y, 7.0f)
        << "an item that is no storey takes the whole height";
}

// Teleporting out of the last room finds no next item: it says so and changes nothing.
TEST_F(TowerModeTest, NoNextItemIsLoggedAndLeavesTheRunAsItWas) {
    loadGame();
    walk();
    LevelItem* last = items()[items().size() - 2];
    // The zone passed below belongs to the last storey, but the search for a next item starts from
    // currentItem, and nothing follows the finish room.
    tower()->currentItem = items().back();
    int lines = 0;
    // The listener writes to the local counter by reference, so it must be removed before this
    // test returns. The checks in between are left until after the removal, so no early exit can
    // skip it.
    const int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.message.find("unable to find new item") != std::string::npos)
            ++lines;
    });
    // Echo is turned off just for the expected message and back on straight after the call, so
    // later tests print as usual.
    engine::Log::setEcho(false);
    const engine::Vec3 before = ball()->getPosition();
    tower()->teleportToNext(exitOf(last));
    engine::Log::setEcho(true);
    engine::Log::removeListener(listener);
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(tower()->currentItem.get(), items().back()) << "the room the ball is in stays its room";
    EXPECT_NEAR(ball()->getPosition().x, before.x, 0.01f);
    EXPECT_NEAR(ball()->getPosition().y, before.y, 0.01f);
}

// A continue rests the ball at the landing point of its storey; one before any teleport of a new run
// rests it at this run's start, never at the last run's storey.
TEST_F(TowerModeTest, AContinueBeforeTheFirstTeleportOfANewRunRestsTheBallAtThisRunsStart) {
    // The mode has to be chosen before loading, since the load builds the run for the active mode.
    AppModel::ActiveMode(Mode::TowerEndless);
    loadGame();
    ASSERT_NE(tower(), nullptr);
    // Read before the ball walks, as the place that the continue in the second run must return to.
    const engine::Vec3 start = mode()->getBallStartPosition();
    walk();
    LevelItem* first = items()[1];
    tower()->teleportToNext(exitOf(first));
    LevelItem* storey = tower()->currentItem.get();
    ASSERT_NE(storey, first);
    mode()->continueGame(nullptr);
    // The first storey's height plus two units is above where a ball resting in that storey would
    // be, so this tells the two storeys apart.
    EXPECT_GT(ball()->getPosition().y, first->getPosition().y + 2.0f) << "a continue stays in the storey";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);

    restart();
    walk();
    // No teleport has happened since the restart, so a landing point kept from the first run would
    // show up here as the wrong position.
    mode()->continueGame(nullptr);
    EXPECT_NEAR(ball()->getPosition().x, start.x, 0.01f);
    EXPECT_NEAR(ball()->getPosition().y, start.y, 0.01f);
}

// The tower's camera never moves sideways: after a continue at a storey's landing point, off the
// tower's middle, it frames the same width as before the death, at the storey's height.
TEST_F(TowerModeTest, AContinueKeepsTheCameraOverTheTowersMiddle) {
    loadGame();
    walk();
    // Lets the camera come to rest, so the sideways position stored next is the one it holds
    // during play.
    frames(30);
    PrismhopCamera* camera = mode()->gameCamera.get();
    ASSERT_NE(camera, nullptr);
    const float before = camera->transform()->position().x;
    LevelItem* first = items()[1];
    tower()->teleportToNext(exitOf(first));
    // A condition of the test itself: if the landing point were near the middle, a camera that
    // followed the ball sideways would look the same as one that stayed.
    ASSERT_GT(std::fabs(tower()->lastTeleportPosition.x - before), 0.5f)
        << "a landing off the middle shows the fault";
    frames(30);
    mode()->continueGame(nullptr);
    EXPECT_FLOAT_EQ(camera->transform()->position().x, before);
    EXPECT_NEAR(camera->transform()->position().y, tower()->lastTeleportPosition.y, 0.01f);
    // The check right after the continue would miss a camera that slides slowly toward the ball,
    // so it is repeated after 60 more frames.
    frames(60);
    EXPECT_NEAR(camera->transform()->position().x, before, 0.01f) << "nor does it drift there later";
}

TEST_F(TowerModeTest, EndlessMirroringFlipsAfterEveryStoreyThatReversesTheWalk) {
    AppModel::ActiveMode(Mode::TowerEndless);
    loadGame();
    auto make = [&](bool reverses) {
        engine::GameObject* go = engine::GameObject::create("storey", game->obstacleParent->transform());
        auto* item = go->addComponent<LevelItemTower>();
        item->reverseBallDirection = reverses;
        return item;
    };
    // Storeys spawned while the endless run was loading may have changed the mirroring, so the
    // rows start from a reset.
    tower()->endlessLevelReset();
    // Each row gives whether the storey reverses the walk and the horizontal scale it should get.
    // The flip takes effect from the following storey: row two reverses but keeps 1, rows three to
    // five get -1, and since row five reverses again, row six is back at 1.
    const std::vector<std::pair<bool, float>> rows = {{false, 1.0f},  {true, 1.0f},  {false, -1.0f},
                                                      {false, -1.0f}, {true, -1.0f}, {false, 1.0f}};
    for (const auto& [reverses, scale] : rows) {
        LevelItemTower* item = make(reverses);
        tower()->endlessItemSpawned(item);
        EXPECT_EQ(item->transform()->localScale().x, scale);
    }
    tower()->endlessLevelReset();
    EXPECT_FALSE(tower()->endlessItemNeedsReverse) << "a new endless run starts unmirrored";
}

TEST_F(TowerModeTest, ZonesFlipGravityAndLeavingAnAirJumpZoneEndsTheAirJump) {
    loadGame();
    walk();
    // A bare zone outside any level is enough here, because the controller is handed it directly
    // and the ball never has to touch it.
    TriggerModeEvent zone;
    expectAirJumpWhileInside(tower(), ball(), zone, "Tower-Air-Jump");
    zone.eventName = "tower-gravity-flip";
    zone.eventValue = 1;
    tower()->ballEnteredModeTrigger(ball(), &zone);
    EXPECT_TRUE(ball()->walkingGravityFlip);
    // The next storey is walked upright again.
    tower()->currentItem = items()[1];
    tower()->teleportToNext(exitOf(items()[1]));
    EXPECT_FALSE(ball()->walkingGravityFlip);
}

TEST_F(TowerModeTest, SecretStarsFoundBeforeShowAsFoundAndANewOneRaisesTheCookies) {
    AppModel::ActiveDifficulty = Tier::Secret;
    // Stored before loading, so that the level can mark stars as found while it is being set up.
    ProgressModel::Instance().setCookieCount(Mode::Tower, 2);
    loadGame();
    restart();
    const std::vector<Collectible*> secret = secretLevelStars(items());
    ASSERT_GE(secret.size(), 3u) << "the secret level holds its stars";
    int found = 0;
    Collectible* open = nullptr;
    for (Collectible* c : secret) {
        // A star with itemOverride set is shown as found already; the first one without it is kept
        // as the new star to collect.
        if (c->itemOverride)
            ++found;
        else if (!open)
            open = c;
    }
    EXPECT_EQ(found, 2) << "as many as the player found";
    ASSERT_NE(open, nullptr);
    game->collectItem(open, ball(), nullptr);
    // Two were stored and one unfound star was taken, so the count becomes 3.
    EXPECT_EQ(ProgressModel::Instance().getCookieCount(Mode::Tower), 3);
}

using TowerLevelsTest = testsupport::EngineTest;

// Every tier holds the table's count of levels, each its own sequence, longer through the tiers; every
// entry resolves to a storey with its exit, and the secret level's stars are worth two.
TEST_F(TowerLevelsTest, EveryShippedLevelResolvesToStoreysWithTheirExits) {
    const shippedlevels::Content mode = shippedlevels::content("tower");
    ASSERT_TRUE(mode);
    const ModeLevelCatalog* levels = mode.levels;
    // Inside this test Tier means this row type and hides the difficulty alias declared at the
    // top.
    struct Tier {
        const std::vector<ModeLevelCatalog::Level>* files;
        size_t count;
        bool secret;
    };
    // Holds the previous tier's average, so the easy tier is compared with zero.
    double previous = 0.0;
    for (const Tier& tier : {Tier{&levels->easyLevels, 24, false}, Tier{&levels->medLevels, 32, false},
                             Tier{&levels->hardLevels, 44, false}, Tier{&levels->secretLevels, 1, true}}) {
        EXPECT_EQ(tier.files->size(), tier.count);
        // Holds the list of storey names of each level in the tier; inserting a list that is
        // already there fails, which reveals two levels with the same sequence.
        std::set<std::vector<std::string>> sequences;
        double storeys = 0.0;
        for (const auto& file : *tier.files) {
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->path());
            // The callback checks each prefab as the level's entries are resolved, and the
            // returned names give the sequence and the number of storeys.
            const auto names = shippedlevels::stretches(
                file, mode.catalogs, [&](const shippedlevels::Entry&, engine::GameObject* prefab) {
                    towerstoreys::expectStoreyWithExit(prefab);
                    for (auto* c : prefab->getComponentsInChildren<Collectible>(true))
                        if (c->type == Collectible::Type::Star) {
                            EXPECT_EQ(c->collectCount, tier.secret ? 2 : 1);
                        }
                });
            storeys += static_cast<double>(names.size());
            EXPECT_TRUE(sequences.insert(names).second) << "a copy of another level";
        }
        // The tiers hold different numbers of levels, so averages are compared and not sums:
        // levels of 5 and 7 storeys would give 6.
        storeys /= static_cast<double>(tier.files->size());
        // The secret tier is a single level outside the easy to hard order, so its length is not
        // compared.
        if (!tier.secret) {
            EXPECT_GT(storeys, previous) << "levels grow through the tiers";
        }
        previous = storeys;
    }
}

TEST_F(TowerLevelsTest, EverySecretStoreyIsWalkedByTheSecretLevel) {
    const shippedlevels::Content mode = shippedlevels::content("tower");
    ASSERT_TRUE(mode);
    // Looks from the storeys toward the level, the reverse of the test above: a secret storey that
    // the level never uses would go unnoticed there.
    shippedlevels::expectEverySecretObstacleMet(mode);
}

using TowerScriptTest = scriptedrun::ScriptedRunTest<TowerModeTest>;

TEST_F(TowerScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadGame();
    // The run depends on the stored inputs matching the first level, so a changed layout or
    // walking speed can make it fail with the controller untouched.
    finishWithKeptTaps("modes/CASTLE-finish.input");
}

TEST_F(TowerScriptTest, WalkingWithoutJumpingDiesAtTheFirstBlock) {
    loadGame();
    frames(30);
    // One tap starts the walk and no jump follows; 60 * 20 = 1200 frames leave time to reach the
    // first block.
    playTaps({1}, 60 * 20);
    EXPECT_EQ(deaths, 1) << "the ball walked into a kill block";
    // The ball must still be below the finish room, so the death came on the way up and not at the
    // end.
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
