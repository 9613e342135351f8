#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine::backend {

// How an asynchronous request of the remote configuration ended.
enum class TaskResult : int32_t { Completed = 0, Cancelled, Faulted };
enum class LastFetchStatus : int32_t { Success = 0, Failure, Pending };
enum class FetchFailureReason : int32_t { Error = 0, Throttled };

// What the service knows of the last fetch once a fetch has run to completion.
struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Success;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
    std::string fetchTime;
    std::string throttledEndTime;
};

// The backend's remote configuration: one value per key, fetched, activated, then read in the type
// the game asks. A key with neither an active value nor a default reads as 0, false or empty; a value
// of another type than the one asked reads as that key's default.
class IRemoteConfig {
public:
    virtual ~IRemoteConfig() = default;
    // Each answers once, later, on the main thread.
    virtual void setDefaults(std::map<std::string, nlohmann::json> defaults, std::function<void()> done) = 0;
    virtual void fetch(double cacheExpirationSeconds, std::function<void(TaskResult, FetchInfo)> done) = 0;
    virtual void activate(std::function<void(TaskResult, bool)> done) = 0;

    virtual int64_t getLong(const std::string& key) const = 0;
    virtual bool getBool(const std::string& key) const = 0;
    virtual double getDouble(const std::string& key) const = 0;
    virtual std::string getString(const std::string& key) const = 0;
};

// The local stand-in. A fetch reads the JSON object in the file that PRISMHOP_REMOTE_CONFIG names
// (or the document a test serves); without one there is no server, and the fetch completes with
// a failed status. Activation makes the fetched values the active ones.
class LocalRemoteConfig : public IRemoteConfig {
public:
    void setDefaults(std::map<std::string, nlohmann::json> defaults, std::function<void()> done) override;
    void fetch(double cacheExpirationSeconds, std::function<void(TaskResult, FetchInfo)> done) override;
    void activate(std::function<void(TaskResult, bool)> done) override;

    int64_t getLong(const std::string& key) const override;
    bool getBool(const std::string& key) const override;
    double getDouble(const std::string& key) const override;
    std::string getString(const std::string& key) const override;

    // A test's server document, in place of the file.
    void serve(nlohmann::json document) { mServed = std::move(document); }
    // Scripted outcomes of the next requests.
    void scriptFetch(TaskResult result, std::optional<FetchInfo> info = std::nullopt) {
        mFetchResult = result;
        mFetchInfo = info;
    }
    void scriptActivate(TaskResult result) { mActivateResult = result; }
    int fetchesAsked() const { return mFetches; }
    int defaultsSet() const { return mDefaultsSet; }

protected:
    // A fetched document, activated by the next activate().
    void keepFetched(nlohmann::json document) { mFetched = std::move(document); }

private:
    std::map<std::string, nlohmann::json> mDefaults;
    nlohmann::json mFetched;
    nlohmann::json mActive = nlohmann::json::object();
    std::optional<nlohmann::json> mServed;
    TaskResult mFetchResult = TaskResult::Completed;
    std::optional<FetchInfo> mFetchInfo;
    TaskResult mActivateResult = TaskResult::Completed;
    int mFetches = 0;
    int mDefaultsSet = 0;
};

class WebBackend;

// The remote configuration on the game's backend server: a fetch asks for the operator's document
// (GET /v1/config). Anything but the server's own answer (no answer, a 5xx, a page that is not a JSON
// object) fails the fetch, so the designed defaults stay; a value that is not a text, number or
// true/false is left out, so its key keeps its default. No document there is a completed fetch of
// nothing.
class WebRemoteConfig : public LocalRemoteConfig {
public:
    explicit WebRemoteConfig(WebBackend& backend) : mBackend(backend) {}
    ~WebRemoteConfig() override;
    WebRemoteConfig(const WebRemoteConfig&) = delete;
    WebRemoteConfig& operator=(const WebRemoteConfig&) = delete;

    void fetch(double cacheExpirationSeconds, std::function<void(TaskResult, FetchInfo)> done) override;

private:
    WebBackend& mBackend;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace engine::backend
