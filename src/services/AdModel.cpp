#include "services/AdModel.h"

#include "framework/GameplayEvents.h"

AdModel& AdModel::Instance() {
    static engine::RunScoped<AdModel> instance;
    return instance.get();
}

bool AdModel::loadRewardVideo() {
    if (!mControl)
        return true;
    mControl->load();
    return true;
}

void AdModel::showRewardVideo(const std::string& placement, RewardHandler onReward, FailureHandler onFail) {
    mOnReward = std::move(onReward);
    mOnFail = std::move(onFail);
    if (!mControl) {
        rewardVideoFailed();
        return;
    }
    mControl->show(placement);
}

void AdModel::rewardVideoRewarded(const std::string& currency, int amount) {
    GameplayEvents::OnAdShown.raise();
    RewardHandler handler = std::move(mOnReward);
    mOnReward = nullptr;
    mOnFail = nullptr;
    if (handler)
        handler(currency, amount);
}

void AdModel::rewardVideoFailed() {
    GameplayEvents::OnAdFailed.raise();
    FailureHandler handler = std::move(mOnFail);
    mOnReward = nullptr;
    mOnFail = nullptr;
    if (handler)
        handler();
}
