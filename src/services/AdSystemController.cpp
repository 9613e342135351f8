/*
 * Waits until the mediation service has initialised, by callback or at once if it already has,
 * then runs a delayed routine on this object that asks AdModel for both kinds of advert. The two
 * consent buttons stand apart from that path: they hide the dialog and save the answer in the
 * preferences.
 */
#include "services/AdSystemController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/UIActions.h"
#include "framework/AlertDialog.h"
#include "services/AdModel.h"
#include "services/AdModelMediation.h"

ENGINE_REGISTER_COMPONENT(AdSystemController);
ENGINE_REGISTER_UI_ACTION(AdSystemController, fakeConsentGiven);
ENGINE_REGISTER_UI_ACTION(AdSystemController, fakeConsentNotGiven);

void AdSystemController::start() {
    // A scene that starts after the service has initialised (the game scene, loaded from home) hears
    // no notice: it loads its adverts as if it had.
    if (AdModelMediation::service().isInitialized()) {
        AdModel::Instance().Touch();
        OnAdSdkInitializationComplete();
        return;
    }
    // The notice may come after this object is gone, so the callback holds a Ref and checks it
    // rather than capturing this.
    engine::Ref<AdSystemController> self(this);
    AdModelMediation::service().onInitialized([self] {
        if (AdSystemController* controller = self.get())
            controller->OnAdSdkInitializationComplete();
    });
    // Comes after the registration, so a notice raised during this call finds the callback in
    // place.
    AdModel::Instance().Touch();
}

void AdSystemController::OnAdSdkInitializationComplete() {
    engine::Log::info("Ad Sdk InitializationComplete");
    // While the object is inactive no routine starts, and the first loads are skipped, not
    // postponed.
    if (gameObject()->activeInHierarchy())
        startRoutine(delayedLoad(loadDelay));
}

engine::Routine AdSystemController::delayedLoad(float delay) {
    engine::Log::info("Starting delay in " + std::to_string(static_cast<int>(delay)) +
                      " seconds before loading ads");
    co_await engine::wait(delay);
    engine::Log::info("Delay completed loading ads");
    AdModel::Instance().loadInterstitialVideo();
    AdModel::Instance().loadRewardVideo();
}

void AdSystemController::storeConsent(bool given) {
    if (fakeConsentDialog)
        fakeConsentDialog->hide(true);
    engine::Log::info(given ? "fake gdpr consent given" : "fake gdpr consent not given");
    engine::Preferences::setInt("Fake-Gdpr-Consent", given ? 1 : 0);
}

void AdSystemController::fakeConsentGiven() {
    storeConsent(true);
}

void AdSystemController::fakeConsentNotGiven() {
    storeConsent(false);
}
