/*
 * Runs the store screen: it picks one catalogue, lays its items out as lines of a recycling list,
 * and handles buying, equipping and reward delivery. prepareView turns the catalogue into mLines,
 * a plain list of dividers and rows of item ids, and bindLine later draws a line on whichever
 * pooled object the list hands it. Cells are therefore temporary, and item ids, not cell pointers,
 * say what is shown. The static catalogSelect carries the chosen tab across the scene reload that
 * switches catalogues. Purchases go through a stored copy of the item between the request and its
 * confirmation.
 */
#include "screens/store/StoreController.h"

#include <algorithm>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "meta/ModeRewardsController.h"
#include "meta/SchemeModel.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "playerdata/TrailModel.h"
#include "stage/TransitionView.h"

ENGINE_REGISTER_COMPONENT(StoreController);
ENGINE_REGISTER_UI_ACTION(StoreController, toBallStore);
ENGINE_REGISTER_UI_ACTION(StoreController, toSchemeStore);
ENGINE_REGISTER_UI_ACTION(StoreController, toTrailStore);
ENGINE_REGISTER_UI_ACTION(StoreController, toSceneStore);
ENGINE_REGISTER_UI_ACTION(StoreController, exit);
ENGINE_REGISTER_UI_ACTION(StoreController, canceledPurchase);
ENGINE_REGISTER_UI_ACTION(StoreController, confirmPurchaseItem);
ENGINE_REGISTER_UI_ACTION(StoreController, requestResetItems);
ENGINE_REGISTER_UI_ACTION(StoreController, confirmResetItems);
ENGINE_REGISTER_UI_ACTION(StoreController, unlockPrizeBalls);
ENGINE_REGISTER_UI_ACTION(StoreController, unlockProgressBalls);

// catalogSelect is static and outlives the controller, so a new run has to put it back to the ball
// tab.
ENGINE_RESET_EACH_RUN(StoreController) {
    StoreController::catalogSelect = StoreCatalog::BallCatalog;
}

namespace {

using Availability = Inventory::InventoryItem::Availability;

void setActive(engine::GameObject* go, bool active) {
    if (go)
        go->setActive(active);
}

// Activates the dialog's object before calling show, so a dialog that the scene keeps inactive can
// open as well.
void showDialog(AlertDialog* dialog) {
    if (!dialog)
        return;
    dialog->gameObject()->setActive(true);
    dialog->show(true);
}

void closeDialog(AlertDialog* dialog) {
    if (dialog && dialog->isShown())
        dialog->hide(true);
}

} // namespace

// The pool must exist before a purchase is confirmed, because confirmPurchaseItem takes the
// celebration effect from it without checking. One instance is prepared ahead when the prefab is
// set.
void StoreController::awake() {
    pool = std::make_unique<PrefabPool>(gameObject());
    if (purchaseFxPrefab)
        pool->warmup(purchaseFxPrefab.get(), 1);
}

void StoreController::start() {
    TransitionView::HideBlocker();
    configureStoreButtons();
    prepareView();
}

void StoreController::update() {
    if (engine::Input::backPressed())
        exit();
}

void StoreController::onDestroy() {
    // The list may outlive the controller in a scene's teardown: it must not call back into it.
    if (itemList) {
        itemList->templateOf = nullptr;
        itemList->bindRow = nullptr;
    }
}

// Tabs whose live flag is off are hidden. The highlighted tab is the one matching catalogSelect,
// which switchTo sets before it reloads the scene, so colours are only worked out here, once per
// load.
void StoreController::configureStoreButtons() {
    const struct {
        engine::GameObject* button;
        bool live;
        StoreCatalog catalog;
    } tabs[] = {{ballStoreButton.get(), ballStoreLive, StoreCatalog::BallCatalog},
                {schemeStoreButton.get(), schemeStoreLive, StoreCatalog::SchemeCatalog},
                {trailStoreButton.get(), trailStoreLive, StoreCatalog::TrailCatalog},
                {sceneStoreButton.get(), sceneStoreLive, StoreCatalog::SceneCatalog}};
    for (const auto& tab : tabs) {
        setActive(tab.button, tab.live);
        if (tab.button)
            if (auto* image = tab.button->getComponent<engine::Image>())
                image->color = tab.catalog == catalogSelect ? tabSelectedColor : tabColor;
    }
}

