#pragma once
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace servertest {

// A socket to the server on loopback, for requests no well-behaved client would send.
class RawConnection {
public:
    // from: the loopback address to send from (any of 127.0.0.0/8), as another client would;
    // receiveBuffer: the bytes the socket holds for the client before the server must wait (0: the
    // system's own), as a phone on a poor network would keep the server waiting.
    explicit RawConnection(int port, const char* from = nullptr, int receiveBuffer = 0)
        : mSocket(socket(AF_INET, SOCK_STREAM, 0)) {
        if (receiveBuffer > 0)
            setsockopt(mSocket, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        if (from) {
            sockaddr_in source{};
            source.sin_family = AF_INET;
            inet_pton(AF_INET, from, &source.sin_addr);
            if (bind(mSocket, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0)
                return;
        }
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        mConnected = connect(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawConnection() { close(mSocket); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool connected() const { return mConnected; }
    // False once the server stopped taking what is sent.
    bool send(const std::string& bytes) {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(mSocket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            sent += static_cast<size_t>(n);
        }
        return true;
    }
    // One answer: what the server sent until its answer was whole, it closed, or it was silent for
    // the wait.
    std::string receive(std::chrono::milliseconds wait) {
        std::string out;
        pollfd ready{mSocket, POLLIN, 0};
        char buffer[4096];
        while (!whole(out) && poll(&ready, 1, static_cast<int>(wait.count())) > 0) {
            const ssize_t n = recv(mSocket, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            out.append(buffer, static_cast<size_t>(n));
        }
        return out;
    }

    // Whether the server closed the connection within the wait; what it sent before is dropped.
    bool ended(std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        char buffer[4096];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                until - std::chrono::steady_clock::now());
            pollfd ready{mSocket, POLLIN, 0};
            if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return false;
            if (recv(mSocket, buffer, sizeof buffer, 0) <= 0)
                return true;
        }
    }

    // Reads at most chunk bytes each pause, never stalling long, until the server closes the
    // connection or the wait has passed; whether it closed, and the bytes read.
    std::pair<bool, size_t> readSlowly(size_t chunk, std::chrono::milliseconds pause,
                                       std::chrono::milliseconds wait) {
        const auto until = std::chrono::steady_clock::now() + wait;
        std::vector<char> buffer(chunk);
        size_t read = 0;
        while (std::chrono::steady_clock::now() < until) {
            pollfd ready{mSocket, POLLIN, 0};
            if (poll(&ready, 1, static_cast<int>(pause.count())) > 0) {
                const ssize_t n = recv(mSocket, buffer.data(), buffer.size(), 0);
                if (n <= 0)
                    return {true, read};
                read += static_cast<size_t>(n);
            }
            std::this_thread::sleep_for(pause);
        }
        return {false, read};
    }

private:
    // Whether answer holds its head and as much body as its Content-Length says.
    static bool whole(const std::string& answer) {
        const size_t end = answer.find("\r\n\r\n");
        if (end == std::string::npos)
            return false;
        const size_t length = answer.find("Content-Length: ");
        if (length == std::string::npos || length > end)
            return true;
        return answer.size() - end - 4 >= std::stoul(answer.substr(length + 16));
    }

    int mSocket;
    bool mConnected = false;
};

// Connections that each send one more byte of their request every 200 ms, until stopped, so that no
// single read ever waits long.
class Trickle {
public:
    Trickle(int port, const char* from, const std::string& opening, int count) {
        for (int i = 0; i < count; ++i) {
            mConnections.push_back(std::make_unique<RawConnection>(port, from));
            mConnections.back()->send(opening);
        }
        mThread = std::thread([this] {
            while (!mStop) {
                for (auto& c : mConnections)
                    c->send("a");
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    }
    ~Trickle() {
        mStop = true;
        mThread.join();
    }
    Trickle(const Trickle&) = delete;
    Trickle& operator=(const Trickle&) = delete;

    // How many of the connections the server closed within the wait.
    int ended(std::chrono::milliseconds wait) {
        int count = 0;
        for (auto& c : mConnections)
            count += c->ended(wait) ? 1 : 0;
        return count;
    }

private:
    std::vector<std::unique_ptr<RawConnection>> mConnections;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// The status of a raw answer, or 0 when there is none.
inline int statusOf(const std::string& answer) {
    if (answer.rfind("HTTP/1.1 ", 0) != 0 || answer.size() < 12)
        return 0;
    return std::stoi(answer.substr(9, 3));
}

} // namespace servertest
