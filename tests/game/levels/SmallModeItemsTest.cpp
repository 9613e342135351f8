/*
 * Checks the level items of several smaller modes on bare objects, without templates. The tower
 * tests cover its lights parameter and ball start, and the others cover the scale of collectibles
 * under a mirrored item, the visibility band of a moving item, and default values. Components are
 * driven by direct calls such as updateFromEntry and reset, so no frames need to run.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "levels/Collectible.h"
#include "levels/LevelItemModes.h"
#include "levels/LevelLayoutLoader.h"
#include "support/EngineTest.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Params = std::map<std::string, std::string>;

class SmallModeItemsTest : public testsupport::EngineTest {};

TEST_F(SmallModeItemsTest, ATowerSwitchesItsLightsOnlyForALightsEnabledOfOne) {
    struct Case {
        const char* what;
        std::optional<Params> params;
        bool before, after;
    };
    // Each row gives the flag before and after the entry. A readable integer decides it, 1 for on
    // and 2 for off; a missing key or text that is not wholly an integer leaves it as it was.
    const Case cases[] = {
        {"no params keep the template's", std::nullopt, false, false},
        {"params without the key keep it", Params{{"other", "1"}}, true, true},
        {"1 is on", Params{{"lightsEnabled", "1"}}, false, true},
        {"2 is off", Params{{"lightsEnabled", "2"}}, true, false},
        {"unreadable keeps it", Params{{"lightsEnabled", "on"}}, true, true},
        {"a number with a tail is unreadable", Params{{"lightsEnabled", "1x"}}, false, false},
        {"a fraction is no integer", Params{{"lightsEnabled", "1.5"}}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* tower = engine::GameObject::create("tower")->addComponent<LevelItemTower>();
        engine::GameObject* light = engine::GameObject::create("light", tower->transform());
        tower->lights.emplace_back(light);
        tower->lightsEnabled = c.before;
        LevelLayoutLoader::ObstacleEntry entry;
        entry.customParams = c.params;
        tower->updateFromEntry(&entry);
        EXPECT_EQ(tower->lightsEnabled, c.after);
        // The light is created active whatever the flag says. Params apply the flag to it even
        // when the value is unreadable: the "1x" row expects the light off. Without params its
        // state is checked only after the reset below.
        if (c.params) {
            EXPECT_EQ(light->activeSelf(), c.after);
        }
        tower->reset();
        EXPECT_EQ(light->activeSelf(), c.after) << "a reset re-applies the lights";
    }
}

TEST_F(SmallModeItemsTest, ATowersBallStartIsTakenThroughItsTransform) {
    auto* tower = engine::GameObject::create("tower")->addComponent<LevelItemTower>();
    tower->transform()->setPosition({10.0f, 20.0f, 0.0f});
    const Vec3 p = tower->getBallStartPosition();
    // The ball starts 3.75 to the left of the tower: 10 - 3.75 = 6.25, at the same height.
    EXPECT_NEAR(p.x, 6.25f, 1e-4f);
    EXPECT_NEAR(p.y, 20.0f, 1e-4f);
}

TEST_F(SmallModeItemsTest, AMirroredUpDownItemShowsItsCollectiblesUpright) {
    auto* item = engine::GameObject::create("updown")->addComponent<LevelItemUpDown>();
    item->transform()->setLocalScale({1.0f, -1.0f, 1.0f});
    engine::GameObject* star = engine::GameObject::create("star", item->transform());
    star->transform()->setLocalScale({0.5f, 0.5f, 1.0f});
    star->addComponent<Collectible>();
    engine::GameObject* nested = engine::GameObject::create("nested", star->transform());
    nested->transform()->setLocalScale({2.0f, 2.0f, 2.0f});
    nested->addComponent<Collectible>();
    item->reset();
    // The star keeps its x of 0.5 but gets y -1, which cancels the item's mirroring: -1 * -1 = 1.
    // The nested collectible goes to unit scale, as its parent is already upright; another -1
    // would turn it over again.
    EXPECT_EQ(star->transform()->localScale(), Vec3(0.5f, -1.0f, 1.0f));
    EXPECT_EQ(nested->transform()->localScale(), Vec3::one());
}

TEST_F(SmallModeItemsTest, AConstantMotionItemIsInRangeWhileTheViewTouchesItsCentredBand) {
    struct Case {
        Vec2 view;
        bool visible;
    };
    // Size 4 at y 10 with tolerance 1: the band is [7, 13].
    const Case cases[] = {{{12.5f, 20.0f}, true}, {{13.5f, 20.0f}, false}, {{0.0f, 7.0f}, true},
                          {{0.0f, 6.9f}, false},  {{5.0f, 15.0f}, true},   {{8.0f, 9.0f}, true}};
    // Edges that just meet count as touching, as with a view ending at 7. A view inside the band,
    // 8 to 9, and one around it, 5 to 15, count too.
    for (const Case& c : cases)
        EXPECT_EQ(LevelItemVerticalConstantMotion::bandsTouch(c.view, 10.0f, 4.0f, 1.0f), c.visible)
            << c.view.x << ".." << c.view.y;
}

// The items are added to bare objects, so these values come from the components themselves and
// hold until a template or an entry changes them.
TEST_F(SmallModeItemsTest, TheSmallItemsStartWithTheirDefaults) {
    auto* escape = engine::GameObject::create("escape")->addComponent<LevelItemEscape>();
    EXPECT_EQ(escape->kind, EscapeModeObstacleKind::Outside);
    auto* updown = engine::GameObject::create("updown")->addComponent<LevelItemUpDown>();
    EXPECT_TRUE(updown->canSpawnStandardGravity);
    EXPECT_FALSE(updown->canSpawnReverseGravity);
    auto* tower = engine::GameObject::create("tower")->addComponent<LevelItemTower>();
    EXPECT_FLOAT_EQ(tower->ballHeightTransferLimit, 2.4f);
    EXPECT_TRUE(tower->lightsEnabled);
    EXPECT_NE(engine::GameObject::create("lucky")->addComponent<LevelItemLucky>(), nullptr);
    EXPECT_FLOAT_EQ(engine::GameObject::create("ice")->addComponent<LevelItemIce>()->platformHeight, 0.0f);
}

} // namespace
