#include "server/BackendServer.h"
#include "server/Databases.h"
#include "server/RawRequest.h"
#include "server/ServerApi.h"
#include "server/SqliteStorage.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using servertest::call;
using servertest::signIn;
using servertest::signUp;

namespace {

class ManualClock : public server::Clock {
public:
    int64_t nowSeconds() const override { return mNow.load(); }
    void advance(int64_t seconds) { mNow += seconds; }

private:
    // Atomic because the test thread advances it while the server's threads read it. The start
    // value is arbitrary for these tests, which depend only on the seconds added afterwards.
    std::atomic<int64_t> mNow{1'700'000'000};
};

// The server in this process on a free loopback port, with a clock the test moves.
class InProcessServer {
public:
    explicit InProcessServer(const std::string& database, server::BackendServer::Config config = {})
        : mStorage(server::openStorage(database)), mServer(*mStorage, mClock, config) {
        // Port 0 lets the system pick a free port, so tests running side by side do not collide.
        // Binding comes before the thread starts, so the port is known by the time clients are
        // made.
        mPort = mServer.bind("127.0.0.1", 0);
        mThread = std::thread([this] { mServer.run(); });
        // The constructor returns only once the server is running, so a test's first request
        // cannot come too early and the destructor does not stop a server that has yet to start.
        while (!mServer.running())
            std::this_thread::yield();
    }
    // Stopping makes run() return, which lets the join finish. Destroying a thread that is still
    // joinable would terminate the whole test program.
    ~InProcessServer() {
        mServer.stop();
        mThread.join();
    }
    // Each call makes a separate client, so threads can have one each instead of sharing.
    httplib::Client client() const { return httplib::Client("127.0.0.1", mPort); }
    int port() const { return mPort; }
    ManualClock& clock() { return mClock; }

private:
    // The clock and storage are declared before the server, which is constructed from references
    // to both: they are built first and destroyed last. Reordering these members would leave the
    // server with dangling references.
    ManualClock mClock;
    std::unique_ptr<server::Storage> mStorage;
    server::BackendServer mServer;
    int mPort = 0;
    std::thread mThread;
};

class ServerSessions : public servertest::DatabaseTest {};

} // namespace

TEST_P(ServerSessions, TokenExpiresAtItsTime) {
    // Declared before the server, so the folder outlives it: locals are destroyed in reverse
    // order.
    testsupport::TempFolder folder;
    server::BackendServer::Config config;
    config.sessionSeconds = 3600;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    InProcessServer server(database, config);
    httplib::Client client = server.client();
    const auto ada = signUp(client, "ada@example.org", "password");
    ASSERT_EQ(ada.status, 201);
    const std::string token = ada.body["token"];
    // The end of a session is exclusive: opened at T with 3600 s, the token still works at T+3599
    // and is refused at T+3600.
    server.clock().advance(3599);
    EXPECT_EQ(call(client, "GET", "/v1/account", token).status, 200);
    server.clock().advance(1);
    const auto expired = call(client, "GET", "/v1/account", token);
    EXPECT_EQ(expired.status, 401);
    EXPECT_EQ(expired.body["error"], "the session has expired: sign in again");
    EXPECT_EQ(signIn(client, "ada@example.org", "password").status, 200)
        << "a new sign-in gives a new session";
}

// After the free failures each further sign-in waits, doubling; during the wait even the right
// password is turned away without being checked, and a success clears the count.
TEST_P(ServerSessions, FailedSignInsAreSlowed) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    InProcessServer server(database);
    httplib::Client client = server.client();
    ASSERT_EQ(signUp(client, "ada@example.org", "password").status, 201);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(signIn(client, "ada@example.org", "guess").status, 401) << i;
    // The three failures above were free, so this fourth attempt is the first to be held back, for
    // 5 s, although its password is right.
    const auto slowed = signIn(client, "ada@example.org", "password");
    EXPECT_EQ(slowed.status, 429);
    EXPECT_EQ(slowed.body["retryAfter"], 5);
    server.clock().advance(5);
    // The wait is over, so this guess is checked again and becomes the fourth failure, which sets
    // the next wait to 10 s.
    EXPECT_EQ(signIn(client, "ada@example.org", "guess").status, 401);
    server.clock().advance(9);
    // 9 of the 10 s have passed. The capitals show that the count is kept for the address
    // regardless of case; otherwise this spelling would start with free attempts of its own.
    EXPECT_EQ(signIn(client, "ADA@example.org", "password").status, 429) << "the wait doubled to 10 s";
    EXPECT_EQ(signIn(client, "other@example.org", "password").status, 401) << "another address is not slowed";
    server.clock().advance(1);
    // Exactly 10 s after the fourth failure. The attempts turned away with 429 were not counted as
    // failures, or the wait would have grown longer.
    EXPECT_EQ(signIn(client, "ada@example.org", "password").status, 200);
    // This is failure number one after the success. Had the count stayed at four, it would be the
    // fifth, and the right password on the next line would get 429.
    EXPECT_EQ(signIn(client, "ada@example.org", "guess").status, 401);
    EXPECT_EQ(signIn(client, "ada@example.org", "password").status, 200) << "the success cleared the count";

