/*
 * Turns the calls of three analytics interfaces into one list of records. Each call builds a
 * Record, whose kind tells the sort of call and whose name carries its main value, and hands it to
 * add, which writes it to the file if asked and then keeps it in memory. Starting attribution also
 * stores the configuration and later calls its session callback from the main-thread queue.
 */
#include "engine/backend/LocalAnalytics.h"

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/core/Application.h"
#include "engine/storage/DataFolder.h"

namespace engine::backend {
namespace {

// Numbers and text keep their type, a bool becomes text (true gives "True"), and any other
// alternative becomes its JSON text.
AnalyticsParameter asParameter(const std::string& name, const AnalyticsValue& v) {
    AnalyticsParameter p{name, std::string()};
    std::visit(
        [&p](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // Chosen at compile time for each alternative, so only the matching assignment has to
            // compile for that type.
            if constexpr (std::is_same_v<T, int64_t>)
                p.value = x;
            else if constexpr (std::is_same_v<T, double>)
                p.value = x;
            else if constexpr (std::is_same_v<T, std::string>)
                p.value = x;
            else if constexpr (std::is_same_v<T, bool>)
                p.value = std::string(x ? "True" : "False");
            else
                p.value = nlohmann::json(x).dump();
        },
        v);
    return p;
}

const char* receiverName(LocalAnalytics::Receiver r) {
    switch (r) {
    case LocalAnalytics::Receiver::Backend:
        return "backend";
    case LocalAnalytics::Receiver::Engine:
        return "engine";
    case LocalAnalytics::Receiver::Attribution:
        return "attribution";
    }
    return "";
}

} // namespace

void LocalAnalytics::add(Record record) {
    if (mWriteFile) {
        // Without a path the line is skipped, but the record is still kept in memory.
        if (auto path = DataFolder::file("analytics.jsonl")) {
            nlohmann::json line = {
                {"to", receiverName(record.receiver)}, {"kind", record.kind}, {"name", record.name}};
            // Present as an empty object even without parameters. If two parameters share a name,
            // the last one wins in the file, while the record keeps both.
            auto& params = line["parameters"] = nlohmann::json::object();
            for (const auto& p : record.parameters)
                std::visit([&](const auto& v) { params[p.name] = v; }, p.value);
            // Opened and closed for each record, so earlier lines are already in the file if the
            // run stops. setUserId("u1") appends
            // {"kind":"userId","name":"u1","parameters":{},"to":"backend"}.
            std::ofstream(*path, std::ios::app) << line.dump() << '\n';
        }
    }
    // Moved last, because the file branch still reads the record.
    mRecords.push_back(std::move(record));
}

void LocalAnalytics::setCollectionEnabled(bool enabled) {
    add({Receiver::Backend, "collection", enabled ? "on" : "off", {}});
}

void LocalAnalytics::setUserProperty(const std::string& name, const std::string& value) {
    add({Receiver::Backend, "property", name, {{"value", value}}});
}

void LocalAnalytics::setUserId(const std::string& id) {
    add({Receiver::Backend, "userId", id, {}});
}

void LocalAnalytics::setSessionTimeout(int minutes) {
    add({Receiver::Backend, "sessionTimeout", std::to_string(minutes), {}});
}

void LocalAnalytics::logLogin() {
    add({Receiver::Backend, "login", "login", {}});
}

void LocalAnalytics::logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    add({Receiver::Backend, "event", name, parameters});
}

void LocalAnalytics::customEvent(const std::string& name, const AnalyticsParameters& parameters) {
    Record r{Receiver::Engine, "event", name, {}};
    for (const auto& [key, value] : parameters)
        r.parameters.push_back(asParameter(key, value));
    add(std::move(r));
}

void LocalAnalytics::start(AttributionConfig config) {
    // Recorded before the move below, since the environment is read from the configuration.
    add({Receiver::Attribution,
         "start",
         config.environment == AttributionConfig::Environment::Sandbox ? "sandbox" : "production",
         {}});
    mAttribution = std::move(config);
    if (mAttribution->logHandler)
        mAttribution->logHandler("LocalAttribution: started, log level " + mAttribution->logLevel);
    // The log handler was called directly above; the session callback waits in the queue. It is
    // taken from the configuration held when the step runs, so a second start in between receives
    // both notices.
    Application::runOnMainThread([this] {
        if (mAttribution && mAttribution->onSessionTracked)
            mAttribution->onSessionTracked({"first session (local)", "", "", "", "", "{}", false});
    });
}

void LocalAnalytics::trackEvent(const std::string& name) {
    add({Receiver::Attribution, "event", name, {}});
}

void LocalAnalytics::trackAdRevenue(const AdRevenueRecord& r) {
    add({Receiver::Attribution,
         "adRevenue",
         r.source,
         {{"revenue", r.revenue},
          {"currency", r.currency},
          {"network", r.network},
          {"placement", r.placement},
          {"adUnit", r.adUnit}}});
}

std::vector<std::string> LocalAnalytics::eventNames(Receiver receiver) const {
    std::vector<std::string> out;
    // Other kinds, such as "start" or "adRevenue", are passed over even for the same receiver.
    for (const auto& r : mRecords)
        if (r.receiver == receiver && r.kind == "event")
            out.push_back(r.name);
    return out;
}

} // namespace engine::backend