// Builds the whole screen from catalogSelect: choose the catalogue and its prefabs, reset the
// counts and lines, add the sections in display order, then hand the lines to the list. The lines
// must be complete before the list gets their number, since its callbacks index into mLines.
void StoreController::prepareView() {
    switch (catalogSelect) {
    case StoreCatalog::BallCatalog:
        activeCatalog = CustomBallModel::Instance.get();
        activeRowPrefab = ballRowPrefab;
        activeCellPrefab = ballCellPrefab;
        break;
    case StoreCatalog::TrailCatalog:
        activeCatalog = TrailModel::Instance.get();
        activeRowPrefab = trailRowPrefab;
        activeCellPrefab = trailCellPrefab;
        break;
    // The scene tab has no catalogue of its own, so it falls through and shows the scheme items.
    case StoreCatalog::SceneCatalog:
        engine::Log::warning("Scene store isn't implemented!");
        [[fallthrough]];
    case StoreCatalog::SchemeCatalog:
        activeCatalog = SchemeModel::Instance.get();
        activeRowPrefab = schemeRowPrefab;
        activeCellPrefab = schemeCellPrefab;
        break;
    }
    // Cleared before the catalogue check below, so that the counter stays blank when there is no
    // catalogue to count.
    if (totalCounter)
        totalCounter->text.clear();
    doneCount = 0;
    totalCount = 0;
    mLines.clear();
    activeView = nullptr;
    if (!activeCatalog) {
        engine::Log::error("The store found no catalogue to show");
        return;
    }

    const auto storeItems = activeCatalog->getItems(Availability::Store, false);
    const auto prizeItems = activeCatalog->getItems(Availability::Prize, false);
    const auto progressItems = activeCatalog->getItems(Availability::Achievement, false);
    // Advent and exclusive items share the last section, under one divider.
    const auto exclusiveItems =
        activeCatalog->getItems({Availability::Advent, Availability::Exclusive}, true);
    populateItems(storeItems);
    // An empty section adds no divider, so a heading never stands without items below it.
    if (!progressItems.empty()) {
        placeDivider("PROGRESS BALLS", achievementDividerColor);
        populateItems(progressItems);
    }
    if (!prizeItems.empty()) {
        placeDivider("PRIZE BALLS", prizeDividerColor);
        populateItems(prizeItems);
    }
    if (!exclusiveItems.empty()) {
        placeDivider("EXCLUSIVE BALLS", secretDividerColor);
        populateItems(exclusiveItems);
    }
    updateCounters();

    if (scrollingParent)
        scrollingParent->setLocalPosition({});
    if (itemList && activeRowPrefab) {
        itemList->content = engine::RectTransform::cast(scrollingParent.get());
        itemList->rowTemplate = activeRowPrefab;
        // The row height comes from the prefab's layout element; without one, the list keeps the
        // height it already has.
        if (auto* e = activeRowPrefab->getComponent<engine::LayoutElement>())
            itemList->rowHeight = e->preferredHeight;
        itemList->labelFormat.clear();
        // Dividers and item rows share one list, so the template is chosen per line. Null stands
        // for an ordinary row, whose template was set above.
        itemList->templateOf = [this](int line) {
            return mLines[static_cast<size_t>(line)].divider ? dividerPrefab.get() : nullptr;
        };
        itemList->bindRow = [this](engine::GameObject* object, int line) { bindLine(object, line); };
        itemList->setItemCount(static_cast<int>(mLines.size()));
    } else {
        engine::Log::error("The store has no list to show its items in");
    }
    // Moving the spacers to the end one after another also keeps their own order: the last in
    // endSpacers ends up last of all.
    for (auto& spacer : endSpacers)
        if (spacer)
            spacer->setAsLastSibling();

    SettingsModel::Instance().enableDebugFeatures(debugFeatureParents);
    // Mode rewards are balls looked up in the ball catalogue, so they are handed out only while
    // that catalogue is on screen.
    if (catalogSelect == StoreCatalog::BallCatalog)
        deliverModeBalls();
}

// Without a usable divider prefab no line is added, and the section still begins on a fresh row
// because populateItems starts one.
void StoreController::placeDivider(const std::string& label, engine::Color color) {
    if (dividerPrefab && dividerPrefab->getComponent<StoreDivider>())
        mLines.push_back({true, label, color, {}});
}

// Cheapest first, with the original position deciding between equal costs. std::sort does not keep
// equal elements in order, so the index is what makes the result repeatable: costs 50, 20, 50 at
// positions 0, 1, 2 come out as positions 1, 0, 2.
bool StoreController::CompareItemsWithIndex(const ItemIndexEntry& a, const ItemIndexEntry& b) {
    if (a.item->cost != b.item->cost)
        return a.item->cost < b.item->cost;
    return a.index < b.index;
}

