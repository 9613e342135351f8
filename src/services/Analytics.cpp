#include "services/Analytics.h"

bool Analytics::allowed(Level minLevel) {
    return trackingOn && static_cast<int32_t>(trackingLevel) >= static_cast<int32_t>(minLevel);
}

void Analytics::track(const std::string& event, const Parameters& parameters, Level minLevel) {
    if (!allowed(minLevel) || !sBackend)
        return;
    if (platform.empty()) {
        sBackend->logEvent(event, parameters);
        return;
    }
    Parameters withPlatform = parameters;
    withPlatform["platform"] = platform;
    sBackend->logEvent(event, withPlatform);
}

void Analytics::track(const std::string& event, Level minLevel) {
    if (!allowed(minLevel) || !sBackend)
        return;
    track(event, Parameters{}, minLevel);
    sBackend->attributionEvent(event);
}
