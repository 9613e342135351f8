#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/AnalyticsServices.h"

namespace engine::backend {

// The local stand-in of all three analytics receivers: keeps what each was told, in order, and
// appends it as JSON lines to "analytics.jsonl" in the data folder, so a run can be read back.
class LocalAnalytics : public IBackendAnalytics, public IEngineAnalytics, public IAttribution {
public:
    enum class Receiver { Backend, Engine, Attribution };
    struct Record {
        Receiver receiver;
        std::string kind; // "event", "property", "userId", "collection", "sessionTimeout", "login"
        std::string name;
        std::vector<AnalyticsParameter> parameters;
    };

    explicit LocalAnalytics(bool writeFile = true) : mWriteFile(writeFile) {}

    void setCollectionEnabled(bool enabled) override;
    void setUserProperty(const std::string& name, const std::string& value) override;
    std::string signUpMethodProperty() const override { return "sign_up_method"; }
    void setUserId(const std::string& id) override;
    void setSessionTimeout(int minutes) override;
    void logLogin() override;
    void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) override;
    void customEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    // Keeps the configuration and reports the session as tracked on the next frame, as the
    // service does once its first session is through.
    void start(AttributionConfig config) override;
    void trackEvent(const std::string& name) override;
    // Kept as kind "adRevenue" named after the source, with the revenue and the advert's facts.
    void trackAdRevenue(const AdRevenueRecord& record) override;

    const std::vector<Record>& records() const { return mRecords; }
    // The attribution start, when one came.
    const std::optional<AttributionConfig>& attributionConfig() const { return mAttribution; }
    // The names of the events one receiver got, in order.
    std::vector<std::string> eventNames(Receiver receiver) const;
    void clear() { mRecords.clear(); }

private:
    void add(Record record);

    bool mWriteFile;
    std::vector<Record> mRecords;
    std::optional<AttributionConfig> mAttribution;
};

} // namespace engine::backend
