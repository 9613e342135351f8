#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::backend {

// A value of an analytics parameter as the game hands it over.
using AnalyticsValue = std::variant<bool, int32_t, int64_t, float, double, std::string>;

// An event's parameters in the order the raiser gave them, which is the order the services get them.
// A key given again keeps its first place and its first value (a raiser's mistake, not a change).
class AnalyticsParameters {
public:
    using value_type = std::pair<std::string, AnalyticsValue>;
    using const_iterator = std::vector<value_type>::const_iterator;

    AnalyticsParameters() = default;
    AnalyticsParameters(std::initializer_list<value_type> entries) {
        for (const auto& e : entries)
            if (!contains(e.first))
                mEntries.push_back(e);
    }

    // The value under key; a new key is added at the end.
    AnalyticsValue& operator[](const std::string& key) {
        for (auto& e : mEntries)
            if (e.first == key)
                return e.second;
        return mEntries.emplace_back(key, AnalyticsValue{}).second;
    }
    const AnalyticsValue& at(const std::string& key) const {
        for (const auto& e : mEntries)
            if (e.first == key)
                return e.second;
        throw std::out_of_range("no analytics parameter " + key);
    }
    bool contains(const std::string& key) const {
        for (const auto& e : mEntries)
            if (e.first == key)
                return true;
        return false;
    }
    size_t size() const { return mEntries.size(); }
    bool empty() const { return mEntries.empty(); }
    const_iterator begin() const { return mEntries.begin(); }
    const_iterator end() const { return mEntries.end(); }
    bool operator==(const AnalyticsParameters&) const = default;

private:
    std::vector<value_type> mEntries;
};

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

// What the attribution service reports of a tracked event or session; fields it leaves out are empty.
struct AttributionReport {
    std::string message;
    std::string timestamp;
    std::string adid;
    std::string eventToken;
    std::string callbackId;
    std::string jsonResponse;
    bool willRetry = false;
};

// How the attribution service is started: the app's token, the environment, how much it logs, and
// where its log lines and reports go (each called on the main thread).
struct AttributionConfig {
    enum class Environment { Sandbox, Production };
    std::string appToken;
    Environment environment = Environment::Production;
    std::string logLevel = "verbose";
    std::function<void(const std::string&)> logHandler;
    std::function<void(const AttributionReport&)> onEventTracked;
    std::function<void(const AttributionReport&)> onEventFailed;
    std::function<void(const AttributionReport&)> onSessionTracked;
    std::function<void(const AttributionReport&)> onSessionFailed;
};

// The attribution service: started once, then events identified by a text, and advert revenue.
class IAttribution {
public:
    virtual ~IAttribution() = default;
    virtual void start(AttributionConfig config) = 0;
    virtual void trackEvent(const std::string& name) = 0;
    virtual void trackAdRevenue(const AdRevenueRecord& record) = 0;
};

} // namespace engine::backend
