/*
 * Refreshes the button once on enabling and again on each load event; the subscription lasts from
 * onEnable() to onDisable(), so a disabled component can hold a stale state until it is enabled
 * again.
 */
#include "services/VideoAdButtonState.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/GameplayEvents.h"
#include "services/AdModel.h"

ENGINE_REGISTER_COMPONENT(VideoAdButtonState);

void VideoAdButtonState::onEnable() {
    CheckState();
    GameplayEvents::OnRVAdLoaded.add<&VideoAdButtonState::CheckState>(this);
}

void VideoAdButtonState::onDisable() {
    GameplayEvents::OnRVAdLoaded.remove<&VideoAdButtonState::CheckState>(this);
}

void VideoAdButtonState::CheckState() {
    if (_button)
        _button->interactable = AdModel::canShowAds() && AdModel::Instance().rewardVideoReady();
}
