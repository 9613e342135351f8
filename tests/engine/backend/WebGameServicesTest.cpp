/*
 * Runs achievements, scores, saved games and the account's cloud document end to end against a
 * server process, once for each storage the suite is instantiated with. The session belongs to the
 * web backend client, and the game services built on that client are authorised through it, so
 * tests sign in with account() before using games. A saved game is first opened, and the metadata
 * from that is passed on to read, commit or delete it. Helpers turn callbacks into return values
 * by running frames. Later tests add a second client, a silent socket or a killed server to bring
 * about conflicts, time-outs and lost sessions.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/Services.h"
#include "engine/backend/WebBackend.h"
#include "engine/backend/WebGameServices.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "server/Databases.h"
#include "server/ServerApi.h"
#include "support/BackendServerProcess.h"
#include "support/TempDataFolder.h"

namespace {

using engine::backend::AccountResult;
using engine::backend::DocumentResult;
using engine::backend::IGameServices;
using engine::backend::RequestOutcome;
using engine::backend::WebGameServices;
using Status = IGameServices::SavedGameStatus;
using Metadata = IGameServices::SavedGameMetadata;
using Bytes = std::vector<uint8_t>;

// The game services of a fresh engine against the server program on a database of its own.
class WebGameServicesTest : public servertest::DatabaseTest {
protected:
    // The data folder is made before the engine starts, and the game services come last because
    // they need a client that already has the address of this test's server.
    void SetUp() override {
        mData = std::make_unique<testsupport::TempDataFolder>();
        engine::Application::init({});
        const std::string database = freshDatabase(mFolder / "");
        SKIP_WITHOUT_DATABASE(database);
        mServer = std::make_unique<testsupport::BackendServerProcess>(PRISMHOP_SERVER_EXECUTABLE, database,
                                                                      mFolder / "server.log");
        backend().setBaseUrl(mServer->url());
        games = std::make_unique<WebGameServices>(backend());
    }
    void TearDown() override {
        // The game services go before the client they use, and the server and data folder outlast
        // the engine's shutdown. GoogleTest also calls this after a skipped SetUp, when some
        // pointers are still empty; reset() then does nothing.
        games.reset();
        engine::Application::shutdown();
        mServer.reset();
        mData.reset();
    }
    // The engine's shared client, not one made for the test; signing in or out on it is what
    // changes the state of games.
    static engine::backend::WebBackend& backend() { return engine::backend::Services::webBackend(); }

    // Runs frames until the answer has come; every request answers within its time-out.
    template <class T> T wait(std::optional<T>& answer) {
        while (!answer)
            engine::Application::runFrames(1);
        return *answer;
    }
    // Creates the account or signs in to an existing one, with the same password in both cases, so
    // an account made earlier in a test can be returned to. The assertion leaves only this helper.
    void account(const std::string& email, bool create) {
        std::optional<AccountResult> result;
        auto done = [&](const AccountResult& r) { result = r; };
        if (create)
            backend().createUser(email, "password1", done);
        else
            backend().signIn(email, "password1", done);
        ASSERT_EQ(wait(result).outcome, RequestOutcome::Completed) << result->message;
    }
    bool authenticate() {
        std::optional<bool> ok;
        games->authenticate([&](bool success) { ok = success; });
        return wait(ok);
    }
    bool achieve(const std::string& id, double percent) {
        std::optional<bool> ok;
        games->reportProgress(id, percent, [&](bool success) { ok = success; });
        return wait(ok);
    }
    // Each on this device's game services unless another device's are given.
    std::pair<Status, Metadata> open(const std::string& name, WebGameServices* on = nullptr) {
        // Both callback arguments go into one optional pair, so that wait() sees a single answer
        // with the status and data belonging together.
        std::optional<std::pair<Status, Metadata>> got;
        (on ? *on : *games).openSavedGame(name, [&](Status s, const Metadata& m) { got = {s, m}; });
        return wait(got);
    }
    std::pair<Status, Bytes> read(const Metadata& game, WebGameServices* on = nullptr) {
        std::optional<std::pair<Status, Bytes>> got;
        (on ? *on : *games).readSavedGame(game, [&](Status s, const Bytes& b) { got = {s, b}; });
        return wait(got);
    }
    static IGameServices::SavedGameUpdate update(int64_t playedMs) {
        IGameServices::SavedGameUpdate update;
        update.playedTimeMs = playedMs;
        update.description = "Prismhop saved game at 12/28/2026 00:30:00";
        // Just the first four bytes of the PNG signature, not a whole picture.
        update.coverImagePng = Bytes{0x89, 'P', 'N', 'G'};
        return update;
    }
    std::pair<Status, Metadata> commit(const Metadata& game, const Bytes& bytes, int64_t playedMs = 0,
                                       WebGameServices* on = nullptr) {
        std::optional<std::pair<Status, Metadata>> got;
        (on ? *on : *games).commitSavedGame(game, update(playedMs), bytes, [&](Status s, const Metadata& m) {
            got = {s, m};
        });
        return wait(got);
    }
    // The account's cloud document, here one JSON text, through a device's web client: the text read
    // ("" when there is none), or how a write ended.
    std::string readDocument(engine::backend::WebBackend& device) {
        // Needs a signed-in device, as the user's id is taken from its session. Reading also
        // matters for what follows: it is what lets a device write again after a conflict.
        std::optional<DocumentResult> got;
        device.readDocument(device.currentUser()->id, [&](const DocumentResult& r) { got = r; });
        const DocumentResult result = wait(got);
        EXPECT_EQ(result.outcome, RequestOutcome::Completed) << result.message;
        // The document is a JSON string, so the stored "tablet" has quotes around it that parsing
        // takes off. An absent copy also comes back as an empty text, so the tests write only
        // non-empty ones.
        return result.hasValue ? nlohmann::json::parse(result.value).get<std::string>() : std::string();
    }
    // Returns without waiting, so several writes can be under way together. The overload below
    // waits for its one result.
    void writeDocument(engine::backend::WebBackend& device, const std::string& text,
                       std::function<void(const DocumentResult&)> onDone) {
        device.writeDocument(device.currentUser()->id, nlohmann::json(text).dump(), std::move(onDone));
    }
    DocumentResult writeDocument(engine::backend::WebBackend& device, const std::string& text) {
        std::optional<DocumentResult> got;
        writeDocument(device, text, [&](const DocumentResult& r) { got = r; });
        return wait(got);
    }
    // The version the server holds of the account's cloud document.
    int64_t documentVersion() {
        // Asks through a plain HTTP client with a session of its own, so that looking at the
        // version does not count as a read by either device under test.
        httplib::Client direct = mServer->client();
        const auto session = servertest::signIn(direct, "ada@example.org", "password1");
        const auto copy =
            servertest::call(direct, "GET", "/v1/cloudsave/" + session.body["userId"].get<std::string>(),
                             session.body["token"].get<std::string>());
        // Any status but 200 is reported as version 0, which stands for no copy.
        return copy.status == 200 ? copy.body["version"].get<int64_t>() : 0;
    }
    Status remove(const Metadata& game) {
        std::optional<Status> got;
        games->deleteSavedGame(game, [&](Status s) { got = s; });
        return wait(got);
    }
    // 7 and 256 have no common factor, so the first 256 entries hold each byte value once (0, 7,
    // 14, and at index 37, 259 - 256 = 3), and the rest repeat them. Zero bytes and bytes above
    // 127 show whether the data passes through unchanged.
    static Bytes everyByte() {
        Bytes bytes;
        for (int i = 0; i < 1000; ++i)
            bytes.push_back(static_cast<uint8_t>(i * 7));
        return bytes;
    }

    // Declared first and so destroyed last, after the server whose log lies in it.
    testsupport::TempFolder mFolder;
    std::unique_ptr<testsupport::TempDataFolder> mData;
    std::unique_ptr<testsupport::BackendServerProcess> mServer;
    std::unique_ptr<WebGameServices> games;
};

TEST_P(WebGameServicesTest, SignedInAccountKeepsAchievementsScoresAndASavedGame) {
    // Signed out: every request is refused without asking the server.
    EXPECT_FALSE(games->isAuthenticated());
    EXPECT_FALSE(authenticate());
    EXPECT_FALSE(achieve("ach_first", 100.0));
    EXPECT_EQ(open("progress").first, Status::NotAuthorized);
    // The metadata is made by hand and marked as open, so the refusal can only come from the
    // missing session.
    EXPECT_EQ(read(Metadata{"progress", "", "", 0, 0, true}).first, Status::NotAuthorized);

    // Capturing starts before the account is created, so the sign-up's own log lines are searched
    // for secrets as well.
    engine::LogCapture log;
    games->setDebugLogging(true);
    account("ada@example.org", true);
    EXPECT_TRUE(games->isAuthenticated()) << "the account's session signs the game services in";
    EXPECT_TRUE(authenticate());

    EXPECT_TRUE(achieve("ach_first", 100.0));
    EXPECT_TRUE(achieve("ach_half", 50.0));
    std::optional<std::pair<bool, std::vector<IGameServices::AchievementState>>> list;
    games->loadAchievements([&](bool ok, const auto& l) { list = {ok, l}; });
    ASSERT_TRUE(wait(list).first);
    ASSERT_EQ(list->second.size(), 2u);
    // Both achievements are listed, but only the one reported at 100 percent counts as completed;
    // 50 percent is kept as progress.
    for (const auto& a : list->second)
        EXPECT_EQ(a.completed, a.id == "ach_first") << a.id;

    // The lower score is sent second, so a server that kept the latest instead of the best would
    // answer 7 below.
    for (int64_t score : {42, 7}) {
        std::optional<bool> posted;
        games->reportScore("board_endless", score, [&](bool ok) { posted = ok; });
        EXPECT_TRUE(wait(posted));
    }
    // A board without any score is a success with 0, not an error.
    for (const auto& [board, best] :
         {std::pair<std::string, int64_t>{"board_endless", 42}, {"board_none", 0}}) {
        std::optional<std::pair<bool, int64_t>> got;
        games->loadBestScore(board, [&](bool ok, int64_t b) { got = {ok, b}; });
        EXPECT_EQ(wait(got), std::make_pair(true, best)) << board;
    }

    // A name never written opens as an empty game.
    auto [opened, empty] = open("progress");
    ASSERT_EQ(opened, Status::Success);
    EXPECT_TRUE(empty.isOpen);
    EXPECT_EQ(empty.fileName, "progress");
    EXPECT_EQ(empty.lastModified, 0);
    // Reading a game that has no stored bytes succeeds with an empty result.
    EXPECT_EQ(read(empty), std::make_pair(Status::Success, Bytes{}));

    // 3725000 ms is 1 hour, 2 minutes and 5 seconds, and has to come back to the millisecond.
    const auto [committed, written] = commit(empty, everyByte(), 3725000);
    ASSERT_EQ(committed, Status::Success);
    EXPECT_GT(written.lastModified, 0);

    // Opened afresh so that the description, played time and change time compared below come from
    // the server and not from the metadata already held.
    const auto [reopened, game] = open("progress");
    ASSERT_EQ(reopened, Status::Success);
    EXPECT_EQ(game.description, "Prismhop saved game at 12/28/2026 00:30:00");
    EXPECT_EQ(game.playedTimeMs, 3725000);
    EXPECT_EQ(game.lastModified, written.lastModified);
    EXPECT_EQ(read(game), std::make_pair(Status::Success, everyByte()));

    EXPECT_EQ(remove(game), Status::Success);
    EXPECT_EQ(open("progress").second.lastModified, 0) << "deleted: it opens empty again";
    // Uses the metadata from before the deletion: it remains usable and reads like a game never
    // written.
    EXPECT_EQ(read(game), std::make_pair(Status::Success, Bytes{}));

    // The requests are logged by route and status only.
    const std::string token =
        nlohmann::json::parse(engine::Preferences::getString("backend.session"))["token"];
    // An empty token would be found in every message, as find() matches an empty string at once,
    // and the search below would say nothing about leaks.
    ASSERT_FALSE(token.empty());
    int requests = 0;
    for (const engine::LogEntry& entry : log.entries()) {
        // rfind() with position 0 tests whether the message starts with the text, and the result
        // adds 0 or 1. One commit was made above, so one such line is expected.
        requests += entry.message.rfind("WebGameServices: PUT /v1/savedgames/progress 200", 0) == 0;
        for (const std::string& secret :
             {token, std::string("password1"), std::string("ada@example.org"), std::string("saved game at")})
            EXPECT_EQ(entry.message.find(secret), std::string::npos) << entry.message;
    }
    EXPECT_EQ(requests, 1);
}

TEST_P(WebGameServicesTest, AnAccountReachesOnlyItsOwnGameAndOversizedOrBadOnesAreRefused) {
    account("ada@example.org", true);
    const Metadata game = open("progress").second;
    ASSERT_EQ(commit(game, everyByte()).first, Status::Success);

    // Refused by the server, before or after reading the bytes: the kept copy stays.
    EXPECT_EQ(commit(game, Bytes(IGameServices::kMaxSavedGameBytes + 1, 1)).first, Status::BadInput);
    // A name with a path in it is refused as bad input and is not looked up.
    EXPECT_EQ(open("../progress").first, Status::BadInput);
    EXPECT_EQ(commit(Metadata{"progress", "", "", 0, 0, false}, everyByte()).first, Status::BadInput)
        << "only an opened game is written";
    // Comes after the three refused calls and shows that none of them touched the bytes committed
    // first.
    EXPECT_EQ(read(game).second, everyByte());

    backend().signOut();
    EXPECT_FALSE(games->isAuthenticated());
    // The metadata is still marked as open, but being open does not replace a session.
    EXPECT_EQ(commit(game, Bytes{1}).first, Status::NotAuthorized);

    account("bob@example.org", true);
    const auto [status, bobs] = open("progress");
    ASSERT_EQ(status, Status::Success);
    EXPECT_EQ(bobs.lastModified, 0) << "Ada's game is not Bob's";
    EXPECT_EQ(read(bobs), std::make_pair(Status::Success, Bytes{}));
    // Deleting a game that was never written succeeds. The read at the end of the test also shows
    // that this did not reach the other account's game of the same name.
    EXPECT_EQ(remove(bobs), Status::Success);

    account("ada@example.org", false);
    EXPECT_EQ(read(open("progress").second).second, everyByte());
}

// The account deleted from another device: the server refuses the kept session, which signs the
// game services out; a client gone before its reply hears nothing.
TEST_P(WebGameServicesTest, AnEndedSessionSignsOutAndALateReplyIsDropped) {
    account("ada@example.org", true);
    const Metadata game = open("progress").second;
    httplib::Client elsewhere = mServer->client();
    // A second session of the same account, opened outside the engine. The account is deleted
    // through it, so the client under test knows nothing of it until its next request is refused.
    const auto other = servertest::signIn(elsewhere, "ada@example.org", "password1");
    ASSERT_EQ(other.status, 200);
    ASSERT_EQ(
        servertest::call(elsewhere, "DELETE", "/v1/account", other.body["token"].get<std::string>()).status,
        204);

    // The order matters: this request brings the refusal, and only then does isAuthenticated()
    // turn false.
    EXPECT_EQ(read(game).first, Status::NotAuthorized);
    EXPECT_FALSE(games->isAuthenticated());

    account("bob@example.org", true);
    ASSERT_EQ(
        servertest::call(
            elsewhere, "DELETE", "/v1/account",
            servertest::signIn(elsewhere, "bob@example.org", "password1").body["token"].get<std::string>())
            .status,
        204);
    // The listener is set after the sign-in above, so that the sign-in's own state change cannot
    // raise the flag.
    bool signedOut = false;
    backend().setStateListener([&] { signedOut = true; });
    // A second set of game services on the same client; it is destroyed right after sending,
    // before the test runs another frame.
    auto doomed = std::make_unique<WebGameServices>(backend());
    bool heard = false;
    doomed->openSavedGame("progress", [&](Status, const Metadata&) { heard = true; });
    doomed.reset();
    // The session ends in the same step that would have answered the gone client.
    while (!signedOut)
        engine::Application::runFrames(1);
    // The loop waits for the sign-out and not for the reply, because the sign-out shows that the
    // refusal has arrived. A false value here then means the callback was dropped and is not
    // merely still to come.
    EXPECT_FALSE(heard);
}

// A listening socket that never accepts: connections are made, answers never come.
class SilentPort {
public:
    SilentPort() {
        mFd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(mFd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        // The system completes connections into this queue by itself, without accept(). A client
        // therefore connects and sends its request, then waits, which gives a time-out where a
        // closed port would give a refused connection.
        listen(mFd, 8);
        socklen_t size = sizeof addr;
        // The port was left at 0 for bind() to choose, so it has to be read back.
        getsockname(mFd, reinterpret_cast<sockaddr*>(&addr), &size);
        mPort = ntohs(addr.sin_port);
    }
    ~SilentPort() { close(mFd); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort); }

private:
    int mFd = -1;
    int mPort = 0;
};

TEST_P(WebGameServicesTest, NoAnswerAndALateAnswerAreTheirOwnFailures) {
    // The storage makes no difference to what is tested here, so one run is enough.
    if (!sqlite())
        GTEST_SKIP() << "the network, not the database";
    // The session and the opened game are obtained while the real server still answers; the steps
    // below only swap what the client talks to.
    account("ada@example.org", true);
    const Metadata game = open("progress").second;

    SilentPort silent;
    backend().setBaseUrl(silent.url());
    // Short, because the silent port uses up the whole of it.
    backend().timeoutSeconds = 0.2f;
    EXPECT_EQ(read(game).first, Status::TimedOut);

    // With the process gone, its address refuses connections, so the request fails before its
    // time-out and has to be reported as a network error, not as timed out.
    mServer->kill();
    backend().setBaseUrl(mServer->url());
    EXPECT_EQ(read(game).first, Status::NetworkError);
    EXPECT_TRUE(games->isAuthenticated()) << "an unreachable server does not end the session";
}

// Two devices of one account, each writing over what it last read: every write over a copy the
// other has changed since is refused as a conflict, and the copy stays the other's until the writer
// has read it again; writes sent without waiting go one at a time, the newest last.
TEST_P(WebGameServicesTest, TwoDevicesInterleavingWritesLoseNothing) {
    account("ada@example.org", true);
    // The tablet is the engine's shared client and the phone a separate one. Each has its own
    // session and its own notion of the copy it last saw.
    engine::backend::WebBackend& tablet = backend();
    engine::backend::WebBackend phone;
    phone.setBaseUrl(mServer->url());
    std::optional<AccountResult> signedIn;
    phone.signIn("ada@example.org", "password1", [&](const AccountResult& r) { signedIn = r; });
    ASSERT_EQ(wait(signedIn).outcome, RequestOutcome::Completed);
    // Declared after the phone's client and so destroyed before it.
    WebGameServices phoneGames(phone);

    // The cloud document.
    EXPECT_EQ(readDocument(tablet), "");
    // Both devices have now seen that there is no copy, which is the state their first writes are
    // based on.
    EXPECT_EQ(readDocument(phone), "");
    EXPECT_EQ(writeDocument(tablet, "tablet").outcome, RequestOutcome::Completed);
    DocumentResult stale = writeDocument(phone, "phone");
    EXPECT_TRUE(stale.conflict) << "the phone found no copy, and there is one now";
    EXPECT_EQ(stale.outcome, RequestOutcome::Failed);
    // This read brings the phone up to date, and without it the next write would be refused like
    // the one before.
    EXPECT_EQ(readDocument(phone), "tablet");
    EXPECT_EQ(writeDocument(phone, "tablet+phone").outcome, RequestOutcome::Completed);
    // The tablet last knew the copy it wrote itself; the phone has replaced that copy since.
    stale = writeDocument(tablet, "tablet 2");
    EXPECT_TRUE(stale.conflict) << "the tablet's version was used up by the phone";
    EXPECT_EQ(readDocument(tablet), "tablet+phone");
    EXPECT_EQ(writeDocument(tablet, "tablet+phone+tablet 2").outcome, RequestOutcome::Completed);
    EXPECT_TRUE(writeDocument(phone, "phone 2").conflict);
    EXPECT_EQ(readDocument(phone), "tablet+phone+tablet 2");

    // Three writes at once: the first goes, the two waiting become one, the newest.
    const int64_t before = documentVersion();
    std::vector<DocumentResult> heard;
    for (const char* value : {"phone 3", "phone 4", "phone 5"})
        writeDocument(phone, value, [&](const DocumentResult& r) { heard.push_back(r); });
    while (heard.size() < 3)
        engine::Application::runFrames(1);
    // All three callbacks report success although the middle text is not sent: its caller is
    // answered by the write that replaced it.
    for (const DocumentResult& r : heard)
        EXPECT_EQ(r.outcome, RequestOutcome::Completed) << r.message;
    EXPECT_EQ(readDocument(tablet), "phone 5");
    // The version rises by one for each write that reaches the server, here "phone 3" and "phone
    // 5": from 3, say, to 5. A rise of three would mean the waiting writes were not merged.
    EXPECT_EQ(documentVersion(), before + 2);

    // The saved game: the same, through each device's game services.
    const Metadata mine = open("progress").second;
    // Both devices open the game before either commits, so both start from there being no copy,
    // and whichever commits second has to conflict.
    const Metadata theirs = open("progress", &phoneGames).second;
    ASSERT_EQ(commit(mine, Bytes{1}).first, Status::Success);
    EXPECT_EQ(commit(theirs, Bytes{2}, 0, &phoneGames).first, Status::Conflict);
    // This read does more than check the bytes: it also updates what the phone's services know,
    // which is why the next commit succeeds with the same, unchanged metadata.
    EXPECT_EQ(read(theirs, &phoneGames).second, Bytes{1}) << "the refused commit changed nothing";
    ASSERT_EQ(commit(theirs, Bytes{1, 2}, 0, &phoneGames).first, Status::Success);
    // The tablet's own commit of {1} is the last copy it knows, and the phone has stored {1, 2}
    // over it.
    EXPECT_EQ(commit(mine, Bytes{1, 3}).first, Status::Conflict);
    const Metadata again = open("progress").second;
    EXPECT_EQ(read(again).second, (Bytes{1, 2}));
    ASSERT_EQ(commit(again, Bytes{1, 2, 3}).first, Status::Success);
    EXPECT_EQ(read(open("progress", &phoneGames).second, &phoneGames).second, (Bytes{1, 2, 3}));

    std::vector<Status> committed;
    // All three start from the same metadata and are sent without waiting. They must not conflict
    // with one another, each must hear success, and the newest bytes must be what remains.
    for (uint8_t b : {7, 8, 9})
        games->commitSavedGame(again, update(0), Bytes{b},
                               [&](Status st, const Metadata&) { committed.push_back(st); });
    while (committed.size() < 3)
        engine::Application::runFrames(1);
    EXPECT_EQ(committed, std::vector<Status>(3, Status::Success));
    EXPECT_EQ(read(open("progress", &phoneGames).second, &phoneGames).second, Bytes{9});
}

TEST(WebGameServicesStatus, RepliesMapToSavedGameStatuses) {
    // Status 0 means that no HTTP answer came, and only the timedOut flag then separates a
    // time-out from a network error.
    struct Case {
        int status;
        bool timedOut;
        Status expected;
    } cases[] = {{200, false, Status::Success},       {204, false, Status::Success},
                 {401, false, Status::NotAuthorized}, {403, false, Status::NotAuthorized},
                 {400, false, Status::BadInput},      {413, false, Status::BadInput},
                 {500, false, Status::InternalError}, {0, false, Status::NetworkError},
                 {0, true, Status::TimedOut},         {412, false, Status::Conflict}};
    for (const Case& c : cases) {
        // A 412 counts as a conflict only with a JSON error body, so that case gets one; the other
        // statuses are mapped with an empty body.
        const std::string body = c.status == 412 ? R"({"error": "the copy changed"})" : "";
        EXPECT_EQ(WebGameServices::statusOf({c.status, body, c.timedOut}), c.expected) << c.status;
    }
    EXPECT_EQ(WebGameServices::statusOf({412, "<html>Precondition Failed</html>", false}),
              Status::InternalError)
        << "a conflict only in the server's own words";
}

} // namespace

// GoogleTest runs the TEST_P bodies only for an instantiated suite, while the plain TEST of the
// status mapping runs once without it.
SERVER_STORAGES(WebGameServicesTest);
