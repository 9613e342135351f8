#include "meta/DailyChallengeRewardView.h"

#include "audio/MasterAudioModel.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"
#include "meta/ChallengeSlot.h"
#include "meta/ModeRewardsController.h"
#include "playerdata/Inventory.h"
#include "playerdata/RewardDef.h"

ENGINE_REGISTER_COMPONENT(DailyChallengeRewardView);
ENGINE_REGISTER_UI_ACTION(DoubleRewardPopup, OnClaimBtnClick);
ENGINE_REGISTER_UI_ACTION(DoubleRewardPopup, OnClaimAdBtnClick);

void DailyChallengeRewardView::show(ChallengeSlot* slot, Action closeAction, IGameSummaryView* gsv) {
    _gsv = gsv;
    _onClose = std::move(closeAction);
    _challengeSlot = slot;
    if (slot && slot->getReward) {
        const RewardDef reward = slot->getReward();
        if (reward.rewardKind == RewardDef::RewardKind::Item) {
            // A ball is granted here, before the slot counts as paid, so a popup that cannot show
            // it (or a run that ends before the popup opens) never loses the ball; the ball popup
            // then only presents it.
            Inventory::Instance().grantItem(Inventory::InventoryItem(reward.rewardId, 0));
            slot->setRewarded(true);
            if (ballPresenter) {
                ballPresenter->show(reward, "CHALLENGE COMPLETE", slot->description, _onClose);
            } else {
                engine::Log::warning("DailyChallengeRewardView has no ball presenter for " +
                                     reward.ToString());
                if (_onClose)
                    _onClose();
            }
            return;
        }
    }
    mOpen = true;
    cueVideo();
    fadeIn();
    SetupPrize();
    restartPop();
    blockButtons();
}

void DailyChallengeRewardView::SetupPrize() {
    AssignButtons();
    const int amount =
        _challengeSlot && _challengeSlot->getReward ? _challengeSlot->getReward().rewardAmount : 0;
    setAmounts(amount, amount * 2);
    if (challengeName && _challengeSlot)
        challengeName->setText(_challengeSlot->description);
}

void DailyChallengeRewardView::claimReward(bool isDouble) {
    // One payment per show: the back key and a button can both arrive while it fades out.
    if (!mOpen || !_challengeSlot)
        return;
    mOpen = false;
    MasterAudioModel::playButtonTap();
    int amount = _challengeSlot->getReward ? _challengeSlot->getReward().rewardAmount : 0;
    if (isDouble)
        amount *= 2;
    payStars(Inventory::starMultiplier(amount), _gsv);
    _challengeSlot->setRewarded(true);
    hide();
}

void DailyChallengeRewardView::hide() {
    fadeOut([this] {
        if (_onClose)
            _onClose();
    });
}
