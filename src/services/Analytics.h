#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/backend/AnalyticsServices.h"

// The game's one analytics channel: named events with parameters and user properties, sent to the
// backend's analytics service (held back until it is ready), the engine's analytics service and,
// for events without parameters, the attribution service. Most production installs are thinned.
class Analytics {
public:
    enum class AnalyticsLevel : int32_t { Minimal = 0, Normal = 1, Excessive = 2 };
    using Level = AnalyticsLevel;
    enum class BackendStatus : int32_t { Uninitialized = 0, Initializing = 1, Initialized = 2 };
    using Value = engine::backend::AnalyticsValue;
    using Parameters = engine::backend::AnalyticsParameters;

    struct DeferredEvent {
        std::string key;
        Parameters properties;
    };
    struct DeferredProperty {
        std::string key;
        std::string val;
    };

    // Each queue holds at most this many entries while the backend is not ready; beyond it the
    // oldest are dropped (a backend that never starts must not grow the queues for the whole run).
    static constexpr size_t maxDeferred = 1000;

    static void Init();

    static void track(const std::string& evt, AnalyticsLevel minLevel);
    static void track(const std::string& evt, const std::string& label, const Value& val,
                      AnalyticsLevel minLevel);
    static void track(const std::string& evt, const std::string& label1, const Value& val1,
                      const std::string& label2, const Value& val2, AnalyticsLevel minLevel);
    static void track(const std::string& evt, const std::string& label1, const Value& val1,
                      const std::string& label2, const Value& val2, const std::string& label3,
                      const Value& val3, AnalyticsLevel minLevel);
    static void track(const std::string& evt, const Parameters& props, AnalyticsLevel minLevel);

    static void setUserProperty(const std::string& key, int val);
    static void setUserProperty(const std::string& key, const std::string& val);
    static void setUserProperties(const std::map<std::string, std::string>& properties);
    static void onResume() {}

    // Called once the backend's dependency check has answered.
    static void InitBackendPart(bool servicesAvailable, const std::string& status = "Available");

    static bool trackingInitiated();
    static bool trackingEnabled();
    static const std::string& trackingPlatform();
    static AnalyticsLevel level();
    static BackendStatus backendStatus();
    static const std::deque<DeferredEvent>& deferredEventQueue();
    static const std::deque<DeferredProperty>& deferredPropertyQueue();

private:
    static void _track(const std::string& evt, Parameters props, AnalyticsLevel minLevel);
    static void _trackBackend(const std::string& evt, const Parameters& props);
    static void _trackAttribution(const std::string& evt);
    static void _setUserProperty(const std::string& key, const std::string& val);
    static void InitializeBackend();
    static void finishInit();
};
