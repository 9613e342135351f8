/*
 * Plays the lava mode frame by frame and checks its controller: the lava's rise, the eruptions and
 * their rocks, breaking bricks, continues, and the layout of shipped and endless levels. The
 * helpers of LavaModeTest reach everything through the running mode and its camera, so a test must
 * call loadGame before using them. Many tests call the controller directly and then step frames,
 * because bricks and rocks are handled in the steps that follow. LavaScriptTest adds a player that
 * steers under the next platform up and notes its finger moves, so that a winning run can be kept
 * and replayed.
 */
#include "game/play/GameRunFixture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "framework/AppModelData.h"
#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"
#include "items/FireAngle.h"
#include "items/Projectile.h"
#include "items/ProjectileSpawner.h"
#include "items/TriggerModeEvent.h"
#include "levels/LevelItemBrick.h"
#include "levels/LevelItemStartModes.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/lava/GameModeControllerLava.h"
#include "obstacles/LevelItemCollider.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using P = ColorModel::Preset;

class LavaModeTest : public ModeRunTest<Mode::Lava> {
protected:
    // The environment belongs to a singleton that outlives the test, and the rock key test ends
    // with Sandbox set. Without this reset the tests after it would run with debug features
    // allowed.
    void TearDown() override {
        AppModelData::Instance().setEnvironment(AppModelData::Environment::Production);
        GameRunTest::TearDown();
    }

    // Null when another controller runs the mode, so the first test asserts it before anything
    // relies on it.
    GameModeControllerLava* lava() const { return dynamic_cast<GameModeControllerLava*>(mode()); }
    PrismhopCamera* camera() const { return mode()->gameCamera.get(); }
    // The visible bounds are a pair for the vertical extent: x is the bottom edge and y the top.
    // The horizontal extent comes from its own call, with x for the left edge.
    float viewBottom() const { return camera()->getVisibleBounds().x; }
    float viewTop() const { return camera()->getVisibleBounds().y; }

    // Counts rocks in flight. The active list can hold empty references and switched-off objects;
    // both are passed over, so a rock that has gone back to its spawner no longer counts.
    int liveRocks() const {
        int n = 0;
        for (const auto& p : Projectile::ActiveItems())
            if (p && p->gameObject()->activeInHierarchy())
                ++n;
        return n;
    }

    // Gives the finger position over a world x. The ball's height only serves the projection; the
    // y handed back is fixed at 480, so moves between two results are purely sideways.
    engine::Vec2 screenOf(float worldX) const {
        const engine::Vec3 at = camera()->getCamera()->worldToScreenPoint({worldX, ballY(), 0.0f});
        return {at.x, 480.0f};
    }

    // The brick has no game delegate yet: a test that wants the controller to hear of its landings
    // must set one before the first hit.
    LevelItemBrick* makeBrick(int hitsMax) {
        auto* go = engine::GameObject::create("test brick");
        auto* brick = go->addComponent<LevelItemBrick>();
        brick->hitsMax = hitsMax;
        // A trigger, as the mode's brick template has it: a solid one reports the ball's touch too.
        go->addComponent<engine::BoxCollider2D>()->setIsTrigger(true);
        go->addComponent<LevelItemCollider>();
        // Gives the new components one step before the test starts hitting the brick.
        frames(1);
        return brick;
    }

    // The value picks the screen edge the rocks come from. In the vector, x is the number of rocks
    // with any fraction dropped, y the seconds between them and z the kind of shake. The object
    // has no collider, so tests hand it to the controller themselves.
    TriggerModeEvent* makeEruption(const char* name, int value, engine::Vec3 vector) {
        auto* go = engine::GameObject::create("test eruption");
        auto* t = go->addComponent<TriggerModeEvent>();
        t->eventName = name;
        t->eventValue = value;
        t->eventVector = vector;
        return t;
    }
};

