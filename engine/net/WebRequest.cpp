#include "engine/net/WebRequest.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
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

// Requests still running, so a shutting-down engine can wait for them instead of leaving threads
// that outlive what they report to.
class Pending : public PlayerLoopSystem {
public:
    static Pending& instance() {
        static Pending p;
        static const bool added = (Application::addSystem(&p), true);
        (void)added;
        return p;
    }
    void start(std::thread t) {
        std::lock_guard<std::mutex> lock(mMutex);
        reapFinished();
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
    void shutdown() override {
        waitForAll();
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
};

} // namespace

bool WebResponse::HeaderLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}

const std::string* WebResponse::header(std::string_view name) const {
    auto it = headers.find(name);
    return it == headers.end() ? nullptr : &it->second;
}

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, float timeoutSeconds) {
    auto request = std::make_shared<WebRequest>(url);
    if (!splitUrl(url)) {
        WebResponse r;
        r.error = "not an http or https address";
        request->finish(std::move(r));
        return request;
    }
    auto& pending = Pending::instance();
    pending.start(std::thread([request, timeoutSeconds] {
        request->run(timeoutSeconds);
        Pending::instance().finished(std::this_thread::get_id());
    }));
    return request;
}

void WebRequest::run(float timeoutSeconds) {
    WebResponse out;
    const auto address = splitUrl(mUrl);
    try {
        httplib::Client client(address->origin);
        const auto timeout = std::chrono::duration<double>(std::max(0.05f, timeoutSeconds));
        const auto usec = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
        client.set_connection_timeout(usec / 1000000, usec % 1000000);
        client.set_read_timeout(usec / 1000000, usec % 1000000);
        client.set_write_timeout(usec / 1000000, usec % 1000000);
        auto result = client.Get(address->path);
        if (result) {
            out.answered = true;
            out.status = result->status;
            out.body = result->body;
            for (const auto& [name, value] : result->headers)
                out.headers.emplace(name, value);
        } else {
            out.error = httplib::to_string(result.error());
        }
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    finish(std::move(out));
}

void WebRequest::finish(WebResponse response) {
    mResponse = std::move(response);
    mDone.store(true, std::memory_order_release);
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

} // namespace engine
