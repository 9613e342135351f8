/*
 * Loads and shows rewarded videos through the mediation service and turns its notifications into
 * answers for the ad model. A show ends in a reward, a display failure or a close, each reported
 * to the model, which holds the requester's handlers. For one specially named network, two flags
 * record that a video was displayed and its revenue paid, so that a missing reward report can be
 * made up when the video closes.
 */
#include "services/AdRVControlMediation.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "services/AdModel.h"
#include "services/AdModelMediation.h"
#include "services/Analytics.h"

using engine::backend::AdKind;

namespace {

std::string frameNumber() {
    return std::to_string(engine::Time::frameCount());
}

} // namespace

AdRVControlMediation::AdRVControlMediation() {
    // The unit and the network name are read before Init registers the handlers that depend on
    // them.
    adUnits = {AdModelMediation::Instance().rewardedAdUnit};
    SPECIAL_NETWORK_NAME = AdModelMediation::Instance().specialNetworkName;
    Init();
}

void AdRVControlMediation::Init() {
    AdVideoControlMediation::Init();
    engine::backend::AdNotifications n;
    // These handlers hold a plain this, so the control must still exist whenever the service calls
    // them.
    n.loaded = [this](const std::string& u, const engine::backend::AdInfo& i) { OnAdLoaded(u, i); };
    n.loadFailed = [this](const std::string& u, const engine::backend::AdError& e) {
        OnAdFailedToLoad(u, e);
    };
    n.displayed = [this](const std::string& u, const engine::backend::AdInfo& i) { OnVideoDisplayed(u, i); };
    n.displayFailed = [this](const std::string& u, const engine::backend::AdError& e,
                             const engine::backend::AdInfo& i) { OnVideoDisplayFailed(u, e, i); };
    n.clicked = [this](const std::string& u, const engine::backend::AdInfo& i) { OnVideoClicked(u, i); };
    n.hidden = [this](const std::string& u, const engine::backend::AdInfo& i) { OnVideoHidden(u, i); };
    n.rewardReceived = [this](const std::string& u, const engine::backend::AdReward& r,
                              const engine::backend::AdInfo& i) { OnAdReceivedReward(u, r, i); };
    n.revenuePaid = [this](const std::string& u, const engine::backend::AdInfo& i) { OnAdRevenuePaid(u, i); };
    AdModelMediation::service().setNotifications(AdKind::Rewarded, std::move(n));
}

bool AdRVControlMediation::loadVideo() {
    return requestLoad(AdKind::Rewarded, "Reward Already loading .. maybe bad: ");
}

bool AdRVControlMediation::videoReady() {
    _activeAdUnit = unit();
    // The own flag drops as soon as a show starts or a video closes, so a video already used is
    // not offered again even if the service still reports one.
    return _adLoaded && AdModelMediation::service().isReady(AdKind::Rewarded, _activeAdUnit);
}

void AdRVControlMediation::showVideo(const std::string& placementName) {
    _activeAdUnit = unit();
    // Asks the service directly and leaves _adLoaded out of the decision.
    if (!AdModelMediation::service().isReady(AdKind::Rewarded, _activeAdUnit)) {
        engine::Log::info("Failed to show reward, not loaded " + frameNumber());
        // Starts a load so that a later attempt may find a video, then fails this request; the
        // model has already stored its handlers by now.
        loadVideo();
        AdModel::Instance().rewardVideoFailed();
        return;
    }
    // Flags left from an earlier video must not earn this one a reward when it closes.
    _revenuePaidFlag = false;
    _adDisplayedFlag = false;
    _adLoaded = false;
    engine::Log::info("Showing rewarded video " + _activeAdUnit + " for " + placementName);
    GameplayEvents::OnRewardedShow.raise();
    AdModelMediation::service().show(AdKind::Rewarded, _activeAdUnit);
    Analytics::track("RewardedVideoShown",
                     Analytics::Parameters{{"Placement", placementName},
                                           {"Mode", AppModel::ModeName(AppModel::ActiveMode())},
                                           {"Level", AppModel::ActiveDisplayLevel},
                                           {"Time", getLoadTime()}},
                     Analytics::Level::Normal);
    engine::Log::info("Event: RewardedVideoShown");
    // Kept for the reward report, whose notification does not carry the placement.
    _currentPlacementName = placementName;
}

