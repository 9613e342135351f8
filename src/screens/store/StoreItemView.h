/*
 * Defines the store's cells and the interface through which they report taps. A cell is filled by
 * show(), which is virtual, so code holding a StoreItemView can draw a ball, scheme or trail
 * without knowing which it has. The cell decides nothing about buying or selecting: its request
 * methods hand itself to the delegate, and the state setters let the outcome be drawn afterwards.
 * Scene references are listed in fields(), and the derived cells extend the base list.
 */
#pragma once
#include <string>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/Colors.h"
#include "playerdata/Inventory.h"

// The interface and the cell name each other, and a declaration is enough for the pointers used in
// the interface.
class StoreItemView;

// What a store cell reports of its controls.
class IStoreDelegate {
public:
    // Lets an implementer be destroyed correctly through a pointer to the interface.
    virtual ~IStoreDelegate() = default;
    // The cell passes itself, so the receiver can read its itemID and redraw its state later.
    virtual void requestPurchaseItem(StoreItemView* view) = 0;
    virtual void requestSetActive(StoreItemView* fromView) = 0;
    virtual void requestPrizeWheel(StoreItemView* fromView) = 0;
    virtual void requestProgressPopup(StoreItemView* fromView, const std::string& itemId) = 0;
    virtual void requestPrizePopup(StoreItemView* fromView, const std::string& itemId) = 0;
};

// One cell of the store's list: an item with its price and one of four state groups (for sale,
// owned, prize, earned in a mode). A cell without a delegate is a preview and sends nothing.
class StoreItemView : public engine::Behaviour {
public:
    using InventoryItem = Inventory::InventoryItem;

    // Separate from the cell's own object: hide() switches off this part, and show() switches it
    // back on.
    engine::Ref<engine::GameObject> visibleParent;
    std::string itemID;
    engine::Ref<engine::Text> priceText;
    // One group for each state; showGroup() keeps at most one of them on.
    engine::Ref<engine::GameObject> forSaleParent, purchasedParent, prizeParent, rewardParent;
    engine::Ref<engine::Image> activeHighlight;
    // Starting values for the highlight. Both are in fields(), so a prefab can replace them.
    engine::Color colorActive = Colors::storeBlue(1);
    engine::Color colorInactive = Colors::storeGreen(1);
    engine::Ref<engine::Image> rewardBG;
    engine::Ref<engine::Text> rewardText, rewardProgressText;
    // Set by the four state setters and left out of fields(), so it reflects the latest show() or
    // setter, not saved data.
    bool purchased = false;
    bool isActiveItem = false;
    // Not owned. It must stay valid as long as the cell can be tapped, since the request methods
    // check for null and nothing more.
    IStoreDelegate* storeDelegate = nullptr;

    template <class F> static void fields(F& f) {
        f("visibleParent", &StoreItemView::visibleParent);
        f("itemID", &StoreItemView::itemID);
        f("priceText", &StoreItemView::priceText);
        f("forSaleParent", &StoreItemView::forSaleParent);
        f("purchasedParent", &StoreItemView::purchasedParent);
        f("prizeParent", &StoreItemView::prizeParent);
        f("rewardParent", &StoreItemView::rewardParent);
        f("activeHighlight", &StoreItemView::activeHighlight);
        f("colorActive", &StoreItemView::colorActive);
        f("colorInactive", &StoreItemView::colorInactive);
        f("rewardBG", &StoreItemView::rewardBG);
        f("rewardText", &StoreItemView::rewardText);
        f("rewardProgressText", &StoreItemView::rewardProgressText);
    }

    // An override should call this version first: it sets the id, the state group and the
    // purchased flag that the rest of the cell relies on.
    virtual void show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive);
    void setPurchased();
    void setForSale();
    void setPrize();
    // Reads itemID to find the mode, so unlike the other three setters it needs the id to be set
    // beforehand.
    void setAchievement();
    void setActiveItem(bool isActive);
    bool isPurchased() const { return purchased; }
    void hide();

    // Bound to the cell's controls.
    void requestPurchaseItem();
    void requestSetActive();
    void requestPrizeWheel();
    void requestPrizePopup();
    void requestProgressPopup();

private:
    // Compares by address, so the argument should be one of the cell's own four groups; another
    // object would turn them all off.
    void showGroup(engine::GameObject* group);
};

