#pragma once
#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/backend/BackendDependencies.h"
#include "engine/backend/RemoteConfig.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The persistent component that starts the online services when the game launches: the analytics
// channel first, then the backend's dependency check. When the services are there it fetches the
// remote configuration, always from the server, and copies what arrives into the run's
// RemoteConfigData. Whatever the check answers, the backend part of analytics starts and
// OnBackendCheckComplete is raised, on which sign-in to the backend starts; the fetch goes on after.
class RemoteConfigController : public engine::Behaviour {
public:
    // The surviving controller; none before the first one wakes.
    static inline engine::Ref<RemoteConfigController> Instance;
    // Set by the audio: the home music starts again with the current track whenever the home
    // screen loads.
    static inline void (*onHomeSceneLoaded)() = nullptr;

    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    engine::backend::DependencyStatus dependencyStatus() const { return _dependencyStatus; }
    // The dependency check has answered.
    bool backendChecked() const { return _backendChecked; }
    // The remote values (or the defaults in their place) have been applied at least once.
    bool isInitialized() const { return _isInitialized; }
    const std::map<std::string, nlohmann::json>& defaults() const { return _defaults; }

    // The preference set after every fetch that ran to completion.
    static std::string remotePreferenceKey();

private:
    void onDependencyCheck(engine::backend::DependencyStatus status);
    void InitRemoteConfig();
    void FetchComplete(engine::backend::TaskResult result, const engine::backend::FetchInfo& info);
    void setDefaultsThenApply();
    void activate();
    void UpdateConfig();

    engine::backend::DependencyStatus _dependencyStatus = engine::backend::DependencyStatus::UnavailableOther;
    bool _backendChecked = false;
    std::map<std::string, nlohmann::json> _defaults;
    double _cacheExpiration = 0.0;
    bool _isInitialized = false;
    int mSceneLoadedToken = -1;
};
