#pragma once
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace servertest {

// The server's tests run once on a SQLite file and once on PostgreSQL. The PostgreSQL cluster is the
// one scripts/postgres-cluster started for ctest (PRISMHOP_TEST_POSTGRES_URL); each test gets a
// database of its own. Without a cluster the PostgreSQL runs are skipped, except under CI, where
// they fail.
class DatabaseTest : public ::testing::TestWithParam<std::string> {
protected:
    bool sqlite() const { return GetParam() == "sqlite"; }

    // A fresh database for this test: a file in folder, or a new PostgreSQL database.
    std::string freshDatabase(const std::filesystem::path& folder) {
        if (sqlite())
            return (folder / "backend.sqlite").string();
        const char* url = std::getenv("PRISMHOP_TEST_POSTGRES_URL");
        if (!url || !*url) {
            const char* ci = std::getenv("CI");
            if (ci && std::string(ci) == "true")
                ADD_FAILURE()
                    << "no PostgreSQL cluster under CI (ctest starts one with scripts/postgres-cluster)";
            return {};
        }
        static std::atomic<int> counter{0};
        const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(counter++);
        PGconn* c = PQconnectdb(url);
        EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
        PQclear(PQexec(c, ("CREATE DATABASE " + name).c_str()));
        PQfinish(c);
        std::string out = url;
        const size_t at = out.find("/postgres?");
        EXPECT_NE(at, std::string::npos) << out;
        return out.replace(at, 10, "/" + name + "?");
    }
};

#define SKIP_WITHOUT_DATABASE(location)                                                                      \
    if ((location).empty())                                                                                  \
    GTEST_SKIP() << "no PostgreSQL cluster: PRISMHOP_TEST_POSTGRES_URL is not set"

inline std::string storageName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

#define SERVER_STORAGES(suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Storage, suite, ::testing::Values("sqlite", "postgres"), servertest::storageName)

} // namespace servertest
