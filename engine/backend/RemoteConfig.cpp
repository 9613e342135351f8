/*
 * Works on three JSON layers: defaults, the last fetched document and the active one. A fetch
 * replaces only the fetched layer, activate() copies it over the active one, and the getters read
 * active first, then defaults, so fetched values stay invisible until activation. The local
 * variant gets its document from a served value or a file; the web variant overrides only the
 * fetch and stores through keepFetched(), sharing the rest.
 */
#include "engine/backend/RemoteConfig.h"

#include <charconv>
#include <cstdlib>

#include "engine/backend/JsonMembers.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"

namespace engine::backend {
namespace {

// A string must be a whole decimal integer: "12" gives 12, while "12px", " 12", "+12" and digits
// beyond the range of int64_t give nothing. A JSON 3.0 is a float, so it gives nothing too.
std::optional<int64_t> asLong(const nlohmann::json& v) {
    if (v.is_number_integer())
        return v.get<int64_t>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int64_t out = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        if (ec == std::errc() && end == s.data() + s.size() && !s.empty())
            return out;
    }
    return std::nullopt;
}

// Exact, lower-case spellings only: "True" or the JSON number 1 is no boolean here and lets the
// default through.
std::optional<bool> asBool(const nlohmann::json& v) {
    if (v.is_boolean())
        return v.get<bool>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        if (s == "true" || s == "1")
            return true;
        if (s == "false" || s == "0")
            return false;
    }
    return std::nullopt;
}

std::optional<double> asDouble(const nlohmann::json& v) {
    if (v.is_number())
        return v.get<double>();
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        const double d = std::strtod(s.c_str(), &end);
        // strtod stops at the first character it cannot use, so the end test rejects "1.5x"; an
        // empty string would pass that test, hence the separate one.
        if (!s.empty() && end == s.c_str() + s.size())
            return d;
    }
    return std::nullopt;
}

std::optional<std::string> asString(const nlohmann::json& v) {
    if (v.is_string())
        return v.get<std::string>();
    // Null falls through to the default, while other non-strings come back as JSON text: 5 as "5",
    // true as "true".
    if (v.is_null())
        return std::nullopt;
    return v.dump();
}

// The active value when it reads as T, else the default when that does, else T's zero.
template <class T, class Read>
T readKey(const nlohmann::json& active, const std::map<std::string, nlohmann::json>& defaults,
          const std::string& key, Read read) {
    // An active value that cannot be read does not end the search: active "abc" with default 7
    // reads as 7 through asLong.
    if (auto it = active.find(key); it != active.end())
        if (auto v = read(*it))
            return *v;
    if (auto it = defaults.find(key); it != defaults.end())
        if (auto v = read(it->second))
            return *v;
    return T{};
}

// The server's document: a test's, or the file PRISMHOP_REMOTE_CONFIG names.
std::optional<nlohmann::json> serverDocument(const std::optional<nlohmann::json>& served) {
    if (served)
        return served;
    const char* path = std::getenv("PRISMHOP_REMOTE_CONFIG");
    if (!path || !*path)
        return std::nullopt;
    std::optional<std::string> text = AtomicFile::readText(path);
    if (!text) {
        Log::warning(std::string("LocalRemoteConfig: cannot read ") + path);
        return std::nullopt;
    }
    // With exceptions off, malformed text yields a discarded value, which is_object() rejects
    // along with arrays and plain values.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (!doc.is_object()) {
        Log::warning(std::string("LocalRemoteConfig: ") + path + " holds no JSON object");
        return std::nullopt;
    }
    return doc;
}

} // namespace

void LocalRemoteConfig::setDefaults(std::map<std::string, nlohmann::json> defaults,
                                    std::function<void()> done) {
    ++mDefaultsSet;
    // Replaces the whole map, without merging, and takes effect at once; only the callback waits.
    mDefaults = std::move(defaults);
    Application::runOnMainThread([done = std::move(done)] {
        if (done)
            done();
    });
}

