/*
 * Settles the promotion page once at start and opens it on a click. start() reads the fallback
 * address and the host list from the JSON document, then stores its choice in pageToOpen;
 * OnShowWebsite() checks that stored address and passes it on. A remote address that changes after
 * start() is not picked up here, and with an empty host list no page opens.
 */
#include "services/WebViewController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Assets.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/ui/UIActions.h"
#include "framework/GameplayEvents.h"
#include "services/RemoteConfigData.h"

ENGINE_REGISTER_COMPONENT(WebViewController);
ENGINE_REGISTER_UI_ACTION(WebViewController, OnShowWebsite);

namespace {
constexpr const char* kDocument = "data/web-view.json";
}

bool WebViewController::allowedPage(const std::string& url, const std::vector<std::string>& hosts) {
    const std::string scheme = "https://";
    // Searching back from position 0 tests the prefix alone, and case counts: an upper-case scheme
    // is refused.
    if (url.rfind(scheme, 0) != 0)
        return false;
    // With the first delimiter at index 17 the host is the 9 characters from index 8; without one
    // it is the rest.
    const size_t end = url.find_first_of("/?#:", scheme.size());
    const std::string host =
        url.substr(scheme.size(), end == std::string::npos ? std::string::npos : end - scheme.size());
    // A port, user name or anything but a plain host name is refused.
    if (host.empty() || (end != std::string::npos && url[end] == ':') || host.find('@') != std::string::npos)
        return false;
    // Whole names are compared, so a subdomain needs its own entry.
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

void WebViewController::start() {
    const auto text = engine::Assets::readText(kDocument);
    // With exceptions off, malformed text gives a discarded value, which fails is_object() just as
    // the null value does.
    const nlohmann::json doc = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
    if (doc.is_object()) {
        if (auto it = doc.find("fallbackUrl"); it != doc.end() && it->is_string())
            mFallback = it->get<std::string>();
        if (auto it = doc.find("allowedHosts"); it != doc.end() && it->is_array())
            for (const auto& h : *it)
                if (h.is_string())
                    mAllowedHosts.push_back(h.get<std::string>());
    } else {
        engine::Log::error(std::string(kDocument) +
                           " is missing or not an object; the promotion opens nothing");
    }
    // Comes last because the choice may need the fallback read above.
    pageToOpen = GetPageToOpenUrl();
}

std::string WebViewController::GetPageToOpenUrl() const {
    const std::string& remote = RemoteConfigData::Instance().appUrl;
    return remote.empty() ? mFallback : remote;
}

void WebViewController::OnShowWebsite() {
    // Raised before the check, so listeners hear of the click even when the page is refused.
    GameplayEvents::OnPromoButtonClick.raise();
    if (!allowedPage(pageToOpen, mAllowedHosts)) {
        engine::Log::warning("The promotion page " + pageToOpen + " is not on an allowed host; not opened");
        return;
    }
    engine::Application::openUrl(pageToOpen);
}
