#pragma once
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "meta/RewardPopup.h"

#include "obstacles/AnimAutoScale.h"
#include "play/IGameSummaryView.h"

// A popup that pays a star reward with a second button that doubles it after a rewarded video; a
// failed video pays the single amount.
class DoubleRewardPopup : public RewardPopup {
public:
    engine::Ref<engine::Text> rewardAmount;
    engine::Ref<engine::Text> doubleRewardAmount;
    engine::Ref<engine::Button> btnClaimReward;
    engine::Ref<engine::Button> btnClaimAdReward;
    engine::Ref<AnimAutoScale> bannerPop;

    virtual void claimReward(bool isDouble) = 0;
    void OnClaimBtnClick() { claimReward(false); }
    void OnClaimAdBtnClick();
    // Asks for a video when adverts can be shown and none is ready.
    void cueVideo();
    void AssignButtons();
    static bool IsAdRewardAvailable();

protected:
    template <class T, class F> static void popupFields(F& f) {
        f("visibleParent", &T::visibleParent);
        f("rewardAmount", &T::rewardAmount);
        f("doubleRewardAmount", &T::doubleRewardAmount);
        f("btnClaimReward", &T::btnClaimReward);
        f("btnClaimAdReward", &T::btnClaimAdReward);
        f("bannerPop", &T::bannerPop);
    }
    virtual std::string placement() const = 0;
    void setAmounts(int single, int doubled);
    // Earns the stars, then counts the summary's star label (summary, else the one on this object)
    // from the balance before to the one after.
    void payStars(int stars, IGameSummaryView* summary);
    void restartPop();

    // From a show until its payment.
    bool mOpen = false;
};
