#pragma once
#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// What a web request got back. Header names compare without regard to case, as HTTP defines them.
struct WebResponse {
    struct HeaderLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };

    // An answer arrived (any status); when false, `error` says why none did, and `timedOut` whether
    // the deadline passed first.
    bool answered = false;
    bool timedOut = false;
    int status = 0;
    std::string error;
    std::map<std::string, std::string, HeaderLess> headers;
    std::string body;

    // The header's value, or nullptr.
    const std::string* header(std::string_view name) const;
};

// An HTTP(S) request made on a worker thread: the game's one web client. Poll isDone() from the main
// thread (a routine's `until`), or give send() a completion, which runs on the main thread; the
// response is complete and unchanging once it is done. Only http and https addresses are asked;
// anything else fails at once.
//
// The time-out is one deadline for the whole request, the name look-up included: a server that
// trickles its answer, or a look-up that hangs, ends the request as timed out when it passes. The
// body is kept up to maxBodyBytes; a longer one fails the request. Zero asks for the status and
// headers only (the clock check reads just the Date header).
class WebRequest {
public:
    static constexpr std::size_t kDefaultMaxBodyBytes = std::size_t{1} << 20;
    using Headers = std::vector<std::pair<std::string, std::string>>;
    using Completion = std::function<void(const WebResponse&)>;
    static std::shared_ptr<WebRequest> get(const std::string& url, float timeoutSeconds = 10.0f,
                                           std::size_t maxBodyBytes = kDefaultMaxBodyBytes);
    // Any method, with headers and a body (none when empty). onDone, when given, runs on the main
    // thread once the request is done, except for a request abandoned by the engine's shutdown.
    static std::shared_ptr<WebRequest> send(const std::string& method, const std::string& url,
                                            Headers headers, std::string body, float timeoutSeconds,
                                            std::size_t maxBodyBytes, Completion onDone = {});

    bool isDone() const { return mDone.load(std::memory_order_acquire); }
    const WebResponse& response() const { return mResponse; }
    const std::string& url() const { return mUrl; }

    // Whether the device reports any network. The desktop has no reachability service: it answers
    // true unless told otherwise (tests, and PRISMHOP_OFFLINE=1 for playing offline). Per run.
    static bool networkReachable();
    static void setNetworkReachable(bool reachable);

    // Blocks until every request still running has finished (each is bounded by its time-out).
    static void waitForAll();
    // Ends every request in flight at once, as failed; the engine does this when it shuts down, so a
    // quit never waits on the network.
    static void abandonAll();

    explicit WebRequest(std::string url, Completion onDone = {})
        : mUrl(std::move(url)), mOnDone(std::move(onDone)) {}

private:
    friend class WebRequestFlight;
    // The first of the answer, the deadline and an abandon sets the response; later ones are dropped.
    void finish(WebResponse response, bool abandoned = false);

    std::string mUrl;
    Completion mOnDone;
    WebResponse mResponse;
    std::mutex mFinishMutex;
    std::atomic<bool> mDone{false};
};

} // namespace engine
