#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/PooledList.h"
#include "engine/ui/Text.h"
#include "framework/AlertDialog.h"
#include "framework/PrefabPool.h"
#include "playerdata/IItemCatalog.h"
#include "playerdata/ModeRewardsModel.h"
#include "screens/store/StoreDialogs.h"
#include "screens/store/StoreItemRow.h"
#include "screens/store/StoreItemView.h"

// The values are written out, so a catalogue added in the middle does not renumber the others.
enum class StoreCatalog : int32_t { BallCatalog = 0, SchemeCatalog = 1, TrailCatalog = 2, SceneCatalog = 3 };

// The store screen: one cosmetic catalogue at a time in a scrolling list of rows and section
// dividers, buying with stars, choosing the item in use and handing over mode balls earned in play.
// The list is pooled: only the rows and dividers in sight are made, and they are bound again to the
// list's lines as it scrolls.
class StoreController : public engine::Behaviour, public IStoreDelegate {
public:
    using InventoryItem = Inventory::InventoryItem;

    // Which catalogue the store opens on; kept across scene loads, back to balls in a new run.
    static inline StoreCatalog catalogSelect = StoreCatalog::BallCatalog;
    // A compile-time constant outside fields(), so scene data cannot change it.
    static constexpr float rewardDelay = 1.0f;

    engine::Ref<engine::GameObject> ballRowPrefab, schemeRowPrefab, trailRowPrefab;
    engine::Ref<engine::GameObject> ballCellPrefab, schemeCellPrefab, trailCellPrefab;
    engine::Ref<engine::GameObject> dividerPrefab;
    engine::Ref<engine::GameObject> purchaseFxPrefab;
    engine::Ref<engine::Transform> scrollingParent;
    // The pooled list over `scrollingParent`.
    engine::Ref<engine::PooledList> itemList;
    std::vector<engine::Ref<engine::Transform>> endSpacers;
    engine::Ref<engine::Text> starBalance, totalCounter;
    engine::Ref<StoreConfirmationDialog> confirmationDialog;
    engine::Ref<PurchaseFailDialog> purchaseFailDialog;
    engine::Ref<ProgressItemDialog> progressItemDialog;
    engine::Ref<PrizeItemDialog> prizeItemDialog;
    engine::Ref<AlertDialog> deleteDialog;
    std::vector<engine::Ref<engine::GameObject>> debugFeatureParents;
    // One colour for each kind of section. They start white and are listed in fields(), so the
    // scene can tint prize, achievement and secret dividers apart.
    engine::Color prizeDividerColor = engine::Color::white();
    engine::Color achievementDividerColor = engine::Color::white();
    engine::Color secretDividerColor = engine::Color::white();
    engine::Ref<engine::GameObject> storeButtonParent, ballStoreButton, schemeStoreButton, trailStoreButton,
        sceneStoreButton;
    // Defaults only: the flags are listed in fields(), so a scene may switch a catalogue on or off
    // without a code change. Scenes start switched off, the other three on.
    bool ballStoreLive = true, schemeStoreLive = true, trailStoreLive = true, sceneStoreLive = false;
    // The tab of the open catalogue and the others.
    engine::Color tabSelectedColor = engine::Color::white();
    engine::Color tabColor = engine::Color::white();

    // Null until a catalogue is chosen, so check it before use on early paths. The class declares
    // no destructor and holds a plain pointer, so destroying the controller does not free the
    // catalogue.
    IItemCatalog* activeCatalog = nullptr;
    // The prefab pair of the open catalogue. It is left out of fields(), being picked at run time
    // from the pairs above, and has to change together with activeCatalog, or cells of one kind
    // would be asked to draw items of another.
    engine::Ref<engine::GameObject> activeRowPrefab, activeCellPrefab;
    engine::Ref<StoreItemView> activeView;
    // A copy, not a pointer into the catalogue, so the pending item keeps its id and cost while
    // the question is open, whatever happens to the list.
    InventoryItem itemToConfirm;
    engine::Ref<StoreItemView> viewToConfirm;
    // Run-time tallies, absent from fields() and starting at zero with each new controller.
    int32_t totalCount = 0;
    int32_t doneCount = 0;
    // Entries are held by value. A deque gives cheap removal at the front and adding at the back,
    // which suits showing rewards one after another in the order they were queued.
    std::deque<ModeRewardEntry> rewardQueue;

    // One line of the list: a section's divider, or a row of item ids.
    struct Line {
        bool divider = false;
        std::string label;
        engine::Color color = engine::Color::white();
        std::vector<std::string> itemIDs;
    };
    const std::vector<Line>& lines() const { return mLines; }

