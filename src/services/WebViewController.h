#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

// The promotion control: the page the remote configuration names ("app_link"), or the built-in one
// without it. The desktop has no embedded web view, so the page opens through the platform's link
// opener; only secure addresses on the hosts "data/web-view.json" allows are opened.
class WebViewController : public engine::Behaviour {
public:
    std::string pageToOpen;

    void start() override;
    void OnShowWebsite();

    std::string GetPageToOpenUrl() const;
    // An https address on one of the allowed hosts.
    static bool allowedPage(const std::string& url, const std::vector<std::string>& hosts);

private:
    std::vector<std::string> mAllowedHosts;
    std::string mFallback;
};
