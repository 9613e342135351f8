/*
 * Passes banner hide and refresh requests to the mediation service under the ad unit the control
 * remembers.
 */
#include "services/AdBannerControl.h"

#include "engine/core/Log.h"
#include "services/AdModelMediation.h"

void AdBannerControlMediation::hide() {
    engine::Log::info("requesting ad banner to hide");
    if (!_activeAdUnit.empty())
        AdModelMediation::service().hideBanner(_activeAdUnit);
}

void AdBannerControlMediation::refresh() {
    engine::Log::info("requesting banner ad refresh");
    AdModelMediation::service().destroyBanner(_activeAdUnit);
    // Runs the base's empty loadBanner unless a derived class overrides it.
    loadBanner(_currentPosition);
}
