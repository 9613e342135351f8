/*
 * Declares a popup that presents one reward at a time. Its scene references are bound by name
 * through fields, while the controller, reward and close action are state of the current showing,
 * replaced by show and used by the two button handlers.
 */
#pragma once
#include <optional>
#include <string>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "meta/RewardPopup.h"
#include "playerdata/RewardDef.h"

#include "obstacles/AnimAutoBase.h"
class IRewardController;

// The popup that presents a won ball ("NEW BALL"): the player takes it or equips it at once. The
// reward controller grants it when the popup opens.
class DeliveredRewardView : public RewardPopup {
public:
    static constexpr const char* firstTimeCheckpoint = "first-ball-reward";

    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> itemParent;
    engine::Ref<engine::Image> itemIcon;
    // This view does not write it; ModeRewardsController sets it before opening.
    engine::Ref<engine::Text> footer;
    engine::Ref<engine::GameObject> firstTimeParent;
    engine::Ref<engine::GameObject> firstTimeFinger;
    engine::Ref<engine::Image> itemFrame;
    engine::Ref<AnimAutoBase> itemFrameAnim;
    // Not owned: the controller has to stay alive for as long as a button can still call
    // claimPrize.
    IRewardController* rewardController = nullptr;
    // Empty until the first show; both button handlers test it before paying.
    std::optional<RewardDef> reward;
    Action onClose;

    template <class F> static void fields(F& f) {
        f("visibleParent", &DeliveredRewardView::visibleParent);
        f("label", &DeliveredRewardView::label);
        f("itemParent", &DeliveredRewardView::itemParent);
        f("itemIcon", &DeliveredRewardView::itemIcon);
        f("footer", &DeliveredRewardView::footer);
        f("firstTimeParent", &DeliveredRewardView::firstTimeParent);
        f("firstTimeFinger", &DeliveredRewardView::firstTimeFinger);
        f("itemFrame", &DeliveredRewardView::itemFrame);
        f("itemFrameAnim", &DeliveredRewardView::itemFrameAnim);
    }

    // With selfLabel true the view writes its own label; with false it keeps the one already
    // there.
    void show(IRewardController* controller, const RewardDef& rewardDef, bool selfLabel, Action closeAction);
    void hide();
    // The take button.
    void claimPrize();
    // The equip-now button.
    void activatePrize();
    void SetupView(bool selfLabel);
    void DisableAllButtons() { blockButtons(); }

private:
    engine::Routine hideLater(float seconds);
};
