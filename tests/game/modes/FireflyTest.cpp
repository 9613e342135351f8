/*
 * Plays the Firefly mode through its controller: how stars widen the range the lights pulse over,
 * how the dark overlay and the two tile chains keep up with the camera, where a continue puts the
 * ball, and whether the first level can be finished. The light arithmetic runs on a bare
 * controller. The other play tests load a level first, which fills the fixture's controller
 * pointer, then drive the run with taps and frames or call a controller method directly, and read
 * its public state back.
 */
#include "game/play/GameRunFixture.h"

#include "game/modes/ScriptedRun.h"
#include "game/modes/ShippedLevels.h"

#include <set>

#include "engine/core/Templates.h"
#include "engine/render/Camera.h"
#include "levels/LevelItemStart.h"
#include "levels/LevelLayoutLoader.h"
#include "levels/LevelLayoutModel.h"
#include "levels/ModeLevelCatalog.h"
#include "levels/ObstacleCatalog.h"
#include "modes/firefly/GameModeControllerFirefly.h"
#include "obstacles/ObstacleAnimScale.h"
#include "obstacles/ObstacleSpriteRandomizer.h"
#include "obstacles/ObstacleTargetFollow.h"
#include "stage/PrismhopCamera.h"

namespace runtest {
namespace {

using Tier = GameModeModelTypes::LevelDifficulty;

class FireflyTest : public GameRunTest {
protected:
    // Firefly itself loads at the Easy tier and any other mode passed in at Endless, so a caller
    // picks only the mode and the level. The firefly pointer is null until this has run.
    void loadFirefly(int level = 0, Mode which = Mode::Firefly) {
        loadModeLevel(firefly, which, which == Mode::Firefly ? Tier::Easy : Tier::Endless, level);
    }
    // The level's switchers in climbing order.
    std::vector<Collectible*> switchers() const {
        std::vector<Collectible*> out;
        // The cast gives null for items that are not collectibles, and those are skipped. Inactive
        // switchers are listed too; the continue test counts on finding the hidden first one at
        // index 0.
        for (LevelItem* item : LevelLayoutModel::Instance->getAllItems())
            if (auto* c = dynamic_cast<Collectible*>(item); c && c->type == Collectible::Type::Prismhop)
                out.push_back(c);
        return out;
    }
    // Hands the pick-up straight to the game, so the ball need not travel to the item.
    void take(Collectible* c) { game->collectItem(c, ball(), nullptr); }
    GameModeControllerFirefly* firefly = nullptr;
};

// A bare controller, stepped by hand: the light range per physics step.
TEST(FireflyLightTest, OneStarWidensTheLightsForSixStepsAndAStarEveryStepSaturates) {
    GameModeControllerFirefly c;
    c.starPickedUpThisFrame = true;
    c.updateFireflyIntensity();
    EXPECT_NEAR(c.currScaleValues.x, 1.03f, 1e-5f);
    EXPECT_NEAR(c.currScaleValues.y, 2.03f, 1e-5f);
    EXPECT_FALSE(c.starPickedUpThisFrame) << "several stars in one step count once";
    // The star added 0.03 and six starless steps take it back, about 0.005 each: after five steps
    // x is still near 1.005, after the sixth it is 1.
    for (int step = 1; step <= 5; ++step)
        c.updateFireflyIntensity();
    EXPECT_GT(c.currScaleValues.x, 1.0f) << "not yet back after 5 steps";
    c.updateFireflyIntensity();
    EXPECT_NEAR(c.currScaleValues.x, 1.0f, 1e-5f) << "back at the base 6 steps later";
    EXPECT_NEAR(c.currScaleValues.y, 2.0f, 1e-5f);
    // A seventh starless step would sink below the base without a clamp. The clamp lands on the
    // base itself, so this comparison is exact where the earlier ones allow for rounding.
    c.updateFireflyIntensity();
    EXPECT_EQ(c.currScaleValues, engine::Vec2(1.0f, 2.0f)) << "never below the base";

    // The update clears the flag, so it is set again before each step. From the base, 33 steps
    // reach 1 + 33 * 0.03 = 1.99, just under the ceiling; the 34th would give 2.02 and is held at
    // 2, with y one above it.
    for (int step = 0; step < 33; ++step) {
        c.starPickedUpThisFrame = true;
        c.updateFireflyIntensity();
    }
    EXPECT_LT(c.currScaleValues.x, 2.0f) << "33 steps fall short";
    c.starPickedUpThisFrame = true;
    c.updateFireflyIntensity();
    EXPECT_EQ(c.currScaleValues, engine::Vec2(2.0f, 3.0f)) << "34 steps saturate";
    c.starPickedUpThisFrame = true;
    c.updateFireflyIntensity();
    EXPECT_EQ(c.currScaleValues, engine::Vec2(2.0f, 3.0f));
}

TEST_F(FireflyTest, TheRangeReachesEveryPulsingLightOfTheLevel) {
    loadFirefly();
    std::vector<ObstacleAnimScale*> pulses;
    // The list of lights is static and can hold empty entries, as well as lights that do not
    // pulse; both are passed over.
    for (const auto& light : SpriteLightSource::spriteLightSources)
        if (auto* s = light ? light->getComponent<ObstacleAnimScale>() : nullptr)
            pulses.push_back(s);
    ASSERT_GE(pulses.size(), 3u) << "the fireflies and switchers carry lights";
    // The physics step is called by hand and no frame runs before the check. The range's x goes to
    // the low end of each pulse and its y to the high end.
    firefly->starPickedUpThisFrame = true;
    firefly->ManagedFixedUpdate();
    for (ObstacleAnimScale* s : pulses) {
        EXPECT_NEAR(s->animMin.x, firefly->currScaleValues.x, 1e-5f);
        EXPECT_NEAR(s->animMax.y, firefly->currScaleValues.y, 1e-5f);
    }
    // A real star taken in play widens them on the next step.
    const engine::Vec2 before = firefly->currScaleValues;
    take(star());
    frames(2);
    // Steps without a star fade the range, so the bound leaves room for two fades instead of
    // asking for the full gain of 0.03.
    EXPECT_GT(firefly->currScaleValues.y, before.y - 2 * firefly->scaleFadeSpeed);
}

TEST_F(FireflyTest, TheDarkFallsWithTheFirstTapAndFollowsTheCamera) {
    loadFirefly();
    ASSERT_TRUE(firefly->backgroundOverlay);
    engine::GameObject* dark = firefly->backgroundOverlay->gameObject();
    EXPECT_FALSE(dark->activeSelf()) << "hidden until the first tap";
    EXPECT_EQ(firefly->backgroundOverlay->targetObject.get(), mode()->gameCamera->gameObject());
    tap();
    EXPECT_TRUE(dark->activeSelf());
    // The taps lift the ball, and the camera with it, so there is movement to follow. The check
    // below lets the overlay sit up to half a unit off.
    for (int i = 0; i < 10; ++i) {
        tap();
        frames(12);
    }
    const Vec3 cam = mode()->gameCamera->transform()->position();
    EXPECT_NEAR(dark->transform()->position().y, cam.y, 0.5f);
}

TEST_F(FireflyTest, TheTileChainsAreRelaidAheadOfTheCameraAndTheTreesKeepToTheSides) {
    loadFirefly(0, Mode::FireflyEndless);
    ASSERT_GE(firefly->activeBackgrounds.size(), 2u);
    ASSERT_GE(firefly->foregroundItems.size(), 2u);
    // The chains were laid from 0, one tile above the other.
    const auto& bg = firefly->activeBackgrounds;
    // Each tile starts where the one below ends, which leaves no gap. The chain is held by
    // reference, so the loop after the climb reads the same tiles at their new places.
    for (size_t i = 1; i < bg.size(); ++i)
        EXPECT_NEAR(bg[i].gameObject->transform()->position().y,
                    bg[i - 1].gameObject->transform()->position().y + bg[i - 1].size.y, 1e-3f);
    engine::Camera* cam = mode()->gameCamera->mCam.get();
    for (const auto& tile : firefly->foregroundItems)
        for (engine::Transform* trunk : tile.gameObject->transform()->children()) {
            // Viewport x runs from 0 to 1 across the view, so the trunks stand a tenth of its
            // width in from either edge.
            const float x = cam->worldToViewportPoint(trunk->position()).x;
            EXPECT_TRUE(std::fabs(x - 0.1f) < 0.02f || std::fabs(x - 0.9f) < 0.02f) << x;
        }
    // Climb: the lowest tile moves to the top as it drops out of view.
    ball()->setInvincible(1000.0f);
    // The ball was made invincible first, because a death on the way would cut the climb short.
    for (int i = 0; i < 60; ++i) {
        tap();
        frames(16);
    }
    // These bounds are heights, not a width and a height: x is the bottom edge of the view and y
    // the top edge.
    const engine::Vec2 view = mode()->gameCamera->getVisibleBounds();
    ASSERT_GT(view.x, 40.0f) << "the climb passed two tiles' height";
    // Once tiles have moved from bottom to top, their order in the list need not match their
    // height, so the extremes are taken over the whole chain.
    float lowest = 1e9f, highest = -1e9f;
    for (const auto& tile : bg) {
        const float y = tile.gameObject->transform()->position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y + tile.size.y);
    }
    EXPECT_LE(lowest, view.x) << "the tiles reach below the view";
    EXPECT_GE(highest, view.y) << "and above it";
    const float bottom = view.x;
    // Each chain's mark has to stay its buffer above the view's bottom edge, less a thousandth for
    // rounding.
    EXPECT_GT(firefly->activeBGPos, bottom + firefly->backgroundBuffer - 1e-3f);
    EXPECT_GT(firefly->activeFGPos, bottom + firefly->foregroundBuffer - 1e-3f);
}

TEST_F(FireflyTest, ForegroundTreesMoveToTheSidesUntilOneAlreadyIsThere) {
    loadFirefly();
    engine::Camera* cam = mode()->gameCamera->mCam.get();
    engine::GameObject* tile = engine::GameObject::create("tile");
    // Converting from the viewport needs a distance from the camera, so the depth of the plane z =
    // 0 is measured first. Each tree then stands at the viewport x it was asked for.
    const float depth = cam->worldToViewportPoint({0.0f, 3.0f, 0.0f}).z;
    auto child = [&](float vx) {
        engine::GameObject* go = engine::GameObject::create("tree", tile->transform());
        const Vec3 w = cam->viewportToWorldPoint({vx, 0.5f, depth});
        go->transform()->setPosition({w.x, 3.0f, 0.0f});
        return go->transform();
    };
    // The children are made in the order the pass visits them. The trees at 0.3 and 0.7 are moved
    // to 0.1 and 0.9; the one at 0.05 is already at a side and ends the pass, so the one at 0.4 is
    // not reached.
    engine::Transform* a = child(0.3f);
    engine::Transform* b = child(0.7f);
    engine::Transform* edge = child(0.05f);
    engine::Transform* after = child(0.4f);
    const float afterX = after->position().x;
    BackgroundItem item;
    item.gameObject = tile;
    item.manageXPos = true;
    firefly->RepositionForegroundTrees(item);
    EXPECT_NEAR(cam->worldToViewportPoint(a->position()).x, 0.1f, 1e-3f);
    EXPECT_NEAR(cam->worldToViewportPoint(b->position()).x, 0.9f, 1e-3f);
    EXPECT_EQ(a->position().y, 3.0f) << "only x moves";
    EXPECT_NEAR(cam->worldToViewportPoint(edge->position()).x, 0.05f, 1e-3f);
    EXPECT_EQ(after->position().x, afterX) << "the pass ended at the child already at a side";
}

// A template without tiles (or with a tile whose object is gone) lays nothing and says so once.
TEST_F(FireflyTest, EmptyOrBrokenTileChainsLayNothingAndAreReportedOnce) {
    loadFirefly();
    std::vector<std::string> lines;
    // The listener writes to a local vector by reference, so it has to be removed before the test
    // returns.
    const int listener = engine::Log::addListener([&](const engine::LogEntry& e) {
        if (e.message.find("tile chain") != std::string::npos)
            lines.push_back(e.message);
    });
    // One chain is left empty and the other gets a tile with a size but no object, so both broken
    // forms are met in the same run.
    firefly->activeBackgrounds.clear();
    firefly->foregroundItems = {BackgroundItem{}};
    firefly->foregroundItems[0].size = {10.0f, 20.0f};
    firefly->reset();
    ball()->setInvincible(1000.0f);
    for (int i = 0; i < 20; ++i) {
        tap();
        frames(16);
    }
    firefly->reset();
    engine::Log::removeListener(listener);
    // One line in all, for two chains, two resets and the climb between them.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(firefly->activeBG, 0);
}

// A continue comes back at the last safe switcher, hides that switcher (the ball keeps its colour)
// and brings back the switchers taken above it.
TEST_F(FireflyTest, AContinueRestartsFromTheLastSafeSwitcherNotTheObstacleThatWasHit) {
    videoReady = true;
    loadFirefly();
    const auto all = switchers();
    ASSERT_GE(all.size(), 3u);
    EXPECT_FALSE(all[0]->gameObject()->activeSelf()) << "the first switcher is hidden";
    Collectible* safe = all[1];
    Collectible* above = all[2];
    take(safe);
    // Noted before the next switcher is taken, since that one can recolour the ball. The continue
    // has to bring this colour back.
    const ColorModel::Preset safeColor = ball()->colorType;
    above->isSafe = false;
    take(above);
    EXPECT_EQ(mode()->lastCollectedItem.get(), safe);
    collectThreeStars();
    ASSERT_TRUE(dieAndContinue());
    // The ball returns to the place the layout picks for this switcher, which need not be the
    // switcher's own position, so the expected height is asked of the layout.
    const Vec3 from = LevelLayoutModel::Instance->getSafeLocation(safe->transform()->position(), safe);
    EXPECT_NEAR(ballY(), from.y, 1e-3f) << "the layout's safe place at the switcher";
    EXPECT_EQ(ball()->colorType, safeColor);
    EXPECT_FALSE(safe->gameObject()->activeSelf()) << "hidden, so the ball does not switch again";
    EXPECT_TRUE(above->isAvailable());
}

TEST_F(FireflyTest, EveryTierHoldsItsLevelsEachItsOwnAndEveryEntryResolves) {
    const shippedlevels::Content content = shippedlevels::content("firefly");
    ASSERT_TRUE(content);
    // Three tiers of 34 levels each.
    shippedlevels::expectGrowingTiers(content, {34, 34, 34});
}

// ---- scripted runs ----

using FireflyScriptTest = scriptedrun::ScriptedRunTest<FireflyTest>;

TEST_F(FireflyScriptTest, TheKeptTapsFinishTheFirstLevel) {
    loadFirefly();
    // The taps are replayed as recorded, so a change to this level's layout or to the ball's
    // motion can make them miss even when the mode itself still works.
    finishWithKeptTaps("modes/FIREFLY-finish.input");
}

TEST_F(FireflyScriptTest, TappingBlindlyDiesInTheDark) {
    loadFirefly();
    dieTappingBlindly();
}

} // namespace
} // namespace runtest