    // An unknown address is slowed the same way, so the wait does not tell which addresses exist.
    for (int i = 0; i < 3; ++i)
        signIn(client, "nobody@example.org", "guess");
    EXPECT_EQ(signIn(client, "nobody@example.org", "guess").status, 429);
}

TEST(ServerSignInDelay, Table) {
    testsupport::TempFolder folder;
    server::SqliteStorage storage((folder / "b.sqlite").string());
    ManualClock clock;
    // Never bound or run: the delay is computed from the number of failures alone.
    server::BackendServer backend(storage, clock);
    // No delay below three failures, then 5 s doubled for each one more, capped at 900 s. Ten
    // failures give 5 * 2^7 = 640; eleven would give 1280 and are capped. The row for 40 checks
    // that the cap holds where plain doubling, 5 * 2^37, would overflow a 32-bit integer.
    const std::pair<int, int64_t> table[] = {{0, 0},  {2, 0},    {3, 5},    {4, 10},
                                             {5, 20}, {10, 640}, {11, 900}, {40, 900}};
    for (const auto& [failures, delay] : table)
        EXPECT_EQ(backend.signInDelay(failures), delay) << failures;
}

// Saved games, achievements and leaderboards belong to the account that wrote them.
TEST_P(ServerSessions, SavedGamesAchievementsAndScoresPerAccount) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    InProcessServer server(database);
    httplib::Client client = server.client();
    const std::string ada = signUp(client, "ada@example.org", "password").body["token"];
    const std::string bob = signUp(client, "bob@example.org", "password").body["token"];

    const nlohmann::json game{{"data", "AAEC"}, {"description", "Level 12"}, {"playedTimeMs", 3725000}};
    ASSERT_EQ(call(client, "PUT", "/v1/savedgames/prismhop.cloudsave", ada, game).status, 200);
    const auto loaded = call(client, "GET", "/v1/savedgames/prismhop.cloudsave", ada);
    EXPECT_EQ(loaded.body["data"], "AAEC");
    EXPECT_EQ(loaded.body["description"], "Level 12");
    EXPECT_EQ(loaded.body["playedTimeMs"], 3725000);
    // Another account's game is answered as not found rather than forbidden, so the answer does
    // not reveal that the name exists elsewhere.
    EXPECT_EQ(call(client, "GET", "/v1/savedgames/prismhop.cloudsave", bob).status, 404);
    EXPECT_EQ(call(client, "GET", "/v1/savedgames", bob).body["games"].size(), 0u);
    // The size listed is the length of the base64 text, 4 characters, not of the 3 bytes it
    // encodes.
    EXPECT_EQ(call(client, "GET", "/v1/savedgames", ada).body["games"][0]["size"], 4);
    // The escaped name decodes to one with a space in it, which is not accepted as a name.
    EXPECT_EQ(call(client, "PUT", "/v1/savedgames/a%20b", ada, game).status, 400);
    EXPECT_EQ(call(client, "PUT", "/v1/savedgames/x", ada, {{"data", "not base64!"}}).status, 400);
    EXPECT_EQ(call(client, "DELETE", "/v1/savedgames/prismhop.cloudsave", bob).status, 404);
    // Status 204 here also shows that bob's delete just before left ada's game in place.
    EXPECT_EQ(call(client, "DELETE", "/v1/savedgames/prismhop.cloudsave", ada).status, 204);
    EXPECT_EQ(call(client, "GET", "/v1/savedgames/prismhop.cloudsave", ada).status, 404);

    ASSERT_EQ(call(client, "PUT", "/v1/achievements/first_jump", ada, {{"percent", 100}}).status, 204);
    ASSERT_EQ(call(client, "PUT", "/v1/achievements/first_jump", ada, {{"percent", 20}}).status, 204);
    const auto achieved = call(client, "GET", "/v1/achievements", ada).body["achievements"];
    ASSERT_EQ(achieved.size(), 1u);
    EXPECT_EQ(achieved[0]["completed"], true) << "a lower report does not undo an unlock";
    EXPECT_EQ(call(client, "GET", "/v1/achievements", bob).body["achievements"].size(), 0u);

    EXPECT_EQ(call(client, "POST", "/v1/leaderboards/classic/scores", ada, {{"score", 40}}).body["rank"], 1);
    const auto second = call(client, "POST", "/v1/leaderboards/classic/scores", bob, {{"score", 30}}).body;
    EXPECT_EQ(second["rank"], 2);
    EXPECT_EQ(second["players"], 2);
    // The answer carries the player's best, not the score just sent: 10 does not replace 40.
    EXPECT_EQ(call(client, "POST", "/v1/leaderboards/classic/scores", ada, {{"score", 10}}).body["best"], 40);
    // The best on a board is that of the account asking, so bob sees his 30 and not the leading
    // 40.
    EXPECT_EQ(call(client, "GET", "/v1/leaderboards/classic", bob).body["best"], 30);
}