std::vector<const Inventory::InventoryItem*>
StoreController::SortItemsWithIndex(const std::vector<const InventoryItem*>& items) {
    std::vector<ItemIndexEntry> entries;
    entries.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        entries.push_back({items[i], static_cast<int32_t>(i)});
    std::sort(entries.begin(), entries.end(), CompareItemsWithIndex);
    std::vector<const InventoryItem*> sorted;
    sorted.reserve(entries.size());
    for (const ItemIndexEntry& entry : entries)
        sorted.push_back(entry.item);
    return sorted;
}

// Adds one item to both counts; the caller must zero them before going through the items, as
// prepareView and updateViews do.
void StoreController::countItem(const InventoryItem& item) {
    ++totalCount;
    if (Inventory::Instance().checkItemOwned(item.itemID))
        ++doneCount;
}

// Needs activeCatalog to be set, which bindLine has checked. activeView follows the cell that
// currently shows the equipped item, so it changes as rows are rebound.
void StoreController::showCell(StoreItemView* view, const InventoryItem& item) {
    const bool isActive = item.itemID == activeCatalog->getCurrentId();
    view->show(this, item, isActive);
    if (isActive)
        activeView = view;
}

// Splits the sorted items into lines of at most maxItems ids and counts them on the way. With 3
// cells per row, 7 items give lines of 3, 3 and 1.
void StoreController::populateItems(const std::vector<const InventoryItem*>& items) {
    const auto* row = activeRowPrefab ? activeRowPrefab->getComponent<StoreItemRow>() : nullptr;
    if (!row || row->maxItems() == 0) {
        engine::Log::error("The store's row template has no cells");
        return;
    }
    // Each section starts a row of its own.
    bool newSection = true;
    for (const InventoryItem* item : SortItemsWithIndex(items)) {
        // The newSection test must come first: mLines may still be empty, where back() is invalid,
        // or end in a divider, which would otherwise take the items.
        if (newSection || mLines.back().itemIDs.size() >= static_cast<size_t>(row->maxItems()))
            mLines.push_back({});
        newSection = false;
        mLines.back().itemIDs.push_back(item->itemID);
        countItem(*item);
    }
}

// Shows a line of the list on a pooled row or divider, which may have shown another line before.
void StoreController::bindLine(engine::GameObject* object, int index) {
    // The index comes from the list, so one outside the current lines is ignored rather than read.
    if (!object || !activeCatalog || index < 0 || static_cast<size_t>(index) >= mLines.size())
        return;
    const Line& line = mLines[static_cast<size_t>(index)];
    if (line.divider) {
        if (auto* divider = object->getComponent<StoreDivider>())
            divider->show(line.label, line.color);
        return;
    }
    auto* row = object->getComponent<StoreItemRow>();
    if (!row)
        return;
    // If this row held the equipped item's cell, forget it before the cells are reused. Otherwise
    // setActiveItem could later unmark a cell that shows a different item. showCell sets
    // activeView again if the equipped item is on the new line.
    for (auto& view : row->itemViews)
        if (view && view == activeView)
            activeView = nullptr;
    row->clear();
    int slot = 0;
    for (const std::string& id : line.itemIDs) {
        StoreItemView* view = row->activateSlot(slot++);
        const InventoryItem* item = activeCatalog->getItemById(id);
        if (!item)
            engine::Log::info("no catalog entry for " + id);
        else if (view)
            showCell(view, *item);
    }
    // A row bound to other items takes no celebration of an item it showed before with it.
    if (engine::Transform* on =
            purchaseFx && purchaseFx->activeSelf() ? purchaseFx->transform()->parent() : nullptr)
        if (const auto* cell = on->getComponent<StoreItemView>(); cell && cell->itemID != purchaseFxItem)
            purchaseFx->setActive(false);
}

void StoreController::updateCounters() {
    if (totalCounter)
        totalCounter->text = Formatter::commaSep(doneCount) + " / " + Formatter::commaSep(totalCount);
    if (starBalance)
        starBalance->text =
            Formatter::commaSep(Inventory::Instance().getCurrency(Inventory::Currency::Stars));
}

// Recounts ownership from the ids already in mLines, without rebuilding the sections. Used after
// items are granted or removed in bulk.
void StoreController::updateViews() {
    totalCount = 0;
    doneCount = 0;
    if (activeCatalog) {
        for (const Line& line : mLines)
            for (const std::string& id : line.itemIDs) {
                if (const InventoryItem* item = activeCatalog->getItemById(id))
                    countItem(*item);
                else
                    engine::Log::info("no catalog entry for " + id);
            }
        // The rows in sight show their items again; the others do when they come into sight.
        if (itemList)
            itemList->refresh();
    }
    updateCounters();
}

