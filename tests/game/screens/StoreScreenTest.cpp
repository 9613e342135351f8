#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "ScreenTaps.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/render/Graphics.h"
#include "framework/AppModel.h"
#include "meta/DeliveredRewardView.h"
#include "meta/ModeRewardsController.h"
#include "meta/SchemeModel.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/TrailModel.h"
#include "screens/store/StoreController.h"
#include "support/DrawingOn.h"
#include "support/EngineTest.h"

namespace {

using Item = Inventory::InventoryItem;
using Availability = Item::Availability;

class StoreScreenTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_TRUE(testsupport::openPhoneScreen());
    }
    void TearDown() override {
        EngineTest::TearDown();
        engine::Graphics::close();
    }

public:
    // The home screen, its intro played, with what a run left done by `beforeTap`.
    static StoreController* openStoreFromHome(const std::function<void()>& beforeTap = [] {}) {
        if (!screentaps::openFromHome("Store Button", AppModel::StoreScene(), beforeTap))
            return nullptr;
        engine::GameObject* go = engine::GameObject::find("Store");
        return go ? go->getComponent<StoreController>() : nullptr;
    }
    // Scrolls the list from its top to its end, half a view at a time, and calls `seen` at each
    // stop; it stops early when `seen` answers true, leaving the list there, else back at its top.
    static bool scrollThrough(StoreController& store, const std::function<bool()>& seen) {
        auto* content = engine::RectTransform::cast(store.scrollingParent.get());
        const float step = store.itemList->viewport->rect().height / 2;
        for (float y = 0; y < content->rect().height + step; y += step) {
            content->setAnchoredPosition({0, y});
            engine::Application::runFrames(1);
            if (seen())
                return true;
        }
        content->setAnchoredPosition({0, 0});
        engine::Application::runFrames(1);
        return false;
    }
    // The cell that shows the item, the list scrolled to it.
    static StoreItemView* cellOf(StoreController& store, const std::string& itemID) {
        StoreItemView* found = nullptr;
        scrollThrough(store, [&] {
            for (StoreItemView* view :
                 store.scrollingParent->gameObject()->getComponentsInChildren<StoreItemView>())
                if (view->itemID == itemID)
                    found = view;
            return found != nullptr;
        });
        return found;
    }
    // The item's cell, the price in hand and its purchase waiting for confirmation; none (and a
    // failure) when the item, its cell or the dialog is missing.
    StoreItemView* awaitConfirmation(StoreController& store, const std::string& itemID) {
        const Item* item = store.activeCatalog->getItemById(itemID);
        if (item)
            setStars(item->cost);
        StoreItemView* cell = item ? cellOf(store, itemID) : nullptr;
        if (cell) {
            store.requestPurchaseItem(cell);
            frames(30);
        }
        if (!cell || !store.confirmationDialog->isShown()) {
            ADD_FAILURE() << "no purchase of " << itemID << " to confirm";
            return nullptr;
        }
        return cell;
    }
    static int stars() { return Inventory::Instance().getCurrency(Inventory::Currency::Stars); }
    static void setStars(int amount) { Inventory::Instance().currencyData.stars = amount; }
};

TEST_F(StoreScreenTest, TheHomeButtonOpensTheBallStoreAndTheBackKeyReturnsHome) {
    StoreController* store = openStoreFromHome();
    ASSERT_TRUE(store);
    const CustomBallModel& balls = *CustomBallModel::Instance;
    // Store, progress and prize balls are shown; exclusive ones only once owned.
    const int shown =
        static_cast<int>(balls.getItems(Availability::Store, false).size() +
                         balls.getItems(Availability::Achievement, false).size() +
                         balls.getItems(Availability::Prize, false).size() +
                         balls.getItems({Availability::Advent, Availability::Exclusive}, true).size());
    EXPECT_EQ(store->totalCount, shown);
    EXPECT_EQ(store->totalCounter->text, std::to_string(store->doneCount) + " / " + std::to_string(shown));
    ASSERT_TRUE(store->activeView);
    EXPECT_EQ(store->activeView->itemID, balls.getCurrentId());
    // The list's sections: the dividers come after the store balls in their order.
    std::vector<std::string> dividers;
    scrollThrough(*store, [&] {
        for (StoreDivider* divider :
             store->scrollingParent->gameObject()->getComponentsInChildren<StoreDivider>())
            if (std::find(dividers.begin(), dividers.end(), divider->bannerLabel->text) == dividers.end())
                dividers.push_back(divider->bannerLabel->text);
        return false;
    });
    EXPECT_EQ(dividers, (std::vector<std::string>{"PROGRESS BALLS", "PRIZE BALLS"}));

    screentaps::pressBack();
    EXPECT_TRUE(screentaps::waitForScene(AppModel::HomeScene()));
}