void AdRVControlMediation::OnAdLoaded(const std::string& u, const engine::backend::AdInfo& info) {
    AdVideoControlMediation::OnAdLoaded(u, info);
    GameplayEvents::OnRVAdLoaded.raise();
}

void AdRVControlMediation::OnVideoDisplayed(const std::string& u, const engine::backend::AdInfo& info) {
    // Compared by network name, so videos from other networks leave the flag down and never take
    // the made-up reward path.
    if (info.networkName == SPECIAL_NETWORK_NAME)
        _adDisplayedFlag = true;
    AdVideoControlMediation::OnVideoDisplayed(u, info);
}

void AdRVControlMediation::OnAdRevenuePaid(const std::string& u, const engine::backend::AdInfo& info) {
    AdVideoControlMediation::OnAdRevenuePaid(u, info);
    if (info.networkName == SPECIAL_NETWORK_NAME) {
        engine::Log::info("Revenue paid by " + SPECIAL_NETWORK_NAME);
        _revenuePaidFlag = true;
    }
}

void AdRVControlMediation::OnAdReceivedReward(const std::string&, const engine::backend::AdReward& reward,
                                              const engine::backend::AdInfo& info) {
    // Lowered first, so that the close which follows this reward does not produce a second one.
    _revenuePaidFlag = false;
    _adDisplayedFlag = false;
    engine::Log::info("On Rewarded Ad Received Reward Event from network " + info.networkName + " ");
    // The revenue was reported when the service said it was paid; reporting it here again would
    // count every rewarded video twice.
    AdModel::Instance().rewardVideoRewarded(reward.label, reward.amount);
    Analytics::track("RewardedVideoReceivedReward", "Placement", _currentPlacementName,
                     Analytics::Level::Minimal);
    engine::Log::info("Event: RewardedVideoReceivedReward");
    GameplayEvents::OnRewardedSentReward.raise();
}

void AdRVControlMediation::OnVideoHidden(const std::string& u, const engine::backend::AdInfo& info) {
    engine::Log::info("OnRewardedAdHiddenEvent");
    _adLoaded = false;
    // If the special network displayed the video and paid but sent no reward, both flags are still
    // up and a reward of amount 1 with an empty label is given here. If the reward did arrive, it
    // lowered both flags and this step is skipped. With only one flag up, the close counts as a
    // failure below.
    if (info.networkName == SPECIAL_NETWORK_NAME && _revenuePaidFlag && _adDisplayedFlag) {
        engine::Log::info("Should jump to reward event ");
        OnAdReceivedReward(u, engine::backend::AdReward{"", 1}, info);
    }
    // A video closed without its reward ends the request as a failure, so the requester's blocker
    // comes down; after a reward there is no request left to end.
    AdModel::Instance().rewardVideoClosed();
    GameplayEvents::OnRewardedHidden.raise();
    AdModel::Instance().loadRewardVideo();
}

void AdRVControlMediation::OnVideoDisplayFailed(const std::string&, const engine::backend::AdError& error,
                                                const engine::backend::AdInfo&) {
    engine::Log::info("OnRewardedAdFailedToDisplayEvent: " + std::to_string(error.code) + " " +
                      frameNumber());
    _adLoaded = false;
    FinishLoading();
    // The video never appeared, so the pending request is answered here. The model's handler runs
    // before the listeners of OnRewardedFailedToShow hear of it.
    AdModel::Instance().rewardVideoFailed();
    GameplayEvents::OnRewardedFailedToShow.raise();
}
