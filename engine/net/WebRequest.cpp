#include "engine/net/WebRequest.h"

#include <httplib.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Application.h"

namespace engine {
namespace {

struct Address {
    std::string origin; // scheme://host[:port]
    std::string path;
};

std::optional<Address> splitUrl(const std::string& url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos)
        return std::nullopt;
    std::string scheme = url.substr(0, schemeEnd);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (scheme != "http" && scheme != "https")
        return std::nullopt;
    const auto hostStart = schemeEnd + 3;
    const auto pathStart = url.find('/', hostStart);
    Address a;
    a.origin =
        scheme + "://" +
        url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    a.path = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (a.origin.size() == scheme.size() + 3)
        return std::nullopt;
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) // no spaces or control characters reach the request line
            return std::nullopt;
    return a;
}

} // namespace

// One request on its way. The attempt runs on a thread of its own that the network may block (a name
// look-up cannot be interrupted), so it is never waited for; a second thread waits for the answer or
// the deadline, and whichever comes first ends the request.
class WebRequestFlight {
public:
    WebRequestFlight(std::shared_ptr<WebRequest> request, std::string method, WebRequest::Headers headers,
                     std::string body, float timeoutSeconds, std::size_t maxBodyBytes)
        : mRequest(std::move(request)), mMethod(std::move(method)), mHeaders(std::move(headers)),
          mBody(std::move(body)), mTimeout(std::max(0.05f, timeoutSeconds)), mMaxBody(maxBodyBytes),
          mDeadline(std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(mTimeout))) {}

    void attempt();
    void waitOut();
    void abandon();

private:
    // Ends the request with this response unless it has ended already.
    void end(WebResponse response);

    std::shared_ptr<WebRequest> mRequest;
    const std::string mMethod;
    const WebRequest::Headers mHeaders;
    const std::string mBody;
    const float mTimeout;
    const std::size_t mMaxBody;
    const std::chrono::steady_clock::time_point mDeadline;
    std::mutex mMutex;
    std::condition_variable mCv;
    bool mOver = false;
    httplib::Client* mClient = nullptr; // while the attempt holds one; stop() cuts its socket
};

namespace {

// The attempts whose threads have not returned. At shutdown the engine gives them a moment to leave
// the network library once their sockets are cut: a thread still inside OpenSSL while the process
// exits meets its clean-up, and crashed the game now and then as a run ended with a request out.
// Never destroyed, since a late thread may still count itself out after the statics are gone.
class Attempts {
public:
    static Attempts& instance() {
        static Attempts* a = new Attempts;
        return *a;
    }
    void began() {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mRunning;
    }
    void ended() {
        std::lock_guard<std::mutex> lock(mMutex);
        --mRunning;
        mCv.notify_all();
    }
    // Whether none is left after waiting at most `limit`; one blocked in a name look-up stays.
    bool waitForNone(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mCv.wait_for(lock, limit, [this] { return mRunning == 0; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mCv;
    int mRunning = 0;
};

// Requests still running: their waiting threads, joined as they finish, and their flights, which a
// shutting-down engine abandons so that it never waits on the network.
class Pending : public PlayerLoopSystem {
public:
    static Pending& instance() {
        static Pending p;
        static const bool added = (Application::addSystem(&p), true);
        (void)added;
        return p;
    }
    void start(const std::shared_ptr<WebRequestFlight>& flight, std::thread t) {
        std::lock_guard<std::mutex> lock(mMutex);
        reapFinished();
        mFlights.erase(std::remove_if(mFlights.begin(), mFlights.end(), [](auto& f) { return f.expired(); }),
                       mFlights.end());
        mFlights.push_back(flight);
        mThreads.push_back(std::move(t));
    }
    void finished(std::thread::id id) {
        std::lock_guard<std::mutex> lock(mMutex);
        mFinished.push_back(id);
    }
    void waitForAll() {
        std::vector<std::thread> threads;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            threads.swap(mThreads);
            mFinished.clear();
        }
        for (auto& t : threads)
            if (t.joinable())
                t.join();
    }
    void abandonAll() {
        std::vector<std::weak_ptr<WebRequestFlight>> flights;
        {
            std::lock_guard<std::mutex> lock(mMutex);
            flights.swap(mFlights);
        }
        for (auto& weak : flights)
            if (auto flight = weak.lock())
                flight->abandon();
    }
    void shutdown() override {
        abandonAll();
        waitForAll();
        Attempts::instance().waitForNone(std::chrono::milliseconds(1000));
        reachable.reset();
    }

    std::optional<bool> reachable;

private:
    void reapFinished() {
        for (auto id : mFinished) {
            auto it =
                std::find_if(mThreads.begin(), mThreads.end(), [id](auto& t) { return t.get_id() == id; });
            if (it != mThreads.end()) {
                it->join();
                mThreads.erase(it);
            }
        }
        mFinished.clear();
    }

    std::mutex mMutex;
    std::vector<std::thread> mThreads;
    std::vector<std::thread::id> mFinished;
    std::vector<std::weak_ptr<WebRequestFlight>> mFlights;
};

} // namespace

void WebRequestFlight::attempt() {
    WebResponse out;
    const auto address = splitUrl(mRequest->url());
    bool headersOnly = mMaxBody == 0;
    bool gotHead = false;
    bool tooLarge = false;
    try {
        httplib::Client client(address->origin);
        // The socket's own time-outs only back the deadline up: they run a little longer, so that a
        // silent server always ends as timed out, by the deadline.
        const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::duration<double>(mTimeout + 0.5f))
                              .count();
        client.set_connection_timeout(usec / 1000000, usec % 1000000);
        client.set_read_timeout(usec / 1000000, usec % 1000000);
        client.set_write_timeout(usec / 1000000, usec % 1000000);
        {
            std::lock_guard<std::mutex> lock(mMutex);
            if (mOver)
                return;
            mClient = &client;
        }
        // Let go of the client before it goes, whichever way this scope is left.
        struct Release {
            WebRequestFlight& flight;
            ~Release() {
                std::lock_guard<std::mutex> lock(flight.mMutex);
                flight.mClient = nullptr;
            }
        } release{*this};
        httplib::Request request;
        request.method = mMethod;
        request.path = address->path;
        for (const auto& [name, value] : mHeaders)
            request.headers.emplace(name, value);
        request.body = mBody;
        request.response_handler = [&](const httplib::Response& r) {
            out.status = r.status;
            for (const auto& [name, value] : r.headers)
                out.headers.emplace(name, value);
            gotHead = true;
            return !headersOnly;
        };
        request.content_receiver = [&](const char* data, std::size_t length, uint64_t, uint64_t) {
            if (out.body.size() + length > mMaxBody) {
                tooLarge = true;
                return false;
            }
            out.body.append(data, length);
            return true;
        };
        auto result = client.send(request);
        if (result || (gotHead && headersOnly)) {
            out.answered = true;
            if (result)
                out.status = result->status;
        } else if (tooLarge) {
            out = WebResponse{};
            out.error = "the answer is larger than " + std::to_string(mMaxBody) + " bytes";
        } else {
            out = WebResponse{};
            out.error = httplib::to_string(result.error());
        }
    } catch (const std::exception& e) {
        out = WebResponse{};
        out.error = e.what();
    }
    end(std::move(out));
}

void WebRequestFlight::waitOut() {
    std::unique_lock<std::mutex> lock(mMutex);
    if (mCv.wait_until(lock, mDeadline, [this] { return mOver; }))
        return;
    mOver = true;
    if (mClient)
        mClient->stop();
    lock.unlock();
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(mTimeout));
    WebResponse r;
    r.error = std::string("no answer within ") + seconds + " s";
    r.timedOut = true;
    mRequest->finish(std::move(r));
}

