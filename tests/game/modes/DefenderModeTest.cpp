#include "game/play/GameRunFixture.h"

#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "framework/AlertDialog.h"
#include "game/modes/ScriptedRun.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/defender/ColorProjectile.h"
#include "modes/defender/GameModeControllerDefender.h"
#include "modes/defender/LevelItemDefender.h"
#include "modes/defender/LevelItemEnemy.h"
#include "play/ColorBall.h"
#include "play/GameTimerView.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using P = ColorModel::Preset;

class DefenderModeTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        AppModel::ActiveMode(Mode::Defender);
        AppModel::ActiveDifficulty = Tier::Easy;
        AppModel::ActiveLevel = 0;
        // The tutorial was seen on an earlier visit: the first drag plays.
        SettingsModel::markCheckpoint(Mode::Defender);
        SettingsModel::markCheckpoint(Mode::DefenderEndless);
    }

    GameModeControllerDefender* defender() const { return dynamic_cast<GameModeControllerDefender*>(mode()); }

    LevelItemEnemy* makeEnemy(P color, int hitsMax) {
        auto* go = engine::GameObject::create("test enemy");
        auto* e = go->addComponent<LevelItemEnemy>();
        e->colorType = color;
        e->hitsMax = hitsMax;
        e->setupDelegate(defender(), nullptr);
        frames(1);
        return e;
    }
    ColorProjectile* makeShot(P color) {
        auto* go = engine::GameObject::create("test shot");
        auto* shot = go->addComponent<ColorProjectile>();
        shot->colorType = color;
        return shot;
    }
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

    LevelItemEnemy* lowest = nullptr;
    for (LevelItemEnemy* e : LevelItemEnemy::ActiveEnemies)
        if (!lowest || e->transform()->position().y < lowest->transform()->position().y)
            lowest = e;
    ASSERT_NE(lowest, nullptr);
    const float startY = ballY();
    engine::Input::pointerDown(1, {270.0f, 600.0f});
    frames(3);
    EXPECT_EQ(activeShots(), 1) << "the drag start fires at once";
    frames(57);
    EXPECT_EQ(ball()->state, ColorBall::BallState::DragSlide);
    EXPECT_NEAR(ballY() - startY, defender()->ballSpeed(), 0.6f) << "one second at the cruise speed";
    for (LevelItemEnemy* e : LevelItemEnemy::ActiveEnemies)
        EXPECT_FALSE(e->enemyPaused);
    EXPECT_TRUE(lowest->hasBeenDestroyed()) << "the held fire wore the first enemy down";
    EXPECT_FALSE(lowest->sprite->isEnabled()) << "and it is gone";
    engine::Input::pointerUp(1, {270.0f, 600.0f});
    // The last shots leave the view and go back to the pool; no new ones follow.
    frames(150);
    EXPECT_EQ(activeShots(), 0) << "no new shots once the finger is up";
    EXPECT_GT(ballY() - startY, defender()->ballSpeed()) << "the ball cruises on";
}

// The defender mode keeps its banner at the top; the score and pause button move down under it.
TEST_F(DefenderModeTest, TheTopBannerMovesTheScoreJustBelowTheTopOfTheScreen) {
    loadGame();
    auto* shifter = dynamic_cast<engine::RectTransform*>(game->timerView->shifter.get());
    ASSERT_NE(shifter, nullptr);
    // Offset from its anchors at the top of the screen; placed by its local position it would sit
    // that far below the middle instead.
    EXPECT_EQ(shifter->anchoredPosition(), engine::Vec2(0.0f, -80.0f));
}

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
        for (int i = 1; i <= 6 && !destroyedAt; ++i) {
            ColorProjectile* shot = makeShot(c.shotColor);
            if (c.invincibleShot)
                shot->setInvincible(1.0f);
            defender()->bulletHitEnemy(shot, e, false);
            EXPECT_EQ(shot->gameObject()->activeSelf(), c.invincibleShot)
                << "a plain shot is spent on the hit";
            if (e->hasBeenDestroyed())
                destroyedAt = i;
        }
        EXPECT_EQ(destroyedAt, c.shotsToDestroy);
        EXPECT_EQ(e->hitsTaken, c.invincibleEnemy ? 0 : 4);
    }
}