void LocalRemoteConfig::fetch(double, std::function<void(TaskResult, FetchInfo)> done) {
    ++mFetches;
    FetchInfo info;
    const TaskResult result = mFetchResult;
    // Scripted info skips the document, so whatever was fetched before stays ready for activate().
    if (mFetchInfo) {
        info = *mFetchInfo;
    } else if (std::optional<nlohmann::json> doc = serverDocument(mServed)) {
        mFetched = std::move(*doc);
        info.lastFetchStatus = LastFetchStatus::Success;
    } else {
        info.lastFetchStatus = LastFetchStatus::Failure;
        info.lastFetchFailureReason = FetchFailureReason::Error;
    }
    Application::runOnMainThread([done = std::move(done), result, info] {
        if (done)
            done(result, info);
    });
}

void LocalRemoteConfig::activate(std::function<void(TaskResult, bool)> done) {
    const TaskResult result = mActivateResult;
    // mFetched starts as null, so activating before a document is kept reports false. It is
    // copied, not moved, so a second activate() reports true again even though the values are
    // equal.
    const bool changed = result == TaskResult::Completed && mFetched.is_object();
    if (changed)
        mActive = mFetched;
    Application::runOnMainThread([done = std::move(done), result, changed] {
        if (done)
            done(result, changed);
    });
}

int64_t LocalRemoteConfig::getLong(const std::string& key) const {
    return readKey<int64_t>(mActive, mDefaults, key, asLong);
}

bool LocalRemoteConfig::getBool(const std::string& key) const {
    return readKey<bool>(mActive, mDefaults, key, asBool);
}

double LocalRemoteConfig::getDouble(const std::string& key) const {
    return readKey<double>(mActive, mDefaults, key, asDouble);
}

std::string LocalRemoteConfig::getString(const std::string& key) const {
    return readKey<std::string>(mActive, mDefaults, key, asString);
}

// Pending replies hold only a weak_ptr to mAlive; its release with this object makes their lock()
// fail, so they return before touching members, and done is not called.
WebRemoteConfig::~WebRemoteConfig() {
    *mAlive = false;
}

void WebRemoteConfig::fetch(double, std::function<void(TaskResult, FetchInfo)> done) {
    std::weak_ptr<bool> alive = mAlive;
    mBackend.sendUnsigned(
        "GET", "/v1/config", [this, alive, done = std::move(done)](const WebBackend::Reply& reply) {
            if (!alive.lock())
                return;
            FetchInfo info;
            info.lastFetchStatus = LastFetchStatus::Failure;
            info.lastFetchFailureReason = FetchFailureReason::Error;
            nlohmann::json document = nlohmann::json::parse(reply.body, nullptr, false);
            if (reply.status == 200 && document.is_object()) {
                // Drops null, arrays and nested objects: left in, getString() would return the
                // JSON text of the last two in place of the default. erase() returns the next
                // element, so only kept ones need the increment.
                for (auto it = document.begin(); it != document.end();) {
                    if (it->is_string() || it->is_number() || it->is_boolean()) {
                        ++it;
                        continue;
                    }
                    Log::warning("WebRemoteConfig: \"" + it.key() +
                                 "\" is not a text, number or true/false; its default stays");
                    it = document.erase(it);
                }
                keepFetched(std::move(document));
                info.lastFetchStatus = LastFetchStatus::Success;
            } else if (reply.status == 404 && isServerRefusal(reply.body)) {
                // The operator gives no document: every key keeps its default.
                keepFetched(nlohmann::json::object());
                info.lastFetchStatus = LastFetchStatus::Success;
            } else {
                Log::warning("WebRemoteConfig: no configuration from the backend (" +
                             (reply.status == 0
                                  ? std::string(reply.timedOut ? "no answer in time" : "unreachable")
                                  : "status " + std::to_string(reply.status)) +
                             "); the designed values stay");
            }
            // The task counts as Completed even on failure: callers must look at lastFetchStatus
            // to tell.
            if (done)
                done(TaskResult::Completed, info);
        });
}

} // namespace engine::backend
