/*
 * Brings the remote settings into RemoteConfigData. After the dependency check, the designed
 * values are handed to the service as defaults and a fetch is started, whose result leads to
 * activation or back to the defaults. Both ways end in UpdateConfig, which reads the service and
 * writes the data object. The steps are chained by callbacks that test a reference to the
 * controller before using it, because it may be destroyed in between. One instance lives across
 * scenes and also passes on the loading of the home scene.
 */
#include "services/RemoteConfigController.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/backend/Services.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/storage/Preferences.h"
#include "framework/AppModel.h"
#include "framework/GameplayEvents.h"
#include "services/Analytics.h"
#include "services/RemoteConfigData.h"

ENGINE_REGISTER_COMPONENT(RemoteConfigController);

using engine::backend::FetchFailureReason;
using engine::backend::LastFetchStatus;
using engine::backend::TaskResult;

namespace {

engine::backend::IRemoteConfig& service() {
    return engine::backend::Services::remoteConfig();
}

// A remote integer outside 32 bits is held at the nearest end rather than wrapped.
int32_t narrow(int64_t v) {
    // 3,000,000,000 becomes 2,147,483,647, where a plain cast would give a negative number.
    return static_cast<int32_t>(
        std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

std::string RemoteConfigController::remotePreferenceKey() {
    return "IsRemote 0.01";
}

void RemoteConfigController::awake() {
    // One per game: the splash loaded again brings a copy, which removes itself.
    if (Instance && Instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void RemoteConfigController::onEnable() {
    // A token of zero or more marks a registered listener, so enabling twice does not add a second
    // one.
    if (mSceneLoadedToken >= 0)
        return;
    // The listener captures nothing and looks up onHomeSceneLoaded at each load, so the handler
    // may be set or replaced after this registration.
    mSceneLoadedToken = engine::SceneManager::addSceneLoadedListener([](engine::Scene& scene) {
        if (scene.name() == AppModel::HomeScene() && onHomeSceneLoaded)
            onHomeSceneLoaded();
    });
}

void RemoteConfigController::onDisable() {
    if (mSceneLoadedToken >= 0)
        engine::SceneManager::removeSceneLoadedListener(mSceneLoadedToken);
    mSceneLoadedToken = -1;
}

void RemoteConfigController::start() {
    // A copy that awake has marked for removal must not start a second check and fetch.
    if (Instance.get() != this)
        return;
    Analytics::Init();
    engine::Ref<RemoteConfigController> self(this);
    engine::backend::Services::backendDependencies().checkAndFixDependencies(
        [self](engine::backend::DependencyStatus status) {
            if (self)
                self->onDependencyCheck(status);
        });
}

void RemoteConfigController::onDependencyCheck(engine::backend::DependencyStatus status) {
    _dependencyStatus = status;
    _backendChecked = true;
    const bool available = status == engine::backend::DependencyStatus::Available;
    const std::string name = engine::backend::dependencyStatusName(status);
    // When the dependencies are not available, no defaults are set and nothing is fetched, so this
    // path leaves RemoteConfigData untouched.
    if (available) {
        engine::Log::info("Backend dependencies: " + name);
        InitRemoteConfig();
    } else {
        engine::Log::warning("Could not resolve all backend dependencies: " + name);
    }
    Analytics::InitBackendPart(available, name);
    // Raised for either outcome. The fetch may still be under way, so listeners cannot take this
    // to mean that remote values have arrived.
    GameplayEvents::OnBackendCheckComplete.raise();
}

void RemoteConfigController::InitRemoteConfig() {
    engine::Log::info(":::INIT REMOTE CONFIG:::");
    // The defaults are whatever RemoteConfigData holds at this moment, kept in _defaults because
    // the fallback paths hand them over again.
    const RemoteConfigData& c = RemoteConfigData::Instance();
    const std::string highlight =
        c.highlightMode == AppModel::Mode::None ? "" : AppModel::ModeName(c.highlightMode);
    // The keys must match those UpdateConfig reads. Popup texts carry their version after a bar:
    // the text Hello with version 3 goes in as Hello|3, and UpdateConfig passes the string on
    // unsplit.
    _defaults = {
        {"interstitial_cadence", c.interstitialCadence},
        {"death_cadence", c.deathCadence},
        {"completion_cadence", c.completionCadence},
        {"use_death_cadence", c.useDeathCadence},
        {"use_completion_cadence", c.useCompletionCadence},
        {"death_cadence_timer", c.deathCadenceTimer},
        {"completion_cadence_timer", c.completionCadenceTimer},
        {"music_track", c.musicTrack},
        {"music_trick", c.musicTrick},
        {"show_ftue", c.showFtue},
        {"app_link", c.appUrl},
        {"start_data", c.startData},
        {"popup_text", c.popupText + "|" + std::to_string(c.popupVersion)},
        {"show_popup", c.showPopup},
        {"popup_text_2", c.popupText2 + "|" + std::to_string(c.popupVersion2)},
        {"show_popup_2", c.showPopup2},
        {"allow_invincibility", c.allowInvincibility},
        {"game_modes_btn", c.gameModesBtn},
        {"is_highlight_active", c.isHighlightActive},
        {"highlight_mode", highlight},
        {"highlight_text", c.highlightText},
        {"highlight_version", c.highlightVersion},
    };
    // Set before any answer from the service, so it does not tell whether a fetch succeeded.
    _isInitialized = true;
    // The designed values go to the service before the fetch, so that a key the server leaves out
    // keeps its designed value rather than reading as empty.
    engine::Ref<RemoteConfigController> self(this);
    service().setDefaults(_defaults, [self] {
        if (!self)
            return;
        service().fetch(self->_cacheExpiration, [self](TaskResult result, engine::backend::FetchInfo info) {
            if (self)
                self->FetchComplete(result, info);
        });
    });
}

// A completed task is not yet a successful fetch, so the task result is examined first and the
// status in info second. A throttled fetch can arrive as a completed task with status Failure, and
// then falls back to the defaults.
void RemoteConfigController::FetchComplete(TaskResult result, const engine::backend::FetchInfo& info) {
    if (result == TaskResult::Cancelled) {
        engine::Log::info("::Fetch canceled. Activating defaults");
        setDefaultsThenApply();
        return;
    }
    if (result == TaskResult::Faulted) {
        engine::Log::info(":Fetch encountered an error. Activating defaults");
        setDefaultsThenApply();
        return;
    }
    // Written before the status is examined, so a completed task with status Failure sets it as
    // well.
    engine::Preferences::setInt(remotePreferenceKey(), 1);
    // One line for each outcome: a fetch that answered may still have brought nothing.
    switch (info.lastFetchStatus) {
    case LastFetchStatus::Success:
        engine::Log::info("Fetch completed successfully! Remote data loaded and ready (last fetch time " +
                          info.fetchTime + ").");
        activate();
        return;
    case LastFetchStatus::Failure:
        if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
            engine::Log::info("Fetch throttled until " + info.throttledEndTime);
        else
            engine::Log::info("Fetch failed for unknown reason");
        setDefaultsThenApply();
        return;
    // Nothing is applied for a pending fetch; RemoteConfigData keeps its present values.
    case LastFetchStatus::Pending:
        engine::Log::info("Latest Fetch call still pending.");
        return;
    }
}

// Fallback for a fetch or an activation that did not succeed. UpdateConfig runs from the callback,
// so it reads the service after the defaults have been handed over.
void RemoteConfigController::setDefaultsThenApply() {
    engine::Ref<RemoteConfigController> self(this);
    service().setDefaults(_defaults, [self] {
        if (self)
            self->UpdateConfig();
    });
}

void RemoteConfigController::activate() {
    engine::Ref<RemoteConfigController> self(this);
    // The flag in the callback is ignored: a completed activation is applied whichever value it
    // has.
    service().activate([self](TaskResult result, bool) {
        if (!self)
            return;
        if (result == TaskResult::Completed) {
            engine::Log::info("ActivateAsync completed successfully");
            self->UpdateConfig();
            return;
        }
        engine::Log::warning(result == TaskResult::Cancelled ? "ActivateAsync IsCanceled"
                                                             : "ActivateAsync IsFaulted");
        self->setDefaultsThenApply();
    });
}

// Reads through the service rather than from _defaults, so the same code serves activated and
// default values.
void RemoteConfigController::UpdateConfig() {
    const engine::backend::IRemoteConfig& s = service();
    RemoteConfigData::RemoteValues v;
    v.interstitialCadence = narrow(s.getLong("interstitial_cadence"));
    v.deathCadence = narrow(s.getLong("death_cadence"));
    v.completionCadence = narrow(s.getLong("completion_cadence"));
    v.useDeathCadence = s.getBool("use_death_cadence");
    v.useCompletionCadence = s.getBool("use_completion_cadence");
    v.deathCadenceTimer = static_cast<float>(s.getDouble("death_cadence_timer"));
    v.completionCadenceTimer = static_cast<float>(s.getDouble("completion_cadence_timer"));
    v.musicTrack = narrow(s.getLong("music_track"));
    v.musicTrick = narrow(s.getLong("music_trick"));
    v.showFtue = s.getBool("show_ftue");
    v.startData = s.getString("start_data");
    v.startMode = s.getString("start_mode");
    v.appUrl = s.getString("app_link");
    v.showPopup = s.getBool("show_popup");
    v.popupText = s.getString("popup_text");
    v.showPopup2 = s.getBool("show_popup_2");
    v.popupText2 = s.getString("popup_text_2");
    v.allowInvincibility = s.getBool("allow_invincibility");
    v.gameModesBtn = s.getString("game_modes_btn");
    RemoteConfigData& data = RemoteConfigData::Instance();
    data.UpdateRemoteData(v);
    data.UpdateHighlightData(s.getBool("is_highlight_active"), s.getString("highlight_mode"),
                             s.getString("highlight_text"), narrow(s.getLong("highlight_version")));
    _isInitialized = true;
}

void RemoteConfigController::onDestroy() {
    // A copy being destroyed leaves the reference to the real controller in place.
    if (Instance.get() == this)
        Instance = nullptr;
}
