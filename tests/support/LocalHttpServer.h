#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A web server on the loopback address for tests of outgoing requests: answers any method and path
// with the chosen Date header (none when empty), optionally after a delay, and with "ok", a body
// trickled one byte at a time, a body that never ends, or a web page with 200, 404 or 503 (what a
// proxy or another server in the way answers). Every wait ends when the server goes.
class LocalHttpServer {
public:
    enum class Body { Ok, Trickle, Endless, Page, MissingPage, ServerError };

    LocalHttpServer() {
        const auto answer = [this](const httplib::Request&, httplib::Response& res) {
            std::string date;
            int delayMs;
            Body body;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                date = mDate;
                delayMs = mDelayMs;
                body = mBody;
            }
            ++mRequests;
            if (delayMs > 0 && !pause(delayMs))
                return;
            if (!date.empty())
                res.set_header("Date", date);
            if (body == Body::Ok) {
                res.set_content("ok", "text/plain");
                return;
            }
            if (body == Body::Page || body == Body::MissingPage || body == Body::ServerError) {
                res.status = body == Body::Page ? 200 : body == Body::MissingPage ? 404 : 503;
                res.set_content("<html><body>Welcome</body></html>", "text/html");
                return;
            }
            res.set_chunked_content_provider("text/plain", [this, body](size_t, httplib::DataSink& sink) {
                if (body == Body::Trickle) {
                    // One byte every 100 ms, for 4 s, each well within any time-out per read.
                    for (int i = 0; i < 40; ++i)
                        if (!pause(100) || !sink.is_writable() || !sink.write("x", 1))
                            return false;
                    sink.done();
                    return true;
                }
                const std::string chunk(65536, 'x');
                while (!stopping() && sink.is_writable())
                    if (!sink.write(chunk.data(), chunk.size()))
                        return false;
                return false;
            });
        };
        mServer.Get(".*", answer);
        mServer.Post(".*", answer);
        mServer.Put(".*", answer);
        mServer.Delete(".*", answer);
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // A stop before the accept loop runs would be missed and leave the loop running for ever.
        while (!mServer.is_running())
            std::this_thread::yield();
    }
    ~LocalHttpServer() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
        }
        mWake.notify_all();
        mServer.stop();
        mThread.join();
    }

    std::string url() const { return origin() + "/"; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    void setDate(std::string date) {
        std::lock_guard<std::mutex> lock(mMutex);
        mDate = std::move(date);
    }
    void setDelayMs(int ms) {
        std::lock_guard<std::mutex> lock(mMutex);
        mDelayMs = ms;
    }
    void setBody(Body body) {
        std::lock_guard<std::mutex> lock(mMutex);
        mBody = body;
    }
    int requests() const { return mRequests; }

private:
    // Waits, unless the server goes first; answers whether it waited the whole time.
    bool pause(int ms) {
        std::unique_lock<std::mutex> lock(mMutex);
        return !mWake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return mStopping; });
    }
    bool stopping() {
        std::lock_guard<std::mutex> lock(mMutex);
        return mStopping;
    }

    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
    std::mutex mMutex;
    std::condition_variable mWake;
    bool mStopping = false;
    std::string mDate;
    int mDelayMs = 0;
    Body mBody = Body::Ok;
    std::atomic<int> mRequests{0};
};

} // namespace testsupport
