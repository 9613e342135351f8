#include "engine/backend/BackendDependencies.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine::backend {

const char* dependencyStatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available:
        return "Available";
    case DependencyStatus::UnavailableDisabled:
        return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid:
        return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing:
        return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission:
        return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating:
        return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired:
        return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther:
        return "UnavailableOther";
    }
    return "UnavailableOther";
}

void LocalBackendDependencies::checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) {
    ++mChecks;
    Log::info(std::string("LocalBackendDependencies: check (") + dependencyStatusName(mStatus) + ")");
    Application::runOnMainThread([onResult = std::move(onResult), status = mStatus] {
        if (onResult)
            onResult(status);
    });
}

} // namespace engine::backend
