/*
 * Keeps one banner component alive across scene changes and asks the ad model for the banner once
 * the mediation service is ready. awake settles which copy is the instance, and onEnable relies on
 * that choice.
 */
#include "services/AdBannerController.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"

ENGINE_REGISTER_COMPONENT(AdBannerController);
ENGINE_REGISTER_UI_ACTION(AdBannerController, TestAdVideo);

void AdBannerController::awake() {
    engine::GameObject* parent = gameObject();
    if (engine::Transform* up = transform()->parent())
        parent = up->gameObject();
    engine::dontDestroyOnLoad(parent);
    if (instance && instance.get() != this) {
        engine::destroy(parent);
        return;
    }
    instance = this;
}

void AdBannerController::onEnable() {
    // A duplicate can still be enabled after awake has asked for its destruction; it must not
    // start a second routine.
    if (instance.get() != this)
        return;
    if (bannerDisabled) {
        HideBanner();
        return;
    }
    startRoutine(showWhenReady());
}

engine::Routine AdBannerController::showWhenReady() {
    if (bannerDelay > 0.0f)
        co_await engine::wait(bannerDelay);
    // Polls once a frame with no time limit.
    while (!AdModel::Ready())
        co_await engine::nextFrame();
    AdModel::Instance().showBanner();
}

void AdBannerController::TestAdVideo() {
    AdModel::Instance().showInterstitialVideo("TestVideo", [](bool closed) {
        engine::Log::info(std::string("Showing reward video gives ") + (closed ? "True" : "False"));
    });
}