struct PurchaseCase {
    const char* name;
    int starsBefore; // relative to the price
    bool ownedBefore;
    bool bought;
    bool failShown;
};

TEST_F(StoreScreenTest, APurchaseNeedsTheWholePriceAndAnUnownedItemAndSavesStarsAndItemTogether) {
    const std::vector<PurchaseCase> cases = {
        {"one star short", -1, false, false, true},
        {"exactly enough", 0, false, true, false},
        {"already owned", 500, true, false, true},
    };
    StoreController* store = openStoreFromHome();
    ASSERT_TRUE(store);
    const std::vector<std::string> ids = {"ball3", "ball4", "ball5"};
    for (size_t i = 0; i < cases.size(); ++i) {
        const PurchaseCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const Item* item = store->activeCatalog->getItemById(ids[i]);
        ASSERT_TRUE(item);
        ASSERT_GT(item->cost, 0);
        if (c.ownedBefore)
            Inventory::Instance().grantItem(*item);
        const int before = item->cost + c.starsBefore;
        setStars(before);
        Inventory::Instance().Save(true);
        store->purchaseFailDialog->hide(false);
        store->updateViews();
        StoreItemView* cell = cellOf(*store, item->itemID);
        ASSERT_TRUE(cell);
        const int doneBefore = store->doneCount;

        store->requestPurchaseItem(cell);
        frames(30);
        if (store->confirmationDialog->isShown()) {
            EXPECT_NE(store->confirmationDialog->buyButtonText->text.find("Buy ball for "),
                      std::string::npos);
            store->confirmPurchaseItem();
            frames(30);
        }
        EXPECT_EQ(store->purchaseFailDialog->isShown(), c.failShown);
        if (c.failShown) {
            EXPECT_EQ(store->purchaseFailDialog->label->text, "You need more stars\n to purchase this ball.");
        }
        EXPECT_EQ(stars(), c.bought ? 0 : before);
        EXPECT_EQ(Inventory::Instance().checkItemOwned(item->itemID), c.bought || c.ownedBefore);
        EXPECT_EQ(store->doneCount, doneBefore + (c.bought ? 1 : 0));
        if (c.bought) {
            EXPECT_EQ(store->activeView.get(), cell) << "the bought ball is the one in use";
            EXPECT_EQ(CustomBallModel::Instance->getCurrentId(), item->itemID);
            // Killed now, the game would find both the payment and the ball on disk.
            Inventory fromDisk;
            EXPECT_EQ(fromDisk.getCurrency(Inventory::Currency::Stars), 0);
            EXPECT_TRUE(fromDisk.checkItemOwned(item->itemID));
        }
    }
}

TEST_F(StoreScreenTest, ModeBallsEarnedInPlayAreHandedOverOneAfterTheOtherWhenTheBallStoreOpens) {
    // Two mode balls whose levels are done but that were never handed over.
    std::vector<ModeRewardEntry> earned;
    StoreController* store = openStoreFromHome([&earned] {
        for (const ModeRewardEntry& entry : ModeRewardsModel::Instance().getAllEntries())
            if (earned.size() < 2 && entry.actualLevel >= 0) {
                ProgressModel::Instance().setLevelDone(entry.gameMode, entry.levelTier, entry.actualLevel);
                earned.push_back(entry);
            }
    });
    ASSERT_EQ(earned.size(), 2u);
    ASSERT_TRUE(store);
    EXPECT_EQ(store->rewardQueue.size(), 1u) << "one popup open, one waiting";
    auto* popup = store->gameObject()->getComponentInChildren<ModeRewardsController>(true);
    ASSERT_TRUE(popup);
    for (const ModeRewardEntry& entry : earned) {
        SCOPED_TRACE(entry.reward.rewardId);
        DeliveredRewardView* view = popup->deliveredReward.get();
        for (int i = 0; i < 180 && !view->visibleParent->activeInHierarchy(); ++i)
            frames(1);
        ASSERT_TRUE(view->visibleParent->activeInHierarchy());
        frames(30);
        EXPECT_TRUE(Inventory::Instance().checkItemOwned(entry.reward.rewardId)) << "granted when it opens";
        view->claimPrize();
        frames(40);
    }
    EXPECT_TRUE(store->rewardQueue.empty());
    for (const ModeRewardEntry& entry : earned) {
        StoreItemView* cell = cellOf(*store, entry.reward.rewardId);
        ASSERT_TRUE(cell);
        EXPECT_TRUE(cell->isPurchased()) << "the list shows the handed-over ball as owned";
    }
    EXPECT_EQ(Inventory().checkItemOwned(earned[1].reward.rewardId), true) << "and it is saved";
}

