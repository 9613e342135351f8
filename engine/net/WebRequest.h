#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// What a web request got back. Header names compare without regard to case, as HTTP defines them.
struct WebResponse {
    struct HeaderLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // An answer arrived (any status); when false, `error` says why none did.
    bool answered = false;
    int status = 0;
    std::string error;
    std::map<std::string, std::string, HeaderLess> headers;
    std::string body;

    // The header's value, or nullptr.
    const std::string* header(std::string_view name) const;
};

// A plain HTTP(S) GET made on a worker thread. Poll isDone() from the main thread (a routine's
// `until`); the response is complete and unchanging once it reads true. Only http and https
// addresses are asked; anything else fails at once.
class WebRequest {
public:
    static std::shared_ptr<WebRequest> get(const std::string& url, float timeoutSeconds = 10.0f);

    bool isDone() const { return mDone.load(std::memory_order_acquire); }
    const WebResponse& response() const { return mResponse; }
    const std::string& url() const { return mUrl; }

    // Whether the device reports any network. The desktop has no reachability service: it answers
    // true unless told otherwise (tests, and PRISMHOP_OFFLINE=1 for playing offline). Per run.
    static bool networkReachable();
    static void setNetworkReachable(bool reachable);

    // Blocks until every request still running has finished (each is bounded by its time-out).
    static void waitForAll();

    explicit WebRequest(std::string url) : mUrl(std::move(url)) {}

private:
    void run(float timeoutSeconds);
    void finish(WebResponse response);

    std::string mUrl;
    WebResponse mResponse;
    std::atomic<bool> mDone{false};
};

} // namespace engine
