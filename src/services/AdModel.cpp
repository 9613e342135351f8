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

// Uses exists rather than get, because get would make the model.
bool AdModel::Created() {
    return holder().exists();
}

AdModel::AdModel() {
    engine::Log::warning("Initializing ad model");
    Init();
}

AdModel::~AdModel() {
    // The handlers capture this, so they must be gone from the events before the model is.
    GameplayEvents::OnLevelDeath.remove(mDeathHandler);
    GameplayEvents::OnLevelComplete.remove(mCompletionHandler);
}

void AdModel::Init() {
    engine::Log::info("AdModel Init");
    mDeathHandler = GameplayEvents::OnLevelDeath.add([this] { ++levelDeaths; });
    mCompletionHandler = GameplayEvents::OnLevelComplete.add([this] { ++levelCompletions; });
    // The mediation service is started before the controls are made, because their constructors
    // read its ad units and register with it.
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
    // With the cadence at 3, the first two starts return false and the third returns true. The
    // count is not reset here, so later starts return true as well.
    return model.gamesStarted >= sInterstitialCadence;
}

void AdModel::setGamesUntilInterstitial(int interstitialCadence, int, int, bool, bool, float, float) {
    // Only the first argument is used: 0 becomes 1 and 50 becomes 20.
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

uint64_t AdModel::showRewardVideo(const std::string& placement, engine::Object* owner, RewardHandler onReward,
                                  FailureHandler onFail) {
    // Everything about the request is stored before the show, because a control may answer inside
    // it: AdRVControlMediation::showVideo reports failure at once when no video is ready.
    actionOnVideoRewarded = std::move(onReward);
    actionOnRewardedVideoFailed = std::move(onFail);
    mRequestOwner = owner;
    // An empty mRequestOwner can mean that nobody owned the request or that its owner has gone;
    // this flag tells the two apart.
    mRequestOwned = owner != nullptr;
    mRequestPlacement = placement;
    const uint64_t request = ++mRequestNumber;
    if (mControl)
        mControl->show(placement);
    else if (mRewarded)
        mRewarded->showVideo(placement);
    return request;
}

void AdModel::giveUpRewardRequest(uint64_t request) {
    // A late give-up for request 4 does nothing once request 5 has been made, or once request 4
    // has been answered.
    if (request != mRequestNumber || !rewardRequestPending())
        return;
    engine::Log::warning("Reward video gave no answer; counted as failed");
    // ownerPresent looks at the stored handlers, so it must run before one is moved out. The
    // request is then cleared before the call, so that a handler which starts a new request does
    // not have it wiped on return.
    FailureHandler handler = ownerPresent() ? std::move(actionOnRewardedVideoFailed) : nullptr;
    clearRequest();
    if (handler)
        handler();
}

bool AdModel::ownerPresent() const {
    // With no request pending there is nothing to drop, so this answers true without logging; the
    // handler taken by the caller is empty then.
    if (!mRequestOwned || mRequestOwner || !rewardRequestPending())
        return true;
    logAnsweredAfterOwner(mRequestPlacement);
    return false;
}

void AdModel::logAnsweredAfterOwner(const std::string& placement) {
    engine::Log::warning("Reward video answered after its screen closed: " + placement);
}

AdModel::FailureHandler AdModel::whileOwned(engine::Object* owner, FailureHandler handler,
                                            const std::string& placement) {
    // Without an owner there is nothing to watch, and an empty handler must stay empty so that
    // callers can still test for it.
    if (!owner || !handler)
        return handler;
    // The placement is copied because the returned handler may run long after this call.
    return [present = Owner(owner), handler = std::move(handler), placement] {
        if (present)
            handler();
        else
            logAnsweredAfterOwner(placement);
    };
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

// The request number is kept, so the next request gets a new one and old numbers cannot match it.
void AdModel::clearRequest() {
    actionOnVideoRewarded = nullptr;
    actionOnRewardedVideoFailed = nullptr;
    mRequestOwner = nullptr;
    mRequestOwned = false;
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
    RewardHandler handler = ownerPresent() ? std::move(actionOnVideoRewarded) : nullptr;
    clearRequest();
    if (handler)
        handler(currency, amount);
}

void AdModel::rewardVideoFailed() {
    adVisible = false;
    engine::Log::info("Callback-ad failed");
    // Listeners of the event hear of the failure before the requester's own handler runs.
    GameplayEvents::OnAdFailed.raise();
    FailureHandler handler = ownerPresent() ? std::move(actionOnRewardedVideoFailed) : nullptr;
    clearRequest();
    if (handler)
        handler();
}

void AdModel::rewardVideoClosed() {
    // After a reward the request is already cleared, so the close that follows it is not counted
    // as a failure.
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
    // Unforced calls leave the banner alone and return true; a forced refresh returns false.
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
    // The cadence is static and outlives the model of a single run. The value must match the
    // initial one in the class.
    sInterstitialCadence = 3;
}
