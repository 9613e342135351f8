#pragma once
#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace server {

// The HTTP server with connections no client can hold on to. A connection waits for its request's
// head on one watching thread and reaches a worker only once the head is in; every request, its head
// and its body, has a deadline from the moment its connection is ready for it, after which the
// connection is closed; and one client address holds a bounded number of connections, past which
// new ones are answered 503 and closed once the client stops sending (within bounds). A client
// sending a byte at a time thus costs a socket, not a worker, and only for the deadline; one reading
// the answer a byte at a time holds its worker until the answer's deadline at most. Given a
// certificate and its key it speaks only TLS, the handshake too on the watching thread.
class BoundedHttpServer : public httplib::Server {
public:
    struct Limits {
        size_t workers = 16;
        std::chrono::milliseconds requestTime{10'000};
        // Writing one answer, from its first byte: a few MB to a phone on a poor network take a
        // while, but not for ever.
        std::chrono::milliseconds answerTime{60'000};
        size_t connectionsPerAddress = 8;
        // Requests on one connection before it is closed.
        size_t requestsPerConnection = 100;
        // PEM files; with both, TLS.
        std::string certificateFile;
        std::string keyFile;
    };

    // Throws std::invalid_argument when the certificate or the key cannot be loaded.
    explicit BoundedHttpServer(Limits limits);
    ~BoundedHttpServer() override;

    // Serves until stop(), then closes the connections that wait and lets the workers finish theirs.
    bool serve();

    struct Connection;

private:
    // Called on the accepting thread, as the task queue runs what it is given at once.
    bool process_and_close_socket(socket_t sock) override;

    // A connection refused at its address's cap, drained until the client closes it.
    struct Refused {
        int fd = -1;
        std::chrono::steady_clock::time_point deadline;
        size_t budget = 0;
    };
    static constexpr size_t kRefusedHeld = 256;
    static constexpr std::chrono::milliseconds kRefusedTime{5000};
    static constexpr size_t kRefusedBytes = 16u << 20;

    void watch();
    void work(Connection* connection);
    // Back to the watching thread for the next request, or closed.
    void release(Connection* connection, bool again);
    void close(Connection* connection);
    void wake();

    const Limits mLimits;
    SSL_CTX* mTls = nullptr;
    std::mutex mMutex;
    std::map<std::string, size_t> mOpen;
    std::vector<Connection*> mWaiting;
    // Refused by the accepting thread and not yet taken in by the watcher, and how many it holds.
    std::vector<Refused> mRefused;
    size_t mRefusedHeld = 0;
    bool mStopping = false;
    int mWakeRead = -1;
    int mWakeWrite = -1;
    std::thread mWatcher;
    std::unique_ptr<httplib::ThreadPool> mWorkers;
};

} // namespace server
