#include "game/modes/GravityOceanModeFixture.h"

#include "game/modes/ScriptedRun.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Graphics.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/AppModelData.h"
#include "levels/Collectible.h"
#include "levels/LevelItemOcean.h"
#include "levels/LevelLayoutDelegateOcean.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/deepocean/GameModeControllerDeepOcean.h"
#include "play/ColorBall.h"
#include "play/ModeTitleView.h"
#include "stage/PrismhopCamera.h"
#include "support/EngineTest.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;
using DeepOcean = GameModeControllerDeepOcean;

class DeepOceanTest : public GravityOceanModeTest {
protected:
    void loadDeepOcean(Mode which = Mode::DeepOcean) {
        load(deep, kDeepOceanMode, 0, which == Mode::DeepOceanEndless);
    }
    void press() {
        engine::Input::pointerDown(1, {270.0f, 400.0f});
        frames(2);
    }
    void release() {
        engine::Input::pointerUp(1, {270.0f, 400.0f});
        frames(2);
    }
    float radius() const { return deep->sightRadius(); }
    DeepOcean* deep = nullptr;
};

TEST_F(DeepOceanTest, TheBallRestsUntilTheFirstTouchThenHoldingDivesAndLettingGoFloatsUp) {
    loadDeepOcean();
    EXPECT_TRUE(LevelLayoutModel::Instance->layout &&
                dynamic_cast<LevelLayoutDelegateOceanInvert*>(LevelLayoutModel::Instance->layout.get()));
    const auto& items = LevelLayoutModel::Instance->getAllItems();
    EXPECT_LT(items.back()->getPosition().y, items.front()->getPosition().y) << "the level goes down";
    const float startY = ballY();
    seconds(1.0f);
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting);
    EXPECT_FLOAT_EQ(ballY(), startY);
    press();
    EXPECT_EQ(ball()->state, ColorBall::BallState::Thrusting);
    EXPECT_TRUE(ball()->thrustActive);
    seconds(0.5f);
    EXPECT_LT(ball()->getVelocity().y, -3.0f) << "diving";
    EXPECT_LT(ballY(), startY - 0.5f);
    release();
    EXPECT_FALSE(ball()->thrustActive);
    seconds(1.5f);
    EXPECT_GT(ball()->getVelocity().y, 0.0f) << "the sea lifts a ball that stops thrusting";
    EXPECT_EQ(PrismhopCamera::instance->moveDir, engine::Vec3(0.0f, -1.0f, 0.0f));
    EXPECT_TRUE(PrismhopCamera::instance->killEnabled) << "the edges of the view kill";
}

// The sight shrinks by 0.1 a frame from 30 to 5 (250 frames); the stars of one frame widen it once;
// the sea darkens from 0.6 at the surface to black at depth 40.
TEST_F(DeepOceanTest, TheSightShrinksEveryFrameWidensPerStarFrameAndTheSeaDarkensWithDepth) {
    loadDeepOcean();
    ASSERT_TRUE(deep->checkEffects());
    deep->backgroundOverlay->transform()->setLocalScale({30.0f, 30.0f, 1.0f});
    for (int i = 0; i < 249; ++i)
        deep->updateSightRadius();
    EXPECT_NEAR(radius(), 5.1f, 1e-3f);
    deep->updateSightRadius();
    deep->updateSightRadius();
    EXPECT_NEAR(radius(), 5.0f, 1e-4f) << "never below the smallest radius";
    for (int star = 0; star < 3; ++star)
        deep->itemCollected(this->star(), ball(), nullptr);
    deep->updateSightRadius();
    EXPECT_NEAR(radius(), 10.0f, 1e-4f) << "three stars in one frame count once";
    deep->updateSightRadius();
    EXPECT_NEAR(radius(), 9.9f, 1e-4f);
    deep->backgroundOverlay->transform()->setLocalScale({28.0f, 28.0f, 1.0f});
    deep->starPickedUpThisFrame = true;
    deep->updateSightRadius();
    EXPECT_NEAR(radius(), 30.0f, 1e-4f) << "never above the largest radius";

    struct Case {
        float y, alpha;
    };
    auto* sprite = deep->backgroundOverlay->getComponentInChildren<engine::SpriteRenderer>(true);
    for (const Case c :
         {Case{3.0f, 0.6f}, Case{0.0f, 0.6f}, Case{-25.0f, 0.85f}, Case{-40.0f, 1.0f}, Case{-90.0f, 1.0f}}) {
        ball()->teleport({0.0f, c.y, 0.0f});
        deep->updateDarkness();
        EXPECT_NEAR(deep->caveDarknessPercentage, c.alpha, 1e-4f) << c.y;
        EXPECT_NEAR(sprite->color.a, c.alpha, 1e-4f) << c.y;
    }
}

