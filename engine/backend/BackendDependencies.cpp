/*
 * Answers whether the backend can be used, as a status passed to a callback. The local variant
 * reports the status it holds, while the web variant derives one from a health request. Both log
 * the result by name, and both accept an empty callback.
 */
#include "engine/backend/BackendDependencies.h"

#include <nlohmann/json.hpp>

#include "engine/backend/JsonMembers.h"
#include "engine/backend/WebBackend.h"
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
    // Reached only by a value outside the enumerators, which is reported like UnavailableOther.
    return "UnavailableOther";
}

void LocalBackendDependencies::checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) {
    ++mChecks;
    Log::info(std::string("LocalBackendDependencies: check (") + dependencyStatusName(mStatus) + ")");
    // The status is copied at the time of the call, so a later change to mStatus does not alter
    // this answer.
    Application::runOnMainThread([onResult = std::move(onResult), status = mStatus] {
        if (onResult)
            onResult(status);
    });
}

void WebBackendDependencies::checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) {
    // The answer needs nothing of this object, so a check outliving it still answers.
    mBackend.sendUnsigned(
        "GET", "/v1/health", [onResult = std::move(onResult)](const WebBackend::Reply& reply) {
            // With exceptions turned off, malformed text yields a discarded value, which fails the
            // is_object test below instead of throwing.
            const nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
            // Needs all three: a 200 reply, a JSON object, and the text "available" under
            // "status". The object test must come before the member is read. A 503, or a 200 with
            // another status text, becomes UnavailableOther.
            const bool available =
                reply.status == 200 && body.is_object() && textMember(body, "status") == "available";
            const DependencyStatus status =
                available ? DependencyStatus::Available : DependencyStatus::UnavailableOther;
            // A reply status of 0 is logged as unanswered, not as an HTTP code.
            Log::info(std::string("WebBackendDependencies: /v1/health ") +
                      (reply.status == 0 ? std::string("unanswered") : std::to_string(reply.status)) + " (" +
                      dependencyStatusName(status) + ")");
            if (onResult)
                onResult(status);
        });
}

} // namespace engine::backend
