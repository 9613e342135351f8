/*
 * Checks how a black-and-white level item recolours its child obstacles and colour switchers once
 * it is told whether it is odd or even. The fixture builds an item with three obstacles and three
 * switchers, and the tests then start it and set its parity, one of them in the reverse order.
 * Further tests feed the item a layout entry that changes its parity flag, or turn its switchers
 * off around a point and on again. The parts are read through the fixture's pointers, which belong
 * to the item built last.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "levels/Collectible.h"
#include "levels/LevelItemBlackWhite.h"
#include "levels/LevelLayoutLoader.h"
#include "obstacles/ColorObstacle.h"
#include "support/EngineTest.h"

namespace {

using Preset = ColorModel::Preset;
using engine::Vec3;

// A black-and-white item as a template holds it: a Blue, a Gold and a Pink part, switchers authored
// [Blue], [Gold] and [Blue, Gold].
class BlackWhiteItemTest : public testsupport::EngineTest {
protected:
    LevelItemBlackWhite* make(bool flips, Preset forced = Preset::Blue) {
        engine::GameObject* root = engine::GameObject::create("bw");
        // The root stays inactive until the parts, the switchers and both settings are in place,
        // so the item first becomes active with its children and flags complete.
        root->setActive(false);
        auto part = [&](const char* name, Preset c) {
            auto* p = engine::GameObject::create(name, root->transform())->addComponent<ColorObstacle>();
            p->colorType = c;
            return p;
        };
        auto sw = [&](const char* name, std::vector<Preset> colours, float y) {
            engine::GameObject* go = engine::GameObject::create(name, root->transform());
            go->transform()->setPosition({0.0f, y, 0.0f});
            auto* c = go->addComponent<Collectible>();
            c->type = Collectible::Type::Prismhop;
            c->colorTypes = std::move(colours);
            return c;
        };
        blue = part("blue", Preset::Blue);
        gold = part("gold", Preset::Gold);
        pink = part("pink", Preset::Pink);
        // Heights 1, 3 and 5 put the switchers 2 apart, which the switch-off test relies on for
        // its distances.
        blueSwitch = sw("switch blue", {Preset::Blue}, 1.0f);
        goldSwitch = sw("switch gold", {Preset::Gold}, 3.0f);
        twoSwitch = sw("switch two", {Preset::Blue, Preset::Gold}, 5.0f);
        auto* item = root->addComponent<LevelItemBlackWhite>();
        item->flipColorsBySpawnLocation = flips;
        item->endlessForceSwitch = forced;
        root->setActive(true);
        return item;
    }

    ColorObstacle *blue = nullptr, *gold = nullptr, *pink = nullptr;
    Collectible *blueSwitch = nullptr, *goldSwitch = nullptr, *twoSwitch = nullptr;
};

TEST_F(BlackWhiteItemTest, OddItemsKeepTheirObstaclesAndEvenItemsExchangeBlueAndGold) {
    // Each row gives a parity and the colours that must follow. Odd leaves the obstacles as
    // authored and exchanges the one-colour switchers; even exchanges the obstacles and leaves the
    // switchers. The forced colour follows the obstacles: built as Blue, it is Blue on odd and
    // Gold on even.
    struct Case {
        bool odd;
        Preset blue, gold, blueSwitch, goldSwitch, forced;
    };
    const Case cases[] = {
        {true, Preset::Blue, Preset::Gold, Preset::Gold, Preset::Blue, Preset::Blue},
        {false, Preset::Gold, Preset::Blue, Preset::Blue, Preset::Gold, Preset::Gold},
        // Back again: recoloured from the captured authoring, not from the colours of the last flip.
        {true, Preset::Blue, Preset::Gold, Preset::Gold, Preset::Blue, Preset::Blue},
        {true, Preset::Blue, Preset::Gold, Preset::Gold, Preset::Blue, Preset::Blue},
    };
    LevelItemBlackWhite* item = make(true);
    // The start has to come first, because setOdd() on an item that has not started only marks the
    // flip as pending.
    item->startInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.odd ? "odd" : "even");
        item->setOdd(c.odd);
        EXPECT_EQ(blue->colorType, c.blue);
        EXPECT_EQ(gold->colorType, c.gold);
        EXPECT_EQ(pink->colorType, Preset::Pink);
        EXPECT_EQ(blueSwitch->colorTypes, std::vector<Preset>{c.blueSwitch});
        EXPECT_EQ(goldSwitch->colorTypes, std::vector<Preset>{c.goldSwitch});
        EXPECT_EQ(twoSwitch->colorTypes, (std::vector<Preset>{Preset::Blue, Preset::Gold}))
            << "never recoloured";
        EXPECT_EQ(item->endlessForceSwitch, c.forced);
        EXPECT_FALSE(item->needsOddFlip);
    }
}

TEST_F(BlackWhiteItemTest, AParityGivenBeforeTheStartWaitsForIt) {
    LevelItemBlackWhite* item = make(true);
    item->setOdd(false);
    EXPECT_TRUE(item->needsOddFlip);
    EXPECT_EQ(blue->colorType, Preset::Blue) << "only marked";
    // Starting applies the parity given earlier and clears the mark, so no second setOdd() is
    // needed.
    item->startInstance();
    EXPECT_EQ(blue->colorType, Preset::Gold);
    EXPECT_FALSE(item->needsOddFlip);
}

TEST_F(BlackWhiteItemTest, AnItemThatDoesNotFlipOrIsForcedPinkKeepsItsColours) {
    LevelItemBlackWhite* still = make(false);
    still->startInstance();
    still->setOdd(false);
    EXPECT_EQ(blue->colorType, Preset::Blue);
    EXPECT_EQ(blueSwitch->colorTypes, std::vector<Preset>{Preset::Blue});
    // An item that does not flip must not be left with a flip pending either.
    EXPECT_FALSE(still->needsOddFlip);

    // This second make() points blue and the other members at the new item's parts, so the check
    // on blue below no longer concerns the first item.
    LevelItemBlackWhite* pinkItem = make(true, Preset::Pink);
    pinkItem->startInstance();
    pinkItem->setOdd(false);
    EXPECT_EQ(pinkItem->endlessForceSwitch, Preset::Pink);
    EXPECT_EQ(blue->colorType, Preset::Gold) << "its parts still flip";
}

TEST_F(BlackWhiteItemTest, TheEntrySaysWhetherTheItemAdvancesTheParity) {
    LevelItemBlackWhite* item = make(true);
    LevelLayoutLoader::ObstacleEntry entry;
    entry.customParams = std::map<std::string, std::string>{{"advanceOdd", "0"}};
    item->updateFromEntry(&entry);
    EXPECT_FALSE(item->advanceOdd);
    entry.customParams = std::map<std::string, std::string>{{"advanceOdd", "odd"}};
    item->updateFromEntry(&entry);
    EXPECT_FALSE(item->advanceOdd) << "unparsable keeps the value";
    entry.customParams = std::map<std::string, std::string>{{"advanceOdd", "1"}};
    item->updateFromEntry(&entry);
    EXPECT_TRUE(item->advanceOdd);
    // The value is true at this point, so the false that follows shows that "2" was parsed and
    // written, not skipped like "odd".
    entry.customParams = std::map<std::string, std::string>{{"advanceOdd", "2"}};
    item->updateFromEntry(&entry);
    EXPECT_FALSE(item->advanceOdd) << "on only for exactly 1";
}

TEST_F(BlackWhiteItemTest, TheSwitchersNearTheBallAreClearedAndStayClearedUntilEnabled) {
    LevelItemBlackWhite* item = make(true);
    // The list is already filled although startInstance() has not been called.
    ASSERT_EQ(item->collectSwitchers.size(), 3u);
    EXPECT_EQ(item->collectSwitch.get(), blueSwitch);
    // The boundary counts: the gold switcher stands exactly 2 from the point.
    item->disableSwitcherNear({0.0f, 1.0f, 0.0f}, 2.0f);
    EXPECT_TRUE(blueSwitch->consumed);
    EXPECT_FALSE(blueSwitch->autoSpawn);
    EXPECT_TRUE(goldSwitch->consumed);
    EXPECT_FALSE(twoSwitch->consumed);
    EXPECT_TRUE(twoSwitch->autoSpawn);
    item->enableSwitchers();
    for (Collectible* c : {blueSwitch, goldSwitch, twoSwitch}) {
        EXPECT_FALSE(c->consumed);
        EXPECT_TRUE(c->autoSpawn);
    }
    item->disableSwitchers();
    for (Collectible* c : {blueSwitch, goldSwitch, twoSwitch})
        EXPECT_FALSE(c->autoSpawn);
}

} // namespace
