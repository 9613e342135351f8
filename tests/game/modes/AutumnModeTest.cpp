#include "game/play/GameRunFixture.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "framework/AlertDialog.h"
#include "game/modes/ScriptedRun.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "modes/autumn/GameModeControllerAutumn.h"
#include "play/ColorBall.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

// A finger held at the middle of the screen for this many seconds: the kite climbs while it is down.
void holdFor(float seconds) {
    std::string error;
    engine::Input::playScript(
        *engine::InputScript::parse("1f hold " + std::to_string(seconds) + " 0.5 0.5\n", "hold", error));
}

void liftOnce() {
    holdFor(0.2f);
}

// The first easy level of the kite flight: a column of bars, then a ring with a star.
class AutumnModeTest : public GameRunTest {
protected:
    void SetUp() override {
        GameRunTest::SetUp();
        AppModel::ActiveMode(Mode::Autumn);
        AppModel::ActiveDifficulty = Tier::Easy;
        AppModel::ActiveLevel = 0;
        // A later level: the tutorial, seen before, stays away.
        AppModel::ActiveDisplayLevel = 1;
        SettingsModel::markCheckpoint(Mode::Autumn);
        SettingsModel::markCheckpoint(Mode::AutumnEndless);
    }
    void TearDown() override {
        AppModel::ActiveDisplayLevel = 0;
        GameRunTest::TearDown();
    }

    GameModeControllerAutumn* autumn() const { return dynamic_cast<GameModeControllerAutumn*>(mode()); }
    std::vector<LevelItem*> items() const { return LevelLayoutModel::Instance->getAllItems(); }
    float vy() const { return ball()->mRB->velocity().y; }
    float vx() const { return ball()->mRB->velocity().x; }
};

TEST_F(AutumnModeTest, HoldingThrustsTheKiteUpToItsTopSpeedAndLettingGoSinksItToItsLowest) {
    loadGame();
    ASSERT_NE(autumn(), nullptr) << "the kite controller runs its levels";
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting) << "the kite waits for the first touch";
    const float x0 = ball()->getPosition().x;
    frames(20);
    EXPECT_FLOAT_EQ(ball()->getPosition().x, x0);

    // Through whatever it meets: only the flight is looked at.
    ball()->setInvincible(1000.0f);
    ASSERT_TRUE(autumn()->dragStart(nullptr, {}, {270.0f, 400.0f}));
    EXPECT_EQ(ball()->state, ColorBall::BallState::Thrusting);
    EXPECT_TRUE(ball()->thrustActive);
    frames(60);
    EXPECT_NEAR(vx(), ball()->thrustWalkSpeed, 1e-3f) << "a steady speed to the right";
    EXPECT_NEAR(vy(), ball()->thrustSpeedMax, 1e-3f) << "held a second: the top climbing speed";
    EXPECT_GT(ball()->getPosition().x, x0 + 2.5f);

    ASSERT_TRUE(autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f}));
    EXPECT_FALSE(ball()->thrustActive);
    frames(5);
    EXPECT_LT(vy(), ball()->thrustSpeedMax) << "let go: it slows at once";
    frames(90);
    EXPECT_NEAR(vy(), ball()->thrustSpeedMin, 1e-3f) << "and sinks no faster than its lowest speed";
    EXPECT_NEAR(vx(), ball()->thrustWalkSpeed, 1e-3f);
}

TEST_F(AutumnModeTest, TheHedgeBelowTheBranchesAboveAndTheViewsEdgesKill) {
    struct Case {
        const char* what;
        float dy; // from the flight line
        float dx; // from the view's left edge, or 0 to stay at the ball
    };
    for (const Case& c : {Case{"the hedge", -4.4f, 0.0f}, Case{"the branches", 5.4f, 0.0f},
                          Case{"the view's left edge", 0.0f, -0.3f}}) {
        SCOPED_TRACE(c.what);
        loadGame();
        deaths = 0;
        autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
        autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
        frames(2);
        engine::Vec3 p = ball()->getPosition();
        if (c.dx != 0.0f)
            p.x = mode()->getCamera()->getVisibleBoundsHorizontal().x + c.dx;
        p.y = c.dy;
        ball()->teleport(p);
        // Flying on from there.
        autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
        frames(10);
        EXPECT_EQ(deaths, 1);
    }
}