TEST_F(LavaModeTest, TheLevelLoadsWithTheBallRestingAndTheLavaStillUntilTheFirstDrag) {
    loadGame();
    ASSERT_NE(lava(), nullptr) << "the lava controller runs its levels";
    ASSERT_NE(lava()->startItemLava, nullptr);
    const auto& items = LevelLayoutModel::Instance->getAllItems();
    ASSERT_GT(items.size(), 10u);
    EXPECT_TRUE(items.front()->isStart());
    EXPECT_TRUE(items.back()->isEnd());
    EXPECT_FLOAT_EQ(lava()->lavaCreepSpeed, lava()->startItemLava->lavaCreepSpeed)
        << "the level's creep speed replaces the template's";
    const float startLava = lava()->lavaHeight();
    EXPECT_LT(startLava, ballY());
    // Two idle seconds are long enough for even a slow creep to show, so an unchanged height means
    // the lava is waiting for the player.
    seconds(2.0f);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting);
    EXPECT_FLOAT_EQ(lava()->lavaHeight(), startLava) << "no rise before the first drag";

    // A press held for two frames without moving already counts as the first drag: it sets the
    // ball bouncing and the lava rising.
    engine::Input::pointerDown(1, {270.0f, 480.0f});
    frames(2);
    engine::Input::pointerUp(1, {270.0f, 480.0f});
    seconds(2.0f);
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Bouncing);
    EXPECT_GT(lava()->lavaHeight(), startLava);
    EXPECT_GT(ballY(), mode()->getBallStartPosition().y) << "the bounces climb the first platforms";
}

TEST_F(LavaModeTest, TheLavaCreepsInViewCatchesUpFromBelowAndNeverRisesAboveTheView) {
    loadGame();
    GameModeControllerLava* l = lava();
    l->lavaCreepSpeed = 0.3f;
    l->lavaCreepSpeedEnd = 2.0f;
    // Plain numbers replace the level's own so that the speeds can be worked out. Below the view
    // the speed runs from 1 to 5 over a distance of 0 to 3: at 1.5 below, half way, it is 1 + 0.5
    // * 4 = 3, and at 6 below it stays at 5.
    l->lavaOffscreenSpeedMinMax = {1.0f, 5.0f};
    l->lavaOffscreenDistMinMax = {0.0f, 3.0f};
    struct Case {
        const char* what;
        float belowView; // from the view's bottom edge down; negative is inside the view
        bool runOver;
        float creep;
        float speed; // expected units per second; NaN: set to the view's top
    };
    // NaN does not equal even itself, so the loop must look for this mark with std::isnan; a
    // comparison with == would miss it.
    const float top = std::numeric_limits<float>::quiet_NaN();
    const std::vector<Case> cases = {
        {"far below rises at the top speed", 6.0f, false, 0.3f, 5.0f},
        {"three below: the top speed", 3.0f, false, 0.3f, 5.0f},
        {"half way: half way between the speeds", 1.5f, false, 0.3f, 3.0f},
        {"just below: the low speed", 0.001f, false, 0.3f, 1.0f},
        {"just below, but never slower than the creep", 0.001f, false, 1.5f, 1.5f},
        {"in view it creeps", -1.0f, false, 0.3f, 0.3f},
        {"in view after the run it rises faster", -1.0f, true, 0.3f, 2.0f},
        {"above the view it drops to the top edge", 0.0f, false, 0.3f, top},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        l->lavaCreepSpeed = c.creep;
        l->gameDone = c.runOver;
        // The case marked NaN ignores belowView and starts two units above the view's top.
        const float from = std::isnan(c.speed) ? viewTop() + 2.0f : viewBottom() - c.belowView;
        l->setLavaHeight(from);
        // The speed follows from the height before the move. From 0.001 below the view, a step of
        // 0.01 s at speed 1 rises 0.01 and ends inside the view, yet the low offscreen speed is
        // expected for the whole step.
        l->updateLava(0.01f);
        if (std::isnan(c.speed))
            EXPECT_FLOAT_EQ(l->lavaHeight(), viewTop());
        else
            EXPECT_NEAR((l->lavaHeight() - from) / 0.01f, c.speed, 1e-2f);
    }
    l->gameDone = false;
}

