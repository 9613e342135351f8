#include "server/ServerApi.h"
#include "server/SqliteStorage.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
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
    // The log file keeps the size of the longest log it held: it is watched while the saves run.
    std::atomic<bool> writing{true};
    int64_t longest = 0;
    std::thread watcher([&] {
        while (writing) {
            longest = std::max(longest, sizeOf(database.string() + "-wal"));
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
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
    writing = false;
    watcher.join();
    longest = std::max(longest, sizeOf(database.string() + "-wal"));
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(failed[w], 0) << "writer " << w;
    // The log is started over when no save is being committed, and past 6,000 pages (24 MB and the
    // frames' heads) cut with the saves held, once the copy under way ends; a log that is never
    // copied back reaches 48 MB.
    EXPECT_LT(longest, 36 << 20) << "the write-ahead log grows with every write";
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

// Saves with never a pause between them, straight on the storage: no moment comes in which the log
// could be started over for free, and it is cut with the saves held before it passes its bound.
TEST(ServerSqliteFiles, TheLogStaysBoundedWithoutAPauseInTheSaves) {
    testsupport::TempFolder folder;
    const fs::path database = folder / "backend.sqlite";
    server::SqliteStorage storage(database.string());
    constexpr int kWriters = 8;
    constexpr int kSaves = 400;
    for (int w = 0; w < kWriters; ++w)
        ASSERT_TRUE(storage.createAccount(
            {"id" + std::to_string(w), "w" + std::to_string(w) + "@example.org", "", "", "", 0}));
    std::atomic<bool> writing{true};
    int64_t longest = 0;
    std::thread watcher([&] {
        while (writing) {
            longest = std::max(longest, sizeOf(database.string() + "-wal"));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    std::vector<std::thread> writers;
    std::vector<int> failed(kWriters, 0);
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            // 20 KB a save, 64 MB in all.
            for (int k = 0; k < kSaves; ++k) {
                const server::DocumentRecord doc{
                    "", std::string(20 * 1024, static_cast<char>('a' + k % 26)), "{}", k, 0, 0};
                if (storage.putDocument("id" + std::to_string(w), "cloudsave", doc, {}).written !=
                    server::Written::Yes)
                    ++failed[w];
            }
        });
    for (std::thread& t : writers)
        t.join();
    writing = false;
    watcher.join();
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(failed[w], 0) << "writer " << w;
    EXPECT_LT(longest, 36 << 20) << "the write-ahead log grows while the saves never pause";
}
