#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace engine::backend {

// What the backend's services need on the device, as their dependency check answers.
enum class DependencyStatus : int32_t {
    Available = 0,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};

const char* dependencyStatusName(DependencyStatus status);

// The backend's dependency check, asked once before any of its services is started.
class IBackendDependencies {
public:
    virtual ~IBackendDependencies() = default;
    // Answers once, later, on the main thread.
    virtual void checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) = 0;
};

// The local stand-in: answers at the start of the next frame with the scripted status (Available
// unless told otherwise) and counts the checks asked.
class LocalBackendDependencies : public IBackendDependencies {
public:
    void checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) override;
    void script(DependencyStatus status) { mStatus = status; }
    int checksAsked() const { return mChecks; }

private:
    DependencyStatus mStatus = DependencyStatus::Available;
    int mChecks = 0;
};

class WebBackend;

// The check against the game's backend server: available only when its health route says so in its
// own words; no answer, an unhealthy server (503) or a page of anything else is UnavailableOther.
class WebBackendDependencies : public IBackendDependencies {
public:
    explicit WebBackendDependencies(WebBackend& backend) : mBackend(backend) {}
    void checkAndFixDependencies(std::function<void(DependencyStatus)> onResult) override;

private:
    WebBackend& mBackend;
};

} // namespace engine::backend
