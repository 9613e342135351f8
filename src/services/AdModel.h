#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/RunScoped.h"
#include "framework/Event.h"
#include "services/AdBannerControl.h"
#include "services/AdVideoControl.h"

// A rewarded-video control that replaces the mediation service's one (a scene's or test's stand-in);
// it answers every show with exactly one of AdModel::rewardVideoRewarded or rewardVideoFailed.
class IRewardedVideoControl {
public:
    virtual ~IRewardedVideoControl() = default;
    virtual bool isReady() = 0;
    virtual void load() = 0;
    virtual void show(const std::string& placement) = 0;
};

// The single advert model. This game shows no banners and no interstitials; rewarded videos serve the
// rewards the player asks for. Every rewarded request ends in exactly one answer: its reward or its
// failure (also when the player closes the video without the reward); background loads that fail
// never answer a pending request.
class AdModel {
public:
    using RewardHandler = std::function<void(const std::string& currency, int amount)>;
    using FailureHandler = std::function<void()>;
    using InterstitialHandler = std::function<void(bool closed)>;
    // An answer can come long after its request: a handler is owned by the object that asked (none:
    // by nobody) and is not called once that object has gone.
    using Owner = engine::Ref<engine::Object>;
    // The handler, to run only while owner is there; called after it has gone, it logs and does nothing.
    static FailureHandler whileOwned(engine::Object* owner, FailureHandler handler,
                                     const std::string& placement);

    // Whether this run of the engine has made the model; asking does not make it.
    static bool Created();
    // Whether the mediation service has finished initialising.
    static bool Ready();
    static AdModel& Instance();
    // Whether the device has any network.
    static bool canShowAds();
    // Counts a started run for the interstitial cadence.
    static bool trackGameStart();
    static void setGamesUntilInterstitial(int interstitialCadence, int deathCadence, int completionCadence,
                                          bool useDeathCadence, bool useCompletionCadence,
                                          float deathCadenceTimer, float completionCadenceTimer);

    ~AdModel();

    void Touch() {}

    // A stand-in control used in place of the mediation service's; none goes back to the service.
    void setRewardedControl(IRewardedVideoControl* control) { mControl = control; }
    IRewardedVideoControl* rewardedControl() const { return mControl; }

    bool rewardVideoReady() const;
    // True when a video is loaded (or there is no control to ask), false while one is requested or
    // loading waits out its back-off.
    bool loadRewardVideo();
    bool isRewardedVideoLoading() const;
    bool didRewardedVideoFail() const;
    // Keeps both handlers and their owner, replacing a pending request's, then shows a video for the
    // placement; the answer reaches neither handler once the owner has gone. The number names the
    // request for giveUpRewardRequest.
    uint64_t showRewardVideo(const std::string& placement, engine::Object* owner, RewardHandler onReward,
                             FailureHandler onFail);
    // A request that never got its answer fails now, when it is still the pending one.
    void giveUpRewardRequest(uint64_t request);

    bool loadInterstitialVideo();
    bool isInterstitialVideoLoading() const;
    bool didInterstitialVideoFail() const;
    // Interstitials are never shown: onDone(false) at once.
    void showInterstitialVideo(const std::string& placementName, InterstitialHandler onDone);
    bool shouldShowInterstitial() const { return false; }

    // The controls' reports. Each answer calls its handler once and forgets both.
    void rewardVideoShown();
    void rewardVideoRewarded(const std::string& currency, int amount);
    void rewardVideoFailed();
    // The rewarded video closed; a request still pending got no reward and fails.
    void rewardVideoClosed();
    // A background load failed: listeners hear it, a pending request does not.
    void adLoadFailed();
    bool rewardRequestPending() const {
        return static_cast<bool>(actionOnVideoRewarded || actionOnRewardedVideoFailed);
    }

    void setBannerPosition(bool top);
    void hideBanner();
    void showBanner() {}
    bool loadNewBanner(bool forced);

    AdBannerControl* bannerControl() const { return mBanner.get(); }
    AdVideoControl* interstitialControl() const { return mInterstitial.get(); }
    AdVideoControl* rewardedVideoControl() const { return mRewarded.get(); }

    bool bannerAtTop = false;
    bool adVisible = false;
    float lastAdTime = 0.0f;
    float lastRecycleTime = 0.0f;
    float bannerRecycleTime = 20.0f;
    float minTimeBetweenAds = 1.0f;
    int gamesStarted = 0;
    int levelDeaths = 0;
    int levelCompletions = 0;

    // The interstitial cadence goes back to its first value; called as each run starts.
    static void ResetRunState();

private:
    friend class engine::RunScoped<AdModel>;
    AdModel();
    void Init();
    void clearRequest();
    // Whether the pending request's owner is still there; logs the answer dropped when not.
    bool ownerPresent() const;
    static void logAnsweredAfterOwner(const std::string& placement);

    static engine::RunScoped<AdModel>& holder();
    static inline int sInterstitialCadence = 3;
    IRewardedVideoControl* mControl = nullptr;
    std::unique_ptr<AdBannerControl> mBanner;
    std::unique_ptr<AdVideoControl> mInterstitial;
    std::unique_ptr<AdVideoControl> mRewarded;
    Event<>::Handle mDeathHandler;
    Event<>::Handle mCompletionHandler;
    RewardHandler actionOnVideoRewarded;
    FailureHandler actionOnRewardedVideoFailed;
    Owner mRequestOwner;
    bool mRequestOwned = false;
    std::string mRequestPlacement;
    uint64_t mRequestNumber = 0;
};
