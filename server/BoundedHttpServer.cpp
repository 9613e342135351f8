#include "server/BoundedHttpServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace server {

using Clock = std::chrono::steady_clock;

namespace {

// A request head longer than this goes to a worker as it is, for the library to refuse.
constexpr size_t kHeadLimit = 16 * 1024;
// How long one write may wait for the client to take more: a client that stops reading is let go
// well before the answer's own deadline.
constexpr std::chrono::milliseconds kWriteStall{5000};

// Runs what it is given at once, on the accepting thread: connections are handed to workers only
// once their request has come.
class AtOnce : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override { fn(); }
    void shutdown() override {}
};

std::string numericHost(const sockaddr_storage& address, socklen_t length, int& port) {
    char host[NI_MAXHOST] = "";
    char service[NI_MAXSERV] = "";
    if (getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, service,
                    sizeof service, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return {};
    port = std::atoi(service);
    return host;
}

// Whether the text from at holds the blank line that ends a request head.
bool headEnds(const std::string& text, size_t at) {
    const std::string_view rest = std::string_view(text).substr(at);
    return rest.find("\r\n\r\n") != std::string_view::npos || rest.find("\n\n") != std::string_view::npos;
}

// Waits for the socket to be ready for events until the deadline; false when it passed first.
bool ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        pollfd polled{fd, events, 0};
        const int n = poll(&polled, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

struct BoundedHttpServer::Connection {
    int fd = -1;
    std::string address;
    int port = 0;
    std::string localAddress;
    int localPort = 0;
    Clock::time_point deadline;
    size_t requests = 0;
    // What came and was not yet read by the library, from at.
    std::string buffer;
    size_t at = 0;

    size_t pending() const { return buffer.size() - at; }
    bool headIn() const { return headEnds(buffer, at); }
    // An answer that could not be written in time: what the system still holds of it is dropped,
    // not sent on to the client after its connection is closed.
    bool abandoned = false;
    // With TLS: the session, whether its handshake is done, and what it waits for.
    SSL* tls = nullptr;
    bool handshaken = false;
    short events = POLLIN;

    // Reads what has come without waiting; false when the client closed or failed.
    bool take() { return tls ? takeTls() : takePlain(); }

private:
    bool takePlain() {
        char chunk[16384];
        for (;;) {
            const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
            if (n > 0) {
                buffer.append(chunk, static_cast<size_t>(n));
                if (pending() >= kHeadLimit)
                    return true;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        }
    }

    // Whether the session only waits for the socket after a result of r; what for goes to events.
    bool waits(int r) {
        const int error = SSL_get_error(tls, r);
        if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
            return false;
        events = error == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT;
        return true;
    }

    bool takeTls() {
        ERR_clear_error();
        if (!handshaken) {
            const int r = SSL_accept(tls);
            if (r != 1)
                return waits(r);
            handshaken = true;
        }
        char chunk[16384];
        for (;;) {
            const int n = SSL_read(tls, chunk, sizeof chunk);
            if (n <= 0)
                return waits(n);
            buffer.append(chunk, static_cast<size_t>(n));
            events = POLLIN;
            if (pending() >= kHeadLimit)
                return true;
        }
    }
};

namespace {

// One request's reading and answering on its connection: reads end at the request's deadline.
class DeadlineStream : public httplib::Stream {
public:
    DeadlineStream(BoundedHttpServer::Connection& connection, std::chrono::milliseconds answerTime)
        : mConnection(connection), mAnswerTime(answerTime) {}

    bool is_readable() const override {
        return mConnection.pending() > 0 || (mConnection.tls && SSL_pending(mConnection.tls) > 0) ||
               ready(mConnection.fd, POLLIN, mConnection.deadline);
    }
    bool is_writable() const override { return ready(mConnection.fd, POLLOUT, writeDeadline()); }

    ssize_t read(char* ptr, size_t size) override {
        auto& c = mConnection;
        for (;;) {
            if (c.pending() > 0)
                return static_cast<ssize_t>(copy(ptr, size));
            c.buffer.clear();
            c.at = 0;
            // Taken first: a TLS session may hold what came already.
            const bool open = c.take();
            if (c.pending() > 0)
                continue;
            if (!open)
                return -1;
            if (!ready(c.fd, c.events, c.deadline)) {
                mExpired = true;
                return -1;
            }
        }
    }

    ssize_t write(const char* ptr, size_t size) override {
        noteHead(ptr, size);
        if (!mAnswering) {
            mAnswering = true;
            mAnswerDeadline = Clock::now() + mAnswerTime;
        }
        auto& c = mConnection;
        size_t sent = 0;
        while (sent < size) {
            short wanted = 0;
            if (c.tls) {
                ERR_clear_error();
                const int n =
                    SSL_write(c.tls, ptr + sent, static_cast<int>(std::min<size_t>(size - sent, INT_MAX)));
                if (n > 0) {
                    sent += static_cast<size_t>(n);
                    continue;
                }
                const int error = SSL_get_error(c.tls, n);
                wanted = error == SSL_ERROR_WANT_WRITE ? POLLOUT : error == SSL_ERROR_WANT_READ ? POLLIN : 0;
            } else {
                const ssize_t n = send(c.fd, ptr + sent, size - sent, MSG_NOSIGNAL);
                if (n > 0) {
                    sent += static_cast<size_t>(n);
                    continue;
                }
                if (n < 0 && errno == EINTR)
                    continue;
                wanted = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? POLLOUT : 0;
            }
            if (!wanted || !ready(c.fd, wanted, writeDeadline())) {
                c.abandoned = wanted != 0;
                return -1;
            }
        }
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = mConnection.address;
        port = mConnection.port;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = mConnection.localAddress;
        port = mConnection.localPort;
    }
    socket_t socket() const override { return mConnection.fd; }

    // Whether a read ran past the request's deadline: the library answers that as a bad request, but
    // what the client sends after it is no request.
    bool expired() const { return mExpired; }

    // Whether the answer told the client the connection closes: a body left unread must not be
    // taken for the next request.
    bool closing() const {
        std::string head = mHead;
        std::transform(head.begin(), head.end(), head.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return head.find("\r\nconnection: close\r\n") != std::string::npos;
    }

private:
    // A stall ends a write, and so does the answer's own deadline: a client taking a few bytes at a
    // time, never stalling for long, would otherwise hold the worker for as long as it likes.
    Clock::time_point writeDeadline() const {
        const auto stall = Clock::now() + kWriteStall;
        return mAnswering ? std::min(stall, mAnswerDeadline) : stall;
    }

    size_t copy(char* ptr, size_t size) {
        auto& c = mConnection;
        const size_t n = std::min(size, c.pending());
        std::memcpy(ptr, c.buffer.data() + c.at, n);
        c.at += n;
        return n;
    }

    void noteHead(const char* ptr, size_t size) {
        if (mHeadDone)
            return;
        mHead.append(ptr, std::min(size, kHeadLimit - std::min(kHeadLimit, mHead.size())));
        mHeadDone = mHead.find("\r\n\r\n") != std::string::npos || mHead.size() >= kHeadLimit;
    }

    BoundedHttpServer::Connection& mConnection;
    const std::chrono::milliseconds mAnswerTime;
    // Set by the answer's first write.
    bool mAnswering = false;
    Clock::time_point mAnswerDeadline;
    std::string mHead;
    bool mHeadDone = false;
    bool mExpired = false;
};

// Answers a connection past its address's cap, and ends its sending side. A fresh socket takes this
// much at once; one that does not is closed all the same.
void refuseCrowded(int fd) {
    const std::string body = R"({"error":"too many connections from this address: try again in a second"})";
    const std::string answer = "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\n"
                               "Retry-After: 1\r\nConnection: close\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body;
    [[maybe_unused]] const ssize_t sent = send(fd, answer.data(), answer.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    shutdown(fd, SHUT_WR);
}

// Reads and drops what a refused client still sends, a few chunks a round so that one fast sender
// does not hold the watcher; false once it closed, failed or sent more than the budget allows.
bool drainRefused(int fd, size_t& budget) {
    char chunk[65536];
    for (int round = 0; round < 4;) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
        if (n > 0) {
            if (static_cast<size_t>(n) >= budget)
                return false;
            budget -= static_cast<size_t>(n);
            ++round;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
    return true;
}

} // namespace

BoundedHttpServer::BoundedHttpServer(Limits limits) : mLimits(limits) {
    new_task_queue = [] { return new AtOnce; };
    int wake[2];
    if (pipe2(wake, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::runtime_error("cannot make the server's wake-up pipe");
    mWakeRead = wake[0];
    mWakeWrite = wake[1];
    if (mLimits.certificateFile.empty() && mLimits.keyFile.empty())
        return;
    mTls = SSL_CTX_new(TLS_server_method());
    const bool loaded = mTls && SSL_CTX_set_min_proto_version(mTls, TLS1_2_VERSION) == 1 &&
                        SSL_CTX_use_certificate_chain_file(mTls, mLimits.certificateFile.c_str()) == 1 &&
                        SSL_CTX_use_PrivateKey_file(mTls, mLimits.keyFile.c_str(), SSL_FILETYPE_PEM) == 1 &&
                        SSL_CTX_check_private_key(mTls) == 1;
    ERR_clear_error();
    if (!loaded) {
        SSL_CTX_free(mTls);
        ::close(mWakeRead);
        ::close(mWakeWrite);
        throw std::invalid_argument("cannot load the TLS certificate " + mLimits.certificateFile +
                                    " with the key " + mLimits.keyFile);
    }
    SSL_CTX_set_options(mTls, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION);
    SSL_CTX_set_mode(mTls, SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
}

BoundedHttpServer::~BoundedHttpServer() {
    SSL_CTX_free(mTls);
    ::close(mWakeRead);
    ::close(mWakeWrite);
}

bool BoundedHttpServer::serve() {
    {
        const std::lock_guard lock(mMutex);
        mStopping = false;
    }
    mWorkers = std::make_unique<httplib::ThreadPool>(std::max<size_t>(1, mLimits.workers));
    mWatcher = std::thread([this] { watch(); });
    const bool served = listen_after_bind();
    {
        const std::lock_guard lock(mMutex);
        mStopping = true;
    }
    wake();
    mWatcher.join();
    // Requests under way finish (within their deadline); their connections then close.
    mWorkers->shutdown();
    mWorkers.reset();
    return served;
}

bool BoundedHttpServer::process_and_close_socket(socket_t sock) {
    auto connection = std::make_unique<Connection>();
    connection->fd = sock;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (getpeername(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        connection->address = numericHost(address, length, connection->port);
    length = sizeof address;
    if (getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        connection->localAddress = numericHost(address, length, connection->localPort);
    {
        const std::lock_guard lock(mMutex);
        size_t& open = mOpen[connection->address];
        if (mStopping || open >= mLimits.connectionsPerAddress) {
            if (open == 0)
                mOpen.erase(connection->address);
            refuseCrowded(sock);
            // Closed with the request still coming in, the socket would answer the client with a
            // reset, which can overtake the refusal and always ends a request still being sent:
            // the watcher takes the rest in first, for a while.
            if (mStopping || mRefusedHeld + mRefused.size() >= kRefusedHeld) {
                ::close(sock);
                return false;
            }
            fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
            mRefused.push_back(
                {sock, Clock::now() + std::min(mLimits.requestTime, kRefusedTime), kRefusedBytes});
            wake();
            return false;
        }
        ++open;
        fcntl(sock, F_SETFL, fcntl(sock, F_GETFL) | O_NONBLOCK);
        if (mTls) {
            connection->tls = SSL_new(mTls);
            if (!connection->tls || SSL_set_fd(connection->tls, sock) != 1) {
                SSL_free(connection->tls);
                if (--open == 0)
                    mOpen.erase(connection->address);
                ::close(sock);
                return false;
            }
        }
        connection->deadline = Clock::now() + mLimits.requestTime;
        mWaiting.push_back(connection.release());
    }
    wake();
    return true;
}

void BoundedHttpServer::wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(mWakeWrite, &byte, 1);
}

void BoundedHttpServer::watch() {
    // The refused connections being drained; only this thread holds them once they are taken in.
    std::vector<Refused> refused;
    for (;;) {
        std::vector<Connection*> watched;
        std::vector<Connection*> expired;
        const auto now = Clock::now();
        auto nearest = now + std::chrono::hours(1);
        bool stopping = false;
        {
            const std::lock_guard lock(mMutex);
            stopping = mStopping;
            if (mStopping)
                expired.swap(mWaiting);
            for (Connection* c : mWaiting)
                (c->deadline <= now ? expired : watched).push_back(c);
            std::erase_if(mWaiting, [&](Connection* c) { return c->deadline <= now; });
            refused.insert(refused.end(), mRefused.begin(), mRefused.end());
            mRefused.clear();
            mRefusedHeld = refused.size();
        }
        // Only this thread takes connections out of the waiting list, so those watched stay open.
        for (Connection* c : expired)
            close(c);
        std::erase_if(refused, [&](const Refused& r) {
            if (r.deadline > now && !stopping)
                return false;
            ::close(r.fd);
            return true;
        });
        {
            const std::lock_guard lock(mMutex);
            if (mStopping && mWaiting.empty())
                return;
        }
        std::vector<pollfd> polled{{mWakeRead, POLLIN, 0}};
        for (Connection* c : watched) {
            polled.push_back({c->fd, c->events, 0});
            nearest = std::min(nearest, c->deadline);
        }
        for (const Refused& r : refused) {
            polled.push_back({r.fd, POLLIN, 0});
            nearest = std::min(nearest, r.deadline);
        }
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(nearest - Clock::now()) +
                          std::chrono::milliseconds(1);
        if (poll(polled.data(), polled.size(), static_cast<int>(std::max<int64_t>(0, wait.count()))) <= 0)
            continue;
        if (polled[0].revents) {
            char drain[256];
            while (::read(mWakeRead, drain, sizeof drain) > 0) {
            }
        }
        for (size_t i = 0; i < refused.size(); ++i) {
            Refused& r = refused[i];
            if (polled[1 + watched.size() + i].revents && !drainRefused(r.fd, r.budget)) {
                ::close(r.fd);
                r.fd = -1;
            }
        }
        std::erase_if(refused, [](const Refused& r) { return r.fd < 0; });
        std::vector<Connection*> done;
        std::vector<Connection*> gone;
        for (size_t i = 0; i < watched.size(); ++i) {
            if (!polled[i + 1].revents)
                continue;
            Connection* c = watched[i];
            // A client may close its side once it has sent its request: it is answered all the same.
            const bool open = c->take();
            if (c->headIn() || c->pending() >= kHeadLimit)
                done.push_back(c);
            else if (!open)
                gone.push_back(c);
        }
        {
            const std::lock_guard lock(mMutex);
            std::erase_if(mWaiting, [&](Connection* c) {
                return std::find(done.begin(), done.end(), c) != done.end() ||
                       std::find(gone.begin(), gone.end(), c) != gone.end();
            });
        }
        for (Connection* c : gone)
            close(c);
        for (Connection* c : done)
            mWorkers->enqueue([this, c] { work(c); });
    }
}

void BoundedHttpServer::work(Connection* connection) {
    DeadlineStream stream(*connection, mLimits.answerTime);
    const bool last = ++connection->requests >= mLimits.requestsPerConnection;
    bool closed = false;
    const bool answered = process_request(stream, last, closed, nullptr);
    release(connection, answered && !closed && !last && !stream.expired() && !stream.closing());
}

void BoundedHttpServer::release(Connection* connection, bool again) {
    // What came after the last request, some of it perhaps held by the TLS session.
    if (again && !connection->take() && !connection->headIn())
        again = false;
    if (again) {
        const std::lock_guard lock(mMutex);
        if (!mStopping) {
            connection->deadline = Clock::now() + mLimits.requestTime;
            // A request sent before the last answer is whole already.
            if (connection->headIn()) {
                mWorkers->enqueue([this, connection] { work(connection); });
                return;
            }
            mWaiting.push_back(connection);
            wake();
            return;
        }
    }
    close(connection);
}

void BoundedHttpServer::close(Connection* connection) {
    {
        const std::lock_guard lock(mMutex);
        const auto open = mOpen.find(connection->address);
        if (open != mOpen.end() && --open->second == 0)
            mOpen.erase(open);
    }
    if (connection->tls) {
        // Tells the client the session ends, if the socket takes it at once.
        if (connection->handshaken && !connection->abandoned)
            SSL_shutdown(connection->tls);
        SSL_free(connection->tls);
        ERR_clear_error();
    }
    if (connection->abandoned) {
        const linger reset{1, 0};
        setsockopt(connection->fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    } else {
        shutdown(connection->fd, SHUT_RDWR);
    }
    ::close(connection->fd);
    delete connection;
}

} // namespace server