TEST_F(DefenderModeTest, TwoEnemiesLinkedToEachOtherFallTogetherOnceAndResetOnceEach) {
    loadGame();
    LevelItemEnemy* a = makeEnemy(P::Blue, 4);
    LevelItemEnemy* b = makeEnemy(P::Gold, 4);
    a->linkedObjects.push_back(b->gameObject());
    b->linkedObjects.push_back(a->gameObject());
    EXPECT_TRUE(a->addHit(true, 0));
    EXPECT_TRUE(b->hasBeenDestroyed()) << "the linked enemy goes down through the mode";
    EXPECT_FALSE(b->addHit(true, 0)) << "a destroyed enemy is not destroyed twice";
    a->reset();
    EXPECT_EQ(a->hitsTaken, 0);
    EXPECT_EQ(b->hitsTaken, 0) << "the reset reaches the linked enemy and stops there";
}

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
    EXPECT_NEAR(e->facingAngleTo({0.0f, -3.0f, 0.0f}), -90.0f, 1e-3f) << "art facing down is turned back";
}

TEST_F(DefenderModeTest, EnemySchedulesFireOnTheirIntervalAndSingleShotsOnce) {
    BulletSettings s;
    s.bulletFireRateRange = {0.5f, 0.5f};
    s.reset();
    EXPECT_FALSE(s.timeToFire(0.3f));
    EXPECT_TRUE(s.timeToFire(0.3f));
    s.fired();
    EXPECT_FALSE(s.timeToFire(0.4f)) << "the timer starts again after a shot";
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
    d->powerupChance = {0.0f, 0.0f};
    d->percentChanceToDropStarBase = 20.0f;
    d->currPercentChanceForStar = 0.0f;
    EXPECT_FALSE(d->spawnStuffFromEnemy(e, true));
    EXPECT_FLOAT_EQ(d->currPercentChanceForStar, 10.0f);
    EXPECT_FALSE(d->spawnStuffFromEnemy(e, true));
    EXPECT_FLOAT_EQ(d->currPercentChanceForStar, 20.0f);
    d->currPercentChanceForStar = 100.0f;
    EXPECT_TRUE(d->spawnStuffFromEnemy(e, true)) << "a certain chance drops a star";
    EXPECT_FLOAT_EQ(d->currPercentChanceForStar, 20.0f) << "and starts again from the base";

    // The ramp's end is 10 %, not 10 clamped to a fraction.
    d->powerupChance = {0.0f, 10.0f};
    d->powerupChanceRampTime = 60.0f;
    d->lastPowerupTime = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level) - 120.0f;
    EXPECT_FLOAT_EQ(d->currentPowerupChance(), 10.0f);
    d->lastPowerupTime = TimeModel::Instance().timeSinceLoad(TimeModel::Channel::Level) - 30.0f;
    EXPECT_NEAR(d->currentPowerupChance(), 5.0f, 0.01f);
}

TEST_F(DefenderModeTest, TheEndlessCruiseSpeedsUpWithHeightUpToItsCap) {
    AppModel::ActiveMode(Mode::DefenderEndless);
    loadGame();
    GameModeControllerDefender* d = defender();
    ASSERT_NE(d, nullptr);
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
        EXPECT_FLOAT_EQ(d->itemSpeed(), c.speed / 4.0f);
        EXPECT_FLOAT_EQ(ball()->slideSpeed, c.speed);
    }
}

} // namespace
} // namespace runtest

namespace runtest {
namespace {

class DefenderScriptTest : public DefenderModeTest {
protected:
    using Status = scriptedrun::Status;
    Status status() const {
        if (deaths > 0)
            return Status::Lost;
        return mode()->gameDone ? Status::Won : Status::Going;
    }
    void playTaps(const std::vector<int>& taps, int after) {
        scriptedrun::playTaps(
            taps, after, [this] { return status(); }, [this] { frames(1); });
    }
};

TEST_F(DefenderScriptTest, TheKeptTapsShootTheWayThroughTheFirstLevel) {
    loadGame();
    frames(30);
    const std::string fixture = "modes/DEFENDER-finish.taps";
    ASSERT_TRUE(scriptedrun::retimeIfAsked(
        fixture, [this] { return status(); }, [this] { frames(1); }))
        << "no taps finish the level";
    const auto taps = scriptedrun::readTaps(fixture);
    ASSERT_FALSE(taps.empty()) << fixture;
    playTaps(taps, 900);
    EXPECT_EQ(deaths, 0);
    ASSERT_EQ(status(), Status::Won) << "if the game's timing changed, re-time (PRISMHOP_MODES_RETIME=1)";
    seconds(2.0f);
    EXPECT_TRUE(game->gameSummaryView->isShowing());
    EXPECT_EQ(summaryView(game)->didWinLabel->text, "COMPLETED");
}

TEST_F(DefenderScriptTest, OneTapAndNoMoreShotsFliesIntoTheFirstWave) {
    loadGame();
    frames(30);
    playTaps({1}, 60 * 20);
    EXPECT_EQ(deaths, 1);
    EXPECT_LT(ballY(), mode()->endItem->getPosition().y);
}

} // namespace
} // namespace runtest
