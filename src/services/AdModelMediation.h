#pragma once
#include <string>

#include "engine/backend/AdMediation.h"
#include "engine/core/RunScoped.h"

// Starts the advert mediation service once, with the deployment's settings from "data/adverts.json":
// the service key, one ad unit per kind, the network whose reward report may be missing and the
// attribution service's name of this mediation service.
class AdModelMediation {
public:
    static AdModelMediation& Instance();
    // Whether the service has finished initialising.
    static bool Ready();
    static engine::backend::IAdMediation& service();

    void Init();

    bool _isInitialized = false;
    std::string sdkKey;
    std::string rewardedAdUnit;
    std::string interstitialAdUnit;
    std::string bannerAdUnit;
    std::string specialNetworkName;
    std::string attributionSource;

private:
    friend class engine::RunScoped<AdModelMediation>;
    AdModelMediation();
};
