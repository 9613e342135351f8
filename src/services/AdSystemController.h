#pragma once
#include "engine/core/GameObject.h"

class AlertDialog;

// Starts the advert model at start-up and loads the first interstitial and rewarded video 6 s after
// the mediation service reports that it has initialised.
class AdSystemController : public engine::Behaviour {
public:
    static constexpr float loadDelay = 6.0f;

    engine::Ref<AlertDialog> fakeConsentDialog;

    template <class F> static void fields(F& f) {
        f("fakeConsentDialog", &AdSystemController::fakeConsentDialog);
    }

    void start() override;
    void OnAdSdkInitializationComplete();
    void fakeConsentGiven();
    void fakeConsentNotGiven();

private:
    engine::Routine delayedLoad(float delay);
    void storeConsent(bool given);
};