// The list makes rows only for what is in sight, and a row scrolled on to another line shows that
// line alone: none of its last items, the frame only on the ball in use.
TEST_F(StoreScreenTest, RowsAreMadeForTheViewAndEachShowsOnlyItsOwnLineAsTheListScrolls) {
    StoreController* store = openStoreFromHome();
    ASSERT_TRUE(store);
    engine::GameObject* content = store->scrollingParent->gameObject();
    std::vector<std::vector<std::string>> rowLines;
    for (const StoreController::Line& line : store->lines())
        if (!line.divider)
            rowLines.push_back(line.itemIDs);
    ASSERT_GT(rowLines.size(), 20u);
    const std::string current = store->activeCatalog->getCurrentId();
    std::set<size_t> seenLines;
    scrollThrough(*store, [&] {
        for (StoreItemRow* row : content->getComponentsInChildren<StoreItemRow>()) {
            std::vector<std::string> shown;
            for (auto& view : row->itemViews) {
                const bool visible = view->visibleParent->activeSelf();
                EXPECT_EQ(visible, !view->itemID.empty()) << "a hidden cell keeps no item";
                if (!visible)
                    continue;
                shown.push_back(view->itemID);
                EXPECT_EQ(view->isActiveItem, view->itemID == current) << view->itemID;
                if (view->itemID == current) {
                    EXPECT_EQ(store->activeView.get(), view.get());
                }
            }
            auto at = std::find(rowLines.begin(), rowLines.end(), shown);
            EXPECT_NE(at, rowLines.end()) << "a row shows items of no one line";
            if (at != rowLines.end())
                seenLines.insert(static_cast<size_t>(at - rowLines.begin()));
        }
        return false;
    });
    EXPECT_EQ(seenLines.size(), rowLines.size()) << "every line came into sight";
    const size_t made = content->getComponentsInChildren<StoreItemRow>(true).size();
    EXPECT_LT(made, rowLines.size() / 3) << "rows are made for the view, not for every line";
}

// A cell's row may be scrolled on to other items while its purchase waits for confirmation: the
// purchase then goes to the item, not to the cell's new one.
TEST_F(StoreScreenTest, APurchaseConfirmedAfterItsRowScrolledAwayGoesToTheItemBought) {
    StoreController* store = openStoreFromHome();
    ASSERT_TRUE(store);
    const Item* item = store->activeCatalog->getItemById("ball3");
    StoreItemView* cell = awaitConfirmation(*store, "ball3");
    ASSERT_TRUE(cell);
    const int doneBefore = store->doneCount;
    engine::RectTransform::cast(store->scrollingParent.get())->setAnchoredPosition({0, 1e6f});
    frames(2);
    ASSERT_NE(cell->itemID, item->itemID) << "the row was reused";
    store->confirmPurchaseItem();
    frames(30);

    EXPECT_TRUE(Inventory::Instance().checkItemOwned(item->itemID));
    EXPECT_EQ(store->activeCatalog->getCurrentId(), item->itemID);
    EXPECT_EQ(store->doneCount, doneBefore + 1);
    if (!cell->itemID.empty()) {
        EXPECT_EQ(cell->isPurchased(), Inventory::Instance().checkItemOwned(cell->itemID)) << cell->itemID;
        EXPECT_FALSE(cell->isActiveItem) << cell->itemID;
    }
    StoreItemView* bought = cellOf(*store, item->itemID);
    ASSERT_TRUE(bought);
    EXPECT_TRUE(bought->isPurchased());
    EXPECT_TRUE(bought->isActiveItem);
    EXPECT_EQ(store->activeView.get(), bought);
}

// The purchase's celebration plays on the bought item's cell; a row scrolled on to other items
// meanwhile does not carry it over to them.
TEST_F(StoreScreenTest, APurchaseEffectStaysWithTheItemBoughtAndNotWithTheRowsNextItems) {
    StoreController* store = openStoreFromHome();
    ASSERT_TRUE(store);
    StoreItemView* cell = awaitConfirmation(*store, "ball3");
    ASSERT_TRUE(cell);
    store->confirmPurchaseItem();
    frames(2);
    auto effectOn = [](StoreItemView* view) {
        for (engine::Transform* child : view->transform()->children())
            if (child->gameObject()->name().find("Purchase Effect") != std::string::npos &&
                child->gameObject()->activeSelf())
                return true;
        return false;
    };
    ASSERT_TRUE(effectOn(cell)) << "the bought cell celebrates";
    engine::RectTransform::cast(store->scrollingParent.get())->setAnchoredPosition({0, 1e6f});
    frames(2);
    ASSERT_NE(cell->itemID, "ball3") << "the row was reused";
    EXPECT_FALSE(effectOn(cell)) << "now on " << cell->itemID;
}

