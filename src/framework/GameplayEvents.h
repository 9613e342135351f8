#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "framework/AppModel.h"
#include "framework/BackgroundTask.h"
#include "framework/Event.h"

// The process-wide bus of play life-cycle, pause, advert, account, backend and currency
// notifications. Scene components add their handlers when enabled and remove them when disabled;
// models that live for the whole process add theirs once.
class GameplayEvents {
public:
    using AccountDeleteCompletion = std::function<void(const BackgroundTask&)>;

    static Event<> OnRVAdLoaded;
    static Event<> OnAdFailed;
    static Event<> OnAdShown;
    static Event<> OnRewardedShow;
    static Event<> OnRewardedFailedToShow;
    static Event<> OnRewardedHidden;
    static Event<> OnRewardedSentReward;
    static Event<> OnInterstitialShow;
    static Event<> OnInterstitialHidden;
    static Event<> OnGameStart;
    static Event<> OnGameEnd;
    static Event<> OnLevelEnd;
    static Event<> OnContinueStarted;
    static Event<> OnGameContinued;
    static Event<> OnLevelDeath;
    static Event<> OnLevelComplete;
    static Event<> OnGameLevelExit;
    static Event<> RequestPause;
    static Event<> RequestUnpause;
    static Event<> OnPause;
    static Event<> OnResume;
    static Event<> OnPromoButtonClick;
    // The new mode, raised before AppModel stores it.
    static Event<AppModel::Mode> OnModeChange;
    static Event<> OnAuthStateChange;
    static Event<> OnBackendCheckComplete;
    // E-mail address, user identifier, completion of the deletion.
    static Event<const std::string&, const std::string&, const AccountDeleteCompletion&> OnUserAccountDelete;
    // User identifier.
    static Event<const std::string&> OnUserRestoreAccount;
    // Number of stars earned.
    static Event<int32_t> OnCurrencyEarn;
};