void WebRequestFlight::abandon() {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mOver)
            return;
        mOver = true;
        if (mClient)
            mClient->stop();
    }
    WebResponse r;
    r.error = "abandoned: the game is shutting down";
    mRequest->finish(std::move(r), true);
    mCv.notify_all();
}

void WebRequestFlight::end(WebResponse response) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        if (mOver)
            return;
        mOver = true;
    }
    mRequest->finish(std::move(response));
    mCv.notify_all();
}

bool WebResponse::HeaderLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

const std::string* WebResponse::header(std::string_view name) const {
    auto it = headers.find(name);
    return it == headers.end() ? nullptr : &it->second;
}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, float timeoutSeconds,
                                            std::size_t maxBodyBytes) {
    return send("GET", url, {}, {}, timeoutSeconds, maxBodyBytes);
}

std::shared_ptr<WebRequest> WebRequest::send(const std::string& method, const std::string& url,
                                             Headers headers, std::string body, float timeoutSeconds,
                                             std::size_t maxBodyBytes, Completion onDone) {
    auto request = std::make_shared<WebRequest>(url, std::move(onDone));
    if (!splitUrl(url)) {
        WebResponse r;
        r.error = "not an http or https address";
        request->finish(std::move(r));
        return request;
    }
    auto flight = std::make_shared<WebRequestFlight>(request, method, std::move(headers), std::move(body),
                                                     timeoutSeconds, maxBodyBytes);
    // Counted before the thread starts, so a shutdown that follows at once still waits for it.
    Attempts::instance().began();
    std::thread([flight] {
        // A server that answers before it has read the whole request and closes (a busy one's 503)
        // makes the rest of the sending raise SIGPIPE, which ends the process; blocked on this
        // thread, the sending fails with EPIPE instead and the answer is still read.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        flight->attempt();
        Attempts::instance().ended();
    }).detach();
    Pending::instance().start(flight, std::thread([flight] {
                                  flight->waitOut();
                                  Pending::instance().finished(std::this_thread::get_id());
                              }));
    return request;
}

void WebRequest::finish(WebResponse response, bool abandoned) {
    std::lock_guard<std::mutex> lock(mFinishMutex);
    if (mDone.load(std::memory_order_relaxed))
        return;
    mResponse = std::move(response);
    mDone.store(true, std::memory_order_release);
    if (mOnDone && !abandoned)
        Application::runOnMainThread(
            [onDone = std::move(mOnDone), response = mResponse] { onDone(response); });
}

bool WebRequest::networkReachable() {
    auto& pending = Pending::instance();
    if (pending.reachable)
        return *pending.reachable;
    const char* offline = std::getenv("PRISMHOP_OFFLINE");
    return !(offline && std::string(offline) == "1");
}

void WebRequest::setNetworkReachable(bool reachable) {
    Pending::instance().reachable = reachable;
}

void WebRequest::waitForAll() {
    Pending::instance().waitForAll();
}

void WebRequest::abandonAll() {
    Pending::instance().abandonAll();
}

} // namespace engine
