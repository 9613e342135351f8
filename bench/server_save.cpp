// The backend server under load: 200 clients at once each save a 50 KB cloud document, each over a
// connection of its own as a phone would. Reports the 50th and 99th percentile of the save's time,
// from the request's first byte to the whole answer on a connection already open, with the server's
// default settings on the SQLite default and on PostgreSQL (the cluster of
// PRISMHOP_BENCH_POSTGRES_URL, else one started with scripts/postgres-cluster); and the same with
// sign-ins (argon2id, slow on purpose) beside them, with their rate.
//
// Target: 99th under 50 ms on a machine with cores to spare. The last save of a burst waits for the
// 199 before it, so the 99th is the time the server takes for the whole burst: its processor time
// spread over the workers, and the one writer. On a machine whose load average is already past its
// core count the server gets a share of the processors, and the figure measures the machine more
// than the server; so each result is printed with the machine's load as the run began.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "server/BackendServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClients = 200;
// Sign-in clients, each on an account of its own: an account keeps its 20 newest sessions, so
// signing in over and over to a saver's account would end the session its saves carry.
constexpr int kSigners = 32;
constexpr size_t kDocumentBytes = 50 * 1024;

// A throw-away PostgreSQL cluster for the run, unless one is given.
class PostgresCluster {
public:
    PostgresCluster() {
        if (const char* url = std::getenv("PRISMHOP_BENCH_POSTGRES_URL"); url && *url) {
            mUrl = url;
            return;
        }
        mState = (fs::temp_directory_path() / ("prismhop-bench-pg-" + std::to_string(::getpid()))).string();
        if (std::system((std::string(PRISMHOP_POSTGRES_CLUSTER) + " start " + mState).c_str()) == 0) {
            std::ifstream in(mState);
            std::getline(in, mUrl);
        }
    }
    ~PostgresCluster() {
        if (!mState.empty())
            std::system((std::string(PRISMHOP_POSTGRES_CLUSTER) + " stop " + mState).c_str());
    }
    const std::string& url() const { return mUrl; }

private:
    std::string mState;
    std::string mUrl;
};

using Clock = std::chrono::steady_clock;

// The machine's load average over the last minute, or -1 where the system does not tell.
double loadAverage() {
    std::ifstream in("/proc/loadavg");
    double load = -1;
    in >> load;
    return in ? load : -1;
}

// One client's save over a connection of its own, opened beforehand: the time runs from its first
// byte sent to its whole answer received.
struct Save {
    Save(int port, std::string text) : request(std::move(text)) {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // As phones' HTTP stacks do, so a body written after its head is not held back.
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            fd = -1;
            return;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    Save(Save&& other) noexcept
        : fd(std::exchange(other.fd, -1)), request(std::move(other.request)), sent(other.sent),
          answer(std::move(other.answer)), begin(other.begin), end(other.end), status(other.status) {}
    ~Save() {
        if (fd >= 0)
            ::close(fd);
    }

    // Sends what the socket takes; false once the request is all sent.
    bool send() {
        const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            if (sent == 0)
                begin = Clock::now();
            sent += static_cast<size_t>(n);
        }
        return sent < request.size();
    }
    // Reads what has come; true once the answer is whole (or the connection ended).
    bool receive() {
        char buffer[16384];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, static_cast<size_t>(n));
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return false;
        const size_t head = answer.find("\r\n\r\n");
        const size_t length = answer.find("Content-Length: ");
        const bool whole = head != std::string::npos && length != std::string::npos && length < head &&
                           answer.size() >= head + 4 + std::stoul(answer.substr(length + 16));
        if (!whole && n > 0)
            return false;
        end = Clock::now();
        if (whole && answer.rfind("HTTP/1.1 ", 0) == 0)
            status = std::atoi(answer.c_str() + 9);
        return true;
    }

    int fd = -1;
    std::string request;
    size_t sent = 0;
    std::string answer;
    Clock::time_point begin;
    Clock::time_point end;
    int status = 0;
};

// All saves at once from one thread polling their sockets, so the clients' own threads take no
// processor time from the server under test.
void saveAll(std::vector<Save>& saves) {
    std::vector<Save*> open;
    for (Save& save : saves)
        if (save.fd >= 0)
            open.push_back(&save);
    std::vector<Save*> sending = open;
    std::erase_if(sending, [](Save* save) { return !save->send(); });
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!open.empty() && Clock::now() < deadline) {
        std::vector<pollfd> polled;
        for (Save* save : open) {
            const bool more = std::find(sending.begin(), sending.end(), save) != sending.end();
            polled.push_back(pollfd{save->fd, static_cast<short>(POLLIN | (more ? POLLOUT : 0)), 0});
        }
        if (::poll(polled.data(), polled.size(), 1000) <= 0)
            continue;
        std::vector<Save*> still;
        for (size_t i = 0; i < open.size(); ++i) {
            Save* save = open[i];
            if ((polled[i].revents & POLLOUT) && !save->send())
                std::erase(sending, save);
            if ((polled[i].revents & (POLLIN | POLLHUP | POLLERR)) && save->receive())
                continue;
            still.push_back(save);
        }
        open.swap(still);
    }
}

struct Running {
    std::unique_ptr<server::Storage> storage;
    server::SystemClock clock;
    std::unique_ptr<server::BackendServer> backend;
    std::thread thread;
    int port = 0;
    ~Running() {
        if (backend) {
            backend->stop();
            thread.join();
        }
    }
};

