#pragma once
#include <string>
#include <vector>

#include "engine/backend/AdMediation.h"
#include "engine/backend/AnalyticsServices.h"
#include "framework/Event.h"

// The base of the video advert controls: loading state, readiness and the last load's duration.
class AdVideoControl {
public:
    virtual ~AdVideoControl() = default;

    virtual bool loadVideo();
    virtual void showVideo(const std::string& placementName) { (void)placementName; }
    virtual bool videoReady() { return false; }
    virtual void release() {}
    virtual bool checkVideoLoading() { return false; }
    virtual bool checkVideoFailed() { return false; }
    virtual float getLoadTime() { return 1.0f / 60.0f; }

    // Ends a load in progress and keeps its duration, both measured since the scene loaded, so a
    // load that spans a scene change measures 0.
    void FinishLoading();

    std::string _activeAdUnit;
    std::string _currentPlacementName = "Unknown";
    bool _adLoaded = false;
    bool _adLoading = false;
    bool _canLoad = true;
    float _loadStart = 0.0f;
    float _loadElapsed = 0.0f;
};

// A video control bound to the advert mediation service: retry back-off after failed loads, the
// service's notifications and the revenue report to the attribution service.
class AdVideoControlMediation : public AdVideoControl {
public:
    ~AdVideoControlMediation() override;

    // Seconds to wait before the next load after this many failed loads in a row.
    static float retryDelay(int retryAttempt);

    bool loadVideo() override;
    void showVideo(const std::string& placementName) override;
    void release() override;
    bool checkVideoLoading() override { return _adLoading; }
    bool checkVideoFailed() override { return !_adLoading && !_adLoaded; }
    float getLoadTime() override { return _loadElapsed; }

    virtual std::string adType() { return "base video Ad"; }
    virtual void Init();
    virtual void OnAdLoaded(const std::string& unit, const engine::backend::AdInfo& info);
    virtual void OnAdFailedToLoad(const std::string& unit, const engine::backend::AdError& error);
    virtual void OnVideoDisplayed(const std::string& unit, const engine::backend::AdInfo& info);
    virtual void OnVideoClicked(const std::string& unit, const engine::backend::AdInfo& info);
    virtual void OnAdRevenuePaid(const std::string& unit, const engine::backend::AdInfo& info);
    virtual void OnGameStart() {}
    virtual void OnGameEnd() {}

    engine::backend::AdRevenueRecord _attributionAdRevenue;
    int _retryAttempt = 0;
    // The ad unit of this kind; the first element is used.
    std::vector<std::string> adUnits;

protected:
    // Asks the service to load this kind's unit; the shared steps of both video controls.
    bool requestLoad(engine::backend::AdKind kind, const char* alreadyLoadingLine);
    void reportRevenue(const engine::backend::AdInfo& info);
    const std::string& unit() const;

private:
    Event<>::Handle mGameStart;
    Event<>::Handle mGameEnd;
};
