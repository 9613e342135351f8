/*
 * Draws the slots of the wheel and the panel that presents a won prize. PrizeSlotView turns itself
 * to its place and picks the artwork for its entry, asking the controller for colours and icons.
 * DeliveredPrizeView fills its panel, has the prize granted through preClaimPrize, and fades in
 * with its buttons locked for a moment. Its buttons then either claim the prize and close, or
 * claim and activate it and close after a delay. Both views keep the controller and the entry they
 * were given, and the panel's buttons act on that stored pair.
 */
#include "screens/wheel/PrizeWheelViews.h"

#include <string>

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIActions.h"
#include "framework/Colors.h"
#include "obstacles/AnimAutoBase.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(PrizeSlotView);
ENGINE_REGISTER_COMPONENT(DeliveredPrizeView);
ENGINE_REGISTER_UI_ACTION(DeliveredPrizeView, claimPrize);
ENGINE_REGISTER_UI_ACTION(DeliveredPrizeView, activatePrize);

namespace {

void setActive(engine::GameObject* go, bool active) {
    if (go)
        go->setActive(active);
}

// Tints the first image of the group with the colour, keeping the image's own alpha.
void tintFirstImage(engine::GameObject* group, engine::Color color) {
    if (!group)
        return;
    if (auto* image = group->getComponentInChildren<engine::Image>(true)) {
        // Only the parameter copy changes, so the caller's colour keeps its own alpha.
        color.a = image->color.a;
        image->color = color;
    }
}

} // namespace

// Can be called again with another entry, because every case below sets all five artwork groups
// and nothing of the previous prize stays visible.
void PrizeSlotView::show(IPrizeWheelControllerDelegate* controller, const PrizeWheelEntry& entry,
                         float angle) {
    prizeWheel = controller;
    prizeEntry = entry;
    setActive(visibleParent.get(), true);
    if (visibleParent)
        visibleParent->transform()->setLocalEulerAngles({0, 0, angle});
    // Without a controller there are no colours or icons, so the slot is only placed and made
    // visible.
    if (!controller)
        return;
    const engine::Color fg = controller->getFGColor(entry);
    if (slice)
        slice->color = controller->getBGColor(entry);
    if (countText)
        countText->color = fg;
    switch (entry.slotType) {
    case PrizeSlotType::StarOdd:
    case PrizeSlotType::StarEven: {
        // The large star starts at the table's high value itself: with a high value of 50, a count
        // of 50 is large and 49 is small.
        const bool big = entry.starCount >= controller->highValue();
        setActive(bigStarParent.get(), big);
        setActive(starParent.get(), !big);
        if (countText) {
            countText->text = std::to_string(entry.starCount);
            countText->fontSize = smallTextSize;
        }
        setActive(countParent.get(), true);
        setActive(ballParent.get(), false);
        setActive(merchParent.get(), false);
        tintFirstImage(bigStarParent.get(), fg);
        tintFirstImage(starParent.get(), fg);
        break;
    }
    case PrizeSlotType::RandomItem:
    case PrizeSlotType::ExclusiveItem:
        setActive(bigStarParent.get(), false);
        setActive(starParent.get(), false);
        setActive(countParent.get(), false);
        setActive(merchParent.get(), false);
        setActive(ballParent.get(), true);
        if (itemIcon)
            itemIcon->sprite = controller->getSlotIcon(entry);
        break;
    case PrizeSlotType::Merchandise:
        setActive(bigStarParent.get(), false);
        setActive(starParent.get(), false);
        setActive(countParent.get(), false);
        setActive(ballParent.get(), false);
        setActive(merchParent.get(), true);
        break;
    }
}

void PrizeSlotView::hide() {
    setActive(visibleParent.get(), false);
}

