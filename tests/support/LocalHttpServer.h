#pragma once
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

// A web server on the loopback address for tests of outgoing requests: answers GET / with the
// chosen Date header (none when empty), optionally after a delay.
class LocalHttpServer {
public:
    LocalHttpServer() {
        mServer.Get("/", [this](const httplib::Request&, httplib::Response& res) {
            std::string date;
            int delayMs;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                date = mDate;
                delayMs = mDelayMs;
            }
            if (delayMs > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            if (!date.empty())
                res.set_header("Date", date);
            res.set_content("ok", "text/plain");
            ++mRequests;
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // A stop before the accept loop runs would be missed and leave the loop running for ever.
        while (!mServer.is_running())
            std::this_thread::yield();
    }
    ~LocalHttpServer() {
        mServer.stop();
        mThread.join();
    }

    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }
    void setDate(std::string date) {
        std::lock_guard<std::mutex> lock(mMutex);
        mDate = std::move(date);
    }
    void setDelayMs(int ms) {
        std::lock_guard<std::mutex> lock(mMutex);
        mDelayMs = ms;
    }
    int requests() const { return mRequests; }

private:
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
    std::mutex mMutex;
    std::string mDate;
    int mDelayMs = 0;
    std::atomic<int> mRequests{0};
};

} // namespace testsupport
