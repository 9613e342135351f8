/*
 * Draws a store item into a cell and passes the cell's taps to its delegate. The base show()
 * records the delegate and id, picks one state group from ownership and availability, and sets the
 * highlight. The ball, scheme and trail versions run it first, then look the item up in their own
 * model and fill in pictures, names and previews. If the model or item is missing they stop there,
 * leaving the base part drawn. The trail cell also moves its preview onto the ball picture in
 * update().
 */
#include "screens/store/StoreItemView.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UIActions.h"
#include "framework/AppModel.h"
#include "framework/Formatter.h"
#include "meta/SchemeModel.h"
#include "obstacles/AnimAutoBase.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/GameModeModel.h"
#include "playerdata/ModeRewardsModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/TrailModel.h"

ENGINE_REGISTER_COMPONENT(StoreItemView);
ENGINE_REGISTER_COMPONENT(BallItemView);
ENGINE_REGISTER_COMPONENT(SchemeItemView);
ENGINE_REGISTER_COMPONENT(TrailItemView);
ENGINE_REGISTER_UI_ACTION(StoreItemView, requestPurchaseItem);
ENGINE_REGISTER_UI_ACTION(StoreItemView, requestSetActive);
ENGINE_REGISTER_UI_ACTION(StoreItemView, requestPrizeWheel);
ENGINE_REGISTER_UI_ACTION(StoreItemView, requestPrizePopup);
ENGINE_REGISTER_UI_ACTION(StoreItemView, requestProgressPopup);

namespace {

using Availability = Inventory::InventoryItem::Availability;

// This and the next two helpers ignore null, so a cell layout may leave out parts it does not
// need.
void setActive(engine::GameObject* go, bool active) {
    if (go)
        go->setActive(active);
}

void setSprite(engine::Image* image, const std::shared_ptr<engine::Sprite>& sprite) {
    if (image)
        image->sprite = sprite;
}

void setColor(engine::Image* image, engine::Color color) {
    if (image)
        image->color = color;
}

// Removes every preview under the parent at once, so that a new one never sits beside an old one.
void clearPreviews(engine::Transform* parent) {
    if (!parent)
        return;
    // Detaching shrinks childCount at once. Without it the loop would depend on destroy() removing
    // the child immediately.
    while (parent->childCount() > 0) {
        engine::GameObject* child = parent->getChild(0)->gameObject();
        child->transform()->setParent(nullptr, false);
        engine::destroy(child);
    }
}

// Old previews go even when there is no prefab to place, so the parent is then left empty.
void placePreview(engine::Transform* parent, const engine::GameObject* prefab) {
    clearPreviews(parent);
    if (!parent || !prefab)
        return;
    engine::GameObject* preview = engine::instantiate(prefab, parent);
    // Puts the preview at the parent's origin, whatever offset the prefab was saved with.
    preview->transform()->setLocalPosition({});
}

} // namespace

void StoreItemView::show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive) {
    storeDelegate = delegate;
    setActive(visibleParent.get(), true);
    // Must be set before the state is chosen, because setAchievement() finds its reward entry by
    // this id.
    itemID = item.itemID;
    if (priceText)
        priceText->text = Formatter::brief(item.cost, "0");
    // Ownership is asked first and outranks availability: a prize ball already won shows the
    // purchased group, not the prize one.
    if (Inventory::Instance().checkItemOwned(item.itemID)) {
        setPurchased();
    } else {
        switch (item.avail) {
        // These three kinds cannot be bought with stars here, so they share the prize group.
        case Availability::Prize:
        case Availability::Advent:
        case Availability::Exclusive:
            setPrize();
            break;
        case Availability::Achievement:
            setAchievement();
            break;
        case Availability::Store:
            setForSale();
            break;
        }
    }
    setActiveItem(isActive);
}

// Turns on the given group and turns off the rest, so two states are not seen together. If the
// wanted group is unset, the others still go off and the cell shows no state.
void StoreItemView::showGroup(engine::GameObject* group) {
    for (engine::GameObject* each :
         {forSaleParent.get(), purchasedParent.get(), prizeParent.get(), rewardParent.get()})
        setActive(each, each == group);
}

void StoreItemView::setPurchased() {
    // Besides answering isPurchased(), the flag tells the trail cell which ball picture its
    // preview should follow.
    purchased = true;
    showGroup(purchasedParent.get());
}

void StoreItemView::setForSale() {
    purchased = false;
    showGroup(forSaleParent.get());
}

void StoreItemView::setPrize() {
    purchased = false;
    showGroup(prizeParent.get());
}

// The group is switched before the lookup, so an item without a reward entry still shows the
// achievement group, though its texts and colours are left as they were.
void StoreItemView::setAchievement() {
    purchased = false;
    showGroup(rewardParent.get());
    const ModeRewardEntry* entry = ModeRewardsModel::Instance().findEntryByItemId(itemID);
    if (!entry)
        return;
    const AppModel::Mode mode = entry->gameMode;
    if (rewardProgressText) {
        // A mode with no progress record yet counts as 0 percent.
        const ProgressModel::ModeData* record = ProgressModel::Instance().findMode(mode);
        rewardProgressText->text = Formatter::commaSep(record ? record->countProgress() : 0) + " %";
    }
    setColor(rewardBG.get(), GameModeModel::Instance().getBgColor(mode));
    if (rewardText) {
        rewardText->color = GameModeModel::Instance().getFgColor(mode);
        rewardText->text = AppModel::ModeName(mode);
    }
}

