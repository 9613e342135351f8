/*
 * Declares two views that present prize wheel entries and the interface through which they reach
 * the wheel's controller. A view is handed the controller and one entry by show; colours, icons
 * and the high star value are asked of the controller, and claims and activations are reported
 * back to it. The views hold no owning link to the controller, so it has to stay alive for as long
 * as they may call it.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/PrizeWheelEntry.h"

// Named here only as the argument of a Ref, so a declaration is enough and the animation header
// stays out of the files that include this one.
class AnimAutoBase;

// What the wheel's views ask of the wheel's controller.
class IPrizeWheelControllerDelegate {
public:
    virtual ~IPrizeWheelControllerDelegate() = default;
    virtual engine::Color getFGColor(const PrizeWheelEntry& entry) const = 0;
    virtual engine::Color getBGColor(const PrizeWheelEntry& entry) const = 0;
    virtual std::shared_ptr<engine::Sprite> getBallIcon() const = 0;
    virtual std::shared_ptr<engine::Sprite> getSlotIcon(const PrizeWheelEntry& entry) const = 0;
    virtual void claimPrize(const PrizeWheelEntry& entry) = 0;
    virtual void preClaimPrize(const PrizeWheelEntry& entry) = 0;
    virtual void activatePrize(const PrizeWheelEntry& entry) = 0;
    // The largest star prize of the wheel; slots that reach it show the big star.
    virtual int highValue() const = 0;
};

// One slice of the wheel.
class PrizeSlotView : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> visibleParent;
    engine::Ref<engine::Image> slice;
    engine::Ref<engine::GameObject> bigStarParent, starParent, countParent, ballParent, merchParent;
    engine::Ref<engine::Text> countText;
    engine::Ref<engine::Image> itemIcon;
    int smallTextSize = 44;
    // A plain pointer, null at first and not owned by the slot. It is left out of fields, so it
    // has to be set by code.
    IPrizeWheelControllerDelegate* prizeWheel = nullptr;
    // Held by value, so the slot keeps no tie to the entry that show receives by reference.
    PrizeWheelEntry prizeEntry;

    // Hands the visitor each listed member under a text name. The names are plain strings that the
    // compiler does not check against the members, so renaming a member does not change the name
    // its data is keyed by, and a new member stays unknown to visitors until it is added here.
    template <class F> static void fields(F& f) {
        f("visibleParent", &PrizeSlotView::visibleParent);
        f("slice", &PrizeSlotView::slice);
        f("bigStarParent", &PrizeSlotView::bigStarParent);
        f("starParent", &PrizeSlotView::starParent);
        f("countParent", &PrizeSlotView::countParent);
        f("ballParent", &PrizeSlotView::ballParent);
        f("merchParent", &PrizeSlotView::merchParent);
        f("countText", &PrizeSlotView::countText);
        f("itemIcon", &PrizeSlotView::itemIcon);
        f("smallTextSize", &PrizeSlotView::smallTextSize);
    }

    void show(IPrizeWheelControllerDelegate* controller, const PrizeWheelEntry& entry, float angle);
    void hide();
};

// Presents a won item: granted when it opens, collected or put in use by the player's choice.
class DeliveredPrizeView : public engine::Behaviour {
public:
    static constexpr float fadeTime = 0.3f;
    // Larger than fadeTime by 0.1, so if both waits begin together the buttons come on after the
    // fade has ended.
    static constexpr float buttonDelay = 0.4f;
    static constexpr float equipHideDelay = 1.0f;

    engine::Ref<engine::GameObject> visibleParent;
    engine::Ref<engine::Text> label, bodyText;
    engine::Ref<engine::GameObject> itemParent;
    engine::Ref<engine::Image> itemIcon;
    engine::Ref<engine::GameObject> firstTimeParent, firstTimeFinger;
    engine::Ref<engine::Image> itemFrame;
    engine::Ref<AnimAutoBase> itemFrameAnim;
    // Null at first and not owned, as in PrizeSlotView.
    IPrizeWheelControllerDelegate* prizeWheel = nullptr;
    PrizeWheelEntry prizeEntry;

    template <class F> static void fields(F& f) {
        f("visibleParent", &DeliveredPrizeView::visibleParent);
        f("label", &DeliveredPrizeView::label);
        f("bodyText", &DeliveredPrizeView::bodyText);
        f("itemParent", &DeliveredPrizeView::itemParent);
        f("itemIcon", &DeliveredPrizeView::itemIcon);
        f("firstTimeParent", &DeliveredPrizeView::firstTimeParent);
        f("firstTimeFinger", &DeliveredPrizeView::firstTimeFinger);
        f("itemFrame", &DeliveredPrizeView::itemFrame);
        f("itemFrameAnim", &DeliveredPrizeView::itemFrameAnim);
    }

    void show(IPrizeWheelControllerDelegate* controller, const PrizeWheelEntry& entry);
    // Bound to the collect and the equip buttons.
    void claimPrize();
    void activatePrize();
    void hide();
    bool isShown() const;

private:
    engine::Routine fadeIn();
    engine::Routine enableButtonsLater();
    engine::Routine hideLater();
    void setButtons(bool interactable);
};