TEST_F(AutumnModeTest, TheEdgesKillOnlyWhileTheLevelIsInPlay) {
    loadGame();
    PrismhopCamera* cam = mode()->getCamera();
    EXPECT_TRUE(cam->killEnabled);
    EXPECT_FALSE(cam->boundaryEnabled) << "no wall stops the kite: the edges kill instead";
    autumn()->autoTapBall();
    frames(2);
    EXPECT_FALSE(cam->killEnabled) << "past the finish the kite may leave the view";
    frames(40);
    EXPECT_TRUE(ball()->thrustActive) << "the finish flies the kite on its own";
    frames(30);
    EXPECT_FALSE(ball()->thrustActive) << "in lifts of half a second";
    mode()->stopAutoTap();
}

TEST_F(AutumnModeTest, TheInRangeBufferOfEndlessPlayIsLessHalfTheViewAndAtLeastOne) {
    const struct {
        bool endless;
        float buffer, width, expected;
    } cases[] = {{true, 3.0f, 12.0f, 1.0f},
                 {true, 10.0f, 12.0f, 4.0f},
                 {false, 3.0f, 12.0f, 3.0f},
                 {false, 0.0f, 12.0f, 1.0f},
                 {true, 3.0f, 0.0f, 3.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(GameModeControllerAutumn::cameraBufferFor(c.endless, c.buffer, c.width), c.expected)
            << c.endless << " " << c.buffer << " " << c.width;
}

TEST_F(AutumnModeTest, BackdropTilesAreRecycledToTheRightOnceTheViewHasPassedThem) {
    loadGame();
    GameModeControllerAutumn* a = autumn();
    ASSERT_EQ(a->tileCount(), 2);
    a->backgroundSizes = {20.0f, 20.0f};
    a->backgroundBuffer = 5.0f;
    a->activeBG = 0;
    a->placeBackgrounds(0, 0.0f);
    auto x = [a](int i) { return a->activeBackgrounds[static_cast<size_t>(i)]->transform()->position().x; };
    EXPECT_FLOAT_EQ(x(0), 0.0f);
    EXPECT_FLOAT_EQ(x(1), 20.0f);
    EXPECT_FLOAT_EQ(a->activeBGPos, 20.0f);

    PrismhopCamera* cam = mode()->getCamera();
    const float halfView = (cam->getVisibleBoundsHorizontal().y - cam->getVisibleBoundsHorizontal().x) / 2.0f;
    const engine::Vec3 rig = cam->transform()->position();
    // The view's left edge short of 15, then past it.
    cam->transform()->setPosition({14.0f + halfView, rig.y, rig.z});
    a->recycleBackgrounds();
    EXPECT_FLOAT_EQ(a->activeBGPos, 20.0f) << "tile 0 is still in view";
    cam->transform()->setPosition({15.5f + halfView, rig.y, rig.z});
    a->recycleBackgrounds();
    EXPECT_FLOAT_EQ(x(1), 20.0f);
    EXPECT_FLOAT_EQ(x(0), 40.0f) << "the tile that left on the left is now the rightmost";
    EXPECT_FLOAT_EQ(a->activeBGPos, 40.0f);
    EXPECT_EQ(a->activeBG, 1);
}

TEST_F(AutumnModeTest, TheWindFadesInByItsRateUntilPastItsMostAndOutToNothing) {
    loadGame();
    GameModeControllerAutumn* a = autumn();
    ASSERT_TRUE(a->backgroundFXParent) << "the first effect template holds the wind";
    a->clearBackgroundFX();
    a->fadeInBGFX = true;
    int steps = 0;
    while (a->stepBackgroundFade())
        ++steps;
    EXPECT_EQ(steps, 7);
    EXPECT_NEAR(a->bgFXAlpha, 0.56f, 1e-5f);
    a->fadeInBGFX = false;
    while (a->stepBackgroundFade())
        ++steps;
    EXPECT_FLOAT_EQ(a->bgFXAlpha, 0.0f);

    // Held in play: the routine fades the wind in a frame at a time.
    a->dragStart(nullptr, {}, {270.0f, 400.0f});
    frames(3);
    EXPECT_GT(a->bgFXAlpha, 0.1f);
    EXPECT_LT(a->bgFXAlpha, 0.5f);
    frames(10);
    EXPECT_NEAR(a->bgFXAlpha, 0.56f, 1e-5f);
    a->dragEnd(nullptr, {}, {270.0f, 400.0f});
    frames(10);
    EXPECT_FLOAT_EQ(a->bgFXAlpha, 0.0f);
}

// A template without effect templates, or with tiles and widths that do not match, says so once at
// load and plays on without the effect or the extra tiles.
TEST_F(AutumnModeTest, MissingEffectTemplatesAndMismatchedBackdropSizesAreReportedOnceAndPlayedWithout) {
    loadGame();
    GameModeControllerAutumn* a = autumn();
    engine::LogCapture log;
    auto* go = engine::GameObject::create("bare kite");
    auto* bare = go->addComponent<GameModeControllerAutumn>();
    bare->activeBackgrounds = a->activeBackgrounds;
    bare->backgroundSizes = {20.0f};
    bare->spawnFXPrefabs();
    bare->setupBackgrounds();
    bare->setupBackgrounds();
    EXPECT_EQ(log.countContaining("no effect templates"), 1);
    EXPECT_EQ(log.countContaining("Mismatches background sizes Background[2] vs Sizes[1]"), 1);
    EXPECT_EQ(bare->tileCount(), 1) << "only the tile with a width is laid out";
    EXPECT_FLOAT_EQ(bare->activeBGPos, 20.0f);
    bare->fadeInBGFX = true;
    EXPECT_TRUE(bare->stepBackgroundFade());
    bare->clearBackgroundFX();
    bare->backgroundSizes.clear();
    bare->setupBackgrounds();
    EXPECT_EQ(bare->tileCount(), 0);
    bare->recycleBackgrounds();
    bare->realignBackgrounds();
    EXPECT_EQ(log.countContaining("Mismatches background sizes"), 1) << "said once";
    engine::destroy(go);
}

TEST_F(AutumnModeTest, AContinueReturnsTheKiteToTheMiddleOfTheItemThatHeldTheLastSwitcher) {
    videoReady = true;
    loadGame();
    LevelItem* first = LevelLayoutModel::Instance->getNextItem(mode()->startItem.get());
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->collectSwitch);
    autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
    autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
    game->collectItem(first->collectSwitch.get(), ball(), nullptr);
    const ColorModel::Preset safeColor = ball()->colorType;
    const engine::Vec3 middle = first->getPosition() + engine::Vec3(first->size * 0.5f, 0.0f, 0.0f);
    EXPECT_NEAR(autumn()->lastSafePos.x, middle.x, 1e-3f);
    collectThreeStars();
    ball()->teleport(middle + engine::Vec3(4.0f, 0.0f, 0.0f));
    dieOnObstacle();
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    game->gameContinueView->continueGame();
    seconds(2.2f);
    EXPECT_NEAR(ball()->getPosition().x, middle.x, 0.05f);
    EXPECT_NEAR(ballY(), middle.y, 0.05f);
    EXPECT_EQ(ball()->colorType, safeColor);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting) << "the continue waits for a touch";
    EXPECT_FALSE(first->collectSwitch->isAvailable()) << "the switcher the kite comes back to is gone";
}