    template <class F> static void fields(F& f) {
        f("ballRowPrefab", &StoreController::ballRowPrefab);
        f("schemeRowPrefab", &StoreController::schemeRowPrefab);
        f("trailRowPrefab", &StoreController::trailRowPrefab);
        f("ballCellPrefab", &StoreController::ballCellPrefab);
        f("schemeCellPrefab", &StoreController::schemeCellPrefab);
        f("trailCellPrefab", &StoreController::trailCellPrefab);
        f("dividerPrefab", &StoreController::dividerPrefab);
        f("purchaseFxPrefab", &StoreController::purchaseFxPrefab);
        f("scrollingParent", &StoreController::scrollingParent);
        f("itemList", &StoreController::itemList);
        f("endSpacers", &StoreController::endSpacers);
        f("starBalance", &StoreController::starBalance);
        f("totalCounter", &StoreController::totalCounter);
        f("confirmationDialog", &StoreController::confirmationDialog);
        f("purchaseFailDialog", &StoreController::purchaseFailDialog);
        f("progressItemDialog", &StoreController::progressItemDialog);
        f("prizeItemDialog", &StoreController::prizeItemDialog);
        f("deleteDialog", &StoreController::deleteDialog);
        f("debugFeatureParents", &StoreController::debugFeatureParents);
        f("prizeDividerColor", &StoreController::prizeDividerColor);
        f("achievementDividerColor", &StoreController::achievementDividerColor);
        f("secretDividerColor", &StoreController::secretDividerColor);
        f("storeButtonParent", &StoreController::storeButtonParent);
        f("ballStoreButton", &StoreController::ballStoreButton);
        f("schemeStoreButton", &StoreController::schemeStoreButton);
        f("trailStoreButton", &StoreController::trailStoreButton);
        f("sceneStoreButton", &StoreController::sceneStoreButton);
        f("ballStoreLive", &StoreController::ballStoreLive);
        f("schemeStoreLive", &StoreController::schemeStoreLive);
        f("trailStoreLive", &StoreController::trailStoreLive);
        f("sceneStoreLive", &StoreController::sceneStoreLive);
        f("tabSelectedColor", &StoreController::tabSelectedColor);
        f("tabColor", &StoreController::tabColor);
    }

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Bound to the scene's controls.
    void toBallStore();
    void toSchemeStore();
    void toTrailStore();
    void toSceneStore();
    void exit();
    void canceledPurchase();
    // Takes no argument, so it depends on an earlier request having filled itemToConfirm and
    // viewToConfirm.
    void confirmPurchaseItem();
    void requestResetItems();
    void confirmResetItems();
    void unlockPrizeBalls();
    void unlockProgressBalls();

    // IStoreDelegate
    void requestPurchaseItem(StoreItemView* view) override;
    void requestSetActive(StoreItemView* fromView) override;
    void requestPrizeWheel(StoreItemView* fromView) override;
    // The id arrives as a reference to the cell's own itemID, so it changes if that cell is shown
    // with another item. Copy it before keeping it for later.
    void requestProgressPopup(StoreItemView* fromView, const std::string& itemId) override;
    void requestPrizePopup(StoreItemView* fromView, const std::string& itemId) override;

    void prepareView();
    void updateViews();
    void updateCounters();
    void setActiveItem(StoreItemView* view);
    void deliverModeBalls();
    // Writes the inventory, statistics and progress now, so that a purchase's stars and item reach
    // the disk together.
    static void saveData();
    // Cheapest first; equal costs keep catalogue order.
    static std::vector<const InventoryItem*>
    SortItemsWithIndex(const std::vector<const InventoryItem*>& items);

private:
    // An item with its place in the input list. The index lets a comparison settle equal costs
    // itself, so the order does not hang on the sort being stable: costs 50, 20, 50 at places 0,
    // 1, 2 come out as 20, 50 (place 0), 50 (place 2). The pointer does not own the item, which
    // must outlive the sorted result.
    struct ItemIndexEntry {
        const InventoryItem* item;
        int32_t index;
    };
    // As a sort predicate it has to be a strict ordering: false for an entry against itself, and
    // not true both ways round for two entries.
    static bool CompareItemsWithIndex(const ItemIndexEntry& a, const ItemIndexEntry& b);

    void populateItems(const std::vector<const InventoryItem*>& items);
    void placeDivider(const std::string& label, engine::Color color);
    void countItem(const InventoryItem& item);
    void bindLine(engine::GameObject* object, int line);
    void showCell(StoreItemView* view, const InventoryItem& item);
    void presentNextReward();
    void presentOneReward(const ModeRewardEntry& entry, std::function<void()> closeAction);
    engine::Routine presentLater(ModeRewardEntry entry, std::function<void()> closeAction);
    void configureStoreButtons();
    void switchTo(StoreCatalog catalog);
    void grantAll(InventoryItem::Availability availability);

    std::unique_ptr<PrefabPool> pool;
    std::vector<Line> mLines;
    // The effect of the last purchase, on its cell while it plays, and the item it celebrates.
    engine::Ref<engine::GameObject> purchaseFx;
    std::string purchaseFxItem;
};