TEST_F(LavaModeTest, EruptionZonesShakeTheViewAndThrowRocksOnTheirRhythm) {
    loadGame();
    ASSERT_NE(lava()->lavaRockSpawner, nullptr);
    // Clears rocks that are already out, so that the counts below belong to the eruptions of this
    // test alone.
    Projectile::resetAll();
    frames(1);
    ASSERT_EQ(liveRocks(), 0);

    // Three and a half: three rocks, 0.4 s apart, each with a large shake.
    lava()->ballEnteredModeTrigger(ball(), makeEruption("EruptionScreen", 0, {3.5f, 0.4f, 0.0f}));
    frames(2);
    EXPECT_EQ(liveRocks(), 1);
    EXPECT_GT(camera()->shakeTime, camera()->shakeTimeRange.x) << "the large shake";
    // Rocks are due at 0, 0.4 and 0.8 s. The checks fall at about 0.03, 0.33, 0.53 and 0.93 s,
    // each clear of a throw, and the last, a second later, is well past 1.2 s, when a fourth would
    // have come.
    seconds(0.3f);
    EXPECT_EQ(liveRocks(), 1);
    seconds(0.2f);
    EXPECT_EQ(liveRocks(), 2);
    seconds(0.4f);
    EXPECT_EQ(liveRocks(), 3);
    seconds(1.0f);
    EXPECT_EQ(liveRocks(), 3) << "and no more";

    // One and below: a single rock with the shake of z.
    Projectile::resetAll();
    frames(1);
    // Set to zero so that what is left of the large shake cannot pass for the new one.
    camera()->shakeTime = 0.0f;
    // The event's name is matched whatever its letter case: three spellings are used in this test.
    lava()->ballEnteredModeTrigger(ball(), makeEruption("eruptionscreen", 1, {1.0f, 0.4f, 1.0f}));
    EXPECT_GT(camera()->shakeTime, 0.0f) << "level 1: the small shake";
    EXPECT_LE(camera()->shakeTime, camera()->shakeTimeRange.x);
    seconds(1.0f);
    EXPECT_EQ(liveRocks(), 1);
    camera()->shakeTime = 0.0f;
    // Two cases in one: z of 0.5 lies below level 1 and gives no shake, and 7 is not an edge, so
    // the count stays at the one rock already out.
    lava()->ballEnteredModeTrigger(ball(), makeEruption("eruptionScreen", 7, {0.0f, 0.0f, 0.5f}));
    EXPECT_FLOAT_EQ(camera()->shakeTime, 0.0f) << "below 1: no shake";
    frames(2);
    EXPECT_EQ(liveRocks(), 1) << "an unknown edge fires nothing";

    // This event shakes hard even with an all-zero vector. The shake time was still zero before
    // it, so the shake can only be its own.
    lava()->ballEnteredModeTrigger(ball(), makeEruption("eruption", 1, {}));
    EXPECT_GT(camera()->shakeTime, camera()->shakeTimeRange.x);
}

TEST_F(LavaModeTest, ARockFiredFromAboveFallsThroughTheViewAndGoesBackToItsSpawner) {
    loadGame();
    ProjectileSpawner* rocks = lava()->lavaRockSpawner.get();
    ASSERT_NE(rocks, nullptr);
    Projectile::resetAll();
    frames(1);
    rocks->spawnFromScreen(FireAngle::Top, nullptr);
    // Kept as a reference to compare with after the next throw, since currentObject moves on with
    // the spawner.
    engine::Ref<engine::GameObject> rock = rocks->currentObject;
    ASSERT_TRUE(rock);
    ASSERT_GT(rock->transform()->position().y, viewTop()) << "fired from beyond the top edge";
    // Straight down the middle of the view, so that it is seen on its way.
    auto* body = rock->getComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    const engine::Vec2 across = camera()->getVisibleBoundsHorizontal();
    // Starting 0.6 above the edge at 2 units a second, the rock falls only about 0.07 in the next
    // two frames. It is still out of sight then, which is the state the next check needs.
    body->setPosition({(across.x + across.y) * 0.5f, viewTop() + 0.6f});
    body->setVelocity({0.0f, -2.0f});
    frames(2);
    EXPECT_TRUE(rock->activeInHierarchy()) << "not yet seen, so it stays";
    bool seen = false;
    // The limit of 900 frames, 15 seconds, makes a rock that is never taken away fail the checks
    // below instead of hanging the test.
    for (int i = 0; i < 900 && rock->activeInHierarchy(); ++i) {
        frames(1);
        const float y = rock->transform()->position().y;
        seen = seen || (y < viewTop() && y > viewBottom());
    }
    EXPECT_TRUE(seen);
    EXPECT_LT(rock->transform()->position().y, viewBottom() + 0.5f) << "taken only once below the view";
    EXPECT_FALSE(rock->activeInHierarchy()) << "gone once it has left the view";
    EXPECT_EQ(liveRocks(), 0);
    rocks->spawnFromScreen(FireAngle::Top, nullptr);
    // Spawned rocks are reused: the object switched off on leaving the view is the one thrown
    // next.
    EXPECT_EQ(rocks->currentObject.get(), rock.get()) << "the next eruption throws the same rock again";
}

