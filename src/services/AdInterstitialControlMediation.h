#pragma once
#include "services/AdVideoControl.h"

// The interstitial control: loads interstitials, which this game never shows.
class AdInterstitialControlMediation : public AdVideoControlMediation {
public:
    AdInterstitialControlMediation();

    std::string adType() override { return "Interstitial"; }
    bool loadVideo() override;
    void showVideo(const std::string& placementName) override;
    bool videoReady() override;
    void Init() override;
};