// Changes the highlight alone and leaves the state group untouched, so the mark can move between
// cells without a full show().
void StoreItemView::setActiveItem(bool isActive) {
    isActiveItem = isActive;
    if (!activeHighlight)
        return;
    activeHighlight->color = isActive ? colorActive : colorInactive;
    if (auto* anim = activeHighlight->gameObject()->getComponent<AnimAutoBase>()) {
        anim->setEnabled(isActive);
        // Disabling the animation can leave the highlight at whatever scale it had reached, so the
        // size is put back to normal.
        if (!isActive)
            activeHighlight->transform()->setLocalScale({1, 1, 1});
    }
}

// Switches off the visible part while the cell's own object stays active. The id and delegate are
// kept until the next show().
void StoreItemView::hide() {
    setActive(visibleParent.get(), false);
}

void StoreItemView::requestPurchaseItem() {
    if (storeDelegate)
        storeDelegate->requestPurchaseItem(this);
}

void StoreItemView::requestSetActive() {
    if (storeDelegate)
        storeDelegate->requestSetActive(this);
}

void StoreItemView::requestPrizeWheel() {
    if (storeDelegate)
        storeDelegate->requestPrizeWheel(this);
}

void StoreItemView::requestPrizePopup() {
    if (storeDelegate)
        storeDelegate->requestPrizePopup(this, itemID);
}

void StoreItemView::requestProgressPopup() {
    if (storeDelegate)
        storeDelegate->requestProgressPopup(this, itemID);
}

void BallItemView::show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive) {
    StoreItemView::show(delegate, item, isActive);
    const auto* ball = CustomBallModel::Instance ? CustomBallModel::Instance->getItem(item.itemID) : nullptr;
    // A ball the model does not know keeps the pictures from before; price, state and highlight
    // are already right by now.
    if (!ball)
        return;
    setSprite(unitImage.get(), ball->sprite);
    setSprite(unitImageForSale.get(), ball->sprite);
    setActive(unitHasTrailIcon.get(), ball->isSpecial());
    // A cell may be shown again with another ball, so one without a trail has to remove the
    // earlier ball's preview.
    if (ball->storeTrailPrefab)
        placePreview(unitTrailParent.get(), ball->storeTrailPrefab.get());
    else
        clearPreviews(unitTrailParent.get());
}

void SchemeItemView::show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive) {
    StoreItemView::show(delegate, item, isActive);
    const auto* scheme = SchemeModel::Instance ? SchemeModel::Instance->getItem(item.itemID) : nullptr;
    if (!scheme)
        return;
    // Both the owned and the for-sale elements are filled, whichever group is visible. After a
    // purchase, switching the group is then enough.
    for (engine::Text* name : {nameElement.get(), nameForSaleElement.get()})
        if (name)
            name->text = scheme->getDisplayName();
    setColor(colorBlueElement.get(), scheme->blueColor);
    setColor(colorGoldElement.get(), scheme->goldColor);
    setColor(colorPinkElement.get(), scheme->pinkColor);
    setColor(colorPurpleElement.get(), scheme->purpleColor);
    setColor(colorBlueForSaleElement.get(), scheme->blueColor);
    setColor(colorGoldForSaleElement.get(), scheme->goldColor);
    setColor(colorPinkForSaleElement.get(), scheme->pinkColor);
    setColor(colorPurpleForSaleElement.get(), scheme->purpleColor);
    setColor(colorBackElement.get(), scheme->backColor);
    setColor(colorBackForSaleElement.get(), scheme->backColor);
    // The standard scheme is recognised by a cost of 0 in the scheme model, not by its id, so
    // another free scheme would get the same mark.
    const bool standard = scheme->cost == 0;
    setActive(nopeIcon.get(), standard);
    setActive(purchasedInner.get(), !standard);
}

void TrailItemView::show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive) {
    StoreItemView::show(delegate, item, isActive);
    const auto* trail = TrailModel::Instance ? TrailModel::Instance->getItem(item.itemID) : nullptr;
    if (!trail)
        return;
    if (trail->storeTrailPrefab) {
        placePreview(unitTrailParent.get(), trail->storeTrailPrefab.get());
        // No delegate means a preview, as in the confirmation dialog. There the for-sale
        // background is swapped for the solid one, while cells in the list keep their own.
        if (!delegate && forSaleParent && bgSolid)
            if (auto* bg = forSaleParent->getComponent<engine::Image>())
                bg->sprite = bgSolid;
    } else {
        clearPreviews(unitTrailParent.get());
    }
    // The owned group shows the trail on the ball in use, read at this moment; a later change of
    // ball appears at the next show().
    if (purchasedBall && CustomBallModel::Instance)
        purchasedBall->sprite = CustomBallModel::Instance->getCurrentBall().sprite;
    // Counts as no trail when all three prefabs are missing. An item with just a tap effect is a
    // real trail and keeps the ball picture instead of the mark.
    const bool noTrail = !trail->trailPrefab && !trail->storeTrailPrefab && !trail->tapFxPrefab;
    if (nopeIcon)
        nopeIcon->setEnabled(noTrail);
    if (purchasedBall)
        purchasedBall->setEnabled(!noTrail);
}

// Runs repeatedly because the ball picture can move, for instance with a scrolling list. The flag
// picks the ball of the visible group, so after setPurchased() the preview moves to the owned ball
// at the next update.
void TrailItemView::update() {
    if (!unitTrailParent)
        return;
    engine::Image* ball = purchased ? purchasedBall.get() : forSaleBall.get();
    if (ball)
        unitTrailParent->setPosition(ball->transform()->position());
}