TEST_F(LavaModeTest, ABrickBreaksOnItsLastLandingWhateverTheColourAndComesBackOnAContinue) {
    loadGame();
    GameModeControllerLava* l = lava();
    // Each colour gets a fresh brick, so the second round does not start from the hits of the
    // first.
    for (P color : {P::Blue, P::Pink}) {
        SCOPED_TRACE(static_cast<int>(color));
        ball()->setColor(color);
        LevelItemBrick* brick = makeBrick(4);
        // The cast names the interface through which the brick reports to the controller; without
        // the delegate nothing would be queued in killBricks.
        brick->gameDelegate = static_cast<ICollideGameDelegate*>(l);
        for (int landing = 1; landing <= 3; ++landing) {
            brick->ballHitTrigger(ball());
            frames(1);
            EXPECT_FALSE(brick->hasBeenDestroyed()) << landing;
        }
        // The fourth landing reaches hitsMax, but the brick is only queued here. It breaks in the
        // next step, which is why the queue can be read first and a further hit in the same step
        // must not add it twice.
        brick->ballHitTrigger(ball());
        EXPECT_EQ(l->killBricks.size(), 1u);
        brick->ballHitTrigger(ball());
        EXPECT_EQ(l->killBricks.size(), 1u) << "queued once";
        frames(1);
        EXPECT_TRUE(l->killBricks.empty());
        EXPECT_TRUE(brick->hasBeenDestroyed());
        EXPECT_FALSE(brick->getComponent<engine::BoxCollider2D>()->isEnabled()) << "no platform any more";
        // Null means that no obstacle was hit. The continue still restores broken bricks, with
        // their hits back at zero and their colliders on.
        l->continueGame(nullptr);
        EXPECT_EQ(brick->hitsTaken, 0);
        EXPECT_TRUE(brick->getComponent<engine::BoxCollider2D>()->isEnabled());
    }
}

TEST_F(LavaModeTest, ABrickThatUncoversAnObjectSparesItsObstaclesUntilTheNextStep) {
    loadGame();
    GameModeControllerLava* l = lava();
    LevelItemBrick* plain = makeBrick(1);
    LevelItemBrick* cover = makeBrick(1);
    cover->unhideWhenBroken = engine::GameObject::create("hidden");
    for (LevelItemBrick* b : {plain, cover}) {
        b->gameDelegate = static_cast<ICollideGameDelegate*>(l);
        b->ballHitTrigger(ball());
    }
    // Called directly instead of by stepping a frame, because the next step ends the grace that
    // the checks below look for.
    l->breakQueuedBricks();
    EXPECT_TRUE(cover->unhideWhenBroken->activeSelf());
    EXPECT_FALSE(l->shouldObstacleKill(ball(), cover));
    EXPECT_TRUE(l->shouldObstacleKill(ball(), plain));
    frames(1);
    EXPECT_TRUE(l->shouldObstacleKill(ball(), cover)) << "the next step ends the grace";
}

