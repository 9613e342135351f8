/*
 * Google Test cases drive the defender mode through its real controller, mostly in a loaded level,
 * and read back what the ball, enemies, shots and pools did. A typical case calls loadGame(),
 * builds its own enemies, shots or groups, then either steps frames or calls a controller method
 * directly and checks counters and flags. The firing cases start from a level already set moving,
 * and the scripted cases play the first level through input alone. The settings, the lists of
 * active items and the clock are shared by everything in a run, so settings, list contents and
 * elapsed time matter to the order of steps.
 */
#include "game/play/GameRunFixture.h"

#include <algorithm>
#include <set>
#include <vector>

#include "audio/ModeAudioModel.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/RectTransform.h"
#include "framework/AlertDialog.h"
#include "game/modes/ScriptedRun.h"
#include "game/play/PresetResolutionCases.h"
#include "items/TriggerModeEvent.h"
#include "levels/Collectible.h"
#include "levels/ColorRocket.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/defender/BallObstacleShield.h"
#include "modes/defender/ColorProjectile.h"
#include "modes/defender/GameModeControllerDefender.h"
#include "modes/defender/LevelCompositionDelegateDefender.h"
#include "modes/defender/LevelItemDefender.h"
#include "modes/defender/LevelItemEnemy.h"
#include "obstacles/ObstacleDamageModel.h"
#include "obstacles/ObstaclePathMover.h"
#include "obstacles/ObstacleTargetFollow.h"
#include "play/ColorBall.h"
#include "play/GameTimerView.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using P = ColorModel::Preset;

// Loading is left to the test, not SetUp(), so a test can still change the active mode or a
// checkpoint first, as the endless and scripted cases do. The helpers go through the controller,
// so they need loadGame() to have run.
class DefenderModeTest : public ModeRunTest<Mode::Defender> {
protected:
    void SetUp() override {
        ModeRunTest::SetUp();
        // The tutorial was seen on an earlier visit: the first drag plays.
        SettingsModel::markCheckpoint(Mode::Defender);
        // The endless mode has its own checkpoint, and one test switches to that mode after
        // SetUp().
        SettingsModel::markCheckpoint(Mode::DefenderEndless);
    }

    // The cast gives null when another controller runs the level, so a test that is unsure of the
    // mode asserts on the result before using it.
    GameModeControllerDefender* defender() const { return dynamic_cast<GameModeControllerDefender*>(mode()); }

    // Colour and hit limit are set before the frame runs, so the enemy's first frame already sees
    // them. No collider or sprite renderer is added here; a test that needs contact or a visible
    // sprite adds its own or uses makeGroup().
    LevelItemEnemy* makeEnemy(P color, int hitsMax) {
        auto* go = engine::GameObject::create("test enemy");
        auto* e = go->addComponent<LevelItemEnemy>();
        e->colorType = color;
        e->hitsMax = hitsMax;
        e->setupDelegate(defender(), nullptr);
        frames(1);
        return e;
    }
    // Built directly, not taken from the pool, so activeShots() does not count it, and no frame is
    // run on it. It suits tests that hand the shot straight to a hit method.
    ColorProjectile* makeShot(P color) {
        auto* go = engine::GameObject::create("test shot");
        auto* shot = go->addComponent<ColorProjectile>();
        shot->colorType = color;
        return shot;
    }
    // One of the shots the mode fires, taken from its pool, with the sprite that shows its colour.
    std::pair<ColorProjectile*, engine::SpriteRenderer*> pooledShot() {
        // Both halves of the pair can be null: the first when the pool yields nothing, either when
        // the component is absent. Callers assert on both before use.
        engine::GameObject* obj = defender()->spawnPooled(defender()->mainFiringSettings.bulletPrefab.get());
        if (!obj)
            return {nullptr, nullptr};
        return {obj->getComponent<ColorProjectile>(),
                obj->getComponentInChildren<engine::SpriteRenderer>(true)};
    }
    // Counts the active pool objects of the main bullet template alone, so rockets, beams and
    // enemy shots made from other templates do not disturb it.
    int activeShots() const {
        return mode()->prefabPool->getActiveCount(defender()->mainFiringSettings.bulletPrefab.get());
    }
};

TEST_F(DefenderModeTest, TheFirstDragSendsTheBallCruisingUpAndHoldingTheFingerDownKeepsFiring) {
    loadGame();
    ASSERT_NE(defender(), nullptr) << "the defender's controller runs its levels";
    const auto& items = LevelLayoutModel::Instance->getAllItems();
    ASSERT_GT(items.size(), 3u);
    EXPECT_TRUE(items.front()->isStart());
    EXPECT_TRUE(items.back()->isEnd());
    ASSERT_FALSE(LevelItemEnemy::ActiveEnemies.empty()) << "the first wave is in range";
    for (LevelItemEnemy* e : LevelItemEnemy::ActiveEnemies)
        EXPECT_TRUE(e->enemyPaused) << "enemies wait for the first drag";

    // The ball cruises upward, so the lowest enemy is the first one it meets. The pointer is
    // picked before any shot flies, because the list is not a fixed record of who was there at the
    // start.
    LevelItemEnemy* lowest = nullptr;
    for (LevelItemEnemy* e : LevelItemEnemy::ActiveEnemies)
        if (!lowest || e->transform()->position().y < lowest->transform()->position().y)
            lowest = e;
    ASSERT_NE(lowest, nullptr);
    // Read before the finger goes down, so the distances below cover the whole cruise.
    const float startY = ballY();
    engine::Input::pointerDown(1, {270.0f, 600.0f});
    frames(3);
    EXPECT_EQ(activeShots(), 1) << "the drag start fires at once";
    // With the 3 frames above this makes 60, the one second that the distance check is based on.
    frames(57);
    EXPECT_EQ(ball()->state, ColorBall::BallState::DragSlide);
    EXPECT_NEAR(ballY() - startY, defender()->ballSpeed(), 0.6f) << "one second at the cruise speed";
    for (LevelItemEnemy* e : LevelItemEnemy::ActiveEnemies)
        EXPECT_FALSE(e->enemyPaused);
    // The enemy object outlives its destruction: it is only marked and its sprite switched off,
    // which is why the old pointer can still be read here.
    EXPECT_TRUE(lowest->hasBeenDestroyed()) << "the held fire wore the first enemy down";
    EXPECT_FALSE(lowest->sprite->isEnabled()) << "and it is gone";
    engine::Input::pointerUp(1, {270.0f, 600.0f});
    // The last shots leave the view and go back to the pool; no new ones follow.
    frames(150);
    EXPECT_EQ(activeShots(), 0) << "no new shots once the finger is up";
    // By now 60 + 150 = 210 frames have passed since the press, so a ball that kept cruising is
    // well past the distance of one second.
    EXPECT_GT(ballY() - startY, defender()->ballSpeed()) << "the ball cruises on";
}

// The defender mode keeps its banner at the top; the score and pause button move down under it.
TEST_F(DefenderModeTest, TheTopBannerMovesTheScoreJustBelowTheTopOfTheScreen) {
    loadGame();
    auto* shifter = dynamic_cast<engine::RectTransform*>(game->timerView->shifter.get());
    // A plain transform would make the cast null; stopping here keeps the next check from reading
    // through it.
    ASSERT_NE(shifter, nullptr);
    // Offset from its anchors at the top of the screen; placed by its local position it would sit
    // that far below the middle instead.
    EXPECT_EQ(shifter->anchoredPosition(), engine::Vec2(0.0f, -80.0f));
}

