#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace engine::backend {

// A value of an analytics parameter as the game hands it over.
using AnalyticsValue = std::variant<bool, int32_t, int64_t, float, double, std::string>;
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

// A parameter as the backend analytics service takes it: a 64-bit integer, a double or a text.
struct AnalyticsParameter {
    using Value = std::variant<int64_t, double, std::string>;
    std::string name;
    Value value;
    bool operator==(const AnalyticsParameter&) const = default;
};

// The backend's analytics service: collection switch, user properties and id, logged events.
class IBackendAnalytics {
public:
    virtual ~IBackendAnalytics() = default;
    virtual void setCollectionEnabled(bool enabled) = 0;
    virtual void setUserProperty(const std::string& name, const std::string& value) = 0;
    // The service's own name of the sign-up-method user property.
    virtual std::string signUpMethodProperty() const = 0;
    virtual void setUserId(const std::string& id) = 0;
    virtual void setSessionTimeout(int minutes) = 0;
    virtual void logLogin() = 0;
    virtual void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
};

// The engine maker's analytics service: custom events with their parameter map.
class IEngineAnalytics {
public:
    virtual ~IEngineAnalytics() = default;
    virtual void customEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
};

// An advert's revenue as the attribution service takes it.
struct AdRevenueRecord {
    std::string source;
    double revenue = 0.0;
    std::string currency;
    std::string network;
    std::string placement;
    std::string adUnit;
};

// The attribution service: events identified by a text, and advert revenue.
class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void trackEvent(const std::string& name) = 0;
    virtual void trackAdRevenue(const AdRevenueRecord& record) = 0;
};

} // namespace engine::backend