TEST_F(LavaModeTest, AContinueKeepsTheLavaBelowTheBallAndTheBallSafeUntilTheNextDrag) {
    loadGame();
    GameModeControllerLava* l = lava();
    engine::Input::pointerDown(1, {270.0f, 480.0f});
    frames(2);
    engine::Input::pointerUp(1, {270.0f, 480.0f});
    seconds(1.0f);
    // The respawn point is moved 2.2 above the start and the lava set level with it, so the
    // continue has to push the lava down to leave the gap of lavaContinueMax.
    l->lastSafePos = mode()->getBallStartPosition() + engine::Vec3{0.0f, 2.2f, 0.0f};
    l->setLavaHeight(l->lastSafePos.y);
    l->continueGame(nullptr);
    EXPECT_NEAR(l->lavaHeight(), ballY() - l->lavaContinueMax, 1e-3f);
    EXPECT_TRUE(ball()->isInvincible());
    l->gameContinued(false);
    EXPECT_TRUE(ball()->isInvincible());
    EXPECT_EQ(ball()->getState(), ColorBall::BallState::Resting) << "the ball waits at the respawn point";
    for (int drag = 1; drag <= 2; ++drag) {
        engine::Input::pointerDown(1, {270.0f, 480.0f});
        frames(2);
        engine::Input::pointerUp(1, {270.0f, 480.0f});
        frames(20);
        EXPECT_EQ(ball()->getState(), ColorBall::BallState::Bouncing);
        // The drag that sets it bouncing again keeps the grace; the next one ends it.
        EXPECT_EQ(ball()->isInvincible(), drag == 1) << drag;
    }

    // A lava already further down stays where it is.
    l->setLavaHeight(ballY() - 20.0f);
    // A continue only ever lowers the lava: one that is already more than lavaContinueMax below
    // the ball is not pulled up to that gap.
    l->continueGame(nullptr);
    EXPECT_LT(l->lavaHeight(), ballY() - l->lavaContinueMax - 1.0f);
}

TEST_F(LavaModeTest, TheRockKeyFiresOnlyWhileDebugFeaturesAreAllowed) {
    loadGame();
    Projectile::resetAll();
    frames(1);
    // Production comes first: there the key must change nothing. In the sandbox one press, held
    // for a frame, throws one rock.
    for (auto env : {AppModelData::Environment::Production, AppModelData::Environment::Sandbox}) {
        AppModelData::Instance().setEnvironment(env);
        const int before = liveRocks();
        const int spawnPos = lava()->spawnPos;
        engine::Input::keyDown(engine::KeyCode::S);
        frames(1);
        engine::Input::keyUp(engine::KeyCode::S);
        frames(1);
        const bool allowed = env == AppModelData::Environment::Sandbox;
        EXPECT_EQ(liveRocks(), before + (allowed ? 1 : 0));
        // Each allowed press moves on to the next of four positions and wraps round, so 3 is
        // followed by 0. A refused press must not use up a turn.
        EXPECT_EQ(lava()->spawnPos, allowed ? (spawnPos + 1) % 4 : spawnPos);
    }
}

// The ball bounces about 1.4 high; every shipped level's landings must follow each other within
// that and within a sideways step the steering makes in one bounce.
TEST_F(LavaModeTest, EveryShippedLevelIsAPathOfLandingsWithinReach) {
    loadGame();
    auto* levels = mode()->getComponent<ModeLevelCatalog>();
    ASSERT_NE(levels, nullptr);
    shippedlevels::eachPlayedLevel(
        *levels, Mode::Lava, {{Tier::Easy, 24}, {Tier::Medium, 24}, {Tier::Hard, 32}},
        [](const auto& entries) {
            std::vector<engine::Vec3> landings;
            for (const auto& e : entries) {
                const std::string name = e.name.value_or("");
                // Every entry needs a position, landing or not. A failed ASSERT leaves only this
                // lambda, which is enough to keep the dereference below from reading an empty
                // value.
                ASSERT_TRUE(e.pos) << name;
                // Searching from position 0 for a match at 0 is a test for the prefix, so every
                // name that begins with "platform" counts as a landing. Other entries are passed
                // over and do not break the path.
                if (name == "start" || name == "end" || name == "brick" || name.rfind("platform", 0) == 0)
                    landings.push_back(*e.pos);
            }
            ASSERT_GT(landings.size(), 10u);
            EXPECT_EQ(entries.front().name, "start");
            EXPECT_EQ(entries.back().name, "end");
            for (size_t i = 1; i < landings.size(); ++i) {
                EXPECT_GT(landings[i].y, landings[i - 1].y);
                // With a bounce of about 1.4, a step of at most 1.2 leaves roughly 0.2 to spare.
                // The check above wants each landing strictly higher, so two at the same height
                // fail as well.
                EXPECT_LE(landings[i].y - landings[i - 1].y, 1.2f) << i;
                // The end's ground spans the view.
                if (i + 1 < landings.size()) {
                    EXPECT_LE(std::fabs(landings[i].x - landings[i - 1].x), 1.6f) << i;
                }
            }
        });
}