// Each case fires up to six fresh shots at a blue enemy with a limit of 4 and notes which shot
// brought it down. Gold shots add one hit each, so the fourth does it; a blue or an invincible
// shot does it on the first.
TEST_F(DefenderModeTest, EnemiesTakeHitsByColourAndInvincibleOnesIgnoreThem) {
    loadGame();
    struct Case {
        const char* what;
        P shotColor;
        bool invincibleShot;
        bool invincibleEnemy;
        int shotsToDestroy; // 0: never
    };
    const std::vector<Case> cases = {
        {"another colour wears it down one hit a shot", P::Gold, false, false, 4},
        {"its own colour destroys it at once", P::Blue, false, false, 1},
        {"an invincible shot destroys it at once", P::Gold, true, false, 1},
        {"an invincible enemy never falls", P::Blue, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelItemEnemy* e = makeEnemy(P::Blue, 4);
        e->isInvincibleEnemyObject = c.invincibleEnemy;
        int destroyedAt = 0;
        // Six tries are more than the limit of 4, so an enemy still standing after them has
        // ignored the hits and leaves destroyedAt at 0.
        for (int i = 1; i <= 6 && !destroyedAt; ++i) {
            // A new shot is needed each time round, because a plain one is deactivated by its hit.
            ColorProjectile* shot = makeShot(c.shotColor);
            if (c.invincibleShot)
                shot->setInvincible(1.0f);
            defender()->bulletHitEnemy(shot, e, false);
            // An invincible shot flies on after the hit. A plain shot is spent even on an
            // invincible enemy, which takes no hit from it.
            EXPECT_EQ(shot->gameObject()->activeSelf(), c.invincibleShot)
                << "a plain shot is spent on the hit";
            if (e->hasBeenDestroyed())
                destroyedAt = i;
        }
        EXPECT_EQ(destroyedAt, c.shotsToDestroy);
        // A kill in one shot also leaves the counter at the full limit of 4, not at 1, so
        // hitsTaken cannot tell how many shots were used.
        EXPECT_EQ(e->hitsTaken, c.invincibleEnemy ? 0 : 4);
    }
}

// A shot that only wears an enemy down sounds its hit at once and the break after the frame's
// stagger; a shot that destroys it sounds the break as the enemy is queued for removal.
TEST_F(DefenderModeTest, AHitSoundsAtOnceAndItsBreakOnTheStaggerAKillSoundsWhenQueued) {
    loadGame();
    ModeAudioModelDefender* audio = defender()->audioModel.get();
    ASSERT_NE(audio, nullptr);
    engine::AudioSource* hit = audio->bulletHitEnemy.get();
    engine::AudioSource* broken = audio->enemyDestroyed.get();
    ASSERT_NE(hit, nullptr);
    ASSERT_NE(broken, nullptr);
    LevelItemEnemy* e = makeEnemy(P::Blue, 4);
    // The enemy must be registered as active before the hits, so the test confirms that first and
    // does not blame the sounds for a bad setup.
    ASSERT_NE(std::find(LevelItemEnemy::ActiveEnemies.begin(), LevelItemEnemy::ActiveEnemies.end(), e),
              LevelItemEnemy::ActiveEnemies.end());

    // Both sources are silenced first, so a sound still running from earlier cannot pass for one
    // started by this hit.
    hit->stop();
    broken->stop();
    defender()->bulletHitEnemy(makeShot(P::Gold), e, false);
    EXPECT_TRUE(hit->isPlaying()) << "the hit sounds at once";
    EXPECT_FALSE(broken->isPlaying()) << "the break waits for the stagger";
    // Two frames are enough for the delayed break sound to start.
    frames(2);
    EXPECT_TRUE(broken->isPlaying()) << "and follows";

    hit->stop();
    broken->stop();
    // The enemy has taken one hit of 4, so it is the matching colour that destroys it here and not
    // wear. No frame runs before the checks, which shows that the break sound starts within the
    // call itself.
    defender()->bulletHitEnemy(makeShot(P::Blue), e, false);
    ASSERT_TRUE(e->hasBeenDestroyed());
    EXPECT_TRUE(broken->isPlaying()) << "the kill sounds before the frame removes the enemy";
    EXPECT_FALSE(hit->isPlaying());
}

// A palette change recolours every item in play at once; an enemy also paints its own sprite again.
TEST_F(DefenderModeTest, RecolouringEveryItemRepaintsTheEnemiesSprites) {
    loadGame();
    std::vector<LevelItemEnemy*> enemies;
    // Enemies without a sprite have nothing to repaint, and colour None is left out of the palette
    // comparison.
    for (LevelItem* item : LevelItem::ActiveItems)
        if (auto* e = dynamic_cast<LevelItemEnemy*>(item); e && e->sprite && e->colorType != P::None)
            enemies.push_back(e);
    ASSERT_FALSE(enemies.empty()) << "the first level has enemies in play";
    // A marker colour is painted on every collected sprite, so one that the update skipped would
    // still show 0.1 and 0.2 in the two channels compared below.
    const engine::Color stale{0.1f, 0.2f, 0.3f, 1.0f};
    for (LevelItemEnemy* e : enemies)
        e->sprite->setColor(stale);
    LevelItem::updateAllColors();
    for (LevelItemEnemy* e : enemies) {
        const engine::Color want = ColorModel::getColor(e->colorType);
        EXPECT_EQ(e->sprite->getColor().r, want.r) << e->gameObject()->name();
        EXPECT_EQ(e->sprite->getColor().g, want.g) << e->gameObject()->name();
    }
}

// The links form a loop, a to b and back to a. Both the kill and the reset must stop at an enemy
// already dealt with, or following the links would go round without end.
TEST_F(DefenderModeTest, TwoEnemiesLinkedToEachOtherFallTogetherOnceAndResetOnceEach) {
    loadGame();
    LevelItemEnemy* a = makeEnemy(P::Blue, 4);
    LevelItemEnemy* b = makeEnemy(P::Gold, 4);
    a->linkedObjects.push_back(b->gameObject());
    b->linkedObjects.push_back(a->gameObject());
    // The first argument destroys the enemy outright: no hits have been taken, the limit is 4, and
    // the call still reports a destruction.
    EXPECT_TRUE(a->addHit(true, 0));
    EXPECT_TRUE(b->hasBeenDestroyed()) << "the linked enemy goes down through the mode";
    // A false return for an enemy that is already down is what lets a caller avoid counting the
    // same kill twice.
    EXPECT_FALSE(b->addHit(true, 0)) << "a destroyed enemy is not destroyed twice";
    // Only a is reset by the test; b gets back to 0 through the link.
    a->reset();
    EXPECT_EQ(a->hitsTaken, 0);
    EXPECT_EQ(b->hitsTaken, 0) << "the reset reaches the linked enemy and stops there";
}

TEST_F(DefenderModeTest, AnEnemyWaitingForItsTriggerHoldsFireAndShowsItsWarningWhenFired) {
    loadGame();
    LevelItemEnemy* e = makeEnemy(P::Blue, 2);
    auto* warning = engine::GameObject::create("warning");
    e->unhideWhenTriggered.push_back(warning);
    e->waitForTrigger = true;
    // The flag and the list are filled in before this call, because it is the reset that puts them
    // into effect: fire held, warning hidden.
    e->reset();
    EXPECT_FALSE(e->canFire) << "a reset holds the fire until the trigger";
    EXPECT_FALSE(warning->activeSelf()) << "a reset hides the triggered objects";
    e->enableFiring(true);
    EXPECT_FALSE(e->canFire) << "enabling does not cut the wait short";
    e->doTrigger();
    EXPECT_TRUE(e->canFire);
    EXPECT_TRUE(warning->activeSelf());

    // This second reset arms the wait and hides the warning again, so the checks below show what
    // the trigger does to an enemy that is already destroyed. The fire stays off while the warning
    // appears.
    e->reset();
    e->addHit(true, 0);
    e->doTrigger();
    EXPECT_FALSE(e->canFire) << "a destroyed enemy does not fire again";
    EXPECT_TRUE(warning->activeSelf()) << "but its triggered objects show";
}

TEST_F(DefenderModeTest, ADestroyedEnemyShowsItsSecondStageWhichStartsFresh) {
    loadGame();
    LevelItemEnemy* first = makeEnemy(P::Blue, 1);
    LevelItemEnemy* second = makeEnemy(P::Gold, 3);
    // The second stage is given hits before it is ever shown, so a count of 0 later means it was
    // reset on appearing and was not simply untouched.
    second->addHit(false, 2);
    first->unhideWhenBroken = second->gameObject();
    // Linking alone does not hide the second stage; the first stage's reset does.
    first->reset();
    EXPECT_FALSE(second->gameObject()->activeSelf()) << "hidden while the first stage stands";
    first->forceKill();
    EXPECT_TRUE(second->gameObject()->activeSelf());
    EXPECT_EQ(second->hitsTaken, 0);
    EXPECT_EQ(second->bulletDelegate, first->bulletDelegate);
}

// The rule in the table: a carrier that is no enemy does damage, an enemy carrier does damage only
// if it is scenery, and then only to a target that is not scenery itself.
TEST_F(DefenderModeTest, OnlySceneryDamagesOtherEnemiesItTouches) {
    loadGame();
    struct Case {
        const char* what;
        // carrierIsScenery counts only together with carrierIsEnemy, since the enemy component
        // holding that flag is added only then.
        bool carrierIsEnemy, carrierIsScenery, targetIsScenery;
        bool damaged;
    };
    const std::vector<Case> cases = {
        {"a damage carrier that is no enemy", false, false, false, true},
        {"scenery touching an ordinary enemy", true, true, false, true},
        {"an ordinary enemy touching another", true, false, false, false},
        {"scenery touching scenery", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelItemEnemy* target = makeEnemy(P::Blue, 4);
        target->isEnvironmentalEnemyObject = c.targetIsScenery;
        auto* carrier = engine::GameObject::create("carrier");
        auto* dmg = carrier->addComponent<ObstacleDamageModel>();
        dmg->damage = 1;
        if (c.carrierIsEnemy)
            carrier->addComponent<LevelItemEnemy>()->isEnvironmentalEnemyObject = c.carrierIsScenery;
        auto* collider = carrier->addComponent<engine::CircleCollider2D>();
        frames(1);
        // The contact handler is called directly, so no positions, overlap or physics step are
        // needed and exactly one contact is reported.
        target->onTriggerEnter2D(collider);
        EXPECT_EQ(target->hitsTaken, c.damaged ? 1 : 0);
    }
}

// An enemy with a solid collider is hit by what runs into it as by what passes through a trigger one.
TEST_F(DefenderModeTest, ASolidEnemyTakesHitsFromShotsAndDamageCarriersThatRunIntoIt) {
    loadGame();
    for (const bool shot : {true, false}) {
        SCOPED_TRACE(shot ? "a shot of another colour" : "a damage carrier");
        LevelItemEnemy* target = makeEnemy(P::Blue, 4);
        target->transform()->setPosition({0.0f, 80.0f, 0.0f});
        target->gameObject()->addComponent<engine::CircleCollider2D>()->setRadius(0.45f);
        auto* mover = engine::GameObject::create("mover");
        // The centres start 2 apart and the circles meet at 0.45 + 0.2 = 0.65, leaving 1.35 to
        // travel. At speed 10 that takes 0.135 s, about 8 frames, well inside the 20 run below.
        mover->transform()->setPosition({0.0f, 78.0f, 0.0f});
        if (shot) {
            auto* projectile = mover->addComponent<ColorProjectile>();
            projectile->colorType = P::Gold;
            projectile->firingSpeed = 10.0f;
        } else
            mover->addComponent<ObstacleDamageModel>()->damage = 1;
        mover->addComponent<engine::CircleCollider2D>()->setRadius(0.2f);
        auto* body = mover->addComponent<engine::Rigidbody2D>();
        // Without gravity the body keeps the straight upward course it is given.
        body->setGravityScale(0.0f);
        frames(1);
        // The velocity is set after the first frame, so nothing the components do in that frame
        // can change it.
        body->setVelocity({0.0f, 10.0f});
        frames(20);
        EXPECT_EQ(target->hitsTaken, 1);
    }
}

TEST_F(DefenderModeTest, TheStarFieldFollowsTheCameraAndDriftsSlowerWhileTheCruiseIsHeld) {
    loadGame();
    GameModeControllerDefender* d = defender();
    ASSERT_TRUE(d->starfieldFollow);
    ASSERT_TRUE(d->starfieldPathMover);
    EXPECT_NEAR(ball()->modeTrail->time, 0.8f, 1e-6f) << "the ball's trail is longer in this mode";
    // The row is measured in local coordinates, so the star field following the camera does not
    // count as drift; only movement along its own path does.
    engine::Transform* row = d->starfieldPathMover->transform()->children().front();
    const float before = row->localPosition().y;
    frames(30);
    EXPECT_FLOAT_EQ(row->localPosition().y, before) << "the stars wait for the first drag";
    engine::Input::pointerDown(1, {270.0f, 600.0f});
    frames(60);
    const float camY = mode()->getCamera()->transform()->position().y;
    EXPECT_NEAR(d->starfieldFollow->transform()->position().y, camY, 0.2f);
    EXPECT_FLOAT_EQ(d->starfieldPathMover->controlSpeed, 1.0f);
    EXPECT_NE(row->localPosition().y, before);

    auto* zone = engine::GameObject::create("zone")->addComponent<TriggerModeEvent>();
    zone->eventName = "defender-speed-stop";
    // The zone is reported to the controller directly, so the ball does not have to fly into a
    // collider.
    d->ballEnteredModeTrigger(ball(), zone);
    // Stopping the cruise does not stop the stars: the path mover drops from 1.0 to 0.2 of its
    // speed.
    EXPECT_FLOAT_EQ(d->starfieldPathMover->controlSpeed, 0.2f);
    LevelItemEnemy* boss = makeEnemy(P::Blue, 4);
    // The flag must be set before the killing hit, since it is the fall of a boss that gives the
    // stars their full speed back.
    boss->isBossEnemy = true;
    boss->addHit(true, 0);
    EXPECT_FLOAT_EQ(d->starfieldPathMover->controlSpeed, 1.0f) << "the boss is down";
}

// Angles are measured from straight down, with right positive. A point straight to the right is 90
// degrees away and is cut to the limit of 75; a point down and to the left by equal amounts gives
// -45.
TEST_F(DefenderModeTest, EnemiesTurnTowardTheBallUpToTheirLimit) {
    loadGame();
    LevelItemEnemy* e = makeEnemy(P::Blue, 4);
    e->transform()->setPosition({0.0f, 0.0f, 0.0f});
    e->spriteFacingDirection = LevelItemEnemy::SpriteFacingDirection::Right;
    e->maxFacingAngle = 75.0f;
    EXPECT_NEAR(e->facingAngleTo({3.0f, 0.0f, 0.0f}), 75.0f, 1e-3f) << "straight to the right: the limit";
    EXPECT_NEAR(e->facingAngleTo({0.0f, -3.0f, 0.0f}), 0.0f, 1e-3f) << "straight below";
    EXPECT_NEAR(e->facingAngleTo({-3.0f, -3.0f, 0.0f}), -45.0f, 1e-3f);
    e->spriteFacingDirection = LevelItemEnemy::SpriteFacingDirection::Down;
    // The turn for art that faces down is applied after the limit: 0 degrees becomes -90, which
    // lies beyond the 75 allowed for the facing itself.
    EXPECT_NEAR(e->facingAngleTo({0.0f, -3.0f, 0.0f}), -90.0f, 1e-3f) << "art facing down is turned back";
}

// The schedule keeps its own timer and needs no level, so this test does not load one.
// timeToFire() both adds the elapsed time it is given and says whether a shot is due.
TEST_F(DefenderModeTest, EnemySchedulesFireOnTheirIntervalAndSingleShotsOnce) {
    BulletSettings s;
    // Equal ends leave nothing to chance: the interval is 0.5. The first call reaches 0.3 and is
    // not due, the second reaches 0.6 and is. After fired() the count starts over, so 0.4 is too
    // little.
    s.bulletFireRateRange = {0.5f, 0.5f};
    s.reset();
    EXPECT_FALSE(s.timeToFire(0.3f));
    EXPECT_TRUE(s.timeToFire(0.3f));
    s.fired();
    EXPECT_FALSE(s.timeToFire(0.4f)) << "the timer starts again after a shot";
    // A single shot is due with no time elapsed, and once fired it stays spent even after 10 s.
    BulletSettings once;
    once.singleShot = true;
    once.reset();
    EXPECT_TRUE(once.timeToFire(0.0f));
    once.fired();
    EXPECT_FALSE(once.timeToFire(10.0f));
    once.reset();
    EXPECT_TRUE(once.timeToFire(0.0f)) << "each reset arms the single shot again";
}

TEST_F(DefenderModeTest, TheStarChanceRisesAfterEveryMissAndThePowerupChanceIsInPercent) {
    loadGame();
    GameModeControllerDefender* d = defender();
    LevelItemEnemy* e = makeEnemy(P::Blue, 1);
    // With the power-up chance at zero, a true result from spawnStuffFromEnemy() can only mean a
    // star.
    d->powerupChance = {0.0f, 0.0f};
    d->percentChanceToDropStarBase = 20.0f;
    d->currPercentChanceForStar = 0.0f;
    // The chance is 0 here, so the call is certain to miss, and the miss raises the chance by 10
    // points for the next enemy.
    EXPECT_FALSE(d->spawnStuffFromEnemy(e, true));
    EXPECT_FLOAT_EQ(d->currPercentChanceForStar, 10.0f);
    EXPECT_FALSE(d->spawnStuffFromEnemy(e, true));
    EXPECT_FLOAT_EQ(d->currPercentChanceForStar, 20.0f);
    // Setting the chance to 100 takes luck out of the test: the star must drop, and the running
    // chance falls back to the base of 20 set above.
    d->currPercentChanceForStar = 100.0f;
    EXPECT_TRUE(d->spawnStuffFromEnemy(e, true)) << "a certain chance drops a star";
    EXPECT_FLOAT_EQ(d->currPercentChanceForStar, 20.0f) << "and starts again from the base";

    // The ramp's end is 10 %, not 10 clamped to a fraction; without a curve it climbs in a line.
    const engine::AnimationCurve templateRamp = d->powerupChanceRamp;
    ASSERT_FALSE(templateRamp.keys().empty()) << "the mode's template shapes its ramp";
    // An empty curve selects the straight climb. The template's own curve was copied first so that
    // it can be put back further down.
    d->powerupChanceRamp = {};
    d->powerupChance = {0.0f, 10.0f};
    d->powerupChanceRampTime = 60.0f;
    // The time is read once and no frame runs afterwards, so the offsets below stay exact while
    // lastPowerupTime is moved about.
    const float now = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level);
    // 120 s is twice the ramp time of 60 s, and the chance stays at the end value of 10 instead of
    // climbing on to 20.
    d->lastPowerupTime = now - 120.0f;
    EXPECT_FLOAT_EQ(d->currentPowerupChance(), 10.0f);
    d->lastPowerupTime = now - 30.0f;
    // 30 s of 60 s is half the ramp, and halfway from 0 to 10 is 5.
    EXPECT_NEAR(d->currentPowerupChance(), 5.0f, 0.01f);
    // The template's curve holds the chance back early and reaches the same end.
    d->powerupChanceRamp = templateRamp;
    // The last drop still lies 30 s back, where the straight ramp gave 5; the template's curve
    // must stay clearly under that.
    EXPECT_LT(d->currentPowerupChance(), 4.0f);
    d->lastPowerupTime = now - 60.0f;
    EXPECT_NEAR(d->currentPowerupChance(), 10.0f, 0.01f);
    d->lastPowerupTime = now;
    EXPECT_NEAR(d->currentPowerupChance(), 0.0f, 0.01f);
}

// ---- countdown composer ----

// A level item template for a schedule row: a plain object outside the play area.
engine::GameObject* rowTemplate(const char* name, bool withSwitcher) {
    // The schedule looks for a Collectible below the template to decide whether it can serve as a
    // switcher, so withSwitcher adds one on a child object. The result is left inactive and serves
    // only to be recognised by its pointer.
    auto* go = engine::GameObject::create(name);
    go->addComponent<LevelItem>();
    if (withSwitcher) {
        auto* child = engine::GameObject::create("switch");
        child->transform()->setParent(go->transform());
        child->addComponent<Collectible>();
    }
    go->setActive(false);
    return go;
}

// Wraps one template as a schedule entry. The 100 repeats leave plenty for a composer that is
// asked for a handful of items.
EndlessObstacleScheduleEntry row(engine::GameObject* prefab) {
    EndlessObstacleScheduleEntry r;
    r.prefabs.emplace_back(prefab);
    r.repeats = 100;
    return r;
}

// With a range of 3 to 5 the gap drawn by resetToStart() is 3 or 4, while the one drawn after a
// power-up has been placed can also be 5. The two draws treat the upper end differently, and this
// test holds them to that.
TEST_F(DefenderModeTest, TheCountdownsDrawTheirFirstGapWithoutTheUpperEndAndLaterOnesWithIt) {
    loadGame();
    std::vector<EndlessObstacleScheduleEntry> none, powerups{row(rowTemplate("powerup", false))};
    std::set<int> first, later;
    // Repeating the draw 200 times makes it next to impossible for a value to be absent by chance,
    // so the sets can be compared exactly.
    for (int run = 0; run < 200; ++run) {
        LevelCompositionDelegateDefender c;
        c.setSwitchers(&none);
        c.setBosses(&none);
        c.setPowerups(&powerups);
        c.setPowerupModulusRange({3.0f, 5.0f});
        c.resetToStart();
        // Right after the reset the counter still holds the first gap, untouched by any item.
        first.insert(c.powerups.obstaclesUntil);
        // Items until the power-up comes.
        int item = 0;
        // Items are requested until the composer returns a template. The limit of 10 lies above
        // the largest gap and ends the loop if nothing comes.
        while (!c.getEndlessCompositionItem(0, ++item, 0))
            ASSERT_LT(item, 10);
        // Placing the power-up has already drawn the next gap, so the counter now shows a later
        // draw.
        later.insert(c.powerups.obstaclesUntil);
    }
    EXPECT_EQ(first, (std::set<int>{3, 4}));
    EXPECT_EQ(later, (std::set<int>{3, 4, 5}));

    // A switcher range of 0 means a switcher at every item.
    std::vector<EndlessObstacleScheduleEntry> switchers{row(rowTemplate("switcher", true))};
    LevelCompositionDelegateDefender c;
    c.setSwitchers(&switchers);
    c.setBosses(&none);
    c.setPowerups(&none);
    c.setSwitcherModulusRange({0.0f, 0.0f});
    c.resetToStart();
    // The range is raised from 0 to 1 at both ends, since a gap of one item is the smallest that
    // means "at every item".
    EXPECT_EQ(c.switchers.itemModulusRange, engine::Vec2(1.0f, 1.0f));
    for (int item = 1; item <= 4; ++item)
        EXPECT_NE(c.getEndlessCompositionItem(0, item, 0), nullptr) << item;
}

TEST_F(DefenderModeTest, APowerupDueWithASwitcherGoesFirstAndTheSwitcherFollowsAtTheNextItem) {
    loadGame();
    engine::GameObject* power = rowTemplate("powerup", false);
    engine::GameObject* sw = rowTemplate("switcher", true);
    engine::GameObject* plain = rowTemplate("no collectible", false);
    // The composer is given pointers to these lists and counts down remaining in them, as the
    // check on switchers[1] shows. They are declared before it so that they outlive it.
    std::vector<EndlessObstacleScheduleEntry> none, powerups{row(power)}, switchers{row(plain), row(sw)};
    LevelCompositionDelegateDefender c;
    c.setSwitchers(&switchers);
    c.setBosses(&none);
    c.setPowerups(&powerups);
    // A first gap leaves out the upper end, so a range of 2 to 3 can only give 2. Both kinds are
    // therefore due at item 2 without any luck involved.
    c.setPowerupModulusRange({2.0f, 3.0f});
    c.setSwitcherModulusRange({2.0f, 3.0f});
    c.resetToStart();
    EXPECT_EQ(c.getEndlessCompositionItem(0, 1, 0), nullptr);
    EXPECT_EQ(c.getEndlessCompositionItem(0, 2, 0), power) << "both due: the power-up is placed";
    EXPECT_EQ(c.getEndlessCompositionItem(0, 3, 0), sw) << "the switcher stays due and comes next";
    // The switcher was chosen at item 2, where the power-up went first, and again at item 3, where
    // it was placed: 100 - 2 = 98.
    EXPECT_EQ(switchers[1].remaining, 98) << "being due twice used two repeats";
    EXPECT_EQ(c.switchers.sorted.size(), 1u) << "a template without a switcher is no candidate";
}

// ---- the enemy group ----

struct Group {
    // Plain pointers to objects in the scene; nothing here deletes them.
    LevelItemDefender* item;
    std::vector<LevelItemEnemy*> enemies;
};

// Builds a group without a level template, so the links a template would provide are set by hand:
// each enemy's sprite, its delegate and its place in allTargets. No frame is run, which leaves the
// caller free to move or arm the enemies first.
Group makeGroup(GameModeControllerDefender* mode, int count, float y, float size) {
    auto* go = engine::GameObject::create("test group");
    go->transform()->setPosition({0.0f, y, 0.0f});
    Group g{go->addComponent<LevelItemDefender>(), {}};
    g.item->size = size;
    for (int i = 0; i < count; ++i) {
        auto* child = engine::GameObject::create("enemy");
        child->transform()->setParent(go->transform());
        auto* e = child->addComponent<LevelItemEnemy>();
        e->sprite = child->addComponent<engine::SpriteRenderer>();
        e->setupDelegate(mode, nullptr);
        // Both lists are filled in the same order, so enemies[i] is also the group's target i,
        // which the colour check relies on.
        g.enemies.push_back(e);
        g.item->allTargets.emplace_back(e);
    }
    // Empty entries are skipped.
    g.item->allTargets.emplace_back(nullptr);
    return g;
}

// The group starts at height 0 and is 10 tall, so with a margin of 2 it counts as visible while
// the camera band touches -2 to 12. A band from 11 does, one from 12.5 does not; one ending at -2
// just does, one ending at -2.5 does not.
TEST_F(DefenderModeTest, AnEnemyGroupFollowsTheCameraBandFreezesAndColoursItsEnemiesInTurn) {
    loadGame();
    Group g = makeGroup(defender(), 5, 0.0f, 10.0f);
    frames(1);
    struct Band {
        // The lower and upper edge of the camera's view, not a position.
        engine::Vec2 cam;
        bool visible;
    };
    for (const Band b : {Band{{11.0f, 20.0f}, true}, Band{{12.5f, 20.0f}, false}, Band{{-5.0f, -2.0f}, true},
                         Band{{-30.0f, -2.5f}, false}, Band{{-1.0f, 30.0f}, true}}) {
        SCOPED_TRACE(b.cam.x);
        EXPECT_EQ(g.item->bandVisible(b.cam, 2.0f), b.visible);
    }

    g.item->checkVisibleBounds(nullptr, {30.0f, 40.0f}, 2.0f);
    EXPECT_FALSE(g.enemies[0]->gameObject()->activeSelf()) << "out of range: the enemies are hidden";
    g.item->setObstacleAnimationsOverride(true);
    EXPECT_TRUE(g.enemies[1]->enemyPaused) << "firing stops at once";
    frames(1);
    // This band covers the group completely, so only the freeze can be keeping the enemies hidden.
    g.item->checkVisibleBounds(nullptr, {0.0f, 10.0f}, 2.0f);
    EXPECT_FALSE(g.enemies[0]->gameObject()->activeSelf()) << "frozen: the camera does not bring it in";
    g.item->setObstacleAnimationsOverride(false);
    EXPECT_FALSE(g.enemies[1]->enemyPaused);
    // No new checkVisibleBounds() call is made by the test after the release; one frame is enough
    // to bring the enemies in.
    frames(1);
    EXPECT_TRUE(g.enemies[0]->gameObject()->activeSelf()) << "released: in range at once";

    // Random3 is not drawn by lot here: the enemies take its three colours in order and start
    // over, so five enemies give Gold, Pink, Purple, Gold, Pink. The empty target at the end of
    // the list uses up no colour.
    g.item->endlessForceSwitch = P::Random3;
    g.item->overrideEnemyColors = true;
    g.item->configureTargets();
    std::vector<P> colors;
    for (LevelItemEnemy* e : g.enemies)
        colors.push_back(e->colorType);
    EXPECT_EQ(colors, (std::vector<P>{P::Gold, P::Pink, P::Purple, P::Gold, P::Pink}));

    // The comparison is strict: the group sits at height 0, so a point at 0 has not passed it and
    // a point at 0.5 has.
    g.item->disableEnemiesBelowPoint({0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(g.enemies[0]->sprite->isEnabled()) << "a point at the group's height leaves it";
    g.item->disableEnemiesBelowPoint({0.0f, 0.5f, 0.0f});
    EXPECT_FALSE(g.enemies[0]->sprite->isEnabled()) << "the ball has passed it: hidden for the continue";
    g.item->reset();
    EXPECT_TRUE(g.enemies[0]->sprite->isEnabled()) << "a reset brings them back";
}

// The player's shots as the mode fires them: random and pair colours resolve to one of their play
// colours, a reused shot comes back opaque, and a shot holds still while the level is paused.
TEST_F(DefenderModeTest, ShotsResolveTheirColourComeBackOpaqueAndHoldStillWhileTheLevelIsPaused) {
    loadGame();
    auto [shot, sprite] = pooledShot();
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(sprite, nullptr);

    for (const auto& c : testcases::presetResolutions()) {
        SCOPED_TRACE(static_cast<int>(c.preset));
        std::set<P> seen;
        // Each preset is set 40 times, so that every permitted colour is very likely to turn up.
        // Comparing whole sets catches a colour that should not appear as well as one that is
        // missing.
        for (int i = 0; i < 40; ++i) {
            shot->setColor(c.preset);
            seen.insert(shot->colorType);
        }
        EXPECT_EQ(seen, c.allowed);
    }

    engine::Color faded = sprite->color;
    faded.a = 0.2f;
    sprite->setColor(faded);
    shot->setColor(P::Blue);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.2f) << "a colour change keeps the alpha";
    // This pair of calls stands for a trip through the pool. A shot that had faded before it was
    // put away would otherwise come back nearly invisible.
    shot->Deactivate();
    shot->Activate();
    EXPECT_FLOAT_EQ(sprite->color.a, 1.0f) << "back from the pool opaque";
    // The setting is shared by the whole program, so it is switched off again as soon as the alpha
    // has been checked.
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    shot->setColor(P::Gold);
    EXPECT_FLOAT_EQ(sprite->color.a, 0.5f) << "debug invincibility shows";
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;

    auto* body = shot->gameObject()->getComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    // The pool handed the shot out without a position, so it is placed just above the ball before
    // it is fired.
    shot->gameObject()->transform()->setPosition(ball()->getPosition() + engine::Vec3{0.0f, 1.0f, 0.0f});
    shot->fireProjectile({0.0f, 1.0f, 0.0f}, 5.0f);
    frames(2);
    EXPECT_GT(body->velocity().magnitude(), 4.9f);
    TimeModel::Instance().pause(TimeModel::Channel::Level);
    frames(2);
    EXPECT_LT(body->velocity().magnitude(), 1e-4f) << "paused with the level";
    TimeModel::Instance().unpause(TimeModel::Channel::Level);
    frames(2);
    // The shot must keep its velocity through the pause: it returns to the speed of 5 it was fired
    // with, although the body stood still in between.
    EXPECT_GT(body->velocity().magnitude(), 4.9f) << "and on again";
}

// A switch takes the palette's alpha where a plain colour change keeps a faded shot faded; the shot
// reports the colour it shows, and each random setter stays within its colours.
TEST_F(DefenderModeTest, ASwitchedShotTakesThePaletteAlphaAndTheRandomSettersKeepToTheirColours) {
    loadGame();
    auto [shot, sprite] = pooledShot();
    ASSERT_NE(shot, nullptr);
    ASSERT_NE(sprite, nullptr);

    // The low alpha tells the two methods apart: setColor() keeps 0.2, while switchColor()
    // replaces it with the palette's own value.
    shot->setAlpha(0.2f);
    shot->setColor(P::Pink);
    EXPECT_FLOAT_EQ(shot->getColor().a, 0.2f);
    shot->switchColor(P::RandomBlueGold);
    // The pair preset is resolved at once; colorType holds one of the two real colours and not the
    // preset, so the palette lookup below works.
    EXPECT_TRUE(shot->colorType == P::Blue || shot->colorType == P::Gold);
    const engine::Color palette = ColorModel::getColor(shot->colorType, shot->invertColorType);
    EXPECT_EQ(shot->getColor(), palette) << "the palette colour, alpha and all";
    EXPECT_EQ(shot->getColor(), sprite->color);
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::On;
    shot->switchColor(P::Purple);
    EXPECT_FLOAT_EQ(shot->getColor().a, 0.5f) << "debug invincibility shows";
    SettingsModel::Instance().invincLevel = SettingsModel::InvincibleLevel::Off;

    const std::set<P> four{P::Blue, P::Gold, P::Pink, P::Purple};
    // Pointers to member functions let one loop call each setter on the same shot and compare what
    // it produced with its own set of colours.
    const struct {
        void (ColorProjectile::*set)();
        std::set<P> allowed;
    } setters[] = {
        {&ColorProjectile::setRandomColor, four},
        {&ColorProjectile::setRandom3Color, {P::Gold, P::Pink, P::Purple}},
        {&ColorProjectile::setRandomBlueGold, {P::Blue, P::Gold}},
        {&ColorProjectile::setRandomBluePink, {P::Blue, P::Pink}},
        {&ColorProjectile::setRandomBluePurple, {P::Blue, P::Purple}},
        {&ColorProjectile::setRandomGoldPurple, {P::Gold, P::Purple}},
        {&ColorProjectile::setRandomPinkGold, {P::Pink, P::Gold}},
        {&ColorProjectile::setRandomPinkPurple, {P::Pink, P::Purple}},
    };
    for (const auto& c : setters) {
        std::set<P> seen;
        for (int i = 0; i < 40; ++i) {
            (shot->*c.set)();
            seen.insert(shot->colorType);
            // The shot's own alpha is put into the expected colour, because these setters are
            // tested for their hue and may leave the alpha as earlier steps set it.
            EXPECT_EQ(
                shot->getColor(),
                ColorModel::getColor(shot->colorType, shot->invertColorType).withAlpha(shot->getColor().a));
        }
        EXPECT_EQ(seen, c.allowed);
    }
}

// An enemy's shot appears held and untouchable for one frame; a tracking shot then leaves toward the
// ball, overshooting by a lead of up to its limit, never turned past its largest angle.
TEST_F(DefenderModeTest, ATrackingShotWaitsAFrameUntouchableThenLeavesTowardTheBallWithItsLead) {
    // The arguments are the shooter, the target, the lead and the largest turn. A target straight
    // to the side is 90 degrees off and is cut to 75 with the sign of its side, while one straight
    // below stays at 0 without a lead.
    EXPECT_FLOAT_EQ(LevelItemEnemy::trackingTurn({0, 0, 0}, {0, -5, 0}, 15.0f, 75.0f), 0.0f)
        << "straight below: no lead";
    EXPECT_FLOAT_EQ(LevelItemEnemy::trackingTurn({0, 0, 0}, {5, 0, 0}, 15.0f, 75.0f), 75.0f);
    EXPECT_FLOAT_EQ(LevelItemEnemy::trackingTurn({0, 0, 0}, {-5, 0, 0}, 15.0f, 75.0f), -75.0f);

    loadGame();
    engine::GameObject* bulletPrefab = engine::Templates::instantiate("defender/enemy-bullet");
    // The copy serves as the template for the pool. Left active, it could be mistaken for a fired
    // shot by the search below.
    bulletPrefab->setActive(false);
    const engine::Vec3 at = ball()->getPosition();
    Group g = makeGroup(defender(), 1, at.y + 3.0f, 1.0f);
    LevelItemEnemy* e = g.enemies[0];
    // With the enemy 3 to the right of the ball and 3 above it, the shot has to leave down and to
    // the left, at about -45 degrees.
    e->transform()->setPosition({at.x + 3.0f, at.y + 3.0f, 0.0f});
    BulletSettings s;
    s.bulletPrefab = bulletPrefab;
    s.bulletType = BulletSettings::BulletType::Bullet;
    // 0.05 s is 3 frames, so the 10 frames allowed below are ample for the first shot.
    s.bulletFireRateRange = {0.05f, 0.05f};
    s.bulletStartDirection = {0.0f, -1.0f, 0.0f};
    s.bulletSpeed = 4.0f;
    s.trackingFire = true;
    s.reset();
    e->bullets = {s};
    e->shouldFire = true;
    ColorProjectile* shot = nullptr;
    // Frames are run one at a time so that the loop stops in the very frame the shot appears. One
    // frame later it may already be launched, and the held state could not be seen.
    for (int i = 0; i < 10 && !shot; ++i) {
        frames(1);
        for (ColorProjectile* p : engine::findObjectsOfType<ColorProjectile>())
            if (p->gameObject()->activeInHierarchy() && p->isEnemyProjectile)
                shot = p;
    }
    ASSERT_NE(shot, nullptr) << "the schedule fired";
    auto* body = shot->gameObject()->getComponent<engine::Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    for (auto* c : shot->gameObject()->getComponentsInChildren<engine::Collider2D>(true))
        EXPECT_FALSE(c->isEnabled()) << "held: it touches nothing on its first frame";
    EXPECT_LT(body->velocity().magnitude(), 1e-4f);
    const engine::Vec3 d = ball()->getPosition() - shot->transform()->position();
    // Negating y makes straight down 0 degrees and right positive, the same measure as the enemy's
    // turn. The factor converts radians to degrees.
    const float toBall = std::atan2(d.x, -d.y) * 57.29578f;
    frames(2);
    for (auto* c : shot->gameObject()->getComponentsInChildren<engine::Collider2D>(true))
        EXPECT_TRUE(c->isEnabled());
    const engine::Vec2 v = body->velocity();
    ASSERT_GT(v.magnitude(), 3.9f) << "launched";
    const float flight = std::atan2(v.x, -v.y) * 57.29578f;
    // With toBall near -45, a lead of up to 15 degrees gives a flight between about -60 and -45.
    // The extra half degree on either side allows for rounding and small movements.
    EXPECT_LE(flight, toBall + 0.5f) << "overshoots past the ball, never short of it";
    EXPECT_GE(flight, toBall - 15.5f);
}

// The groups the ball passed before a continue stay out of play: their enemies show nothing, stop
// nothing and fire nothing, though the camera still holds them, until the next reset.
TEST_F(DefenderModeTest, EnemiesHiddenForAContinueNeitherFireNorTouchTheBallUntilAReset) {
    loadGame();
    engine::GameObject* bulletPrefab = engine::Templates::instantiate("defender/enemy-bullet");
    bulletPrefab->setActive(false);
    const engine::Vec3 at = ball()->getPosition();
    Group g = makeGroup(defender(), 2, at.y + 1.0f, 1.0f);
    for (LevelItemEnemy* e : g.enemies) {
        // The colliders are added so that the test can see them switched off by the continue and
        // on again by the reset.
        e->gameObject()->addComponent<engine::CircleCollider2D>();
        BulletSettings s;
        s.bulletPrefab = bulletPrefab;
        s.bulletFireRateRange = {0.1f, 0.1f};
        s.reset();
        e->bullets = {s};
        e->shouldFire = true;
    }
    frames(1);
    auto collidersOn = [](LevelItemEnemy* e) {
        return e->gameObject()->getComponent<engine::Collider2D>()->isEnabled();
    };
    // The group stands 1 above the ball's start and the continue point 2.5 above it, so the group
    // counts as already passed.
    mode()->lastSafePos = at + engine::Vec3{0.0f, 2.5f, 0.0f};
    mode()->continueGame(nullptr);
    // The player's touch after the continue releases the groups.
    LevelItemDefender::setAllAnimationsOverride(false);
    // A second is ten times the firing interval of 0.1 s, so an enemy that was still able to fire
    // would have done so.
    frames(60);
    for (LevelItemEnemy* e : g.enemies) {
        EXPECT_TRUE(e->isHiddenForContinue());
        EXPECT_FALSE(e->sprite->isEnabled());
        EXPECT_FALSE(collidersOn(e)) << "a hidden enemy cannot stop the ball";
    }
    EXPECT_EQ(mode()->prefabPool->getActiveCount(bulletPrefab), 0) << "a hidden enemy does not fire";

    g.item->reset();
    // Half a second is five intervals, enough for shots to be in flight when they are counted.
    frames(30);
    for (LevelItemEnemy* e : g.enemies) {
        EXPECT_TRUE(e->sprite->isEnabled());
        EXPECT_TRUE(collidersOn(e));
    }
    EXPECT_GT(mode()->prefabPool->getActiveCount(bulletPrefab), 0) << "back in play, they fire again";
}

// ---- the shield ----

TEST_F(DefenderModeTest, AShieldPieceTakesOneHitFromAnEnemyOrAShotAndLetsLasersThrough) {
    loadGame();
    GameModeControllerDefender* d = defender();
    auto piece = [] {
        auto* go = engine::GameObject::create("shield piece");
        return go->addComponent<BallObstacleShield>();
    };
    LevelItemEnemy* e = makeEnemy(P::Blue, 4);
    BallObstacleShield* s = piece();
    EXPECT_TRUE(s->absorb(e->gameObject()));
    // The limit of 4 leaves the enemy standing after these two hits, so the second contact can
    // show that a spent piece deals no more.
    EXPECT_EQ(e->hitsTaken, 2) << "an enemy takes two hits";
    EXPECT_FALSE(s->gameObject()->activeSelf());
    EXPECT_FALSE(s->absorb(e->gameObject())) << "a second contact finds it gone";
    EXPECT_EQ(e->hitsTaken, 2);
    s->respawn();
    EXPECT_TRUE(s->canCollide && s->gameObject()->activeSelf());

    struct Case {
        const char* what;
        BulletSettings::BulletType type;
        bool shotStays;
    };
    for (const Case c : {Case{"a shot is put away", BulletSettings::BulletType::Bullet, false},
                         Case{"a laser burns through", BulletSettings::BulletType::Laser, true}}) {
        SCOPED_TRACE(c.what);
        BallObstacleShield* p = piece();
        ColorProjectile* shot = makeShot(P::Gold);
        // Without this flag the shot would count as the ball's own and pass through the piece.
        shot->isEnemyProjectile = true;
        shot->bulletType = c.type;
        EXPECT_TRUE(p->absorb(shot->gameObject()));
        EXPECT_EQ(shot->gameObject()->activeSelf(), c.shotStays);
        EXPECT_FALSE(p->canCollide) << "either way the piece is spent";
    }
    BallObstacleShield* p = piece();
    EXPECT_FALSE(p->absorb(makeShot(P::Gold)->gameObject())) << "the ball's own shots pass";
    EXPECT_FALSE(p->absorb(engine::GameObject::create("wall"))) << "anything else leaves it ready";
    EXPECT_TRUE(p->canCollide);
    (void)d;
}

// ---- firing ----

class DefenderFiringTest : public DefenderModeTest {
protected:
    // A short press and release starts the cruise and lets the enemies loose. The press fires a
    // shot as well, so the pool is cleared last and each test counts from zero. The tests built on
    // this do not load the level again.
    void SetUp() override {
        DefenderModeTest::SetUp();
        loadGame();
        engine::Input::pointerDown(1, {270.0f, 600.0f});
        frames(2);
        engine::Input::pointerUp(1, {270.0f, 600.0f});
        frames(1);
        d = defender();
        // A steady state: no shots in flight, the timer just restarted.
        d->prefabPool->deactivateAll(d->mainFiringSettings.bulletPrefab.get());
    }
    // Calls the tap handler directly, so several taps can follow each other with no time passing
    // between them.
    void tap() { d->updateFireModeOnTap(); }
    GameModeControllerDefender* d = nullptr;
};

TEST_F(DefenderFiringTest, TheBulletMeterHoldsThreeShotsAndRefillsOneIntervalAtATime) {
    d->firingStyle = GameModeControllerDefender::FiringStyle::BulletMeter;
    d->maxBulletsInPool = 3;
    // The meter's size is worked out from the style settings at this point, so the reset has to
    // follow the change of maxBulletsInPool.
    d->resetBulletMeterSettings();
    const float interval = d->mainFiringSettings.fireRate;
    EXPECT_FLOAT_EQ(d->bulletMeterMaxValue, interval * 3.0f);
    // Each shot costs one interval from a meter that holds three. No time passes between the taps,
    // so nothing refills before the fourth.
    for (int i = 1; i <= 4; ++i)
        tap();
    EXPECT_EQ(activeShots(), 3) << "three quick taps empty the meter; the fourth fires nothing";
    // The extra 0.05 s keeps frame rounding from leaving the refill just short. The first three
    // shots are still in flight, so the next one makes 4.
    seconds(interval + 0.05f);
    tap();
    EXPECT_EQ(activeShots(), 4) << "one interval refills one shot";
}

TEST_F(DefenderFiringTest, TheOnScreenLimitWaitsForAVolleyToLeave) {
    d->firingStyle = GameModeControllerDefender::FiringStyle::BulletOnscreenLimiter;
    d->maxBulletsOnScreen = 4;
    for (int i = 0; i < 6; ++i)
        tap();
    EXPECT_EQ(activeShots(), 4);
    // Only the first active shot found is put away, which frees exactly one place under the limit.
    for (auto* p : engine::findObjectsOfType<ColorProjectile>())
        if (p->gameObject()->activeInHierarchy()) {
            p->Deactivate();
            break;
        }
    EXPECT_EQ(activeShots(), 3);
    tap();
    EXPECT_EQ(activeShots(), 4) << "one left the screen: one more volley";
}

// A tap straight after a shot tells the styles apart: the set rate ignores it, the unlimited tap
// fires only when the override is on, and the rate limiter refuses it while the tap interval has
// not passed.
TEST_F(DefenderFiringTest, TapAndHoldRulesDifferByStyle) {
    using S = GameModeControllerDefender::FiringStyle;
    struct Case {
        S style;
        bool tapOverride;
        int shotsFromTap;
    };
    for (const Case c : {Case{S::SetRate, false, 0}, Case{S::SetRatePlusUnlimitedTap, false, 0},
                         Case{S::SetRatePlusUnlimitedTap, true, 1}, Case{S::FireRateLimiter, false, 0}}) {
        SCOPED_TRACE(static_cast<int>(c.style));
        d->prefabPool->deactivateAll(d->mainFiringSettings.bulletPrefab.get());
        d->firingStyle = c.style;
        d->overrideFiringTimerOnTap = c.tapOverride;
        // A tap interval of 10 s is far longer than the test waits, so the limiter has to refuse
        // the tap in the loop.
        d->mainFiringSettings.secondaryFireRate = 10.0f;
        d->mainFiringSettings.fired();
        tap();
        EXPECT_EQ(activeShots(), c.shotsFromTap) << "a tap right after a shot";
    }
    // The rate limiter accepts the shorter interval on a tap.
    d->prefabPool->deactivateAll(d->mainFiringSettings.bulletPrefab.get());
    // The style is still the rate limiter from the last case. fired() restarts the timer, so the
    // elapsed time is written after it; 0.06 s then exceeds the tap interval of 0.05 s and the
    // shot goes out.
    d->mainFiringSettings.fired();
    d->mainFiringSettings.secondaryFireRate = 0.05f;
    d->mainFiringSettings.timeSinceLastFire = 0.06f;
    tap();
    EXPECT_EQ(activeShots(), 1);
}

TEST_F(DefenderFiringTest, MultishotAddsItsEntriesAndCanReplaceTheMainShot) {
    // The copies keep the main bullet template, so activeShots() counts the extra shots together
    // with the main one.
    BulletSettings extra = d->mainFiringSettings;
    // Levels add up: level 1 brings its two entries and level 2 brings two more. With the main
    // shot that makes 1 + 2 = 3 and 1 + 2 + 2 = 5, or 4 at level 2 when the main shot is disabled.
    d->multiShotSettings = {MultiShotSettings{1, {extra, extra}}, MultiShotSettings{2, {extra, extra}}};
    struct Case {
        int level;
        bool disablePrimary;
        int shots;
    };
    for (const Case c : {Case{0, false, 1}, Case{1, false, 3}, Case{2, false, 5}, Case{2, true, 4}}) {
        SCOPED_TRACE(c.level);
        d->prefabPool->deactivateAll(d->mainFiringSettings.bulletPrefab.get());
        d->multishotActiveCount = c.level;
        d->multishotShouldDisablePrimaryFire = c.disablePrimary;
        d->fireBullets();
        EXPECT_EQ(activeShots(), c.shots);
    }
    BulletSettings nothing;
    nothing.bulletPrefab = nullptr;
    // An odd elapsed time makes a restart of the timer visible, since a restart would not leave it
    // at 0.3.
    nothing.timeSinceLastFire = 0.3f;
    d->fireBullet(nothing);
    EXPECT_FLOAT_EQ(nothing.timeSinceLastFire, 0.3f) << "no template: no shot and no timer restart";
}

// ---- power-ups, bosses and speed zones ----

TEST_F(DefenderModeTest, PowerupsDropByWeightAndTimeOut) {
    loadGame();
    GameModeControllerDefender* d = defender();
    using T = Collectible::Type;
    // The two lists are matched by position, so the second kind has weight 3 out of 1 + 3, a share
    // of 0.75. The tolerances are about three standard deviations for 400 draws.
    d->randomPowerupsCurrent = {T::BrickPowerupGrow, T::BrickPowerupSpike};
    d->randomWeightsCurrent = {1.0f, 3.0f};
    int lasers = 0;
    for (int i = 0; i < 400; ++i)
        lasers += d->pickRandomPowerup() == T::BrickPowerupSpike;
    EXPECT_NEAR(lasers / 400.0f, 0.75f, 0.07f) << "about three in four";
    d->randomWeightsCurrent = {0.0f, 0.0f};
    int shields = 0;
    for (int i = 0; i < 400; ++i)
        shields += d->pickRandomPowerup() == T::BrickPowerupGrow;
    EXPECT_NEAR(shields / 400.0f, 0.5f, 0.08f) << "weights summing to 0: uniform";
    // With nothing to choose from, a rocket is the fixed fallback.
    d->randomPowerupsCurrent.clear();
    EXPECT_EQ(d->pickRandomPowerup(), T::BrickPowerupRocket);

    // Multishot: at most level 2, every pickup restarts its 10 s.
    auto* item = engine::GameObject::create("multishot")->addComponent<Collectible>();
    item->type = T::BrickPowerupMultiball;
    // Three pickups raise the level to 2 and no further. itemCollected() is called directly, so
    // one object can stand for them all.
    for (int i = 0; i < 3; ++i)
        d->itemCollected(item, ball(), nullptr);
    EXPECT_EQ(d->multishotActiveCount, 2);
    // After 9.5 s the next pickup sets the time back to 10 s, so another 9.5 s leaves 0.5 s. The
    // 0.6 s that follow run it out, and the level drops by one, not to zero.
    d->powerupCountdown(9.5f);
    d->itemCollected(item, ball(), nullptr);
    d->powerupCountdown(9.5f);
    EXPECT_EQ(d->multishotActiveCount, 2);
    d->powerupCountdown(0.6f);
    EXPECT_EQ(d->multishotActiveCount, 1);

    // Fire speed: two pickups give step 2 for 5 s, then step 1 for 5 s.
    d->fireSpeedIncreaseSteps = {1.5f, 2.0f};
    item->type = T::BrickPowerupFast;
    d->itemCollected(item, ball(), nullptr);
    d->itemCollected(item, ball(), nullptr);
    EXPECT_FLOAT_EQ(d->currFireSpeedMultiplyer, 2.0f);
    // The countdown takes the steps down one by one: 2.0 for the first 5 s, 1.5 for the next 5 s,
    // then the normal 1.0.
    d->powerupCountdown(5.0f);
    EXPECT_FLOAT_EQ(d->currFireSpeedMultiplyer, 1.5f);
    d->powerupCountdown(5.0f);
    EXPECT_FLOAT_EQ(d->currFireSpeedMultiplyer, 1.0f);

    // A template without a collectible spawns nothing.
    d->shieldPowerupPrefab = engine::GameObject::create("not a power-up");
    d->shieldPowerupPrefab->setActive(false);
    EXPECT_FALSE(d->spawnPowerup(T::BrickPowerupGrow, {0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(d->spawnPowerup(T::OneTimeCollect, {0.0f, 0.0f, 0.0f})) << "a kind without a template";
}

// An enemy from the level's templates, placed at a point.
LevelItemEnemy* placeShooterEnemy(engine::Vec3 at) {
    auto* group = engine::Templates::instantiate("defender/wave-1");
    group->transform()->setPosition(at);
    auto* enemy = group->getComponentInChildren<LevelItemEnemy>();
    return enemy;
}

TEST_F(DefenderModeTest, TheRocketAndMultiRocketPowerupsChaseAndBurstOnTheEnemiesAhead) {
    loadGame();
    GameModeControllerDefender* d = defender();
    using T = Collectible::Type;
    for (T kind : {T::BrickPowerupSpike, T::BrickPowerupRocket, T::MultiRocket})
        EXPECT_NE(d->getPrefabForPowerup(kind), nullptr) << "each power-up of the mode drops";
    engine::Input::pointerDown(1, {270.0f, 600.0f});
    frames(2);
    const engine::Vec3 b = ball()->getPosition();
    LevelItemEnemy* target = placeShooterEnemy(b + engine::Vec3(1.5f, 5.0f, 0.0f));
    target->setupDelegate(d, nullptr);
    frames(1);
    ASSERT_FALSE(target->hasBeenDestroyed());

    auto* pickup = engine::GameObject::create("rocket pickup")->addComponent<Collectible>();
    pickup->type = T::BrickPowerupRocket;
    d->itemCollected(pickup, ball(), nullptr);
    ASSERT_EQ(mode()->prefabPool->getActiveCount(d->rocketPrefab.get()), 1);
    // Stops as soon as the enemy falls; 120 frames give the rocket two seconds to reach it.
    for (int i = 0; i < 120 && !target->hasBeenDestroyed(); ++i)
        frames(1);
    EXPECT_TRUE(target->hasBeenDestroyed()) << "the rocket found the enemy and burst on it";

    // The multi-rocket's rockets leave one after another.
    pickup->type = T::MultiRocket;
    // Earlier rockets may still be active, so the new ones are counted from the number found here.
    // One leaves with the pickup and each 0.2 s lets out one more.
    const int before = mode()->prefabPool->getActiveCount(d->rocketPrefab.get());
    d->itemCollected(pickup, ball(), nullptr);
    EXPECT_EQ(mode()->prefabPool->getActiveCount(d->rocketPrefab.get()), before + 1);
    seconds(0.2f);
    EXPECT_EQ(mode()->prefabPool->getActiveCount(d->rocketPrefab.get()), before + 2);
    seconds(0.2f);
    EXPECT_EQ(mode()->prefabPool->getActiveCount(d->rocketPrefab.get()), before + 3);

    // Paused, the rockets hold still.
    d->pause();
    for (auto& r : ColorRocket::ActiveRockets::items())
        EXPECT_TRUE(r->isPaused);
    d->unpause();
}

TEST_F(DefenderModeTest, TheLaserBeamRidesOverTheBallAndKillsWhatItTouches) {
    loadGame();
    GameModeControllerDefender* d = defender();
    engine::Input::pointerDown(1, {270.0f, 600.0f});
    frames(2);
    LevelItemEnemy* target = placeShooterEnemy(ball()->getPosition() + engine::Vec3(0.0f, 4.0f, 0.0f));
    target->setupDelegate(d, nullptr);
    // Whether the wave's enemy can be hurt is up to its template, so the flag is cleared to let
    // the beam take effect.
    target->isInvincibleEnemyObject = false;
    frames(1);
    auto* pickup = engine::GameObject::create("laser pickup")->addComponent<Collectible>();
    pickup->type = Collectible::Type::BrickPowerupSpike;
    d->itemCollected(pickup, ball(), nullptr);
    engine::GameObject* prefab = d->laserSettings.bulletPrefab.get();
    ASSERT_EQ(mode()->prefabPool->getActiveCount(prefab), 1);
    frames(3);
    EXPECT_TRUE(target->hasBeenDestroyed());
    frames(30);
    // The beam object is looked up by name, since the pool is only asked for a count here.
    engine::GameObject* beam = engine::GameObject::find("laser-beam");
    ASSERT_NE(beam, nullptr);
    ASSERT_TRUE(beam->activeInHierarchy());
    EXPECT_NEAR(beam->transform()->position().x, ball()->getPosition().x, 0.1f)
        << "the beam rides over the ball";
    EXPECT_GT(beam->transform()->position().y, ball()->getPosition().y);
    // With the 33 frames already run, about 1.75 s have passed since the pickup.
    seconds(1.2f);
    EXPECT_EQ(mode()->prefabPool->getActiveCount(prefab), 0) << "the beam is gone after a moment";
}

TEST_F(DefenderModeTest, SpeedZonesStopAndResumeTheCruiseAndABossReleasesIt) {
    loadGame();
    GameModeControllerDefender* d = defender();
    engine::Input::pointerDown(1, {270.0f, 600.0f});
    frames(2);
    auto* zoneObject = engine::GameObject::create("zone");
    auto* zone = zoneObject->addComponent<TriggerModeEvent>();
    // One zone object is reused under different names and reported to the controller directly. The
    // names are matched without regard to case: the first stop is written with capitals, the later
    // one without.
    auto enter = [&](const char* name, int value) {
        zone->eventName = name;
        zone->eventValue = value;
        d->ballEnteredModeTrigger(ball(), zone);
    };
    enter("Defender-Speed-Stop", 0);
    EXPECT_FALSE(d->ballShouldMove);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 0.0f);
    // The finger is lifted and set down again because a drag start is what normally gets the ball
    // moving; here it must not.
    engine::Input::pointerUp(1, {270.0f, 600.0f});
    frames(1);
    engine::Input::pointerDown(1, {270.0f, 600.0f});
    frames(2);
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 0.0f) << "a new drag does not move a stopped ball";

    LevelItemEnemy* boss = makeEnemy(P::Blue, 4);
    boss->isBossEnemy = true;
    boss->addHit(true, 0);
    EXPECT_TRUE(d->ballShouldMove) << "the boss is down: the cruise goes on";
    EXPECT_FLOAT_EQ(ball()->slideSpeed, d->ballSpeed());

    enter("defender-speed-change", 2);
    // The zone's value is taken as the new speed itself, not as a factor.
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 2.0f);
    enter("defender-speed-stop", 0);
    enter("defender-speed-resume", 0);
    EXPECT_TRUE(d->ballShouldMove);
    // Resuming only lifts the block on movement. The fall of a boss, by contrast, restores the
    // cruise speed at once.
    EXPECT_FLOAT_EQ(ball()->slideSpeed, 0.0f) << "resuming waits for the next drag start";
    d->gameDone = true;
    enter("defender-speed-stop", 0);
    EXPECT_TRUE(d->ballShouldMove) << "zones are ignored once the game is done";
}

TEST_F(DefenderModeTest, EnemyDataTheEnemyCannotUseIsCorrectedAtLoad) {
    loadGame();
    // A limit of 0 and the range below, which has no positive end, are the bad values;
    // checkSettings() raises the limit to 1 and sets both ends of the range to 1.
    LevelItemEnemy* e = makeEnemy(P::Blue, 0);
    BulletSettings s;
    s.bulletFireRateRange = {0.0f, -1.0f};
    e->bullets = {s};
    e->checkSettings();
    EXPECT_EQ(e->hitsMax, 1);
    EXPECT_EQ(e->bullets[0].bulletFireRateRange, engine::Vec2(1.0f, 1.0f));
    using T = Collectible::Type;
    // The kinds arrive as plain numbers. Of these four only 6 names a kind, and the rest are
    // dropped without leaving gaps in the result.
    EXPECT_EQ(LevelItemEnemy::decodePowerupKinds({6.0f, 0.0f, 99.0f, -3.0f}, "test"),
              (std::vector<T>{T::BrickPowerupGrow}))
        << "slots naming no kind are left out";
}

TEST_F(DefenderModeTest, TheEndlessCruiseSpeedsUpWithHeightUpToItsCap) {
    // The mode has to be chosen before loading, since loadGame() then starts the endless variant.
    AppModel::ActiveMode(Mode::DefenderEndless);
    loadGame();
    GameModeControllerDefender* d = defender();
    ASSERT_NE(d, nullptr);
    // With a base of 4 and 0.005 per unit of height, 200 gives 4 + 1 = 5 and 400 gives 6. At 1000
    // it would be 9 but is held at the cap of 6, and a height below zero does not slow the ball
    // under its base.
    d->_ballSpeedBase = 4.0f;
    d->endlessSpeedScaleRate = 0.005f;
    d->endlessMaxSpeed = 6.0f;
    struct Case {
        float height, speed;
    };
    for (const Case c : {Case{-20.0f, 4.0f}, Case{0.0f, 4.0f}, Case{200.0f, 5.0f}, Case{400.0f, 6.0f},
                         Case{1000.0f, 6.0f}}) {
        SCOPED_TRACE(c.height);
        ball()->teleport({0.0f, c.height, 0.0f});
        d->updateBallAndObstacleSpeedEndless();
        EXPECT_FLOAT_EQ(d->ballSpeed(), c.speed);
        // Items get the speed as a multiple of the base: 5 / 4 = 1.25 at height 200, 1.5 at the
        // cap.
        EXPECT_FLOAT_EQ(d->itemSpeed(), c.speed / 4.0f);
        EXPECT_FLOAT_EQ(ball()->slideSpeed, c.speed);
    }
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

// Adds the scripted input helpers to the defender fixture, so these tests play from taps and judge
// the run by its outcome.
class DefenderScriptTest : public scriptedrun::ScriptedRunTest<DefenderModeTest> {};

// The walls open off the middle: the kept taps steer to each opening as well as shoot. As on a first
// visit, the kept run's first tap puts the tutorial away.
TEST_F(DefenderScriptTest, TheKeptStepsShootAndSteerTheWayThroughTheFirstLevel) {
    // Takes back the checkpoint that SetUp() marked. It has to happen before the level loads for
    // the tutorial to appear.
    SettingsModel::unmarkCheckpoint(Mode::Defender);
    loadGame();
    frames(30);
    const std::string fixture = "modes/DEFENDER-finish.input";
    scriptedrun::playKeptAfterTutorial(
        fixture, 900, [this] { return status(); }, [this] { frames(1); }, 1,
        [&] {
            // Passed as a callback, so the kept steps are retimed only after the tutorial has been
            // put away.
            return scriptedrun::retimeStepsIfAsked(
                fixture, scriptedrun::kSteerPlaces, {15, 30}, [this] { return status(); },
                [this] { frames(1); }, [this] { return ballY(); });
        });
    // A retiming run is not judged by its result. The failure check is needed because a fatal
    // assertion inside a helper returns only from that helper, not from this test.
    if (std::getenv("PRISMHOP_MODES_RETIME") || HasFatalFailure())
        return;
    expectFinished();
}

// Steady taps from the middle shoot the plain waves down but meet a wall's armoured middle.
TEST_F(DefenderScriptTest, SteadyTapsFromTheMiddleDieOnAWall) {
    loadGame();
    frames(30);
    std::vector<int> taps;
    // One tap every 20 frames for a minute of play: 1, 21, 41 and so on up to 3581, 180 taps in
    // all.
    for (int f = 1; f < 60 * 60; f += 20)
        taps.push_back(f);
    playTaps(taps, 0);
    EXPECT_EQ(status(), Status::Lost);
}

TEST_F(DefenderScriptTest, OneTapAndNoMoreShotsFliesIntoTheFirstWave) {
    loadGame();
    frames(30);
    playTaps({1}, 60 * 20);
    EXPECT_EQ(deaths, 1);
    // Ending below the end item shows that the ball died on the way and did not reach the finish
    // first.
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
