#include "server/ServerApi.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using servertest::call;
using servertest::signUp;

namespace {

namespace fs = std::filesystem;

// Every file SQLite keeps beside the database: the file itself, its log and the log's index.
std::vector<fs::path> databaseFiles(const fs::path& database) {
    std::vector<fs::path> out;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const fs::path path = database.string() + suffix;
        if (fs::exists(path))
            out.push_back(path);
    }
    return out;
}

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

int64_t sizeOf(const fs::path& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    return ec ? 0 : static_cast<int64_t>(size);
}

} // namespace

// Thousands of saves while the server runs: the log is copied back into the database file as it
// goes, so neither grows with the number of writes.
TEST(ServerSqliteFiles, TheLogStaysBoundedUnderSaves) {
    testsupport::TempFolder folder;
    const fs::path database = folder / "backend.sqlite";
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database.string(),
                                             folder / "server.log");
    constexpr int kWriters = 4;
    constexpr int kSaves = 750;
    // Signed up in turn: the server hashes only a few passwords at once.
    std::vector<servertest::Reply> accounts;
    httplib::Client setup = server.client();
    for (int w = 0; w < kWriters; ++w)
        accounts.push_back(signUp(setup, "writer" + std::to_string(w) + "@example.org", "password"));
    std::vector<std::thread> writers;
    std::vector<int> failed(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            httplib::Client client = server.client();
            const std::string id = accounts[w].body.value("userId", "");
            const std::string token = accounts[w].body.value("token", "");
            for (int k = 0; k < kSaves; ++k) {
                // 16 KB a save, different each time: 48 MB written in all.
                const std::string value =
                    nlohmann::json{{"k", k},
                                   {"fill", std::string(16 * 1024, static_cast<char>('a' + k % 26))}}
                        .dump();
                if (call(client, "PUT", "/v1/cloudsave/" + id, token, {{"value", value}}).status != 200)
                    ++failed[w];
            }
        });
    for (std::thread& t : writers)
        t.join();
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(failed[w], 0) << "writer " << w;
    // The checkpoint runs beside the writes: on a loaded machine it may still be copying the last of
    // them when they end, so it gets a moment to finish; a log that is never copied back stays large.
    int64_t log = sizeOf(database.string() + "-wal");
    for (int i = 0; i < 200 && log >= (24 << 20); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        log = sizeOf(database.string() + "-wal");
    }
    EXPECT_LT(log, 24 << 20) << "the write-ahead log grows with every write";
    EXPECT_GT(sizeOf(database), 4 * 16 * 1024) << "nothing was ever copied back into the database file";
    EXPECT_EQ(server.log().find("checkpoint failed"), std::string::npos) << server.log();
}

// A deleted account is gone from every file on disk at once, while the server still runs: the log
// is cut and freed pages are overwritten, so neither keeps the address or the document.
TEST(ServerSqliteFiles, ADeletionLeavesNothingOnDisk) {
    testsupport::TempFolder folder;
    const fs::path database = folder / "backend.sqlite";
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database.string(),
                                             folder / "server.log");
    httplib::Client client = server.client();
    const auto bob = signUp(client, "bob.keeps@example.org", "password");
    const auto ada = signUp(client, "ada.leaves@example.org", "password");
    ASSERT_EQ(ada.status, 201);
    const std::string id = ada.body["userId"];
    const std::string token = ada.body["token"];
    // Several copies, so that old versions of the document sit in the log.
    for (int k = 0; k < 5; ++k)
        ASSERT_EQ(call(client, "PUT", "/v1/cloudsave/" + id, token,
                       {{"value", nlohmann::json{{"note", "ada-private-" + std::to_string(k)}}.dump()}})
                      .status,
                  200);
    ASSERT_EQ(
        call(client, "PUT", "/v1/savedgames/slot", token, {{"data", "AAEC"}, {"description", "ada-slot"}})
            .status,
        200);
    ASSERT_EQ(call(client, "DELETE", "/v1/account", token).status, 204);

    std::string everything;
    for (const fs::path& file : databaseFiles(database))
        everything += fileBytes(file);
    EXPECT_NE(everything.find("bob.keeps@example.org"), std::string::npos) << "the files were not read";
    for (const char* trace : {"ada.leaves", "ada-private-", "ada-slot"})
        EXPECT_EQ(everything.find(trace), std::string::npos) << "the deleted account's " << trace << " stays";
}
