// The backend server under load: 200 clients at once each save a 50 KB cloud document, each over a
// connection of its own as a phone would. Reports the 50th and 99th percentile of the save's time
// (target: 99th under 50 ms) with the SQLite default and with PostgreSQL (the cluster of
// PRISMHOP_BENCH_POSTGRES_URL, else one started with scripts/postgres-cluster).
#include <benchmark/benchmark.h>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/BackendServer.h"

namespace fs = std::filesystem;

namespace {

constexpr int kClients = 200;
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

void saveUnderLoad(benchmark::State& state, const char* name, const std::string& location) {
    if (location.empty()) {
        state.SkipWithError("no database");
        return;
    }
    Running run;
    run.storage = server::openStorage(location);
    server::BackendServer::Config config;
    config.threads = 32;
    run.backend = std::make_unique<server::BackendServer>(*run.storage, run.clock, config);
    run.port = run.backend->bind("127.0.0.1", 0);
    run.thread = std::thread([&] { run.backend->run(); });
    while (!run.backend->running())
        std::this_thread::yield();

    // The accounts are made beforehand, a few at a time: password hashing is slow on purpose.
    std::vector<std::pair<std::string, std::string>> accounts(kClients);
    {
        std::vector<std::thread> makers;
        for (int t = 0; t < 8; ++t)
            makers.emplace_back([&, t] {
                httplib::Client client("127.0.0.1", run.port);
                for (int i = t; i < kClients; i += 8) {
                    const auto res =
                        client.Post("/v1/accounts",
                                    nlohmann::json{{"email", "p" + std::to_string(i) + "@example.org"},
                                                   {"password", "password"}}
                                        .dump(),
                                    "application/json");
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

    std::vector<double> latencies;
    int failures = 0;
    for (auto _ : state) {
        std::vector<double> round(kClients, -1.0);
        std::barrier start(kClients);
        std::vector<std::thread> clients;
        for (int i = 0; i < kClients; ++i)
            clients.emplace_back([&, i] {
                httplib::Client client("127.0.0.1", run.port);
                client.set_read_timeout(30, 0);
                const httplib::Headers headers{{"Authorization", "Bearer " + accounts[i].second}};
                start.arrive_and_wait();
                const auto begin = std::chrono::steady_clock::now();
                const auto res =
                    client.Put("/v1/cloudsave/" + accounts[i].first, headers, body, "application/json");
                const auto end = std::chrono::steady_clock::now();
                if (res && res->status == 200)
                    round[i] = std::chrono::duration<double, std::milli>(end - begin).count();
            });
        for (auto& c : clients)
            c.join();
        for (double ms : round) {
            if (ms < 0)
                ++failures;
            else
                latencies.push_back(ms);
        }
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
    state.counters["p50_ms"] = percentile(0.50);
    state.counters["p99_ms"] = percentile(0.99);
    state.counters["failed"] = failures;
    std::printf("%s: %zu saves, p50 %.1f ms, p99 %.1f ms (target under 50 ms), %d failed\n", name,
                latencies.size(), percentile(0.50), percentile(0.99), failures);
}

void BM_ServerSave_SQLite(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("prismhop-bench-sqlite-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    saveUnderLoad(state, "SQLite", (dir / "backend.sqlite").string());
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void BM_ServerSave_PostgreSQL(benchmark::State& state) {
    PostgresCluster cluster;
    saveUnderLoad(state, "PostgreSQL", cluster.url());
}

} // namespace

BENCHMARK(BM_ServerSave_SQLite)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ServerSave_PostgreSQL)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
