#include "services/RemoteConfigController.h"

#include "engine/backend/Services.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/GameplayEvents.h"
#include "services/Analytics.h"

ENGINE_REGISTER_COMPONENT(RemoteConfigController);

void RemoteConfigController::awake() {
    // One per game: the splash loaded again brings a copy, which removes itself.
    if (Instance && Instance.get() != this) {
        engine::destroy(gameObject());
        return;
    }
    Instance = this;
    engine::dontDestroyOnLoad(gameObject());
}

void RemoteConfigController::start() {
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
    if (available)
        engine::Log::info("Backend dependencies: " + name);
    else
        engine::Log::warning("Could not resolve all backend dependencies: " + name);
    Analytics::InitBackendPart(available, name);
    GameplayEvents::OnBackendCheckComplete.raise();
}

void RemoteConfigController::onDestroy() {
    if (Instance.get() == this)
        Instance = nullptr;
}
