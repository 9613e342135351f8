#pragma once
#include "engine/backend/BackendDependencies.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

// The persistent component that starts the online services when the game launches: the analytics
// channel first, then the backend's dependency check; whatever the check answers, the backend part of
// analytics starts and OnBackendCheckComplete is raised, on which sign-in to the backend starts.
class RemoteConfigController : public engine::Behaviour {
public:
    // The surviving controller; none before the first one wakes.
    static inline engine::Ref<RemoteConfigController> Instance;

    void awake() override;
    void start() override;
    void onDestroy() override;

    engine::backend::DependencyStatus dependencyStatus() const { return _dependencyStatus; }
    // The dependency check has answered.
    bool backendChecked() const { return _backendChecked; }

private:
    void onDependencyCheck(engine::backend::DependencyStatus status);

    engine::backend::DependencyStatus _dependencyStatus = engine::backend::DependencyStatus::UnavailableOther;
    bool _backendChecked = false;
};
