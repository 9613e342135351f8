#include "meta/DailyChallengeRewardView.h"

#include "engine/core/ComponentRegistry.h"
#include "meta/ChallengeSlot.h"
#include "playerdata/Inventory.h"
#include "screens/GameSummaryViewPrismhop.h"

ENGINE_REGISTER_COMPONENT(DailyChallengeRewardView);

void DailyChallengeRewardView::show(ChallengeSlot* slot, std::function<void()> closeAction,
                                    GameSummaryViewPrismhop* summaryView) {
    mSlot = slot;
    mClose = std::move(closeAction);
    mSummary = summaryView;
    if (visibleParent)
        visibleParent->setActive(true);
}

void DailyChallengeRewardView::claimReward(bool doubled) {
    auto& inventory = Inventory::Instance();
    const int before = inventory.getCurrency(Inventory::Currency::Stars);
    if (mSlot && mSlot->getReward) {
        const RewardDef reward = mSlot->getReward();
        if (reward.rewardKind == RewardDef::RewardKind::Currency)
            inventory.earn(reward.rewardCurrency, reward.rewardAmount * (doubled ? 2 : 1));
        mSlot->setRewarded(true);
    }
    const int after = inventory.getCurrency(Inventory::Currency::Stars);
    if (mSummary)
        mSummary->animateStarLabel(before, after);
    if (visibleParent)
        visibleParent->setActive(false);
    mSlot = nullptr;
    if (auto close = std::move(mClose))
        close();
}
