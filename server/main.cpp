// prismhop-server: the game's backend. Usage:
//   prismhop-server --database PATH|postgresql://... [--host 127.0.0.1] [--port 8787] [--threads 16]
//                   [--hashing-threads 1] [--request-seconds S] [--answer-seconds S]
//                   [--connections-per-address N]
//                   [--session-hours H] [--secret-file FILE] [--config FILE]
//                   [--tls-certificate PEM --tls-key PEM]
// --request-seconds bounds the reading of each request, head and body (10 s), --answer-seconds the
// writing of each answer (60 s); a client address holds at most --connections-per-address
// connections at once (8), further ones are answered 503.
// --secret-file names a file of at least 32 secret bytes that keys the digests of e-mail addresses;
// --config a JSON object served to the game as its remote configuration; with a certificate and its
// key the server speaks only TLS.
// Port 0 picks a free one; the bound address is printed as "listening on HOST:PORT".
#include "server/BackendServer.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <pthread.h>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

int usage(const std::string& problem) {
    std::cerr << "prismhop-server: " << problem << "\n"
              << "usage: prismhop-server --database PATH|postgresql://URL [--host HOST] [--port PORT] "
                 "[--threads N] [--hashing-threads N] [--request-seconds S] [--answer-seconds S] "
                 "[--connections-per-address N] "
                 "[--session-hours H] "
                 "[--secret-file FILE] [--config FILE] "
                 "[--tls-certificate PEM --tls-key PEM]\n";
    return 2;
}

// The whole of text as a number within [low, high], or nothing: "12abc", "-3" and values past the
// range are start-up errors, not silently cut or wrapped.
std::optional<int64_t> wholeNumber(const std::string& text, int64_t low, int64_t high) {
    int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return std::nullopt;
    return value;
}

struct NumberOption {
    const char* name;
    int64_t low;
    int64_t high;
};
constexpr NumberOption kPort{"--port", 0, 65535};
constexpr NumberOption kThreads{"--threads", 1, 256};
constexpr NumberOption kHashingThreads{"--hashing-threads", 1, 64};
constexpr NumberOption kRequestSeconds{"--request-seconds", 1, 3600};
constexpr NumberOption kAnswerSeconds{"--answer-seconds", 1, 3600};
constexpr NumberOption kConnectionsPerAddress{"--connections-per-address", 1, 65536};
// Up to a year: longer sessions outlive any device, and hours past this would overflow the expiry.
constexpr NumberOption kSessionHours{"--session-hours", 1, 24 * 366};

} // namespace

int main(int argc, char** argv) {
    std::string database;
    std::string host = "127.0.0.1";
    int port = 8787;
    server::BackendServer::Config config;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return usage("missing value after " + arg);
        const std::string value = argv[++i];
        const auto number = [&](const NumberOption& option) {
            const auto parsed = wholeNumber(value, option.low, option.high);
            if (!parsed)
                throw std::invalid_argument(std::string(option.name) + " takes a whole number from " +
                                            std::to_string(option.low) + " to " +
                                            std::to_string(option.high) + ", not \"" + value + '"');
            return *parsed;
        };
        try {
            if (arg == "--database")
                database = value;
            else if (arg == "--host")
                host = value;
            else if (arg == kPort.name)
                port = static_cast<int>(number(kPort));
            else if (arg == kThreads.name)
                config.threads = static_cast<int>(number(kThreads));
            else if (arg == kHashingThreads.name)
                config.hashingThreads = static_cast<int>(number(kHashingThreads));
            else if (arg == kRequestSeconds.name)
                config.requestSeconds = number(kRequestSeconds);
            else if (arg == kAnswerSeconds.name)
                config.answerSeconds = number(kAnswerSeconds);
            else if (arg == kConnectionsPerAddress.name)
                config.connectionsPerAddress = static_cast<int>(number(kConnectionsPerAddress));
            else if (arg == kSessionHours.name)
                config.sessionSeconds = number(kSessionHours) * 3600;
            else if (arg == "--secret-file")
                config.secret = server::BackendServer::readSecret(value);
            else if (arg == "--config")
                config.remoteConfig = server::BackendServer::readRemoteConfig(value);
            else if (arg == "--tls-certificate")
                config.certificateFile = value;
            else if (arg == "--tls-key")
                config.keyFile = value;
            else
                return usage("unknown option " + arg);
        } catch (const std::invalid_argument& e) {
            return usage(e.what());
        }
    }
    if (database.empty())
        return usage("--database is required");
    if (config.certificateFile.empty() != config.keyFile.empty())
        return usage("--tls-certificate and --tls-key go together");
    if (config.secret.empty())
        std::cerr << "prismhop-server: no --secret-file: address digests are keyed for this run only\n";
    // SIGINT and SIGTERM are taken by a thread of their own rather than a handler: a stop asked before
    // the accept loop runs would be lost, and the loop would then run for ever. Blocked here, before
    // any thread starts, so that every thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    try {
        server::SystemClock clock;
        auto storage = server::openStorage(database);
        server::BackendServer backend(*storage, clock, config);
        const int bound = backend.bind(host, port);
        if (bound < 0) {
            std::cerr << "prismhop-server: cannot listen on " << host << ':' << port << '\n';
            return 1;
        }
        std::atomic<bool> finished{false};
        std::thread stopper([&] {
            int signal = 0;
            sigwait(&signals, &signal);
            while (!finished && !backend.running())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            backend.stop();
        });
        std::cout << "listening on " << host << ':' << bound << std::endl;
        backend.run();
        finished = true;
        // Wakes the stopper when the loop ended without a signal; a second one left pending is dropped
        // with the process.
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    } catch (const std::exception& e) {
        std::cerr << "prismhop-server: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
