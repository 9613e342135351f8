#include "server/Databases.h"
#include "server/Storage.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kWriters = 24;
constexpr int kVersions = 12;

// Writer w's version k: a body long enough to span pages, whose every byte tells w and k.
std::string body(int writer, int version) {
    return std::string(20000 + writer * 7 + version,
                       static_cast<char>('A' + (writer * kVersions + version) % 58));
}

class ServerConcurrentSaves : public servertest::DatabaseTest {};

} // namespace

// Many saves arrive at once, as they do under load, and are committed together: each caller's save
// is there, whole, as soon as it returns, a later save of one document is never undone by an
// earlier one committed beside it, and a reader never sees part of a save.
TEST_P(ServerConcurrentSaves, EverySaveIsWholeAndInOrder) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    auto storage = server::openStorage(database);
    // Writes go only to accounts that exist.
    for (int w = 0; w <= kWriters; ++w) {
        const std::string id = w < kWriters ? "account" + std::to_string(w) : "shared";
        ASSERT_TRUE(storage->createAccount(server::AccountRecord{id, id, id, "", "", 0}));
    }
    const server::PutCondition any{std::nullopt, 1};

    std::vector<std::string> failures(kWriters);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            const std::string own = "account" + std::to_string(w);
            for (int k = 0; k < kVersions && failures[w].empty(); ++k) {
                storage->putDocument(own, "cloudsave", server::DocumentRecord{"", body(w, k), "{}", k, 0, 0},
                                     any);
                // Everyone also saves the one shared document.
                storage->putDocument("shared", "savedgame",
                                     server::DocumentRecord{"slot", body(w, k), "{}", k, 0, 0}, any);
                const auto mine = storage->document(own, "cloudsave", "");
                if (!mine || mine->body != body(w, k) || mine->updatedAt != k)
                    failures[w] = "version " + std::to_string(k) + " of its own document is not read back";
                const auto shared = storage->document("shared", "savedgame", "slot");
                bool whole = false;
                for (int x = 0; shared && x < kWriters; ++x)
                    whole = whole || shared->body == body(x, static_cast<int>(shared->updatedAt));
                if (!whole)
                    failures[w] = "the shared document is not one whole save";
            }
        });
    for (std::thread& t : writers)
        t.join();
    for (int w = 0; w < kWriters; ++w)
        EXPECT_EQ(failures[w], "") << "writer " << w;

    // After all of them, each account keeps its last save, and the shared one is someone's last.
    for (int w = 0; w < kWriters; ++w) {
        const auto doc = storage->document("account" + std::to_string(w), "cloudsave", "");
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->body, body(w, kVersions - 1));
    }
    const auto shared = storage->document("shared", "savedgame", "slot");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->updatedAt, kVersions - 1);
    EXPECT_EQ(storage->documents("shared", "savedgame").size(), 1u);
}

SERVER_STORAGES(ServerConcurrentSaves);
