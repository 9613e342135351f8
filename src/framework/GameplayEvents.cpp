/*
 * Defines the one set of event objects that the whole process shares. Five of them are constructed
 * with a local function that logs the event's name as a warning; the others start without one.
 */
#include "framework/GameplayEvents.h"

#include "engine/core/Log.h"

namespace {

// A plain function rather than a stateful object: its address is a constant expression, which the
// constinit definitions below need.
void warnGameStart() {
    engine::Log::warning("OnGameStart");
}
void warnGameEnd() {
    engine::Log::warning("OnGameEnd");
}
void warnLevelEnd() {
    engine::Log::warning("OnLevelEnd");
}
void warnGameContinued() {
    engine::Log::warning("OnGameContinued");
}
void warnGameLevelExit() {
    engine::Log::warning("OnGameLevelExit");
}

} // namespace

// constinit makes the build fail if an event would need construction at run time, so the events
// are ready before any dynamic initialiser runs. It does not make them const.
constinit Event<> GameplayEvents::OnRVAdLoaded;
constinit Event<> GameplayEvents::OnAdFailed;
constinit Event<> GameplayEvents::OnAdShown;
constinit Event<> GameplayEvents::OnRewardedShow;
constinit Event<> GameplayEvents::OnRewardedFailedToShow;
constinit Event<> GameplayEvents::OnRewardedHidden;
constinit Event<> GameplayEvents::OnRewardedSentReward;
constinit Event<> GameplayEvents::OnInterstitialShow;
constinit Event<> GameplayEvents::OnInterstitialHidden;
constinit Event<> GameplayEvents::OnGameStart(&warnGameStart);
constinit Event<> GameplayEvents::OnGameEnd(&warnGameEnd);
constinit Event<> GameplayEvents::OnLevelEnd(&warnLevelEnd);
constinit Event<> GameplayEvents::OnContinueStarted;
constinit Event<> GameplayEvents::OnGameContinued(&warnGameContinued);
constinit Event<> GameplayEvents::OnLevelDeath;
constinit Event<> GameplayEvents::OnLevelComplete;
constinit Event<> GameplayEvents::OnGameLevelExit(&warnGameLevelExit);
constinit Event<> GameplayEvents::RequestPause;
constinit Event<> GameplayEvents::RequestUnpause;
constinit Event<> GameplayEvents::OnPause;
constinit Event<> GameplayEvents::OnResume;
constinit Event<> GameplayEvents::OnPromoButtonClick;
constinit Event<AppModel::Mode> GameplayEvents::OnModeChange;
constinit Event<> GameplayEvents::OnAuthStateChange;
constinit Event<> GameplayEvents::OnBackendCheckComplete;
// The arguments are references, so a handler whose work goes on after it returns needs its own
// copies, the completion included.
constinit Event<const std::string&, const std::string&, const GameplayEvents::AccountDeleteCompletion&>
    GameplayEvents::OnUserAccountDelete;
constinit Event<const std::string&> GameplayEvents::OnUserRestoreAccount;
constinit Event<int32_t> GameplayEvents::OnCurrencyEarn;