// signIns: kSigners clients sign in over and over beside the saves, as a crowd opening the game would,
// each waiting the second the server asks for when it is busy hashing.
void saveUnderLoad(benchmark::State& state, const char* name, const std::string& location, bool signIns) {
    if (location.empty()) {
        state.SkipWithError("no database");
        return;
    }
    // Read before the server starts, so that it is the machine's load, not the run's own.
    const double load = loadAverage();
    Running run;
    run.storage = server::openStorage(location);
    server::BackendServer::Config config;
    // Every account and every client of the run comes from this one address.
    config.freeSignUps = 2 * (kClients + kSigners);
    config.freeFailedSignInsFrom = 1 << 30;
    config.connectionsPerAddress = 2 * kClients;
    run.backend = std::make_unique<server::BackendServer>(*run.storage, run.clock, config);
    run.port = run.backend->bind("127.0.0.1", 0);
    run.thread = std::thread([&] { run.backend->run(); });
    while (!run.backend->running())
        std::this_thread::yield();

    // The accounts are made beforehand, a few at a time: password hashing is slow on purpose.
    // The savers' accounts first, then the sign-in clients' own.
    std::vector<std::pair<std::string, std::string>> accounts(kClients + kSigners);
    {
        std::vector<std::thread> makers;
        for (int t = 0; t < 8; ++t)
            makers.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", run.port);
                for (int i = t; i < kClients + kSigners; i += 8) {
                    const std::string request = nlohmann::json{
                        {"email", "p" + std::to_string(i) + "@example.org"},
                        {"password", "password"}}.dump();
                    // Turned away while others are hashed: once more, as a phone would after Retry-After.
                    auto res = client.Post("/v1/accounts", request, "application/json");
                    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
                    while (res && res->status == 503 && std::chrono::steady_clock::now() < giveUp) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                        res = client.Post("/v1/accounts", request, "application/json");
                    }
                    if (res && res->status == 201) {
                        const auto body = nlohmann::json::parse(res->body);
                        accounts[i] = {body["userId"], body["token"]};
                    }
                }
            });
        for (auto& m : makers)
            m.join();
    }
    const std::string body =
        nlohmann::json{
            {"value", nlohmann::json{{"version", 1}, {"fill", std::string(kDocumentBytes, 'x')}}.dump()}}
            .dump();

    std::atomic<bool> saving{true};
    std::atomic<int> signedIn{0};
    std::atomic<int> busy{0};
    std::vector<std::thread> signers;
    const auto started = std::chrono::steady_clock::now();
    for (int t = 0; signIns && t < kSigners; ++t)
        signers.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", run.port);
            const std::string request = nlohmann::json{
                {"email", "p" + std::to_string(kClients + t) + "@example.org"},
                {"password", "password"}}.dump();
            while (saving) {
                const auto res = client.Post("/v1/sessions", request, "application/json");
                if (res && res->status == 200) {
                    ++signedIn;
                } else if (res && res->status == 503) {
                    // As a phone should: it asks again after the Retry-After the server gave.
                    ++busy;
                    const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(1);
                    while (saving && std::chrono::steady_clock::now() < again)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
        });

    std::vector<double> latencies;
    int failures = 0;
    // The first failed save's status and answer, so that a failure says what it was.
    std::string firstFailure;
    for (auto _ : state) {
        std::vector<Save> saves;
        saves.reserve(kClients);
        for (int i = 0; i < kClients; ++i)
            saves.emplace_back(
                run.port, "PUT /v1/cloudsave/" + accounts[i].first +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + accounts[i].second +
                              "\r\nContent-Type: application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        saveAll(saves);
        for (const Save& save : saves) {
            if (save.status != 200) {
                if (failures++ == 0) {
                    const size_t head = save.answer.find("\r\n\r\n");
                    firstFailure = "status " + std::to_string(save.status) + ", " +
                                   (head == std::string::npos ? save.answer : save.answer.substr(head + 4));
                }
            } else {
                latencies.push_back(std::chrono::duration<double, std::milli>(save.end - save.begin).count());
            }
        }
    }
    saving = false;
    for (std::thread& t : signers)
        t.join();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (signIns) {
        state.counters["sign_ins_per_s"] = signedIn / seconds;
        std::printf("%s: %.1f sign-ins a second beside the saves, %d turned away busy\n", name,
                    signedIn / seconds, busy.load());
    }
    if (latencies.empty()) {
        state.SkipWithError("no save succeeded");
        return;
    }
    std::sort(latencies.begin(), latencies.end());
    auto percentile = [&](double p) {
        return latencies[std::min(latencies.size() - 1,
                                  static_cast<size_t>(p * static_cast<double>(latencies.size())))];
    };
    const unsigned cores = std::thread::hardware_concurrency();
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failed"] = failures;
    state.counters["load"] = load;
    std::printf(
        "%s: %zu saves, p50 %.1f ms, p99 %.1f ms, %d failed; load %.1f on %u cores (target: p99 under "
        "50 ms with cores to spare%s)\n",
        name, latencies.size(), percentile(0.50), percentile(0.99), failures, load, cores,
        load >= static_cast<double>(cores) ? ", which this machine has not" : "");
    if (failures > 0)
        std::printf("%s: the first failed save: %s\n", name, firstFailure.c_str());
}

void BM_ServerSave_SQLite(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("prismhop-bench-sqlite-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    saveUnderLoad(state, "SQLite", (dir / "backend.sqlite").string(), state.range(0) != 0);
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_ServerSave_PostgreSQL(benchmark::State& state) {
    PostgresCluster cluster;
    saveUnderLoad(state, "PostgreSQL", cluster.url(), state.range(0) != 0);
}

} // namespace

// Argument 1: with sign-ins beside the saves.
BENCHMARK(BM_ServerSave_SQLite)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerSave_PostgreSQL)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_MAIN();