TEST_F(DeepOceanTest, ThePropellerTurnsFasterTheFasterTheBallDives) {
    loadDeepOcean();
    ball()->thrustSpeedMin = -4.0f;
    struct Case {
        float vy, speed;
    };
    for (const Case c :
         {Case{-2.0f, 2.75f}, Case{-4.0f, 5.0f}, Case{-9.0f, 5.0f}, Case{0.0f, 0.5f}, Case{1.5f, 0.5f}})
        EXPECT_FLOAT_EQ(deep->propellerSpeedFor(c.vy), c.speed) << c.vy;
    ball()->startSimulation();
    ball()->mRB->setVelocity({0.0f, -2.0f});
    deep->updatePropeller();
    EXPECT_FLOAT_EQ(deep->propAnimator->getFloat("PropSpeed"), 2.75f);
}

// A template without its overlay or bubbles says so once and the mode plays on without them.
TEST_F(DeepOceanTest, AMissingOverlayOrBubblesEffectIsReportedOnceAndTheRunGoesOn) {
    std::vector<std::string> warnings;
    const int token = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.message.find("DeepOcean") != std::string::npos)
            warnings.push_back(e.message);
    });
    engine::GameObject* bare = engine::GameObject::create("bare deep ocean");
    auto* controller = bare->addComponent<DeepOcean>();
    EXPECT_FALSE(controller->checkEffects());
    EXPECT_FALSE(controller->checkEffects());
    for (int i = 0; i < 5; ++i)
        controller->ManagedUpdate();
    EXPECT_EQ(warnings.size(), 2u) << "one line for the overlay, one for the bubbles";

    // An overlay without a sprite is as good as none.
    warnings.clear();
    auto* other = engine::GameObject::create("no sprite")->addComponent<DeepOcean>();
    other->backgroundOverlay = engine::GameObject::create("overlay");
    other->jumpFXDefault = engine::GameObject::create("bubbles");
    EXPECT_FALSE(other->checkEffects());
    EXPECT_EQ(warnings.size(), 1u);
    engine::Log::removeListener(token);

    loadDeepOcean();
    deep->backgroundOverlay = nullptr;
    deep->jumpFXDefault = nullptr;
    press();
    frames(20);
    release();
    EXPECT_EQ(deaths, 0) << "no crash, and the dive goes on";
}

TEST_F(DeepOceanTest, AContinueRestsTheBallWhereItWasAndClearsTheSwitchersAroundIt) {
    videoReady = true;
    loadDeepOcean();
    LevelItemOcean* safe = nullptr;
    for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
        if (auto* o = dynamic_cast<LevelItemOcean*>(item); o && o->isSafe && !safe)
            safe = o;
    ASSERT_NE(safe, nullptr) << "the first level has a stretch with a switcher";
    safe->initReferences();
    Collectible* switcher = nullptr;
    for (auto& c : safe->collectibles)
        if (c->type == Collectible::Type::Prismhop)
            switcher = c.get();
    ASSERT_NE(switcher, nullptr);
    press();
    game->collectItem(switcher, ball(), nullptr);
    EXPECT_EQ(deep->lastCollectedItem.get(), safe) << "a switcher of a safe stretch is the continue point";
    EXPECT_EQ(deep->lastSafeColor, ball()->colorType);
    switcher->spawnItem(false);
    switcher->autoSpawn = true;
    collectThreeStars();
    obstacleAbove(-1.2f, otherColor());
    for (int i = 0; i < 120 && deaths == 0; ++i)
        frames(1);
    ASSERT_EQ(deaths, 1);
    EXPECT_FALSE(deep->submarine->activeSelf()) << "the submarine goes with the ball";
    seconds(1.6f);
    ASSERT_TRUE(game->gameContinueView->isShowing());
    game->gameContinueView->continueGame();
    seconds(0.5f);
    EXPECT_TRUE(deep->submarine->activeSelf());
    EXPECT_EQ(ball()->state, ColorBall::BallState::Resting) << "it waits for the next touch";
    EXPECT_NEAR(ballY(), switcher->getPosition().y, 1e-3f) << "back at the switcher";
    EXPECT_TRUE(switcher->consumed) << "the switcher it came back to is gone";
    EXPECT_FALSE(switcher->autoSpawn);
}

TEST_F(DeepOceanTest, AfterTheLevelIsWonTheEdgesNoLongerKill) {
    loadDeepOcean();
    EXPECT_TRUE(deep->shouldKillTriggerDeath(ball(), nullptr));
    deep->autoTapBall();
    EXPECT_FALSE(deep->shouldKillTriggerDeath(ball(), nullptr));
    EXPECT_FALSE(PrismhopCamera::instance->killEnabled);
    seconds(1.2f);
    EXPECT_LT(ball()->getVelocity().y, 0.0f) << "it dives on by itself";
    deep->reset();
    EXPECT_TRUE(deep->shouldKillTriggerDeath(ball(), nullptr));
}

TEST_F(DeepOceanTest, EndlessDivesThroughOceanStretchesUnderASingleTitle) {
    loadDeepOcean(Mode::DeepOceanEndless);
    int stretches = 0;
    for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
        stretches += dynamic_cast<LevelItemOcean*>(item) ? 1 : 0;
    EXPECT_GE(stretches, 1);
    EXPECT_FALSE(deep->modeTitleEnd && deep->modeTitleEnd->gameObject()->activeSelf());
}

