/*
 * Starts the attribution service once, from a single instance that survives scene changes. awake
 * settles which instance stays, and start then reads the app token from a data document, picks
 * sandbox or production, and hands the service a configuration whose callbacks write its reports
 * to the log. Without a token the service is still started, with an empty one.
 */
#include "services/AttributionController.h"

#include <nlohmann/json.hpp>

#include "engine/backend/Services.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AppModel.h"

ENGINE_REGISTER_COMPONENT(AttributionController);

namespace {

constexpr const char* kDocument = "data/attribution.json";

using engine::backend::AttributionReport;

// The report's lines. The advertising id is the player's, so it never goes to the log.
void logReport(const char* title, const AttributionReport& r, bool withRetry, bool eventFields) {
    engine::Log::info(title);
    // Empty fields are left out, so a report without a message or a response adds no bare label to
    // the log.
    auto field = [](const char* name, const std::string& value) {
        if (!value.empty())
            engine::Log::info(std::string(name) + value);
    };
    field("Message: ", r.message);
    field("Timestamp: ", r.timestamp);
    if (eventFields) {
        field("EventToken: ", r.eventToken);
        field("CallbackId: ", r.callbackId);
    }
    field("JsonResponse: ", r.jsonResponse);
    if (withRetry)
        engine::Log::info(std::string("WillRetry: ") + (r.willRetry ? "True" : "False"));
}

} // namespace

std::string AttributionController::appToken() {
    const auto text = engine::Assets::readText(kDocument);
    // Parsing is set not to throw: malformed text gives a discarded value and a missing document
    // gives null. Neither is an object, so both end at the error below with an empty token.
    const nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (doc.is_object())
        if (auto it = doc.find("appToken"); it != doc.end() && it->is_string())
            return it->get<std::string>();
    engine::Log::error(std::string(kDocument) + ": no \"appToken\"; attribution starts without one");
    return {};
}

void AttributionController::awake() {
    if (Instance && Instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void AttributionController::start() {
    // Repeats the check from awake, so a duplicate turned away there cannot start the service a
    // second time.
    if (Instance.get() != this)
        return;
    using Config = engine::backend::AttributionConfig;
    Config config;
    config.appToken = appToken();
    config.environment =
        AppModel::isSandbox() ? Config::Environment::Sandbox : Config::Environment::Production;
    config.logLevel = _logLevel;
    config.logHandler = [](const std::string& line) { engine::Log::info(line); };
    // The callbacks capture nothing from the component, so they stay valid after it is destroyed.
    config.onEventTracked = [](const AttributionReport& r) {
        logReport("Event tracked successfully!", r, false, true);
    };
    config.onEventFailed = [](const AttributionReport& r) {
        logReport("Event tracking failed!", r, true, true);
    };
    config.onSessionTracked = [](const AttributionReport& r) {
        logReport("Session tracked successfully!", r, false, false);
    };
    config.onSessionFailed = [](const AttributionReport& r) {
        logReport("Session tracking failed!", r, true, false);
    };
    engine::backend::Services::attribution().start(std::move(config));
}

void AttributionController::onDestroy() {
    // A duplicate being destroyed must leave the surviving instance registered, so only the
    // registered one clears the pointer.
    if (Instance.get() == this)
        Instance = nullptr;
}