TEST_F(StoreScreenTest, ItemsShowCheapestFirstAndEqualPricesKeepCatalogueOrder) {
    const Item a("A", 300), b("B", 100), c("C", 300), d("D", 0);
    const auto sorted = StoreController::SortItemsWithIndex({&a, &b, &c, &d});
    std::vector<std::string> ids;
    for (const Item* item : sorted)
        ids.push_back(item->itemID);
    EXPECT_EQ(ids, (std::vector<std::string>{"D", "B", "A", "C"}));
}

// The ids the store's list shows in sight now.
std::set<std::string> inSight(StoreController& store) {
    std::set<std::string> ids;
    for (StoreItemView* view : store.scrollingParent->gameObject()->getComponentsInChildren<StoreItemView>())
        if (!view->itemID.empty()) // a row's unused cell
            ids.insert(view->itemID);
    return ids;
}

// The ids the store's list shows from its top to its end.
std::set<std::string> listedThrough(StoreController& store) {
    std::set<std::string> ids;
    StoreScreenTest::scrollThrough(store, [&] {
        ids.merge(inSight(store));
        return false;
    });
    return ids;
}

// What a catalogue's list must show: what is sold, won or earned, and an exclusive item only once owned.
std::set<std::string> expectedListing(const IItemCatalog& catalogue) {
    std::set<std::string> ids;
    for (const auto* item :
         catalogue.getItems({Availability::Store, Availability::Prize, Availability::Achievement}, false))
        ids.insert(item->itemID);
    for (const auto* item : catalogue.getItems({Availability::Advent, Availability::Exclusive}, true))
        ids.insert(item->itemID);
    return ids;
}

// Each tab lists its own catalogue; an advent or exclusive item shows only once the player owns it.
TEST_F(StoreScreenTest, EachTabListsItsCatalogueAndShowsExclusiveItemsOnlyOnceOwned) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer build's store reopens slower than this test waits; the normal build plays it.
    GTEST_SKIP() << "played by the normal build";
#endif
    // The tabs take taps where they are drawn.
    testsupport::DrawingOn drawing;
    struct Case {
        const char* tab;
        std::function<const IItemCatalog*()> catalogue;
    };
    const Case cases[] = {
        {"Schemes Tab", [] { return SchemeModel::Instance.get(); }},
        {"Trails Tab", [] { return TrailModel::Instance.get(); }},
        {"Balls Tab", [] { return CustomBallModel::Instance.get(); }},
    };
    // The store opens again on the chosen catalogue: the new one once its list is filled (the scene is
    // reloaded, so for some frames there is no store at all), or null when none comes.
    // (Told apart by the object's id: a new store may sit where the old one was freed.)
    auto reopenedAfter = [this](int32_t old) -> StoreController* {
        for (int i = 0; i < 600; ++i) {
            engine::GameObject* go = engine::GameObject::find("Store");
            StoreController* now = go ? go->getComponent<StoreController>() : nullptr;
            if (now && now->instanceId() != old && now->scrollingParent && !inSight(*now).empty()) {
                // Its tabs take taps once its opening has played.
                frames(120);
                go = engine::GameObject::find("Store");
                return go ? go->getComponent<StoreController>() : nullptr;
            }
            frames(1);
        }
        return nullptr;
    };
    StoreController* store = openStoreFromHome();
    ASSERT_TRUE(store);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        engine::GameObject* tab = engine::GameObject::find(c.tab);
        ASSERT_TRUE(tab);
        const int32_t old = store->instanceId();
        screentaps::tap(tab);
        store = reopenedAfter(old);
        ASSERT_TRUE(store && store->activeCatalog == c.catalogue());
        const IItemCatalog& catalogue = *c.catalogue();
        EXPECT_EQ(listedThrough(*store), expectedListing(catalogue));
        const auto hidden = catalogue.getItems({Availability::Advent, Availability::Exclusive}, false);
        for (const auto* item : hidden)
            EXPECT_EQ(listedThrough(*store).count(item->itemID), 0u)
                << item->itemID << " is not the player's";
    }

    // An exclusive ball given to the player appears in the ball list when it opens next.
    // Its id, not the item: the store's scene is reloaded, and the catalogue with it.
    const auto exclusive = CustomBallModel::Instance->getItems(Availability::Exclusive, false);
    ASSERT_FALSE(exclusive.empty());
    const std::string given = exclusive.front()->itemID;
    ASSERT_TRUE(Inventory::Instance().grantItem(*exclusive.front()));
    const int32_t old = store->instanceId();
    screentaps::tap(engine::GameObject::find("Balls Tab"));
    store = reopenedAfter(old);
    ASSERT_TRUE(store);
    EXPECT_EQ(listedThrough(*store).count(given), 1u);
    EXPECT_EQ(listedThrough(*store), expectedListing(*CustomBallModel::Instance));
}

} // namespace
