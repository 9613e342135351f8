/*
 * Reads the advert settings from a JSON file when first asked for, and starts the mediation
 * service with them. A missing or malformed file is logged and leaves the settings empty rather
 * than stopping the game. Init can be called repeatedly but starts the service once per instance,
 * while Ready asks the service itself whether it has finished.
 */
#include "services/AdModelMediation.h"

#include <nlohmann/json.hpp>

#include "engine/backend/Services.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"

namespace {

constexpr const char* kDataPath = "data/adverts.json";

// On a missing or non-text member, out keeps its earlier value and the remaining members are still
// read.
void readText(const nlohmann::json& doc, const char* member, std::string& out) {
    auto it = doc.find(member);
    if (it != doc.end() && it->is_string()) {
        out = it->get<std::string>();
        return;
    }
    engine::Log::error(std::string("AdModelMediation: ") + kDataPath + ": \"" + member +
                       "\" is missing or not a text");
}

} // namespace

AdModelMediation& AdModelMediation::Instance() {
    static engine::RunScoped<AdModelMediation> instance;
    return instance.get();
}

AdModelMediation::AdModelMediation() {
    auto text = engine::Assets::readText(kDataPath);
    if (!text) {
        engine::Log::error(std::string("AdModelMediation: ") + kDataPath + " is missing; no advert units");
        return;
    }
    // The false turns parse exceptions off; bad JSON comes back as a discarded value, tested
    // below.
    auto doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::Log::error(std::string("AdModelMediation: ") + kDataPath + ": not a JSON object");
        return;
    }
    readText(doc, "sdkKey", sdkKey);
    readText(doc, "rewardedAdUnit", rewardedAdUnit);
    readText(doc, "interstitialAdUnit", interstitialAdUnit);
    readText(doc, "bannerAdUnit", bannerAdUnit);
    readText(doc, "specialNetworkName", specialNetworkName);
    readText(doc, "attributionSource", attributionSource);
}

engine::backend::IAdMediation& AdModelMediation::service() {
    return engine::backend::Services::adMediation();
}

bool AdModelMediation::Ready() {
    return service().isInitialized();
}

void AdModelMediation::Init() {
    if (_isInitialized)
        return;
    engine::Log::warning("AdModelMediation Init");
    _isInitialized = true;
    // The callback and the key are set before initialize, so the service has both when it starts.
    service().onInitialized([] { engine::Log::info("Advert mediation initialised"); });
    service().setSdkKey(sdkKey);
    service().initialize();
}
