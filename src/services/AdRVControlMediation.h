#pragma once
#include "services/AdVideoControl.h"

// The rewarded-video control: turns the mediation service's rewarded notifications into the advert
// model's shown, reward and failure paths and the gameplay events.
class AdRVControlMediation : public AdVideoControlMediation {
public:
    AdRVControlMediation();

    std::string adType() override { return "Rewarded"; }
    bool loadVideo() override;
    void showVideo(const std::string& placementName) override;
    bool videoReady() override;
    void Init() override;
    void OnAdLoaded(const std::string& unit, const engine::backend::AdInfo& info) override;
    void OnVideoDisplayed(const std::string& unit, const engine::backend::AdInfo& info) override;
    void OnAdRevenuePaid(const std::string& unit, const engine::backend::AdInfo& info) override;
    void OnVideoDisplayFailed(const std::string& unit, const engine::backend::AdError& error,
                              const engine::backend::AdInfo& info);
    void OnVideoHidden(const std::string& unit, const engine::backend::AdInfo& info);
    void OnAdReceivedReward(const std::string& unit, const engine::backend::AdReward& reward,
                            const engine::backend::AdInfo& info);

    bool _revenuePaidFlag = false;
    bool _adDisplayedFlag = false;
    // The network whose reward report may be missing after it paid and displayed.
    std::string SPECIAL_NETWORK_NAME;
};