// ---- scripted runs ----

// A held finger dives the submarine and a lifted one lets it float up, but it keeps its speed
// between the two: let go at full dive, it sinks on for more than a second. So the search does not
// look for taps but for paces: from each step's frame the finger goes down while the submarine sinks
// slower than the pace and comes up while it sinks faster (hovering is many short holds). The search
// tries every pace at each step, and a moment is one frame, depth and pace, as the pace sets the speed
// (by frame and depth alone, a submarine diving past a depth and one hovering there were one moment).
// The paces found are played once more and the finger's downs and lifts kept: a fixed script, as the
// game program plays it.
class DeepOceanScriptTest : public scriptedrun::ScriptedRunTest<DeepOceanTest> {
protected:
    // The kept script holds the finger at pixels of the game program's 540 x 960 screen: the runs
    // open a screen of that size, whatever an earlier test left.
    void SetUp() override {
        ScriptedRunTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
    }
    void TearDown() override {
        ScriptedRunTest::TearDown();
        engine::Graphics::close();
    }

    // Sink slowly, hover, dive, float up: the search tries them in this order, so that it waits only
    // where going on fails.
    static constexpr std::array<float, 4> kPaces = {-1.5f, 0.0f, -4.0f, 1.0f};

    void paceFrame() {
        if (pace) {
            const bool down = ball()->getVelocity().y > *pace;
            if (down != held) {
                held = down;
                const int at = static_cast<int>(engine::Time::frameCount()) + 1;
                if (held) {
                    fingerLines.emplace_back(at, kFingerDown);
                    engine::Input::pointerDown(1, kFinger);
                } else {
                    fingerLines.emplace_back(at, "up");
                    engine::Input::pointerUp(1, kFinger);
                }
            }
        }
        frames(1);
    }
    void playPaces(const std::vector<roadtest::TapSearch::Step>& steps, int after) {
        int now = 0;
        for (const auto& step : steps) {
            for (; now < step.frame - 1 && status() == scriptedrun::Status::Going; ++now)
                paceFrame();
            pace = kPaces.at(static_cast<size_t>(step.way));
            paceFrame();
            ++now;
        }
        for (int i = 0; i < after && status() == scriptedrun::Status::Going; ++i)
            paceFrame();
    }
    // With PRISMHOP_MODES_RETIME=1, finds paces that reach the sea floor, plays them and writes the
    // finger's downs and lifts to the working folder; false when none do.
    bool retimePacesIfAsked(const std::string& fixture) {
        if (!std::getenv("PRISMHOP_MODES_RETIME"))
            return true;
        roadtest::TapSearch search;
        search.status = [this] { return status(); };
        search.frame = [this] { paceFrame(); };
        search.ways = static_cast<int>(kPaces.size());
        search.tapWay = [this](int way) { pace = kPaces[static_cast<size_t>(way)]; };
        search.progress = [this] { return -ballY(); };
        search.gaps = {30, 15, 60, 8};
        search.maxTaps = 150;
        search.frameStep = 4;
        search.progressStep = 0.25f;
        const auto steps = scriptedrun::undrawn([&search] { return search.findSteps(); });
        fingerLines.clear();
        if (steps)
            scriptedrun::undrawn([&] { playPaces(*steps, 600); });
        if (!steps || status() != scriptedrun::Status::Won)
            return false;
        scriptedrun::writeKept(fixture, fingerLines, 0);
        return true;
    }

    static constexpr engine::Vec2 kFinger{270.0f, 400.0f};
    static constexpr const char* kFingerDown = "down screen 270 400";
    std::optional<float> pace;
    bool held = false;
    std::vector<std::pair<int, std::string>> fingerLines;
};

TEST_F(DeepOceanScriptTest, TheKeptDownsAndLiftsFinishTheFirstLevel) {
    loadDeepOcean();
    frames(30);
    const std::string fixture = "modes/DEEPOCEAN-finish.input";
    ASSERT_TRUE(retimePacesIfAsked(fixture)) << "no paces reach the sea floor";
    if (std::getenv("PRISMHOP_MODES_RETIME"))
        return;
    // The run does not depend on drawing (the search plays without it), and is quicker without.
    scriptedrun::undrawn([&] {
        scriptedrun::playKeptScript(
            fixture, 600, [this] { return status(); }, [this] { frames(1); });
    });
    expectFinished();
}

TEST_F(DeepOceanScriptTest, DivingStraightDownMeetsAPartOfAnotherColour) {
    loadDeepOcean();
    frames(30);
    press();
    for (int i = 0; i < 60 * 30 && status() == scriptedrun::Status::Going; ++i)
        frames(1);
    EXPECT_EQ(deaths, 1);
    EXPECT_GT(ballY(), deep->endItem->getPosition().y) << "before the sea floor";
}

} // namespace
} // namespace runtest
