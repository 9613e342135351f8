#pragma once
#include <functional>

#include "engine/core/GameObject.h"

class ChallengeSlot;
class GameSummaryViewPrismhop;

// The popup of a completed challenge on the summary: pays the slot's reward, plain or doubled.
class DailyChallengeRewardView : public engine::Behaviour {
public:
    // Active while the popup is up.
    engine::Ref<engine::GameObject> visibleParent;

    template <class F> static void fields(F& f) {
        f("visibleParent", &DailyChallengeRewardView::visibleParent);
    }

    void show(ChallengeSlot* slot, std::function<void()> closeAction, GameSummaryViewPrismhop* summaryView);
    // Pays the reward, counts the summary's stars up and closes.
    void claimReward(bool doubled);

private:
    ChallengeSlot* mSlot = nullptr;
    std::function<void()> mClose;
    engine::Ref<GameSummaryViewPrismhop> mSummary;
};
