/*
 * Runs the popup for a won ball from opening to closing. Opening stores the reward and its
 * controller, fills the view and calls preClaimPrize; both buttons then call claimPrize and end in
 * hide, whose fade-out callback runs the close action. Equipping also activates the ball in the
 * catalogue and keeps the popup up for one more second.
 */
#include "meta/DeliveredRewardView.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"
#include "framework/Colors.h"
#include "meta/IRewardController.h"
#include "obstacles/AnimAutoBase.h"
#include "playerdata/CustomBallModel.h"
#include "playerdata/SettingsModel.h"

ENGINE_REGISTER_COMPONENT(DeliveredRewardView);
ENGINE_REGISTER_UI_ACTION(DeliveredRewardView, claimPrize);
ENGINE_REGISTER_UI_ACTION(DeliveredRewardView, activatePrize);

namespace {

const CatalogItems::BallItem* findBall(const std::string& id) {
    CustomBallModel* balls = CustomBallModel::Instance;
    return balls ? balls->getItem(id) : nullptr;
}

} // namespace

void DeliveredRewardView::show(IRewardController* controller, const RewardDef& rewardDef, bool selfLabel,
                               Action closeAction) {
    const bool seenBefore = SettingsModel::checkCheckpoint(firstTimeCheckpoint, true);
    if (firstTimeParent)
        firstTimeParent->setActive(!seenBefore);
    // activatePrize leaves the frame green and animated, so a reused popup has to be put back to
    // blue and still.
    if (itemFrame)
        itemFrame->color = Colors::storeBlue(1.0f);
    if (itemFrameAnim)
        itemFrameAnim->setEnabled(false);
    onClose = std::move(closeAction);
    // Must be stored before SetupView, which returns at once while reward is empty; the button
    // handlers read the same copy later.
    reward = rewardDef;
    rewardController = controller;
    fadeIn();
    SetupView(selfLabel);
    if (rewardController)
        rewardController->preClaimPrize(*reward);
    blockButtons();
}

void DeliveredRewardView::SetupView(bool selfLabel) {
    if (!reward)
        return;
    if (reward->rewardKind != RewardDef::RewardKind::Item)
        engine::Log::warning("Delivered reward is non-item and this view can't cope");
    if (itemParent)
        itemParent->setActive(true);
    if (const auto* ball = findBall(reward->rewardId)) {
        if (itemIcon)
            itemIcon->sprite = ball->sprite;
        // With selfLabel false the label keeps the text set before show, which is how the header
        // from ModeRewardsController survives.
        if (label && selfLabel)
            label->setText("NEW BALL");
    } else if (label && selfLabel) {
        label->setText("missing ball " + reward->rewardId);
    }
}

void DeliveredRewardView::claimPrize() {
    MasterAudioModel::playButtonTap();
    if (rewardController && reward)
        rewardController->claimPrize(*reward);
    hide();
}

void DeliveredRewardView::activatePrize() {
    if (!reward)
        return;
    // Tested before the claim, so an id the catalogue lacks leaves the popup open with nothing
    // claimed or activated.
    if (!findBall(reward->rewardId)) {
        engine::Log::error("Trying to reward " + reward->rewardId +
                           " but couldn't find it in the ball catalog");
        return;
    }
    MasterAudioModel::playButtonTap();
    if (rewardController)
        rewardController->claimPrize(*reward);
    if (CustomBallModel* balls = CustomBallModel::Instance)
        balls->activateItem(reward->rewardId);
    if (itemFrame)
        itemFrame->color = Colors::storeGreen(1.0f);
    if (itemFrameAnim)
        itemFrameAnim->setEnabled(true);
    if (firstTimeFinger)
        firstTimeFinger->setActive(false);
    else if (firstTimeParent)
        firstTimeParent->setActive(false);
    // The wait keeps the green, animated frame visible before the popup fades.
    startRoutine(hideLater(1.0f));
}

engine::Routine DeliveredRewardView::hideLater(float seconds) {
    co_await engine::wait(seconds);
    hide();
}

void DeliveredRewardView::hide() {
    fadeOut([this] {
        if (onClose)
            onClose();
    });
}