TEST_F(AutumnModeTest, TheFirstLevelShowsTheTutorialOnEveryAttempt) {
    AppModel::ActiveDisplayLevel = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        loadGame();
        EXPECT_TRUE(autumn()->firstLevel);
        ASSERT_TRUE(autumn()->modeTutorial);
        EXPECT_TRUE(autumn()->modeTutorial->isShown());
        EXPECT_FALSE(autumn()->dragStart(nullptr, {}, {270.0f, 400.0f})) << "the first touch puts it away";
        EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    }
}

TEST_F(AutumnModeTest, TheEndlessFlightKeepsAddingItemsAheadAndDroppingThoseBehind) {
    AppModel::ActiveMode(Mode::AutumnEndless);
    loadGame();
    ASSERT_NE(autumn(), nullptr);
    autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
    autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
    ball()->setInvincible(1000.0f);
    // Hovering on the flight line, as a player who taps well.
    for (int i = 0; i < 60 * 10; ++i) {
        if (ballY() < -0.5f && !ball()->thrustActive)
            autumn()->dragStart(nullptr, {}, {270.0f, 400.0f});
        else if (ballY() > 0.5f && ball()->thrustActive)
            autumn()->dragEnd(nullptr, {}, {270.0f, 400.0f});
        frames(1);
    }
    EXPECT_GT(ball()->getPosition().x, 25.0f);
    float furthest = -1e9f;
    for (LevelItem* item : items())
        furthest = std::max(furthest, item->getPosition().x + item->size);
    EXPECT_GT(furthest, mode()->getCamera()->getVisibleBoundsHorizontal().y)
        << "items wait ahead of the view";
    EXPECT_LT(items().size(), 20u) << "those behind it go";
}

