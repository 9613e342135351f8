#pragma once
#include <cstdint>
#include <string>

#include "engine/backend/AnalyticsServices.h"

// The base of banner controls.
class AdBannerControl {
public:
    enum class Position : int32_t { Default = 0, Bottom = 1, Top = 2 };

    virtual ~AdBannerControl() = default;
    virtual void loadBanner(Position position) { (void)position; }
    virtual void show(Position position, const std::string& keywords) {
        (void)position;
        (void)keywords;
    }
    virtual void hide() {}
    virtual void release() {}
    virtual void refresh() {}
};

// The banner control of the mediation service. This game shows no banners: loading and showing
// create nothing, so hiding and refreshing only ever find an empty unit.
class AdBannerControlMediation : public AdBannerControl {
public:
    void hide() override;
    void refresh() override;

    std::string _activeAdUnit;
    bool _isLoaded = false;
    Position _currentPosition = Position::Default;
    bool _canLoad = true;
    float _lastTimeLoaded = 0.0f;
    engine::backend::AdRevenueRecord _attributionAdRevenue;
    bool _isLogsWarningLevel = false;
};
