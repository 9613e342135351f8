/*
 * Checks the ball, scheme and trail catalogues from two sides. Some tests instantiate the
 * designers' "cosmetic-catalogues" template and look for mistakes in its data; the others build a
 * small catalogue in code and pin down lookup, ownership, selection and fallback. A catalogue
 * built here is filled while its game object is inactive and read once activation has woken it.
 * Catalogues share state through Inventory, SettingsModel and AchieveStats, so waking one can
 * change what the player owns, and a choice outlives the catalogue it was made in.
 */
#include <gtest/gtest.h>

#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Templates.h"
#include "engine/render/SpriteRenderer.h"
#include "framework/Colors.h"
#include "meta/SchemeModel.h"
#include "play/ColorBall.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/SettingsModel.h"
#include "playerdata/TrailModel.h"
#include "support/EngineTest.h"

namespace {

using Availability = Inventory::InventoryItem::Availability;
using BallItem = CustomBallModel::BallItem;
using SchemeItem = SchemeModel::SchemeItem;

// The sprite and the trail prefabs keep their defaults; a test that needs a picture sets it
// afterwards on the model's own copy in allBalls.
BallItem ball(const std::string& id, int cost, Availability avail) {
    BallItem item;
    item.itemID = id;
    item.cost = cost;
    item.avail = avail;
    return item;
}

// Keeps the given order, so a single EXPECT_EQ on the result checks both which items came back and
// in what sequence. It takes what getItems returns; the typed list from getBalls does not convert
// to this parameter.
std::vector<std::string> ids(const std::vector<const Inventory::InventoryItem*>& items) {
    std::vector<std::string> out;
    for (const auto* item : items)
        out.push_back(item->itemID);
    return out;
}

class CosmeticCatalogueTest : public testsupport::EngineTest {
protected:
    // A ball catalogue of the given items, woken as a scene would wake it.
    CustomBallModel* balls(std::vector<BallItem> items) {
        auto* go = engine::GameObject::create("balls");
        // Inactive before addComponent, so the component does not wake with an empty allBalls and
        // put in its fallback default. The items are in place by the time setActive(true) wakes
        // it.
        go->setActive(false);
        auto* model = go->addComponent<CustomBallModel>();
        model->allBalls = std::move(items);
        go->setActive(true);
        // Borrowed from the game object: the pointer is dead once that object is destroyed.
        return model;
    }
};

TEST_F(CosmeticCatalogueTest, TheDesignersCataloguesGiveAFreeDefaultAndUniqueIds) {
    engine::Templates::instantiate("cosmetic-catalogues");
    ASSERT_TRUE(CustomBallModel::Instance && SchemeModel::Instance && TrailModel::Instance);
    // One set spans the three catalogues, so an id used by both a ball and a trail fails too, not
    // only a repeat within one catalogue.
    std::set<std::string> seen;
    const IItemCatalog* catalogues[] = {CustomBallModel::Instance.get(), SchemeModel::Instance.get(),
                                        TrailModel::Instance.get()};
    for (const IItemCatalog* catalogue : catalogues) {
        // Asks for each of the five availabilities, owned or not. Comparing the size with
        // getNumItems(false) then exposes an item that the availability filter drops.
        const auto all = catalogue->getItems({Availability::Store, Availability::Prize, Availability::Advent,
                                              Availability::Exclusive, Availability::Achievement},
                                             false);
        ASSERT_EQ(static_cast<int>(all.size()), catalogue->getNumItems(false)) << catalogue->CatalogKind();
        // getItems keeps catalogue order, so front() is the first entry, which has to be the free
        // default.
        EXPECT_EQ(all.front()->cost, 0) << catalogue->CatalogKind();
        for (const auto* item : all)
            EXPECT_TRUE(seen.insert(item->itemID).second) << "duplicate id " << item->itemID;
        // A fresh install owns exactly the default.
        EXPECT_EQ(catalogue->getNumItems(true), 1) << catalogue->CatalogKind();
        EXPECT_EQ(catalogue->getCurrentId(), all.front()->itemID);
    }
    // These ids must stay in the ball catalogue: getItem returns null for one that was renamed or
    // removed.
    for (const char* id : {"ball197", "ball161", "ball174", "ball178", "ball222", "modeball.star.1",
                           "modeball.classicchallenge.2", "modeball.flux.2"})
        EXPECT_TRUE(CustomBallModel::Instance->getItem(id)) << id;
    EXPECT_FALSE(CustomBallModel::Instance->getBalls(Availability::Prize, false).empty());
    // Passing true narrows the list to owned balls. Nothing was bought or granted by hand, so only
    // the default that waking handed out is left.
    EXPECT_EQ(ids(CustomBallModel::Instance->getItems(Availability::Store, true)),
              std::vector<std::string>{"ball0"});

    // The stored trail "Standard" is no trail id: the default is current and the setting stays.
    EXPECT_EQ(SettingsModel::Instance().trailName, "Standard");
    const auto* trail = TrailModel::Instance->getCustomTrail();
    ASSERT_TRUE(trail);
    EXPECT_FALSE(trail->trailPrefab || trail->tapFxPrefab) << "the default trail leaves the ball's own";
    // The default is recognised by its address. That works because getTrails and getCustomTrail
    // both point at the same catalogue entry rather than at copies.
    for (const auto* item : TrailModel::Instance->getTrails(Availability::Store, false))
        if (item != trail) {
            EXPECT_TRUE(item->trailPrefab) << item->itemID;
        }
    // Compares two conditions, so it fails both for a first scheme with a price and for a later
    // scheme without one.
    for (const auto* scheme : SchemeModel::Instance->getSchemes(Availability::Store, false))
        EXPECT_EQ(scheme->cost == 0, scheme == &SchemeModel::Instance->allSchemes.front()) << scheme->itemID;

    const auto& stats = AchieveStats::Instance();
    // Waking a catalogue records its default as a purchase, so each kind's counter stands at 1
    // although the test bought nothing.
    EXPECT_EQ(stats.getInt(AchieveStatsKey::BoughtBall, 0), 1);
    EXPECT_EQ(stats.getInt(AchieveStatsKey::BoughtScheme, 0), 1);
    EXPECT_EQ(stats.getInt(AchieveStatsKey::BoughtTrail, 0), 1);
    // This second set wakes with the defaults already in the inventory. The stats reference
    // follows the live singleton, so a repeated purchase would read 2 here.
    engine::Templates::instantiate("cosmetic-catalogues");
    EXPECT_EQ(stats.getInt(AchieveStatsKey::BoughtBall, 0), 1) << "an owned default is not bought again";
}

// What a player sees of an item in the store and in play, written out so that two items compare.
std::string lookOf(const CustomBallModel::BallItem& item) {
    // Fixed notation with three decimals makes outlines equal when they differ by less than the
    // rounding: 0.1231 and 0.1234 both become 0.123. Id, cost and name stay out of the text, since
    // two balls can differ in those and still look the same.
    std::ostringstream look;
    look << std::fixed << std::setprecision(3);
    if (item.sprite)
        for (const auto& path : item.sprite->outline())
            for (engine::Vec2 v : path)
                look << v.x << "," << v.y << ";";
    // The bars keep empty fields apart. Without a sprite, a ball with only a play trail T gives
    // "|T|" and one with only a store trail T gives "||T".
    look << "|" << (item.trailPrefab ? item.trailPrefab->name() : "") << "|"
         << (item.storeTrailPrefab ? item.storeTrailPrefab->name() : "");
    return look.str();
}
std::string lookOf(const SchemeModel::SchemeItem& item) {
    std::string look;
    // The order is fixed, so two schemes with the same colours in different slots still count as
    // different.
    for (const engine::Color& c :
         {item.blueColor, item.goldColor, item.pinkColor, item.purpleColor, item.backColor})
        look += c.toHex() + ";";
    return look;
}
std::string lookOf(const TrailModel::TrailItem& item) {
    // Two trails that share both prefabs still differ when only one of them is tinted.
    return (item.trailPrefab ? item.trailPrefab->name() : "") + "|" +
           (item.storeTrailPrefab ? item.storeTrailPrefab->name() : "") + "|" +
           (item.tintTrail ? "tinted" : "own");
}

// The ids of the items the store sells that look like one sold before them.
template <class Item> std::vector<std::string> lookalikes(const std::vector<const Item*>& sold) {
    // Maps a look to the id of the first item that has it.
    std::map<std::string, std::string> firstWithLook;
    std::vector<std::string> twins;
    for (const Item* item : sold) {
        // emplace leaves an existing entry alone and returns an iterator to it with fresh false,
        // so at->second is the id of the earlier item. Three alike items a, b, c give "b looks
        // like a" and "c looks like a".
        auto [at, fresh] = firstWithLook.emplace(lookOf(*item), item->itemID);
        if (!fresh)
            twins.push_back(item->itemID + " looks like " + at->second);
    }
    return twins;
}

TEST_F(CosmeticCatalogueTest, EveryBallSchemeAndTrailTheStoreSellsLooksLikeNoOther) {
    engine::Templates::instantiate("cosmetic-catalogues");
    ASSERT_TRUE(CustomBallModel::Instance && SchemeModel::Instance && TrailModel::Instance);
    const auto balls = CustomBallModel::Instance->getBalls(Availability::Store, false);
    // Guards against an empty pass: with no balls there would be no twins to find. It also makes
    // balls[1] valid further down.
    ASSERT_GT(balls.size(), 9u);
    // Checked before the comparison, because a ball without a picture has an empty outline and
    // would be compared by its trails alone.
    for (const auto* ball : balls)
        ASSERT_TRUE(ball->sprite && !ball->sprite->isPlaceholder()) << ball->itemID << " has a picture";
    // Compared with an empty vector instead of calling empty(), so that a failure prints the
    // offending pairs.
    EXPECT_EQ(lookalikes(balls), std::vector<std::string>{});
    EXPECT_EQ(lookalikes(SchemeModel::Instance->getSchemes(Availability::Store, false)),
              std::vector<std::string>{});
    EXPECT_EQ(lookalikes(TrailModel::Instance->getTrails(Availability::Store, false)),
              std::vector<std::string>{});

    // The check itself: two balls of one picture are caught.
    auto twin = *balls[1];
    // Only the id changes; the copy keeps picture and trails. The original comes first in the list
    // below, so the twin is the one reported.
    twin.itemID = "twin";
    EXPECT_EQ(lookalikes(std::vector<const CustomBallModel::BallItem*>{balls[1], &twin}),
              std::vector<std::string>{"twin looks like " + balls[1]->itemID});
}

TEST_F(CosmeticCatalogueTest, LookupsKeepCatalogueOrderAndTheFirstOfTwins) {
    auto* model = balls({ball("ball0", 0, Availability::Store), ball("ballA", 100, Availability::Prize),
                         ball("ballB", 200, Availability::Store), ball("ballA", 300, Availability::Advent),
                         ball("ballC", 400, Availability::Advent)});
    // "ballA" sits at 1 and 3. Both lookups stop at the first, which gives index 1 and cost 100,
    // not 300.
    EXPECT_EQ(model->getItemIndex("ballA"), 1);
    EXPECT_EQ(model->getItem("ballA")->cost, 100);
    // For an unknown id the index falls back to 0, the default, while getItem returns null. A
    // caller that must tell "unknown" from "first" needs getItem.
    EXPECT_EQ(model->getItemIndex("nothing"), 0);
    EXPECT_EQ(model->getItem("nothing"), nullptr);
    EXPECT_EQ(model->getItemById("ballC")->cost, 400);
    // The order of the requested availabilities has no effect: Advent is named first, yet the
    // Prize ball at index 1 comes before the Advent balls at 3 and 4.
    EXPECT_EQ(ids(model->getItems({Availability::Advent, Availability::Prize}, false)),
              (std::vector<std::string>{"ballA", "ballA", "ballC"}));
    // An empty filter matches nothing rather than everything. The vector type is spelled out
    // because getItems also accepts a single Availability, which a bare {} could mean as well.
    EXPECT_TRUE(model->getItems(std::vector<Availability>{}, false).empty());
    EXPECT_EQ(model->getNumBalls(false), 5);
}

TEST_F(CosmeticCatalogueTest, OnlyOwnedStoreBallsCountAsSpent) {
    auto& inventory = Inventory::Instance();
    // Earned first, because the purchase below needs 250 stars to succeed.
    inventory.earn(Inventory::Currency::Stars, 1000);
    auto* model =
        balls({ball("ball0", 0, Availability::Store), ball("bought", 250, Availability::Store),
               ball("unowned", 500, Availability::Store), ball("won", 700, Availability::Prize),
               ball("advent", 800, Availability::Advent), ball("gift", 900, Availability::Exclusive),
               ball("medal", 950, Availability::Achievement)});
    ASSERT_TRUE(inventory.buyItem(*model->getItem("bought"), Inventory::Currency::Stars, "ball", true));
    for (const char* id : {"won", "advent", "gift", "medal"})
        inventory.grantItem(*model->getItem(id));
    // Of the owned balls, ball0 adds 0 and "bought" adds 250. The four granted ones have prices
    // but are not store balls, and "unowned" is a store ball the player lacks.
    EXPECT_EQ(model->spentOnBalls(), 250);
    // Ownership counts regardless of availability: ball0, the bought one and the four granted
    // ones, so 6 of 7.
    EXPECT_EQ(model->getNumBalls(true), 6);
}

TEST_F(CosmeticCatalogueTest, TheChoiceIsStoredAndRestoredByTheNextCatalogue) {
    // Both catalogues are built from this list. balls() takes it by value, so the sprite set on
    // the first model below does not reach the second.
    const std::vector<BallItem> items{ball("first", 0, Availability::Store),
                                      ball("second", 0, Availability::Store)};
    auto* model = balls(items);
    EXPECT_EQ(model->getCurrentId(), "first") << "the stored default ball0 is no id here";
    // Falling back to the first item changes only what is current; the stored name is not
    // overwritten.
    EXPECT_EQ(SettingsModel::Instance().customBallName, "ball0");

    model->allBalls[1].sprite = engine::Sprite::softDisc();
    model->activateItem("second");
    EXPECT_EQ(model->getCurrentId(), "second");
    EXPECT_EQ(model->currentIndex, 1);
    EXPECT_EQ(model->getCurrentBall().itemID, "second");
    EXPECT_EQ(SettingsModel::Instance().customBallName, "second");

    auto* player = engine::Templates::instantiate("ball")->getComponent<ColorBall>();
    player->customize(model->getCurrentBall());
    EXPECT_EQ(player->getComponent<engine::SpriteRenderer>()->sprite, model->allBalls[1].sprite);

    // Removes the old catalogue at once, so that Instance is free for the next one. The model
    // pointer must not be used from here on.
    engine::destroyImmediate(model->gameObject());
    EXPECT_FALSE(CustomBallModel::Instance);
    auto* next = balls(items);
    EXPECT_EQ(CustomBallModel::Instance.get(), next);
    // The new model never saw activateItem; it can know the choice only from the stored setting.
    EXPECT_EQ(next->getCurrentId(), "second");
}

TEST_F(CosmeticCatalogueTest, OnlyAPaidSchemeReplacesThePalette) {
    auto* go = engine::GameObject::create("schemes");
    go->setActive(false);
    auto* model = go->addComponent<SchemeModel>();
    SchemeItem free, paid;
    free.itemID = "Standard";
    // A free scheme's own colours are ignored, so this red must not turn up as the background
    // below.
    free.blueColor = free.backColor = {1, 0, 0, 1};
    paid.itemID = "scheme.dusk";
    paid.cost = 10;
    paid.blueColor = {0.1f, 0.2f, 0.3f, 1};
    paid.goldColor = {0.4f, 0.5f, 0.6f, 1};
    paid.pinkColor = {0.7f, 0.8f, 0.9f, 1};
    paid.purpleColor = {0.2f, 0.1f, 0.5f, 1};
    paid.backColor = {0.05f, 0.05f, 0.1f, 1};
    model->allSchemes = {free, paid};
    go->setActive(true);

    EXPECT_FALSE(model->getColorScheme());
    EXPECT_EQ(model->getBackgroundColor(), Colors::hopGray());
    model->activateItem("scheme.dusk");
    ASSERT_TRUE(model->getColorScheme());
    // Index 2 is the pink slot. The paid scheme's colours all differ, so pink landing in another
    // slot would fail.
    EXPECT_EQ((*model->getColorScheme())[2], paid.pinkColor);
    EXPECT_EQ(model->getBackgroundColor(), paid.backColor);
    EXPECT_EQ(model->getCurrentId(), "scheme.dusk");
    // With no display name set, the id is shown instead.
    EXPECT_EQ(model->allSchemes[1].getDisplayName(), "scheme.dusk");
    model->allSchemes[1].displayName = "Dusk";
    EXPECT_EQ(model->allSchemes[1].getDisplayName(), "Dusk");
}

TEST_F(CosmeticCatalogueTest, AnEmptyCatalogueFallsBackToItsFreeDefault) {
    // The message is expected, so it is kept out of the test output; the capture still counts it.
    // Echo is a global switch and is turned back on at the end.
    engine::Log::setEcho(false);
    engine::LogCapture log;
    auto* model = balls({});
    // Waking added one ball by itself, so code that reads the current ball finds one even here.
    EXPECT_EQ(model->getNumBalls(false), 1);
    EXPECT_EQ(model->getCurrentId(), "ball0");
    EXPECT_EQ(log.countContaining("The ball catalogue has no items"), 1);
    engine::Log::setEcho(true);
}

} // namespace
