/*
 * Keeps the load state of a video advert and moves it on as the mediation service reports back.
 * requestLoad marks a load as begun and asks the service; OnAdLoaded or OnAdFailedToLoad ends it,
 * and a failure blocks loading until a delayed retry. Displaying the advert uses it up, and
 * revenue notices are passed to the attribution service in one record that is filled again each
 * time.
 */
#include "services/AdVideoControl.h"

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/backend/Services.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "framework/GameplayEvents.h"
#include "services/AdModel.h"
#include "services/AdModelMediation.h"

namespace {

std::string frameNumber() {
    return std::to_string(engine::Time::frameCount());
}

} // namespace

bool AdVideoControl::loadVideo() {
    engine::Log::warning("LOAD VIDEO");
    return true;
}

void AdVideoControl::FinishLoading() {
    // Without a load in progress the last measured duration is kept, so a release after a finished
    // load does not overwrite it.
    if (!_adLoading)
        return;
    _adLoading = false;
    // A load begun at 50 s and ended 3 s into a new scene gives -47, which is kept as 0.
    _loadElapsed = std::max(0.0f, engine::Time::timeSinceLevelLoad() - _loadStart);
}

AdVideoControlMediation::~AdVideoControlMediation() {
    // Both handlers capture this, so they must be removed before the control is gone.
    GameplayEvents::OnGameStart.remove(mGameStart);
    GameplayEvents::OnGameEnd.remove(mGameEnd);
}

float AdVideoControlMediation::retryDelay(int retryAttempt) {
    // Doubles with each failure: 1 gives 2 s, 3 gives 8 s, and 6 or more stay at 64 s. The clamp
    // also keeps the shift within the range of an int.
    return static_cast<float>(1 << std::clamp(retryAttempt, 0, 6));
}

bool AdVideoControlMediation::loadVideo() {
    engine::Log::warning(adType() + " loadVideo is not bound to an advert kind");
    return true;
}

void AdVideoControlMediation::showVideo(const std::string& placementName) {
    engine::Log::warning(adType() + " cannot show " + placementName);
    AdModel::Instance().rewardVideoFailed();
}

void AdVideoControlMediation::release() {
    _adLoaded = false;
    FinishLoading();
}

const std::string& AdVideoControlMediation::unit() const {
    // Static because the method returns a reference, which must stay valid after the call when
    // there are no units.
    static const std::string none;
    return adUnits.empty() ? none : adUnits.front();
}

void AdVideoControlMediation::Init() {
    engine::Log::info(adType() + " control Init");
    _attributionAdRevenue = {};
    _attributionAdRevenue.source = AdModelMediation::Instance().attributionSource;
    mGameStart = GameplayEvents::OnGameStart.add([this] { OnGameStart(); });
    mGameEnd = GameplayEvents::OnGameEnd.add([this] { OnGameEnd(); });
}

// Returns true just when an advert is already loaded; a load that has only been asked for still
// returns false.
bool AdVideoControlMediation::requestLoad(engine::backend::AdKind kind, const char* alreadyLoadingLine) {
    if (!_canLoad)
        return false;
    if (_adLoaded)
        return true;
    if (_adLoading)
        engine::Log::warning(std::string(alreadyLoadingLine) + frameNumber());
    else
        _loadStart = engine::Time::timeSinceLevelLoad();
    _adLoading = true;
    _activeAdUnit = unit();
    engine::Log::info("Loading " + adType() + " " + _activeAdUnit);
    AdModelMediation::service().load(kind, _activeAdUnit);
    return false;
}

void AdVideoControlMediation::OnAdLoaded(const std::string& adUnit, const engine::backend::AdInfo&) {
    _adLoaded = true;
    _retryAttempt = 0;
    FinishLoading();
    engine::Log::info(adType() + " loaded " + adUnit + " " + frameNumber());
}

void AdVideoControlMediation::OnAdFailedToLoad(const std::string& adUnit, const engine::backend::AdError&) {
    engine::Log::info(adType() + " Ad failed to load.\nAd Unit " + adUnit + " " + frameNumber());
    _adLoaded = false;
    _canLoad = false;
    // Counted before the delay is worked out, so the first failure waits 2 s, not 1 s.
    _retryAttempt += 1;
    engine::Tween::delayedCall(retryDelay(_retryAttempt), [this] {
        // Must be set before loadVideo, since requestLoad turns every call away while it is false.
        _canLoad = true;
        loadVideo();
    });
    FinishLoading();
    AdModel::Instance().adLoadFailed();
}

void AdVideoControlMediation::OnVideoDisplayed(const std::string& adUnit,
                                               const engine::backend::AdInfo& info) {
    engine::Log::info(adType() + " displayed " + adUnit + " " + frameNumber() + " " + info.networkName);
    // The advert on show is spent, so the next requestLoad asks the service for another one.
    _adLoaded = false;
    AdModel::Instance().rewardVideoShown();
}

void AdVideoControlMediation::OnVideoClicked(const std::string&, const engine::backend::AdInfo&) {
    engine::Log::info("On " + adType() + " ad clicked");
}

void AdVideoControlMediation::OnAdRevenuePaid(const std::string&, const engine::backend::AdInfo& info) {
    engine::Log::info(adType() + " ad revenue paid");
    reportRevenue(info);
}

void AdVideoControlMediation::reportRevenue(const engine::backend::AdInfo& info) {
    // The source set in Init stays in the record; the fields below are overwritten for each
    // notice.
    _attributionAdRevenue.revenue = info.revenue;
    _attributionAdRevenue.currency = "USD";
    _attributionAdRevenue.network = info.networkName;
    _attributionAdRevenue.placement = info.placement;
    _attributionAdRevenue.adUnit = info.adUnit;
    engine::backend::Services::attribution().trackAdRevenue(_attributionAdRevenue);
}