TEST_F(LavaModeTest, TheEndlessClimbKeepsAddingChunksAndEachBounceIsTheRespawnPoint) {
    AppModel::ActiveMode(Mode::LavaEndless);
    loadGame();
    ASSERT_NE(lava(), nullptr);
    EXPECT_EQ(lava()->getLayoutStyle(), LevelLayoutStyle::StackVerticalMultipath);
    engine::Input::pointerDown(1, {270.0f, 480.0f});
    frames(2);
    engine::Input::pointerUp(1, {270.0f, 480.0f});
    // A star taken on the way is the respawn point until the next bounce: watch for a bounce's own.
    int bounces = 0;
    engine::Vec3 safe = mode()->lastSafePos;
    for (int f = 0; f < 120; ++f) {
        frames(1);
        // An unchanged respawn point means nothing happened in this frame; only a frame that moves
        // it is looked at.
        if (mode()->lastSafePos == safe)
            continue;
        safe = mode()->lastSafePos;
        if (mode()->lastCollectedItem)
            continue;
        ++bounces;
        EXPECT_EQ(ball()->getState(), ColorBall::BallState::Bouncing);
        // The point is compared with the ball in the same frame, and 1.5 allows for about the full
        // height of a bounce.
        EXPECT_NEAR(safe.y, ballY(), 1.5f) << "the bounce just now";
        EXPECT_EQ(mode()->lastSafeColor, ball()->colorType);
    }
    // Without this the test would pass even if no bounce had ever set the respawn point, as the
    // loop would have checked nothing.
    EXPECT_GT(bounces, 0);
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

// Plays a level by steering toward the platform above the one the ball last bounced off.
class LavaScriptTest : public LavaModeTest {
protected:
    enum class Status { Going, Won, Lost };
    // A death is looked at first, so a run with both a death and a finished game counts as lost.
    Status status() const {
        if (deaths > 0)
            return Status::Lost;
        return mode()->gameDone ? Status::Won : Status::Going;
    }

    // Finds the lowest landing more than 0.3 above aboveY and returns its x. With aboveY 2.0 and
    // landings at 2.2, 2.9 and 3.6, the first is too near and 2.9 is chosen. When nothing is
    // higher the result is 0, so the finger goes to the world's centre line.
    float nextPadX(float aboveY) const {
        float bestY = std::numeric_limits<float>::max();
        float bestX = 0.0f;
        for (LevelItem* item : LevelItem::ActiveItems) {
            for (auto* ic : item->gameObject()->getComponentsInChildren<LevelItemCollider>(false)) {
                auto* col = ic->getComponent<engine::Collider2D>();
                const engine::Vec3 at = ic->transform()->position();
                // A broken brick keeps its item but its collider is off, so it must not be steered
                // to.
                if (!col || !col->isEnabled() || at.y <= aboveY + 0.3f || at.y >= bestY)
                    continue;
                bestY = at.y;
                bestX = at.x;
            }
        }
        return bestX;
    }

    // Steers the ball under the next platform up, with the finger on whole pixels; the finger's lines,
    // as a kept script keeps them, are left in fingerLines.
    void steerToTheTop(int maxFrames) {
        fingerLines.clear();
        float bounceY = ballY();
        float lastVy = 0.0f;
        engine::Vec2 finger = pixel(screenOf(ball()->getPosition().x));
        put("down", finger);
        engine::Input::pointerDown(1, finger);
        for (int i = 0; i < maxFrames && status() == Status::Going; ++i) {
            const float vy = ball()->getVelocity().y;
            // A vertical speed that turns from falling or still to rising marks a bounce. The
            // height is held until the next one, so the target does not change while the ball is
            // in the air.
            if (vy > 0.0f && lastVy <= 0.0f)
                bounceY = ballY();
            lastVy = vy;
            // The 0.2 taken off here and the 0.3 added in nextPadX leave 0.1: after a bounce at
            // 5.0 only landings above 5.1 count, which rules out the one just used. A move is sent
            // only when the whole pixel changes, so the script gets no repeated lines.
            if (const engine::Vec2 to = pixel(screenOf(nextPadX(bounceY - 0.2f))); to.x != finger.x) {
                finger = to;
                put("move", finger);
                engine::Input::pointerMove(1, finger);
            }
            frames(1);
        }
        // Reached on a win, a loss or the frame limit alike, so the finger is never left down. The
        // kept lines hold just the press and the moves.
        engine::Input::pointerUp(1, finger);
    }

    // The finger's lines of the last steering, each at the frame it plays on counted from the scene's
    // load, in screen pixels ("move screen 270 480").
    std::vector<std::pair<int, std::string>> fingerLines;

    // Replays the kept steering of the level loaded (found anew by the steering player when
    // PRISMHOP_MODES_RETIME=1, written to the working folder) as the game program does, to the summary.
    void finishWithKeptSteering(const std::string& fixture) {
        // Only whether the variable is set counts, not its value.
        if (std::getenv("PRISMHOP_MODES_RETIME")) {
            steerToTheTop(60 * 90);
            // Stops before the file is written, so a failed search never replaces a steering that
            // works.
            ASSERT_EQ(status(), Status::Won) << "steering under each next platform did not finish the level";
            scriptedrun::writeKept(fixture, fingerLines, 0);
            return;
        }
        scriptedrun::playKeptScript(
            fixture, 600,
            [this] {
                // Translates this player's status into the one the script player knows; the second
                // lambda is how that player advances the game, one frame at a time.
                const Status s = status();
                return s == Status::Won    ? scriptedrun::Status::Won
                       : s == Status::Lost ? scriptedrun::Status::Lost
                                           : scriptedrun::Status::Going;
            },
            [this] { frames(1); });
        EXPECT_EQ(deaths, 0);
        ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
        // Gives the summary time to appear after the win.
        seconds(2.0f);
        EXPECT_TRUE(game->gameSummaryView->isShowing());
    }

private:
    // Whole pixels come through the text of a script unchanged, so the replay touches exactly
    // where the live steering did.
    static engine::Vec2 pixel(engine::Vec2 at) { return {std::round(at.x), std::round(at.y)}; }
    // The classic locale keeps digit grouping and decimal commas out of the numbers: 1080 must not
    // be written as "1,080" on some machines.
    void put(const char* action, engine::Vec2 at) {
        std::ostringstream line;
        line.imbue(std::locale::classic());
        // The input is given between two frames and acts in the next one, hence the one added:
        // after frame 120 it is noted for 121. It must therefore be called before the frame is
        // stepped.
        line << action << " screen " << at.x << " " << at.y;
        fingerLines.emplace_back(static_cast<int>(engine::Time::frameCount()) + 1, line.str());
    }
};

// The kept steering of the first level, which the game program replays in CI (kept_Lava), and of a
// hard level when the search is aimed at one (kept_Lava_hard).
TEST_F(LavaScriptTest, TheKeptSteeringFinishesTheFirstLevel) {
    loadGame();
    // The script's frames count from the load, and the steering search also runs after this wait,
    // so its first line still lies ahead when the replay begins.
    frames(30);
    finishWithKeptSteering("modes/LAVA-finish.input");
}

TEST_F(LavaScriptTest, SteeringUnderEachNextPlatformFinishesTheFirstLevel) {
    loadGame();
    frames(30);
    // Allows a minute of play at 60 frames a second; running out leaves the status at Going and
    // fails the check for a win.
    steerToTheTop(60 * 60);
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(status(), Status::Won);
    seconds(2.0f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
}

TEST_F(LavaScriptTest, HoldingTheBallAtTheEdgeDropsItIntoTheLava) {
    loadGame();
    frames(30);
    // A spot 0.2 inside the left edge of the view, away from the platforms the ball needs.
    const engine::Vec2 edge = screenOf(camera()->getVisibleBoundsHorizontal().x + 0.2f);
    engine::Input::pointerDown(1, {270.0f, 480.0f});
    frames(1);
    // The press lands in the middle first and the move follows a frame later, so the ball is
    // dragged aside rather than touched at the edge.
    engine::Input::pointerMove(1, edge);
    for (int i = 0; i < 60 * 30 && status() == Status::Going; ++i)
        frames(1);
    engine::Input::pointerUp(1, edge);
    EXPECT_EQ(deaths, 1);
    // The ball ended below the finish, so the loss came on the way up and not at the end.
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
