#include "services/AdModel.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "framework/GameplayEvents.h"
#include "services/AdInterstitialControlMediation.h"
#include "services/AdModelMediation.h"
#include "services/AdRVControlMediation.h"

engine::RunScoped<AdModel>& AdModel::holder() {
    static engine::RunScoped<AdModel> instance;
    return instance;
}

AdModel& AdModel::Instance() {
    return holder().get();
}

bool AdModel::Created() {
    return holder().exists();
}

AdModel::AdModel() {
    engine::Log::warning("Initializing ad model");
    Init();
}

AdModel::~AdModel() {
    GameplayEvents::OnLevelDeath.remove(mDeathHandler);
    GameplayEvents::OnLevelComplete.remove(mCompletionHandler);
}

void AdModel::Init() {
    engine::Log::info("AdModel Init");
    mDeathHandler = GameplayEvents::OnLevelDeath.add([this] { ++levelDeaths; });
    mCompletionHandler = GameplayEvents::OnLevelComplete.add([this] { ++levelCompletions; });
    AdModelMediation::Instance().Init();
    mBanner = std::make_unique<AdBannerControlMediation>();
    mInterstitial = std::make_unique<AdInterstitialControlMediation>();
    mRewarded = std::make_unique<AdRVControlMediation>();
}

bool AdModel::Ready() {
    return AdModelMediation::Ready();
}

bool AdModel::canShowAds() {
    return engine::WebRequest::networkReachable();
}

bool AdModel::trackGameStart() {
    auto& model = Instance();
    ++model.gamesStarted;
    return model.gamesStarted >= sInterstitialCadence;
}

void AdModel::setGamesUntilInterstitial(int interstitialCadence, int, int, bool, bool, float, float) {
    sInterstitialCadence = std::clamp(interstitialCadence, 1, 20);
}

bool AdModel::rewardVideoReady() const {
    if (mControl)
        return mControl->isReady();
    return mRewarded && mRewarded->videoReady();
}

bool AdModel::loadRewardVideo() {
    if (mControl) {
        mControl->load();
        return true;
    }
    return mRewarded ? mRewarded->loadVideo() : true;
}

bool AdModel::isRewardedVideoLoading() const {
    return !mControl && mRewarded && mRewarded->checkVideoLoading();
}

bool AdModel::didRewardedVideoFail() const {
    return !mControl && mRewarded && mRewarded->checkVideoFailed();
}

void AdModel::showRewardVideo(const std::string& placement, RewardHandler onReward, FailureHandler onFail) {
    actionOnVideoRewarded = std::move(onReward);
    actionOnRewardedVideoFailed = std::move(onFail);
    if (mControl)
        mControl->show(placement);
    else if (mRewarded)
        mRewarded->showVideo(placement);
}

bool AdModel::loadInterstitialVideo() {
    return mInterstitial ? mInterstitial->loadVideo() : true;
}

bool AdModel::isInterstitialVideoLoading() const {
    return mInterstitial && mInterstitial->checkVideoLoading();
}

bool AdModel::didInterstitialVideoFail() const {
    return mInterstitial && mInterstitial->checkVideoFailed();
}

void AdModel::showInterstitialVideo(const std::string&, InterstitialHandler onDone) {
    if (onDone)
        onDone(false);
}

void AdModel::clearRequest() {
    actionOnVideoRewarded = nullptr;
    actionOnRewardedVideoFailed = nullptr;
}

void AdModel::rewardVideoShown() {
    lastAdTime = engine::Time::time();
    adVisible = true;
    GameplayEvents::OnAdShown.raise();
}

void AdModel::rewardVideoRewarded(const std::string& currency, int amount) {
    lastAdTime = engine::Time::time();
    adVisible = false;
    engine::Log::info("Callback-ad rewarded");
    RewardHandler handler = std::move(actionOnVideoRewarded);
    clearRequest();
    if (handler)
        handler(currency, amount);
}

void AdModel::rewardVideoFailed() {
    adVisible = false;
    engine::Log::info("Callback-ad failed");
    GameplayEvents::OnAdFailed.raise();
    FailureHandler handler = std::move(actionOnRewardedVideoFailed);
    clearRequest();
    if (handler)
        handler();
}

void AdModel::rewardVideoClosed() {
    if (!rewardRequestPending())
        return;
    engine::Log::info("Rewarded video closed without its reward");
    rewardVideoFailed();
}

void AdModel::adLoadFailed() {
    engine::Log::info("Callback-ad load failed");
    GameplayEvents::OnAdFailed.raise();
}

void AdModel::setBannerPosition(bool top) {
    if (top != bannerAtTop)
        bannerAtTop = top;
}

void AdModel::hideBanner() {
    if (mBanner)
        mBanner->hide();
}

bool AdModel::loadNewBanner(bool forced) {
    if (!forced)
        return true;
    engine::Log::info("Refreshing banner ad");
    if (mBanner)
        mBanner->refresh();
    lastRecycleTime = engine::Time::time();
    return false;
}

ENGINE_RESET_EACH_RUN(AdModel) {
    AdModel::ResetRunState();
}

void AdModel::ResetRunState() {
    sInterstitialCadence = 3;
}
