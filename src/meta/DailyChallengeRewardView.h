#pragma once
#include "meta/DoubleRewardPopup.h"

class ChallengeSlot;
class ModeRewardsController;

// The summary's popup that pays a challenge slot completed in the run. A slot whose reward is an
// item (the event ball, an advent ball) is handed to the ball presenter, which grants it.
class DailyChallengeRewardView : public DoubleRewardPopup {
public:
    static constexpr const char* videoPlacement = "DoubleDCReward";

    engine::Ref<engine::Text> challengeName;
    engine::Ref<ModeRewardsController> ballPresenter;
    ChallengeSlot* _challengeSlot = nullptr;
    Action _onClose;
    // The summary whose star label counts up after the payment; none: the one on this object.
    engine::Ref<IGameSummaryView> _gsv;

    template <class F> static void fields(F& f) {
        popupFields<DailyChallengeRewardView>(f);
        f("challengeName", &DailyChallengeRewardView::challengeName);
        f("ballPresenter", &DailyChallengeRewardView::ballPresenter);
    }

    void show(ChallengeSlot* slot, Action closeAction, IGameSummaryView* gsv);
    void claimReward(bool isDouble) override;
    void hide();
    void SetupPrize();

protected:
    std::string placement() const override { return videoPlacement; }
};
