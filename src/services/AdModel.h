#pragma once
#include <functional>
#include <string>

#include "engine/core/RunScoped.h"

// How the advert model shows rewarded videos: the advert service's control, which answers every show
// with exactly one of AdModel::rewardVideoRewarded or rewardVideoFailed.
class IRewardedVideoControl {
public:
    virtual ~IRewardedVideoControl() = default;
    virtual bool isReady() = 0;
    virtual void load() = 0;
    virtual void show(const std::string& placement) = 0;
};

// The single advert model: rewarded videos through the advert service's control, and the banner's
// place, which this build never fills.
class AdModel {
public:
    using RewardHandler = std::function<void(const std::string& currency, int amount)>;
    using FailureHandler = std::function<void()>;

    static bool Created() { return sCreated; }
    // Whether the advert service has initialised; this build's is a local stand-in, ready as soon as
    // the model exists.
    static bool Ready() { return sCreated; }
    static AdModel& Instance();

    // The advert service plugs its control in when it starts; none means no videos.
    void setRewardedControl(IRewardedVideoControl* control) { mControl = control; }
    IRewardedVideoControl* rewardedControl() const { return mControl; }

    bool rewardVideoReady() const { return mControl && mControl->isReady(); }
    // True when there is no control to ask.
    bool loadRewardVideo();
    // Keeps both handlers for the control's answer; without a control the request fails at once.
    void showRewardVideo(const std::string& placement, RewardHandler onReward, FailureHandler onFail);

    // The control's answers; each calls its handler once and forgets both.
    void rewardVideoRewarded(const std::string& currency, int amount);
    void rewardVideoFailed();

    void setBannerPosition(bool top) { bannerAtTop = top; }
    void hideBanner() { bannerWanted = false; }
    void showBanner() { bannerWanted = true; }

    bool bannerAtTop = false;
    // Whether the game would have a banner up; none is ever drawn.
    bool bannerWanted = true;

private:
    friend class engine::RunScoped<AdModel>;
    AdModel() { sCreated = true; }

    static inline bool sCreated = false;
    IRewardedVideoControl* mControl = nullptr;
    RewardHandler mOnReward;
    FailureHandler mOnFail;
};
