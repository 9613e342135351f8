#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/AdMediation.h"

namespace engine::backend {

// The local stand-in of the advert mediation service. It finishes initialising at the next frame and
// answers every request on the main thread at the start of the next frame, as scripted: loads succeed,
// fail or never answer; a shown advert pays, closes without paying, fails to display or never
// answers, or is handed to the presenter (the game's full-screen stand-in panel), which ends it with
// finishShow. Without a presenter an interactive show pays.
class LocalAdMediation : public IAdMediation {
public:
    enum class LoadAnswer { Loads, FailsToLoad, Never };
    enum class ShowAnswer { Interactive, Pays, ClosesWithoutPaying, FailsToDisplay, Never };
    using Presenter = std::function<void(AdKind kind, const std::string& unit)>;

    void setSdkKey(const std::string& key) override { mSdkKey = key; }
    void initialize() override;
    bool isInitialized() const override { return mInitialized; }
    void onInitialized(std::function<void()> handler) override;
    void setNotifications(AdKind kind, AdNotifications notifications) override;
    void load(AdKind kind, const std::string& unit) override;
    bool isReady(AdKind kind, const std::string& unit) const override;
    void show(AdKind kind, const std::string& unit) override;
    void hideBanner(const std::string& unit) override;
    void destroyBanner(const std::string& unit) override;

    void script(LoadAnswer answer) { mLoadAnswer = answer; }
    void script(ShowAnswer answer) { mShowAnswer = answer; }
    // The network name reported with every advert.
    void setNetworkName(std::string name) { mNetwork = std::move(name); }
    void setRevenue(double revenue) { mRevenue = revenue; }
    // Whether a paying advert reports its reward (a network that may not does not).
    void setReportsReward(bool reports) { mReportsReward = reports; }
    void setPresenter(Presenter presenter) { mPresenter = std::move(presenter); }
    // Ends the advert the presenter shows: paid or closed without the reward.
    void finishShow(AdKind kind, const std::string& unit, bool paid);

    const std::string& sdkKey() const { return mSdkKey; }
    int loadRequests(AdKind kind) const;
    int showRequests(AdKind kind) const;

private:
    void later(std::function<void()> fn);
    void pay(AdKind kind, const std::string& unit);
    AdInfo info(const std::string& unit) const;

    std::string mSdkKey;
    bool mInitialized = false;
    bool mInitializing = false;
    std::vector<std::function<void()>> mInitHandlers;
    std::map<AdKind, AdNotifications> mNotifications;
    std::map<std::pair<AdKind, std::string>, bool> mLoaded;
    std::map<AdKind, int> mLoads;
    std::map<AdKind, int> mShows;
    LoadAnswer mLoadAnswer = LoadAnswer::Loads;
    ShowAnswer mShowAnswer = ShowAnswer::Interactive;
    std::string mNetwork = "LocalStandIn";
    double mRevenue = 0.01;
    bool mReportsReward = true;
    Presenter mPresenter;
};

} // namespace engine::backend
