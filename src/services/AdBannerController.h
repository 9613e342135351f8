#pragma once
#include "engine/core/GameObject.h"
#include "services/AdModel.h"

// The one persistent banner component: screens show and hide the banner through its static
// operations (this game never shows one). A second copy destroys itself with its parent object.
class AdBannerController : public engine::Behaviour {
public:
    static inline engine::Ref<AdBannerController> instance;

    float bannerDelay = 1.0f;
    bool bannerDisabled = false;

    template <class F> static void fields(F& f) {
        f("bannerDelay", &AdBannerController::bannerDelay);
        f("bannerDisabled", &AdBannerController::bannerDisabled);
    }

    static void HideBanner() { AdModel::Instance().hideBanner(); }
    static void ShowBanner() { AdModel::Instance().showBanner(); }

    void awake() override;
    void onEnable() override;
    // A test entry for a button: interstitials are never shown, so it always reports false.
    void TestAdVideo();

private:
    engine::Routine showWhenReady();
};
