/*
 * Supplies the shared flow of popups that pay stars once or, after a rewarded video, twice. A
 * subclass cues a video and assigns the buttons while opening; each button ends in its
 * claimReward, which can pay through payStars.
 */
#include "meta/DoubleRewardPopup.h"

#include "playerdata/Inventory.h"
#include "services/AdModel.h"
#include "stage/TransitionView.h"

bool DoubleRewardPopup::IsAdRewardAvailable() {
    // The Created test comes first so that Instance is not reached before the advert model exists.
    return AdModel::Created() && AdModel::canShowAds() && AdModel::Instance().rewardVideoReady();
}

void DoubleRewardPopup::cueVideo() {
    if (AdModel::Created() && AdModel::canShowAds() && !AdModel::Instance().rewardVideoReady())
        AdModel::Instance().loadRewardVideo();
}

void DoubleRewardPopup::AssignButtons() {
    if (btnClaimReward) {
        // The popup is reused, so old listeners are dropped first; otherwise each opening would
        // add one more claim per tap.
        btnClaimReward->onClick.removeAllListeners();
        btnClaimReward->onClick.addListener([this] { OnClaimBtnClick(); });
    }
    if (btnClaimAdReward) {
        btnClaimAdReward->onClick.removeAllListeners();
        btnClaimAdReward->onClick.addListener([this] { OnClaimAdBtnClick(); });
        btnClaimAdReward->interactable = IsAdRewardAvailable();
    }
}

void DoubleRewardPopup::OnClaimAdBtnClick() {
    // Disabled before the video starts, so a second tap cannot request another one.
    if (btnClaimAdReward)
        btnClaimAdReward->interactable = false;
    TransitionView::ShowRewardVideo(
        placement(), this,
        [this] {
            claimReward(true);
            AdModel::Instance().loadRewardVideo();
        },
        [this] {
            claimReward(false);
            AdModel::Instance().loadRewardVideo();
        });
}

void DoubleRewardPopup::setAmounts(int single, int doubled) {
    if (rewardAmount)
        rewardAmount->setText(std::to_string(single));
    if (doubleRewardAmount)
        doubleRewardAmount->setText(std::to_string(doubled));
}

void DoubleRewardPopup::payStars(int stars, IGameSummaryView* summary) {
    Inventory& inventory = Inventory::Instance();
    // Read before earning, as the label needs both ends: a balance of 120 that earns 50 counts
    // from 120 to 170. With no summary found the stars are still earned, just not animated.
    const int before = inventory.getCurrency(Inventory::Currency::Stars);
    inventory.earn(Inventory::Currency::Stars, stars);
    if (!summary)
        summary = getComponent<IGameSummaryView>();
    if (summary)
        summary->animateStarLabel(before, inventory.getCurrency(Inventory::Currency::Stars));
}

void DoubleRewardPopup::restartPop() {
    if (bannerPop)
        bannerPop->reset();
}