// Every shipped level resolves to kite items, each with a safe switcher of its own, and no two levels
// of a tier share their sequence.
TEST_F(AutumnModeTest, EveryShippedLevelResolvesToKiteItemsThatCarryASafeSwitcher) {
    engine::GameObject* modeTemplate = engine::Templates::get("modes/autumn-mode");
    ASSERT_NE(modeTemplate, nullptr);
    auto* levels = modeTemplate->getComponent<ModeLevelCatalog>();
    ASSERT_NE(levels, nullptr);
    for (const auto* tier : {&levels->easyLevels, &levels->medLevels, &levels->hardLevels}) {
        ASSERT_EQ(tier->size(), 24u);
        std::set<std::vector<std::string>> sequences;
        for (const auto& file : *tier) {
            ASSERT_TRUE(file);
            SCOPED_TRACE(file->path());
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            EXPECT_EQ(entries->front().name, "start");
            EXPECT_EQ(entries->back().name, "end");
            std::vector<std::string> names;
            for (size_t e = 1; e + 1 < entries->size(); ++e) {
                const std::string name = (*entries)[e].name.value_or("");
                names.push_back(name);
                engine::GameObject* t = engine::Templates::get("autumn/" + name);
                ASSERT_NE(t, nullptr) << name;
                ASSERT_NE(t->getComponent<LevelItemAutumn>(), nullptr) << name;
                bool safeSwitch = false;
                for (auto* c : t->getComponentsInChildren<Collectible>(true))
                    safeSwitch |= c->type == Collectible::Type::Prismhop && c->isSafe;
                EXPECT_TRUE(safeSwitch) << name;
            }
            EXPECT_TRUE(sequences.insert(names).second) << "each level draws its own sequence";
        }
    }
}

// ---- scripted runs ----

class AutumnScriptTest : public scriptedrun::ScriptedRunTest<AutumnModeTest> {};

TEST_F(AutumnScriptTest, NeverLiftingSinksTheKiteIntoTheHedge) {
    loadGame();
    frames(30);
    scriptedrun::playTaps(
        {1}, 60 * 10, [this] { return status(); }, [this] { frames(1); }, liftOnce);
    EXPECT_EQ(deaths, 1) << "the hedge along the ground kills";
    LevelItem* end = LevelLayoutModel::Instance->getAllItems().back();
    EXPECT_LT(ball()->getPosition().x, end->getPosition().x);
}

} // namespace
} // namespace runtest
