/*
 * Runs the Freedom and Halloween modes through the game scene, and Halloween's background spawner
 * on a bare controller object. The scene tests load an easy level, hand switchers straight to the
 * game, and then compare the controller's recorded continue point with what a death, a continue or
 * a new run start does. The scripted tests play that level with kept or blind taps. The interval
 * tests at the end replace the spawner with one that logs frame numbers, so that waits can be
 * measured without projectiles.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"

#include "engine/render/RenderSystem.h"
#include "items/Projectile.h"
#include "items/ProjectileSpawner.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutModel.h"
#include "modes/freedom/GameModeControllerFreedom.h"
#include "modes/freedom/GameModeControllerHalloween.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

// The freedom family in the game scene: the first easy level of the mode under test.
class FreedomFamilyTest : public GameRunTest, public ::testing::WithParamInterface<Mode> {
protected:
    void loadMode(Mode mode, int level = 0) { loadModeLevel(mode, Tier::Easy, level); }
    // The items that take room, start and end included (the stars inside them take none).
    std::vector<LevelItem*> items() const {
        // Index 0 is the start, so switcherOf(1) belongs to the first item after it. The tests
        // rely on the order from bottom to top.
        std::vector<LevelItem*> sized;
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (item->size > 0.0f)
                sized.push_back(item);
        return sized;
    }
    // The own switcher of the n-th item after the start.
    Collectible* switcherOf(size_t n) const { return items().at(n)->collectSwitch.get(); }
    // Needs no contact with the ball, so a test can take a switcher that the ball has not reached
    // yet.
    void take(Collectible* c) { game->collectItem(c, ball(), nullptr); }
};

TEST_P(FreedomFamilyTest, TheLevelIsStackedWithoutGapsAndEveryObstacleCarriesItsSwitcher) {
    loadMode(GetParam());
    ASSERT_NE(dynamic_cast<GameModeControllerFreedomFamily*>(mode()), nullptr);
    const auto all = items();
    ASSERT_GE(all.size(), 5u);
    EXPECT_TRUE(all.front()->isStart());
    EXPECT_TRUE(all.back()->isEnd());
    for (size_t i = 1; i < all.size(); ++i) {
        // A position is the item's centre, so half its size lies on either side: an item of size 4
        // at height 10 spans 8 to 12, and the next must begin at 12.
        const float bottom = all[i]->getPosition().y - all[i]->size * 0.5f;
        const float top = all[i - 1]->getPosition().y + all[i - 1]->size * 0.5f;
        EXPECT_NEAR(bottom, top, 1e-3f) << "item " << i << " sits on the one before";
        // The end item is exempt from carrying a switcher, and so is the start, as the loop begins
        // at 1.
        if (i + 1 < all.size()) {
            EXPECT_TRUE(all[i]->collectSwitch) << "item " << i;
        }
    }
}

TEST_P(FreedomFamilyTest, ARunStartHidesTheFirstSwitcherAndBringsBackThoseTakenAboveTheBall) {
    loadMode(GetParam());
    Collectible* first = switcherOf(1);
    ASSERT_TRUE(first);
    EXPECT_TRUE(items()[1]->switcherDisabled);
    EXPECT_FALSE(first->gameObject()->activeSelf()) << "the ball meets no switcher in the first item";
    Collectible* second = switcherOf(2);
    Collectible* third = switcherOf(3);
    take(second);
    take(third);
    EXPECT_FALSE(second->isAvailable());
    mode()->beginGame();
    EXPECT_TRUE(second->isAvailable()) << "taken above the ball: back for the next run";
    EXPECT_TRUE(third->isAvailable());
    // Bringing switchers back must not undo the hiding of the first one, although it too lies
    // above the start.
    EXPECT_FALSE(first->gameObject()->activeSelf());
}

TEST_P(FreedomFamilyTest, OnlySafeSwitchersGiveTheContinuePointAndTapsNeverMoveIt) {
    loadMode(GetParam());
    Collectible* safe = switcherOf(2);
    ASSERT_TRUE(safe && safe->isSafe);
    take(safe);
    EXPECT_EQ(mode()->lastCollectedItem.get(), safe);
    EXPECT_EQ(mode()->lastSafePos, safe->transform()->position());
    // Read after the pick-up, so the controller has to store the colour the switcher gave and not
    // the one the ball had before.
    const ColorModel::Preset safeColor = ball()->colorType;
    EXPECT_EQ(mode()->lastSafeColor, safeColor);

    Collectible* risky = switcherOf(3);
    risky->isSafe = false;
    // With a single colour in the list the switcher has no choice, which makes front() the
    // expected result.
    risky->colorTypes = {otherColor()};
    take(risky);
    EXPECT_EQ(ball()->colorType, risky->colorTypes.front()) << "an unsafe switcher still recolours";
    EXPECT_EQ(mode()->lastCollectedItem.get(), safe) << "but gives no continue point";
    EXPECT_EQ(mode()->lastSafeColor, safeColor);

    take(star());
    EXPECT_EQ(mode()->lastCollectedItem.get(), safe) << "a star is no continue point";
    const Vec3 before = mode()->lastSafePos;
    tap();
    frames(20);
    EXPECT_EQ(mode()->lastSafePos, before);
}

// The ball comes back at the last safe switcher with its colour, the switcher it reappears in is
// cleared for good, and the switchers taken above it are there again.
TEST_P(FreedomFamilyTest, AContinueRestartsAtTheLastSafeSwitcherAndRespawnsTheOnesAbove) {
    videoReady = true;
    loadMode(GetParam());
    Collectible* safe = switcherOf(2);
    Collectible* above = switcherOf(3);
    take(safe);
    // Must be read before the next switcher is taken, because an unsafe one recolours the ball
    // too.
    const ColorModel::Preset safeColor = ball()->colorType;
    // Taken, but no continue point.
    above->isSafe = false;
    take(above);
    collectThreeStars();
    // The switcher has come back on its timer by the time of the continue.
    safe->spawnItem(false);
    // Both states are needed beforehand: the continue has to clear a switcher that is present and
    // restore one that is gone, or the last checks would prove nothing.
    ASSERT_TRUE(safe->isAvailable());
    ASSERT_FALSE(above->isAvailable());
    dieOnObstacle();
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    game->gameContinueView->continueGame();
    seconds(2.2f);
    EXPECT_NEAR(ballY(), safe->transform()->position().y, 1e-3f);
    EXPECT_EQ(ball()->colorType, safeColor);
    EXPECT_FALSE(safe->isAvailable()) << "the switcher under the ball was cleared";
    EXPECT_FALSE(safe->autoSpawn) << "and does not come back by itself";
    EXPECT_TRUE(above->isAvailable()) << "a switcher taken above the continue point is back";
}

TEST_P(FreedomFamilyTest, WithoutASafeSwitcherTakenALevelOffersNoContinue) {
    // The flag, the three stars and the death match the continue test, so the lack of a safe
    // switcher is what decides the outcome here.
    videoReady = true;
    loadMode(GetParam());
    Collectible* risky = switcherOf(2);
    risky->isSafe = false;
    take(risky);
    collectThreeStars();
    dieOnObstacle();
    seconds(1.6f);
    EXPECT_FALSE(game->gameContinueView->isShowing());
    EXPECT_TRUE(game->gameDone);
}

INSTANTIATE_TEST_SUITE_P(Modes, FreedomFamilyTest, ::testing::Values(Mode::Freedom, Mode::Halloween),
                         [](const auto& info) { return AppModel::ModeName(info.param); });

// ---- scripted runs ----

class FreedomFamilyScriptTest : public scriptedrun::ScriptedRunTest<FreedomFamilyTest> {};

TEST_P(FreedomFamilyScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadMode(GetParam());
    // The path contains the mode's name, so each mode in the list below needs its own input file.
    finishWithKeptTaps("modes/" + AppModel::ModeName(GetParam()) + "-finish.input");
}

TEST_P(FreedomFamilyScriptTest, TappingBlindlyDiesInTheObstacles) {
    loadMode(GetParam());
    dieTappingBlindly();
}

// GoogleTest instantiates parameters per fixture class; the derived fixture does not take over the
// list given to its base.
INSTANTIATE_TEST_SUITE_P(Modes, FreedomFamilyScriptTest, ::testing::Values(Mode::Freedom, Mode::Halloween),
                         [](const auto& info) { return AppModel::ModeName(info.param); });

// ---- Halloween's sky ----

// The sky's objects leave for good once they have flown out of the view, so that a long run keeps only
// the few still in flight.
TEST_F(FreedomFamilyTest, HalloweensSkyKeepsOnlyTheObjectsStillInFlight) {
    // A TEST_F has no parameter, so GetParam() cannot be used here and the mode is named directly.
    loadMode(Mode::Halloween);
    // This flag is static and would carry over into later tests, so it is set back before the
    // checks.
    engine::RenderSystem::drawingEnabled = false;
    auto inFlight = [] {
        int n = 0;
        for (const auto& p : Projectile::ActiveItems())
            n += p && dynamic_cast<BackgroundProjectile*>(p.get()) ? 1 : 0;
        return n;
    };
    int most = 0;
    for (int second = 0; second < 120; ++second) {
        frames(60);
        most = std::max(most, inFlight());
    }
    engine::RenderSystem::drawingEnabled = true;
    // Without this lower bound an empty sky would pass the limit below.
    EXPECT_GT(most, 0) << "the sky fired";
    EXPECT_LE(most, 12) << "about 40 shots in two minutes, few of them in flight at once";
}

// Counts the shots instead of firing them.
class CountingSpawner : public ProjectileSpawner {
public:
    std::vector<int> shotFrames;
    // Borrowed from the fixture and dereferenced without a check, so it must be set before the
    // first shot.
    int* frame = nullptr;
    void spawnFromScreenTop(Projectile*) override { shotFrames.push_back(*frame); }
    void spawnFromScreenBot(Projectile*) override { shotFrames.push_back(*frame); }
    void spawnFromScreenSide(bool, Projectile*) override { shotFrames.push_back(*frame); }
};

class HalloweenSkyTest : public testsupport::EngineTest {
protected:
    CountingSpawner* spawner = nullptr;
    GameModeControllerHalloween* halloween = nullptr;
    int frame = 0;

    // Call this before run() or gaps(). The fixed seed makes the random waits repeatable, and the
    // fields are filled in before any frame runs.
    void make(bool use, engine::Vec2 firingTime) {
        RandomModel::SetSeed(7);
        frame = 0;
        engine::GameObject* prefab = engine::GameObject::create("bat");
        prefab->addComponent<BackgroundProjectile>();
        prefab->setActive(false);
        engine::GameObject* go = engine::GameObject::create("Halloween Mode");
        spawner = go->addComponent<CountingSpawner>();
        spawner->prefabs = {prefab};
        spawner->firingTime = firingTime;
        spawner->frame = &frame;
        halloween = go->addComponent<GameModeControllerHalloween>();
        halloween->useBackgroundObjectSpawner = use;
        halloween->backgroundObjectSpawner = spawner;
    }
    void run(int n) {
        // The counter carries on across calls, so shots before, during and after a pause share one
        // time line.
        for (int i = 0; i < n; ++i, ++frame)
            frames(1);
    }
    // The gaps between shots, and the first shot's time, in seconds.
    std::vector<float> gaps() const {
        std::vector<float> out;
        // Starting at zero makes the first entry the wait before the first shot: shots at frames
        // 150 and 330 give 2.5 and 3.0.
        int last = 0;
        for (int f : spawner->shotFrames) {
            out.push_back(static_cast<float>(f - last) / 60.0f);
            last = f;
        }
        return out;
    }
};

TEST_F(HalloweenSkyTest, TheSkyFiresAtTheSpawnersIntervalsOrFiveToTenSecondsAndNeverWhenOff) {
    struct Case {
        bool use;
        engine::Vec2 firingTime, expected;
    };
    // A firing time of zero stands for "not set" and falls back to 5 to 10 seconds.
    const Case cases[] = {{true, {0, 0}, {5, 10}}, {true, {2, 3}, {2, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firingTime.x);
        make(c.use, c.firingTime);
        run(60 * 60);
        const auto g = gaps();
        // The fewest shots a minute can hold at the longest wait, less one for a wait cut off at
        // the end: 5 for the first case, 19 for the second.
        ASSERT_GE(g.size(), static_cast<size_t>(60 / c.expected.y) - 1);
        for (float s : g) {
            // The tolerance of 0.05 seconds is three frames, as shots can fall only on whole
            // frames.
            EXPECT_GE(s, c.expected.x - 0.05f);
            EXPECT_LE(s, c.expected.y + 0.05f);
        }
        // Controller and spawner sit on the same object, so this removes both before the next case
        // builds its own on the shared counter.
        engine::destroy(halloween->gameObject());
        frames(1);
    }
    make(false, {2, 3});
    run(60 * 30);
    EXPECT_TRUE(spawner->shotFrames.empty());
}

TEST_F(HalloweenSkyTest, APausedSkySkipsItsShotsButKeepsWaiting) {
    make(true, {2, 3});
    run(60 * 10);
    const size_t before = spawner->shotFrames.size();
    ASSERT_GT(before, 0u);
    halloween->isPaused = true;
    run(60 * 10);
    EXPECT_EQ(spawner->shotFrames.size(), before);
    halloween->isPaused = false;
    // Four seconds is longer than the longest wait of three, so a shot has to fall within them.
    run(60 * 4);
    EXPECT_GT(spawner->shotFrames.size(), before) << "the waits went on";
}

} // namespace
} // namespace runtest