// What one account may hold is bounded: new saved games, achievements and boards past the limit are
// refused while the ones held can still be written, and a session past the limit ends the oldest.
TEST_P(ServerSessions, PerAccountQuotas) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    server::BackendServer::Config config;
    config.maxSavedGames = 2;
    config.maxAchievements = 2;
    config.maxBoards = 2;
    config.maxSessions = 2;
    InProcessServer server(database, config);
    httplib::Client client = server.client();
    // Signing up opens a session too, so this token already takes one of ada's two places.
    const std::string oldest = signUp(client, "ada@example.org", "password").body["token"];
    // The clock counts whole seconds. Moving it between sign-ins gives the three sessions the
    // distinct times T, T+1 and T+2, so which one is oldest is not left to a tie.
    server.clock().advance(1);
    const std::string ada = signIn(client, "ada@example.org", "password").body["token"];
    const std::string bob = signUp(client, "bob@example.org", "password").body["token"];

    // One kind of stored item: the first two paths fit the limit of two, the third is one too
    // many. The status is the one a successful write of that kind answers with.
    struct Case {
        const char* method;
        const char* first;
        const char* second;
        const char* third;
        nlohmann::json body;
        int status;
    };
    const Case table[] = {
        {"PUT", "/v1/savedgames/a", "/v1/savedgames/b", "/v1/savedgames/c", {{"data", "AAEC"}}, 200},
        {"PUT", "/v1/achievements/a", "/v1/achievements/b", "/v1/achievements/c", {{"percent", 10}}, 204},
        {"POST",
         "/v1/leaderboards/a/scores",
         "/v1/leaderboards/b/scores",
         "/v1/leaderboards/c/scores",
         {{"score", 10}},
         200},
    };
    for (const Case& c : table) {
        EXPECT_EQ(call(client, c.method, c.first, ada, c.body).status, c.status) << c.first;
        EXPECT_EQ(call(client, c.method, c.second, ada, c.body).status, c.status) << c.second;
        const auto over = call(client, c.method, c.third, ada, c.body);
        EXPECT_EQ(over.status, 403) << c.third;
        // The limit counts distinct names, not writes, so an account that is full can still update
        // what it has.
        EXPECT_EQ(call(client, c.method, c.first, ada, c.body).status, c.status) << "one held is rewritten";
        EXPECT_EQ(call(client, c.method, c.third, bob, c.body).status, c.status)
            << "another account's own limit";
    }
    // Two sessions are within the limit, so the oldest must still work here; only the sign-in
    // below may end it.
    EXPECT_EQ(call(client, "GET", "/v1/account", oldest).status, 200);
    server.clock().advance(1);
    const std::string newest = signIn(client, "ada@example.org", "password").body["token"];
    EXPECT_EQ(call(client, "GET", "/v1/account", oldest).status, 401) << "the oldest session ended";
    EXPECT_EQ(call(client, "GET", "/v1/account", ada).status, 200);
    EXPECT_EQ(call(client, "GET", "/v1/account", newest).status, 200);
}