// The controller must have chosen the ball before this call, because the icon is read here and the
// grant follows further down.
void DeliveredPrizeView::show(IPrizeWheelControllerDelegate* controller, const PrizeWheelEntry& entry) {
    prizeWheel = controller;
    prizeEntry = entry;
    setActive(visibleParent.get(), true);
    // Resets what activatePrize leaves behind, a green frame with its animation running, so the
    // next prize starts plain.
    if (itemFrame)
        itemFrame->color = Colors::storeBlue(1);
    if (itemFrameAnim)
        itemFrameAnim->setEnabled(false);
    // The first-time hint is shown when the checkpoint call returns false.
    const bool firstTime = !SettingsModel::checkCheckpoint("first-ball-reward", true);
    setActive(firstTimeParent.get(), firstTime);
    switch (entry.slotType) {
    case PrizeSlotType::RandomItem:
        setActive(itemParent.get(), true);
        if (label)
            label->text = "NEW BALL!";
        if (bodyText)
            bodyText->text = "PRIZE BALL";
        // Asks for the drawn ball's sprite rather than the slot's generic icon.
        if (itemIcon && controller)
            itemIcon->sprite = controller->getBallIcon();
        break;
    case PrizeSlotType::ExclusiveItem:
        setActive(itemParent.get(), true);
        if (label)
            label->text = "EXCLUSIVE!";
        if (bodyText)
            bodyText->text = " ";
        if (itemIcon && controller)
            itemIcon->sprite = controller->getSlotIcon(entry);
        break;
    case PrizeSlotType::Merchandise:
        setActive(itemParent.get(), false);
        if (label)
            label->text = "MERCH CODE!";
        // For merchandise the item id is itself the code the player reads.
        if (bodyText)
            bodyText->text = entry.itemId;
        break;
    default:
        break;
    }
    startRoutine(fadeIn());
    // The grant happens on showing, so the prize is kept even if no button is tapped.
    if (controller)
        controller->preClaimPrize(entry);
    // Locked until buttonDelay has passed, so a tap meant for the wheel does not dismiss the prize
    // at once.
    setButtons(false);
    startRoutine(enableButtonsLater());
}

bool DeliveredPrizeView::isShown() const {
    return visibleParent && visibleParent->activeSelf();
}

// Reaches the buttons through the panel's children, so one added under visibleParent is locked and
// released with the rest.
void DeliveredPrizeView::setButtons(bool interactable) {
    if (!visibleParent)
        return;
    for (engine::Button* button : visibleParent->getComponentsInChildren<engine::Button>(true))
        button->setInteractable(interactable);
}

engine::Routine DeliveredPrizeView::fadeIn() {
    auto* group = visibleParent ? visibleParent->getComponent<engine::CanvasGroup>() : nullptr;
    if (!group)
        co_return;
    float elapsed = 0.0f;
    group->alpha = 0.0f;
    while (elapsed < fadeTime) {
        co_await engine::nextFrame();
        elapsed += engine::Time::deltaTime();
        // Held at 1 on the last frame, so the fade ends at full opacity even when the frame runs
        // past fadeTime.
        const float t = elapsed < fadeTime ? elapsed / fadeTime : 1.0f;
        // Smooth curve with a gentle start and end: a quarter of the way gives about 0.16 opacity,
        // and halfway gives 0.5.
        group->alpha = t * t * (3.0f - 2.0f * t);
    }
}

engine::Routine DeliveredPrizeView::enableButtonsLater() {
    co_await engine::wait(buttonDelay);
    setButtons(true);
}

void DeliveredPrizeView::claimPrize() {
    MasterAudioModel::playButtonTap();
    if (prizeWheel)
        prizeWheel->claimPrize(prizeEntry);
    hide();
}

// Claims first and then activates, so the wheel is already masked behind the panel while it stays
// open for equipHideDelay.
void DeliveredPrizeView::activatePrize() {
    MasterAudioModel::playButtonTap();
    if (prizeWheel) {
        prizeWheel->claimPrize(prizeEntry);
        prizeWheel->activatePrize(prizeEntry);
    }
    if (itemFrame)
        itemFrame->color = Colors::storeGreen(1);
    if (itemFrameAnim)
        itemFrameAnim->setEnabled(true);
    // Hides just the pointing finger where the scene has one, otherwise the whole first-time
    // group.
    setActive(firstTimeFinger ? firstTimeFinger.get() : firstTimeParent.get(), false);
    // The panel stays visible for a while, so the buttons are locked to keep the prize from being
    // claimed twice.
    setButtons(false);
    startRoutine(hideLater());
}

engine::Routine DeliveredPrizeView::hideLater() {
    co_await engine::wait(equipHideDelay);
    hide();
}

void DeliveredPrizeView::hide() {
    setActive(visibleParent.get(), false);
}
