/*
 * Loads interstitials through the mediation service and refuses to show them. The constructor
 * takes the ad unit from the settings, then Init routes the service's notifications to the
 * handlers of the shared video control.
 */
#include "services/AdInterstitialControlMediation.h"

#include "engine/core/Log.h"
#include "services/AdModel.h"
#include "services/AdModelMediation.h"

using engine::backend::AdKind;

AdInterstitialControlMediation::AdInterstitialControlMediation() {
    adUnits = {AdModelMediation::Instance().interstitialAdUnit};
    // Called from a constructor, so this class's Init runs even if a derived class overrides it.
    Init();
}

void AdInterstitialControlMediation::Init() {
    AdVideoControlMediation::Init();
    engine::backend::AdNotifications n;
    // The handlers capture this without owning it, so the control must outlive its registration
    // with the service.
    n.loaded = [this](const std::string& u, const engine::backend::AdInfo& i) { OnAdLoaded(u, i); };
    n.loadFailed = [this](const std::string& u, const engine::backend::AdError& e) {
        OnAdFailedToLoad(u, e);
    };
    n.displayed = [this](const std::string& u, const engine::backend::AdInfo& i) { OnVideoDisplayed(u, i); };
    n.clicked = [this](const std::string& u, const engine::backend::AdInfo& i) { OnVideoClicked(u, i); };
    n.revenuePaid = [this](const std::string& u, const engine::backend::AdInfo& i) { OnAdRevenuePaid(u, i); };
    AdModelMediation::service().setNotifications(AdKind::Interstitial, std::move(n));
}

bool AdInterstitialControlMediation::loadVideo() {
    return requestLoad(AdKind::Interstitial, "Already loading .. maybe bad: ");
}

bool AdInterstitialControlMediation::videoReady() {
    // Asking also updates the remembered active unit; ready then needs both the control's own flag
    // and the service's agreement.
    _activeAdUnit = unit();
    return _adLoaded && AdModelMediation::service().isReady(AdKind::Interstitial, _activeAdUnit);
}

void AdInterstitialControlMediation::showVideo(const std::string& placementName) {
    // Interstitials are never shown to the player.
    engine::Log::warning("Interstitial show refused: " + placementName);
}
