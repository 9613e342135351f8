#pragma once
#include <functional>
#include <string>

namespace engine::backend {

// What the advert mediation service tells about one advert.
struct AdInfo {
    std::string networkName;
    double revenue = 0.0;
    std::string placement;
    std::string adUnit;
};

struct AdError {
    int code = 0;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class AdKind { Rewarded, Interstitial, Banner };

// The notifications of one kind of advert; any may be empty. Banners only report loaded, load failed
// and clicked.
struct AdNotifications {
    std::function<void(const std::string& unit, const AdInfo&)> loaded;
    std::function<void(const std::string& unit, const AdError&)> loadFailed;
    std::function<void(const std::string& unit, const AdInfo&)> displayed;
    std::function<void(const std::string& unit, const AdError&, const AdInfo&)> displayFailed;
    std::function<void(const std::string& unit, const AdInfo&)> clicked;
    std::function<void(const std::string& unit, const AdInfo&)> hidden;
    std::function<void(const std::string& unit, const AdReward&, const AdInfo&)> rewardReceived;
    std::function<void(const std::string& unit, const AdInfo&)> revenuePaid;
};

// The advert mediation service. Every notification arrives later, on the main thread.
class IAdMediation {
public:
    virtual ~IAdMediation() = default;
    virtual void setSdkKey(const std::string& key) = 0;
    virtual void initialize() = 0;
    virtual bool isInitialized() const = 0;
    // Adds a handler of the notice that initialisation has finished.
    virtual void onInitialized(std::function<void()> handler) = 0;
    // Replaces the handlers of one kind.
    virtual void setNotifications(AdKind kind, AdNotifications notifications) = 0;
    virtual void load(AdKind kind, const std::string& unit) = 0;
    virtual bool isReady(AdKind kind, const std::string& unit) const = 0;
    virtual void show(AdKind kind, const std::string& unit) = 0;
    virtual void hideBanner(const std::string& unit) = 0;
    virtual void destroyBanner(const std::string& unit) = 0;
};

} // namespace engine::backend
