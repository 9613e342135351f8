/*
 * Runs the real server program on a database and writes to it over HTTP as several devices of one
 * account would. The helpers put and get turn each HTTP result into an Answer of status, tag and
 * JSON, and the first test passes the tags from one call into the precondition of the next. The
 * second test sends writes from four threads while the account is deleted, then opens the same
 * database itself to see what is left. Both tests need the server started before the first
 * sign-up, and the second needs its writers joined before it looks.
 */
#include "server/Databases.h"
#include "server/ServerApi.h"
#include "server/Storage.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using servertest::call;
using servertest::signIn;
using servertest::signUp;

namespace {

class ServerWrites : public servertest::DatabaseTest {};

// One HTTP answer. A status of 0 means that no response came at all, so a lost connection fails a
// status check instead of crashing the test.
struct Answer {
    int status = 0;
    std::string tag;
    nlohmann::json body;
};

// A document write with the given precondition header (none when name is empty).
Answer put(httplib::Client& client, const std::string& path, const std::string& token,
           const nlohmann::json& body, const std::string& name = "", const std::string& value = "") {
    httplib::Headers headers{{"Authorization", "Bearer " + token}};
    // Without a name the request carries no precondition header at all, which is not the same as
    // sending an empty one.
    if (!name.empty())
        headers.emplace(name, value);
    const auto result = client.Put(path, headers, body.dump(), "application/json");
    if (!result)
        return {};
    // Parsing with exceptions off gives a discarded value for an empty or non-JSON body, so a bare
    // error status can still be checked.
    return {result->status, result->get_header_value("ETag"),
            nlohmann::json::parse(result->body, nullptr, false)};
}

Answer get(httplib::Client& client, const std::string& path, const std::string& token) {
    const auto result = client.Get(path, {{"Authorization", "Bearer " + token}});
    if (!result)
        return {};
    return {result->status, result->get_header_value("ETag"),
            nlohmann::json::parse(result->body, nullptr, false)};
}

} // namespace

// Two devices of one account write the same documents in turn, each after reading: the one that
// read an older copy is told so (412 with the current tag) and writes only after reading again,
// so neither overwrites what it never saw. A write without a precondition still goes through.
TEST_P(ServerWrites, TwoDevicesInterleavingLoseNothing) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client client = server.client();
    const auto account = signUp(client, "ada@example.org", "password");
    const std::string id = account.body["userId"];
    const std::string phone = account.body["token"];
    const std::string tablet = signIn(client, "ada@example.org", "password").body["token"];

    // One kind of document: where it lives, how a text is wrapped for it, and the member that
    // holds the text when it is read back.
    struct Route {
        std::string path;
        std::function<nlohmann::json(const std::string&)> body;
        const char* member;
    };
    const Route routes[] = {
        {"/v1/cloudsave/" + id,
         [](const std::string& v) {
             // The value is itself JSON text: AAAA is sent as a string that includes its own
             // quotes.
             return nlohmann::json{{"value", "\"" + v + "\""}};
         },
         "value"},
        {"/v1/savedgames/slot",
         [](const std::string& v) {
             return nlohmann::json{{"data", v}};
         },
         "data"},
    };
    for (const Route& route : routes) {
        // If-None-Match with a star asks for a write only where nothing exists yet, so the phone's
        // creates version 1 and the tablet's, sent next, must fail.
        const auto first = put(client, route.path, phone, route.body("AAAA"), "If-None-Match", "*");
        ASSERT_EQ(first.status, 200) << route.path << first.body.dump();
        EXPECT_EQ(first.body["version"], 1);
        EXPECT_EQ(first.tag, "\"1\"");
        EXPECT_EQ(put(client, route.path, tablet, route.body("BBBB"), "If-None-Match", "*").status, 412)
            << "a first copy is there already";

        // Both read version 1; the phone writes first.
        const std::string read = get(client, route.path, tablet).tag;
        EXPECT_EQ(read, "\"1\"");
        // Only writes that succeed raise the version: AAAA is 1, CCCC 2, EEEE 3 and FFFF 4. The
        // refused BBBB and DDDD leave no gap.
        EXPECT_EQ(put(client, route.path, phone, route.body("CCCC"), "If-Match", "\"1\"").status, 200);
        const auto stale = put(client, route.path, tablet, route.body("DDDD"), "If-Match", read);
        EXPECT_EQ(stale.status, 412) << route.path;
        EXPECT_EQ(stale.tag, "\"2\"");
        // The second read supplies the current tag, without which the tablet's next write would be
        // refused again.
        const auto again = get(client, route.path, tablet);
        EXPECT_EQ(again.body[route.member], route.body("CCCC")[route.member]) << "the phone's write is kept";
        EXPECT_EQ(put(client, route.path, tablet, route.body("EEEE"), "If-Match", again.tag).status, 200);
        EXPECT_EQ(get(client, route.path, phone).body[route.member], route.body("EEEE")[route.member]);

        const auto blind = put(client, route.path, phone, route.body("FFFF"));
        EXPECT_EQ(blind.status, 200) << "the game's writes without a precondition";
        EXPECT_EQ(blind.body["version"], 4);
        // No quotes, not a number, zero and empty: these are malformed tags, answered with 400,
        // unlike a well-formed but old tag, which gets 412.
        for (const char* bad : {"1", "\"x\"", "\"0\"", "\"\""})
            EXPECT_EQ(put(client, route.path, phone, route.body("GGGG"), "If-Match", bad).status, 400) << bad;
    }
    // The account has one saved game, still at version 4, so the listing agrees with the writes
    // and the malformed ones stored nothing.
    EXPECT_EQ(call(client, "GET", "/v1/savedgames", phone).body["games"][0]["version"], 4);
}