namespace {

// A sign-in from another client address, sent raw so that it can come from there.
int signInFrom(int port, const char* from, const std::string& email, const std::string& password) {
    // The connection is made from the given loopback address, which the server sees as a different
    // place than that of the ordinary client.
    servertest::RawConnection raw(port, from);
    const std::string body = nlohmann::json{{"email", email}, {"password", password}}.dump();
    // Content-Length must match the body's size in bytes, or the server would wait for more or cut
    // the JSON short. The connection is closed after this one answer.
    raw.send("POST /v1/sessions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
             "application/json\r\nContent-Length: " +
             std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    return servertest::statusOf(raw.receive(std::chrono::seconds(20)));
}

} // namespace

// Guesses sent all at once are counted as strictly as guesses in turn, and lock out only the place
// they come from: the owner signs in from elsewhere. One place trying many addresses is slowed too.
TEST_P(ServerSessions, ParallelGuessesCannotRaceTheCount) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    server::BackendServer::Config config;
    config.freeFailedSignInsFrom = 6;
    // Workers, hashing threads and connections enough that every guess reaches the count at once, none
    // turned away as busy.
    config.threads = 24;
    config.hashingThreads = 24;
    config.connectionsPerAddress = 24;
    InProcessServer server(database, config);
    httplib::Client client = server.client();
    ASSERT_EQ(signUp(client, "ada@example.org", "password").status, 201);
    constexpr int kGuesses = 24;
    std::vector<int> statuses(kGuesses);
    std::vector<std::thread> guesses;
    for (int i = 0; i < kGuesses; ++i)
        guesses.emplace_back([&, i] {
            httplib::Client own = server.client();
            statuses[i] = signIn(own, "ada@example.org", "guess " + std::to_string(i)).status;
        });
    for (std::thread& t : guesses)
        t.join();
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 401), 3) << "passwords tried";
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), kGuesses - 3);
    EXPECT_EQ(signIn(client, "ada@example.org", "password").status, 429) << "this place waits";
    EXPECT_EQ(signInFrom(server.port(), "127.0.0.2", "ada@example.org", "password"), 200)
        << "the owner does not";

    // From a third place, three addresses of three guesses each pass the per-address allowance but
    // not the allowance of the place.
    int refused = 0;
    for (int a = 0; a < 3; ++a)
        for (int g = 0; g < 3; ++g)
            refused += signInFrom(server.port(), "127.0.0.3", "user" + std::to_string(a) + "@example.org",
                                  "guess") == 429;
    EXPECT_EQ(refused, 9 - 6);
}