// The choice must be stored before the load, because the store scene is loaded anew and its next
// controller reads catalogSelect in start.
void StoreController::switchTo(StoreCatalog catalog) {
    MasterAudioModel::playButtonTap();
    catalogSelect = catalog;
    TransitionView::LoadScene(AppModel::StoreScene(), true);
}

void StoreController::toBallStore() {
    switchTo(StoreCatalog::BallCatalog);
}

void StoreController::toSchemeStore() {
    switchTo(StoreCatalog::SchemeCatalog);
}

void StoreController::toTrailStore() {
    switchTo(StoreCatalog::TrailCatalog);
}

void StoreController::toSceneStore() {
    switchTo(StoreCatalog::SceneCatalog);
}

void StoreController::exit() {
    MasterAudioModel::playButtonTap();
    TransitionView::LoadScene(AppModel::HomeScene(), true);
}

void StoreController::canceledPurchase() {
    if (confirmationDialog)
        confirmationDialog->hide(true);
}

// Checks the item and opens either the confirmation or the not-enough-stars dialog; nothing is
// spent here.
void StoreController::requestPurchaseItem(StoreItemView* view) {
    MasterAudioModel::playButtonTap();
    if (!view || !activeCatalog)
        return;
    const InventoryItem* item = activeCatalog->getItemById(view->itemID);
    if (!item) {
        engine::Log::info("Failed to find ball item to purchase " + view->itemID);
        return;
    }
    if (item->avail != Availability::Store) {
        engine::Log::warning("Can't only purchase store balls");
        return;
    }
    // The item is copied by value, so the confirmation buys what was tapped even if the cell has
    // since been bound to another item. The cell is kept only to be compared with that id later.
    itemToConfirm = *item;
    viewToConfirm = view;
    if (Inventory::Instance().canAfford(Inventory::Currency::Stars, item->cost)) {
        if (confirmationDialog)
            confirmationDialog->show(*item, activeCellPrefab.get(), *activeCatalog);
    } else if (purchaseFailDialog) {
        purchaseFailDialog->showFailedItem(PurchaseFailDialog::FailReason::StarFail,
                                           activeCatalog->CatalogKind());
    }
}

void StoreController::confirmPurchaseItem() {
    if (confirmationDialog)
        confirmationDialog->hide(true);
    if (!activeCatalog)
        return;
    // The balance was tested when the dialog opened, but the result of buyItem is what decides. On
    // failure, nothing below runs: no save, no equipping, no count.
    const bool bought = Inventory::Instance().buyItem(itemToConfirm, Inventory::Currency::Stars,
                                                      activeCatalog->CatalogKind(), true);
    if (!bought) {
        if (purchaseFailDialog)
            purchaseFailDialog->showFailedItem(PurchaseFailDialog::FailReason::StarFail,
                                               activeCatalog->CatalogKind());
        return;
    }
    // The stars and the item are one record of the inventory: writing it now keeps both or neither.
    saveData();
    // The list may have scrolled the cell's row on to other items while the dialog was open.
    StoreItemView* view = viewToConfirm.get();
    if (view && view->itemID == itemToConfirm.itemID) {
        view->setPurchased();
        setActiveItem(view);
        if (engine::GameObject* fx = purchaseFxPrefab ? pool->getInstance(purchaseFxPrefab.get()) : nullptr) {
            fx->transform()->setParent(view->transform(), false);
            fx->transform()->setLocalPosition({});
            // The effect and its item id are remembered so that bindLine can switch the effect off
            // once its cell shows something else.
            purchaseFx = fx;
            purchaseFxItem = view->itemID;
        }
    } else {
        // With no matching cell, setActiveItem cannot be used, so its tap sound and activation are
        // done here, and the refresh redraws the visible rows with the new equipped item.
        MasterAudioModel::playButtonTap();
        activeCatalog->activateItem(itemToConfirm.itemID);
        if (itemList)
            itemList->refresh();
    }
    // One more item is owned, so the count moves by one without a recount: 12 / 40 becomes 13 /
    // 40. updateCounters also shows the reduced star balance.
    ++doneCount;
    updateCounters();
}

void StoreController::saveData() {
    Inventory::Instance().requestSave();
    Inventory::Instance().Save(false);
    AchieveStats::Instance().requestSave();
    AchieveStats::Instance().save(false);
    ProgressModel::Instance().requestSave();
    ProgressModel::Instance().save(false);
}