// Saves, achievements and scores in flight while the account is deleted: once the deletion is
// answered nothing of the account is left in the database, whatever came after it.
TEST_P(ServerWrites, ADeletionWithWritesInFlightLeavesNothing) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    // A second way into the same database, beside the server's, so the checks below look at what
    // is stored and not at what the server answers.
    auto storage = server::openStorage(database);
    constexpr int kTrials = 8;
    // How the deletion and the writes interleave differs from run to run, so the race is tried
    // several times, each with a new account.
    for (int trial = 0; trial < kTrials; ++trial) {
        httplib::Client client = server.client();
        const std::string email = "ada" + std::to_string(trial) + "@example.org";
        const auto account = signUp(client, email, "password");
        ASSERT_EQ(account.status, 201);
        const std::string id = account.body["userId"];
        const std::string token = account.body["token"];
        // Atomic because the four writers read it while this thread sets it.
        std::atomic<bool> deleted{false};
        std::vector<std::thread> writers;
        for (int w = 0; w < 4; ++w)
            writers.emplace_back([&, w] {
                // Each writer has its own client, so the requests overlap. Once the deletion is
                // answered the loop ends at the next multiple of 20 above 40: a writer at 25 goes
                // on to 60, one at 65 to 80.
                httplib::Client own = server.client();
                // Writes go on a little after the deletion, as phones' retries would.
                for (int k = 0; k < 200 && !(deleted && k % 20 == 0 && k > 40); ++k) {
                    // Five names per writer, used in turn, so later rounds write over entries as
                    // well as creating them.
                    const std::string n = std::to_string(w) + "_" + std::to_string(k % 5);
                    if (w == 0)
                        call(own, "PUT", "/v1/cloudsave/" + id, token, {{"value", "{\"k\":1}"}});
                    else if (w == 1)
                        call(own, "PUT", "/v1/savedgames/s" + n, token, {{"data", "AAEC"}});
                    else if (w == 2)
                        call(own, "PUT", "/v1/achievements/a" + n, token, {{"percent", 50}});
                    else
                        call(own, "POST", "/v1/leaderboards/b" + n + "/scores", token, {{"score", k}});
                }
            });
        // Gives the writers time to get going, so that the deletion lands among their requests.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(call(client, "DELETE", "/v1/account", token).status, 204);
        deleted = true;
        // Every writer must have had its last answer before the checks, or a row written late
        // would go unseen.
        for (std::thread& t : writers)
            t.join();
        EXPECT_FALSE(storage->document(id, "cloudsave", "")) << "trial " << trial;
        EXPECT_TRUE(storage->documents(id, "savedgame").empty()) << "trial " << trial;
        EXPECT_TRUE(storage->achievements(id).empty()) << "trial " << trial;
        // Writer 3 posted to the boards b3_0 to b3_4; the checks above cover writers 0, 1 and 2 in
        // that order.
        for (int w = 0; w < 5; ++w)
            EXPECT_FALSE(storage->standing(id, "b3_" + std::to_string(w))) << "trial " << trial;
    }
}

SERVER_STORAGES(ServerWrites);