// Sign-ups from one place are limited too.
TEST_P(ServerSessions, SignUpsFromOnePlaceAreLimited) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    server::BackendServer::Config config;
    config.freeSignUps = 2;
    InProcessServer server(database, config);
    httplib::Client client = server.client();
    EXPECT_EQ(signUp(client, "a@example.org", "password").status, 201);
    EXPECT_EQ(signUp(client, "b@example.org", "password").status, 201);
    // The refused sign-up creates nothing, which is why the same address can still be registered
    // below.
    EXPECT_EQ(signUp(client, "c@example.org", "password").status, 429);
    server.clock().advance(3600);
    EXPECT_EQ(signUp(client, "c@example.org", "password").status, 201) << "an hour later";
}

// The owner changes the password (ending every other session), signs out everywhere, and deletes
// the account only with a fresh sign-in or the password.
TEST_P(ServerSessions, PasswordChangeSignOutEverywhereAndDeletion) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    InProcessServer server(database);
    httplib::Client client = server.client();
    const std::string phone = signUp(client, "ada@example.org", "password").body["token"];
    const std::string tablet = signIn(client, "ada@example.org", "password").body["token"];

    const nlohmann::json wrong{{"password", "nope"}, {"newPassword", "new password"}};
    // The current password is checked before anything changes: the phone's session survives this
    // and is used again for the next two requests.
    EXPECT_EQ(call(client, "PUT", "/v1/account/password", phone, wrong).status, 403);
    EXPECT_EQ(
        call(client, "PUT", "/v1/account/password", phone, {{"password", "password"}, {"newPassword", "123"}})
            .status,
        400);
    const auto changed = call(client, "PUT", "/v1/account/password", phone,
                              {{"password", "password"}, {"newPassword", "new password"}});
    ASSERT_EQ(changed.status, 200);
    // The change also ends the session that asked for it. Its answer carries a replacement token,
    // which the client must use from then on.
    const std::string fresh = changed.body["token"];
    EXPECT_EQ(call(client, "GET", "/v1/account", tablet).status, 401) << "the other session ended";
    EXPECT_EQ(call(client, "GET", "/v1/account", phone).status, 401);
    EXPECT_EQ(call(client, "GET", "/v1/account", fresh).status, 200);
    EXPECT_EQ(signIn(client, "ada@example.org", "password").status, 401);
    const std::string second = signIn(client, "ada@example.org", "new password").body["token"];

    // Ends the session making the request along with the others, and unlike the password change
    // gives no new token.
    EXPECT_EQ(call(client, "DELETE", "/v1/account/sessions", second).status, 204);
    EXPECT_EQ(call(client, "GET", "/v1/account", second).status, 401);
    EXPECT_EQ(call(client, "GET", "/v1/account", fresh).status, 401) << "every session ended";

    const std::string late = signIn(client, "ada@example.org", "new password").body["token"];
    // At 601 s the session is too old to delete the account by itself, yet still good for ordinary
    // requests, as the read below shows.
    server.clock().advance(601);
    const auto stale = call(client, "DELETE", "/v1/account", late);
    EXPECT_EQ(stale.status, 403);
    EXPECT_EQ(stale.body["reauthenticate"], true);
    // The password from before the change does not count as proof, and the failed attempt leaves
    // the account intact.
    EXPECT_EQ(call(client, "DELETE", "/v1/account", late, {{"password", "password"}}).status, 403);
    EXPECT_EQ(call(client, "GET", "/v1/account", late).status, 200) << "not deleted";
    // The current password makes up for the age of the session, so no new sign-in is needed.
    EXPECT_EQ(call(client, "DELETE", "/v1/account", late, {{"password", "new password"}}).status, 204);
    EXPECT_EQ(signIn(client, "ada@example.org", "new password").status, 401);
}

// The TEST_P cases run only when the suite is instantiated, here for the server's storages. The
// delay table is a plain TEST and does not depend on this.
SERVER_STORAGES(ServerSessions);
