#include "game/modes/BrickGridModeFixture.h"
#include "game/modes/ShippedLevels.h"

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Templates.h"
#include "engine/render/Graphics.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"

namespace runtest {
namespace {

class BrickGridModesTest : public BrickGridModeTest, public ::testing::WithParamInterface<BrickGridMode> {};

INSTANTIATE_TEST_SUITE_P(Modes, BrickGridModesTest,
                         ::testing::Values(kBrickMode, kBrick2Mode, kRicochetMode, kReboundMode,
                                           kValentinesMode),
                         gridModeName);

// A hit only queues its brick, once however often it is hit; the queue breaks after the frame, the
// brick counts once and the score shows it.
TEST_P(BrickGridModesTest, ABrickHitTwiceInOneFrameBreaksOnceAfterTheFrameAndScoresOnce) {
    aim(GetParam());
    loadGame();
    frames(2);
    GameModeControllerBrickGrid* m = grid();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(PrismhopCamera::instance->trackingStyle, PrismhopCamera::TrackingStyle::Fixed);
    ASSERT_GT(m->bricksMax, 1);
    EXPECT_EQ(m->bricksRemain, m->bricksMax);
    LevelItemBrick* b = firstCounted();
    ASSERT_NE(b, nullptr);
    b->isBombBrick = false;
    ball()->setColor(b->colorType);
    m->ballHitBrick(ball(), b);
    m->ballHitBrick(ball(), b);
    EXPECT_EQ(m->killBricks.size(), 1u);
    EXPECT_TRUE(m->inBreakQueue(b));
    EXPECT_EQ(m->bricksRemain, m->bricksMax) << "a hit only queues";
    frames(1);
    EXPECT_TRUE(m->killBricks.empty());
    EXPECT_EQ(m->bricksRemain, m->bricksMax - 1);
    EXPECT_FLOAT_EQ(game->game->score, 1.0f);
}

// ---- the kept paddle runs ----

// The kept scripts hold the finger at pixels of the game program's 540 x 960 screen: the runs open
// a screen of that size, whatever an earlier test left.
class BrickGridKeptRunTest : public BrickGridModesTest {
protected:
    void SetUp() override {
        BrickGridModesTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
    }
    void TearDown() override {
        BrickGridModesTest::TearDown();
        engine::Graphics::close();
    }
};

INSTANTIATE_TEST_SUITE_P(Modes, BrickGridKeptRunTest,
                         ::testing::Values(kBrickMode, kBrick2Mode, kRicochetMode, kReboundMode),
                         gridModeName);

TEST_P(BrickGridKeptRunTest, TheKeptPaddleMovesFinishTheLevel) {
    aim(GetParam());
    loadGame();
    frames(30);
    finishWithKeptRun();
}

class BrickGridStillPaddleTest : public BrickGridModesTest {};

INSTANTIATE_TEST_SUITE_P(Modes, BrickGridStillPaddleTest, ::testing::Values(kBrickMode, kRicochetMode),
                         gridModeName);

TEST_P(BrickGridStillPaddleTest, ALaunchAndAStillPaddleLoseTheBall) {
    aim(GetParam());
    loadGame();
    frames(30);
    // The finger goes down and stays: the paddle never moves from the middle.
    play({}, false, 60 * 30);
    EXPECT_EQ(deaths, 1);
    EXPECT_LT(ballY(), paddle()->transform()->position().y);
}

// The first drag serves the resting ball toward the side the finger went from the paddle, whichever
// side that is.
class BrickGridServeTest : public BrickGridModesTest {};

INSTANTIATE_TEST_SUITE_P(Modes, BrickGridServeTest,
                         ::testing::Values(kBrickMode, kBrick2Mode, kRicochetMode, kReboundMode),
                         gridModeName);

TEST_P(BrickGridServeTest, TheFirstDragServesTowardTheSideTheFingerWent) {
    aim(GetParam());
    for (const float side : {-1.0f, 1.0f}) {
        loadGame();
        ASSERT_NE(paddle(), nullptr);
        ASSERT_EQ(ball()->getState(), ColorBall::BallState::Resting);
        const engine::Vec2 at = screenOf(paddle()->transform()->position() + engine::Vec3{1.5f * side, 0, 0});
        engine::Input::pointerDown(1, at);
        frames(2);
        const char* towards = side < 0.0f ? "left" : "right";
        EXPECT_NE(ball()->getState(), ColorBall::BallState::Resting) << towards;
        EXPECT_GT(ball()->getVelocity().x * side, 0.0f) << "the finger went " << towards;
        engine::Input::pointerUp(1, at);
        frames(1);
    }
}

// ---- shipped content ----

class BrickGridLevelsTest : public testsupport::EngineTest,
                            public ::testing::WithParamInterface<BrickGridMode> {};

// The duels' levels differ as much by their slots and their opponent as by their bricks: Rebound
// checks its own.
INSTANTIATE_TEST_SUITE_P(Modes, BrickGridLevelsTest,
                         ::testing::Values(kBrickMode, kBrick2Mode, kRicochetMode, kValentinesMode),
                         gridModeName);

// Every level loads with every entry resolved, keeps each item where the file puts it, counts bricks
// to break, and no two levels of a tier are the same; where the mode says so, the tiers grow busier.
TEST_P(BrickGridLevelsTest, EveryShippedLevelResolvesAndPlacesItsBricksFromTheFile) {
    const shippedlevels::Content mode = shippedlevels::content(GetParam().files);
    ASSERT_TRUE(mode);
    const ModeLevelCatalog* levels = mode.levels;
    const auto& catalogs = mode.catalogs;
    const std::pair<const std::vector<ModeLevelCatalog::Level>*, size_t> tiers[] = {
        {&levels->easyLevels, GetParam().easy},
        {&levels->medLevels, GetParam().medium},
        {&levels->hardLevels, GetParam().hard}};
    std::vector<std::vector<int>> bricksByTier;
    for (auto [tier, count] : tiers) {
        EXPECT_EQ(tier->size(), count);
        std::set<std::string> layouts;
        auto& tierBricks = bricksByTier.emplace_back();
        for (const auto& file : *tier) {
            SCOPED_TRACE(file->path());
            const auto entries = LevelLayoutLoader::Instance().loadObstacles(file.get());
            ASSERT_TRUE(entries);
            EXPECT_EQ(entries->front().name, "start");
            int bricks = 0;
            std::string layout;
            for (size_t e = 0; e < entries->size(); ++e) {
                const auto& entry = (*entries)[e];
                engine::GameObject* prefab =
                    ObstacleCatalog::findEntryPrefab(catalogs, entry, int(e), file->path());
                ASSERT_NE(prefab, nullptr) << entry.name.value_or("?");
                ASSERT_TRUE(entry.pos) << "a grid level places every item";
                layout +=
                    *entry.name + std::to_string(entry.pos->x) + "," + std::to_string(entry.pos->y) + ";";
                if (auto* b = prefab->getComponent<LevelItemBrick>(); b && !b->isBoundary)
                    ++bricks;
            }
            EXPECT_GE(bricks, GetParam().minBricks);
            tierBricks.push_back(bricks);
            layouts.insert(layout);
        }
        EXPECT_EQ(layouts.size(), tier->size()) << "levels of one tier are not copies";
    }
    if (!GetParam().tiersGrowBusier)
        return;
    ASSERT_EQ(bricksByTier.size(), 3u);
    for (const auto& tier : bricksByTier)
        ASSERT_FALSE(tier.empty());
    const auto median = [](std::vector<int> bricks) {
        std::sort(bricks.begin(), bricks.end());
        const size_t n = bricks.size();
        return n % 2 ? double(bricks[n / 2]) : (bricks[n / 2 - 1] + bricks[n / 2]) / 2.0;
    };
    const auto& easy = bricksByTier[0];
    const auto& medium = bricksByTier[1];
    const auto& hard = bricksByTier[2];
    EXPECT_LT(median(easy), median(medium)) << "medium asks more than easy";
    EXPECT_LT(median(medium), median(hard)) << "hard asks more than medium";
    for (size_t level = 0; level < hard.size(); ++level)
        EXPECT_GT(hard[level], median(easy)) << "hard level " << level << " is no busier than easy's median";
    const int sparsestHard = *std::min_element(hard.begin(), hard.end());
    for (size_t level = 0; level < medium.size(); ++level)
        EXPECT_LE(medium[level], sparsestHard) << "medium level " << level << " is busier than a hard one";
}

} // namespace
} // namespace runtest