// A ball skin's cell: the ball's picture in both groups and the special ball's trail preview.
class BallItemView : public StoreItemView {
public:
    // One picture for the owned group and one for the for-sale group; both get the same sprite.
    engine::Ref<engine::Image> unitImage, unitImageForSale;
    engine::Ref<engine::Transform> unitTrailParent;
    engine::Ref<engine::GameObject> unitHasTrailIcon;

    template <class F> static void fields(F& f) {
        // The base list has to be visited too, or the price, groups and highlight would be missing
        // from a ball cell.
        StoreItemView::fields(f);
        f("unitImage", &BallItemView::unitImage);
        f("unitImageForSale", &BallItemView::unitImageForSale);
        f("unitTrailParent", &BallItemView::unitTrailParent);
        f("unitHasTrailIcon", &BallItemView::unitHasTrailIcon);
    }

    void show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive) override;
};

// A colour scheme's cell: its name and four ball colours; the standard scheme shows the no-scheme
// mark.
class SchemeItemView : public StoreItemView {
public:
    engine::Ref<engine::Text> nameElement, nameForSaleElement;
    // The owned and for-sale groups have separate swatches, and show() gives each pair the same
    // colour.
    engine::Ref<engine::Image> colorBlueElement, colorGoldElement, colorPinkElement, colorPurpleElement;
    engine::Ref<engine::Image> colorBlueForSaleElement, colorGoldForSaleElement, colorPinkForSaleElement,
        colorPurpleForSaleElement;
    engine::Ref<engine::Image> colorBackElement, colorBackForSaleElement;
    // These two are opposites: the standard scheme shows nopeIcon, other schemes show
    // purchasedInner.
    engine::Ref<engine::GameObject> nopeIcon, purchasedInner;

    template <class F> static void fields(F& f) {
        StoreItemView::fields(f);
        f("nameElement", &SchemeItemView::nameElement);
        f("nameForSaleElement", &SchemeItemView::nameForSaleElement);
        f("colorBlueElement", &SchemeItemView::colorBlueElement);
        f("colorGoldElement", &SchemeItemView::colorGoldElement);
        f("colorPinkElement", &SchemeItemView::colorPinkElement);
        f("colorPurpleElement", &SchemeItemView::colorPurpleElement);
        f("colorBlueForSaleElement", &SchemeItemView::colorBlueForSaleElement);
        f("colorGoldForSaleElement", &SchemeItemView::colorGoldForSaleElement);
        f("colorPinkForSaleElement", &SchemeItemView::colorPinkForSaleElement);
        f("colorPurpleForSaleElement", &SchemeItemView::colorPurpleForSaleElement);
        f("colorBackElement", &SchemeItemView::colorBackElement);
        f("colorBackForSaleElement", &SchemeItemView::colorBackForSaleElement);
        f("nopeIcon", &SchemeItemView::nopeIcon);
        f("purchasedInner", &SchemeItemView::purchasedInner);
    }

    void show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive) override;
};

// A trail's cell: the trail's preview over the current ball; the no-trail item shows its mark.
class TrailItemView : public StoreItemView {
public:
    // Holds the preview and is moved onto one of the two balls below at each update, so a position
    // set by hand in the layout does not last.
    engine::Ref<engine::Transform> unitTrailParent;
    engine::Ref<engine::Image> purchasedBall, forSaleBall;
    // Switched by enabling the graphic, not by activating its object, so children of the icon are
    // not switched off with it.
    engine::Ref<engine::Graphic> nopeIcon;
    // Shared ownership: the background image that takes this sprite keeps it alive along with the
    // cell.
    std::shared_ptr<engine::Sprite> bgSolid;

    template <class F> static void fields(F& f) {
        StoreItemView::fields(f);
        f("unitTrailParent", &TrailItemView::unitTrailParent);
        f("purchasedBall", &TrailItemView::purchasedBall);
        f("forSaleBall", &TrailItemView::forSaleBall);
        f("nopeIcon", &TrailItemView::nopeIcon);
        f("bgSolid", &TrailItemView::bgSolid);
    }

    void show(IStoreDelegate* delegate, const InventoryItem& item, bool isActive) override;
    // Does nothing without a preview parent, and leaves the preview where it is if the ball of the
    // current state is unset.
    void update() override;
};