// Does not check ownership; callers do so first, through checkItemOwned or a successful purchase.
void StoreController::setActiveItem(StoreItemView* view) {
    MasterAudioModel::playButtonTap();
    if (!view || !activeCatalog)
        return;
    activeCatalog->activateItem(view->itemID);
    // The old cell is unmarked only if it is a different one. activeView is null when the equipped
    // item's row has been reused, and then there is no mark to remove.
    if (activeView && activeView.get() != view)
        activeView->setActiveItem(false);
    activeView = view;
    view->setActiveItem(true);
}

void StoreController::requestSetActive(StoreItemView* fromView) {
    MasterAudioModel::playButtonTap();
    if (fromView && Inventory::Instance().checkItemOwned(fromView->itemID))
        setActiveItem(fromView);
    else
        engine::Log::warning("Shouldn't have got requestSetActive for an unowned item");
}

void StoreController::requestPrizeWheel(StoreItemView*) {
    MasterAudioModel::playButtonTap();
    TransitionView::LoadScene(AppModel::PrizeWheelScene(), true);
}

void StoreController::requestProgressPopup(StoreItemView*, const std::string& itemId) {
    MasterAudioModel::playButtonTap();
    const ModeRewardEntry* entry = ModeRewardsModel::Instance().findEntryByItemId(itemId);
    if (entry && progressItemDialog)
        progressItemDialog->show(entry->gameMode, true, nullptr);
}

void StoreController::requestPrizePopup(StoreItemView*, const std::string&) {
    MasterAudioModel::playButtonTap();
    showDialog(prizeItemDialog.get());
}

void StoreController::requestResetItems() {
    showDialog(deleteDialog.get());
}

void StoreController::confirmResetItems() {
    Inventory::Instance().deleteAllItems();
    // The default is bought back before updateViews, so that the recount and the redrawn cells
    // include it.
    if (activeCatalog)
        activeCatalog->buyDefault();
    closeDialog(deleteDialog.get());
    updateViews();
}

void StoreController::grantAll(Availability availability) {
    if (!activeCatalog)
        return;
    for (const InventoryItem* item : activeCatalog->getItems(availability, false))
        Inventory::Instance().grantItem(*item);
    updateViews();
}

void StoreController::unlockPrizeBalls() {
    grantAll(Availability::Prize);
}

void StoreController::unlockProgressBalls() {
    grantAll(Availability::Achievement);
}

// Queues the ball of each finished mode level that the player does not own yet and the ball
// catalogue knows. The queue is cleared first, so a repeated call cannot list a reward twice.
void StoreController::deliverModeBalls() {
    rewardQueue.clear();
    const auto* balls = CustomBallModel::Instance.get();
    if (!balls)
        return;
    for (const ModeRewardEntry& entry : ModeRewardsModel::Instance().getAllEntries()) {
        const std::string& ball = entry.reward.rewardId;
        if (ProgressModel::Instance().getLevelDone(entry.gameMode, entry.levelTier, entry.actualLevel) &&
            !Inventory::Instance().checkItemOwned(ball) && balls->getItem(ball))
            rewardQueue.push_back(entry);
    }
    // presentNextReward saves and refreshes when it finds the queue empty, so it is not called
    // when there was nothing to deliver.
    if (!rewardQueue.empty())
        presentNextReward();
}

// Shows rewards one at a time by passing itself as the popup's close action. With two queued, the
// first call shows one, its closing shows the other, and the closing of that finds the queue
// empty, saves once and refreshes the screen.
void StoreController::presentNextReward() {
    if (rewardQueue.empty()) {
        saveData();
        updateViews();
        return;
    }
    // A copy, not a reference: pop_front destroys the queue's element on the next line.
    const ModeRewardEntry entry = rewardQueue.front();
    rewardQueue.pop_front();
    presentOneReward(entry, [this] { presentNextReward(); });
}

void StoreController::presentOneReward(const ModeRewardEntry& entry, std::function<void()> closeAction) {
    if (!gameObject()->getComponentInChildren<ModeRewardsController>(true))
        return;
    startRoutine(presentLater(entry, std::move(closeAction)));
}

// Both parameters are taken by value because the coroutine outlives its caller's arguments while
// it waits; references could dangle by the time it resumes.
engine::Routine StoreController::presentLater(ModeRewardEntry entry, std::function<void()> closeAction) {
    co_await engine::wait(rewardDelay);
    // Looked up again after the delay rather than carried over it, since the popup may have gone
    // in the meantime. Its object is activated before show in case the scene keeps it inactive.
    if (auto* popup = gameObject()->getComponentInChildren<ModeRewardsController>(true)) {
        popup->gameObject()->setActive(true);
        popup->show(entry, std::move(closeAction));
    }
}
