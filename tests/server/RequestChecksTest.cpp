#include "server/Databases.h"
#include "server/RawRequest.h"
#include "server/ServerApi.h"
#include "server/ServerProgram.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <thread>
#include <vector>

using servertest::call;
using servertest::signUp;

namespace {

class ServerRequestChecks : public servertest::DatabaseTest {};

} // namespace

// A decoded path with line breaks or NUL is logged as one escaped line: no forged lines.
TEST_P(ServerRequestChecks, PathsAreLoggedEscaped) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    // Percent codes carry the bytes: %0A is a line feed, %00 NUL, %0D a carriage return and %5C a
    // backslash. Logged undecorated, the first path would put "POST /v1/sessions 200" and
    // "prismhop-server: database corrupt" on lines of their own.
    for (const char* path :
         {"/v1/x%20200%0APOST%20/v1/sessions%20200%0Aprismhop-server:%20database%20corrupt", "/v1/nul%00here",
          "/v1/back%5Cslash%0D"}) {
        // A raw socket sends the path exactly as written, with no client library to encode it
        // again. Each path needs a new connection, since the request asks for it to be closed.
        servertest::RawConnection raw(server.port());
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send(std::string("GET ") + path +
                             " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"));
        // The ten seconds are only an upper bound, as receive returns once the answer is whole;
        // silence gives status 0 and fails here.
        EXPECT_EQ(servertest::statusOf(raw.receive(std::chrono::seconds(10))), 404) << path;
    }
    ASSERT_EQ(server.terminate(), 0);
    const std::string log = server.log();
    EXPECT_EQ(log.find('\0'), std::string::npos) << "a NUL in the log";
    // The leading line feed matters: the same words may appear inside an escaped line, but must
    // not start one.
    EXPECT_EQ(log.find("\nPOST /v1/sessions 200"), std::string::npos) << log;
    EXPECT_EQ(log.find("\nprismhop-server: database corrupt"), std::string::npos) << log;
    EXPECT_NE(log.find("GET /v1/x 200\\x0aPOST /v1/sessions 200\\x0aprismhop-server: database corrupt 404\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("GET /v1/nul\\x00here 404\n"), std::string::npos) << log;
    // The backslash is escaped too, so a path that literally contains the characters \x0a cannot
    // be mistaken in the log for one with a line feed.
    EXPECT_NE(log.find("GET /v1/back\\x5cslash\\x0d 404\n"), std::string::npos) << log;
}

// Numbers from clients outside what the server keeps are refused, never wrapped or stored.
TEST_P(ServerRequestChecks, OutOfRangeNumbersAreRefused) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client client = server.client();
    const std::string token = signUp(client, "ada@example.org", "password").body["token"];
    // Raw texts, so the numbers reach the server exactly as written.
    struct Case {
        const char* path;
        const char* body;
        int status;
    };
    // 9223372036854775807 is 2^63 - 1, the largest signed 64-bit number, and is accepted; one more
    // is refused. 18446744073709551615 is 2^64 - 1, which would turn into -1 if it were forced
    // into a signed 64-bit number.
    const Case table[] = {
        {"/v1/leaderboards/classic/scores", R"({"score":18446744073709551615})", 400},
        {"/v1/leaderboards/classic/scores", R"({"score":9223372036854775808})", 400},
        {"/v1/leaderboards/classic/scores", R"({"score":-1})", 400},
        {"/v1/leaderboards/classic/scores", R"({"score":1.5})", 400},
        {"/v1/leaderboards/classic/scores", R"({"score":9223372036854775807})", 200},
        {"/v1/savedgames/slot", R"({"data":"AAEC","playedTimeMs":18446744073709551615})", 400},
        {"/v1/savedgames/slot", R"({"data":"AAEC","playedTimeMs":-5})", 400},
        {"/v1/savedgames/slot", R"({"data":"AAEC","playedTimeMs":"12"})", 400},
        {"/v1/savedgames/slot", R"({"data":"AAEC","playedTimeMs":9223372036854775807})", 200},
    };
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    for (const Case& c : table) {
        const std::string path = c.path;
        // Scores are posted and saved games are put, so the path picks the method.
        const auto result = path.find("scores") != std::string::npos
                                ? client.Post(c.path, headers, c.body, "application/json")
                                : client.Put(c.path, headers, c.body, "application/json");
        // Without an answer the result holds no response, and the dereference below would be
        // invalid.
        ASSERT_TRUE(result) << c.body;
        EXPECT_EQ(result->status, c.status) << c.path << ' ' << c.body;
    }
    const auto best = call(client, "GET", "/v1/leaderboards/classic", token).body;
    EXPECT_EQ(best["best"], INT64_MAX) << "only the accepted score is kept";
    EXPECT_EQ(call(client, "GET", "/v1/savedgames/slot", token).body["playedTimeMs"], INT64_MAX);
}

// Runs both TEST_P tests above once for each storage.
SERVER_STORAGES(ServerRequestChecks);

// Numbers on the command line outside their range stop the program at once with a clear message.
TEST(ServerOptions, NumbersOutOfRangeAreStartUpErrors) {
    testsupport::TempFolder folder;
    const auto file = [&](const char* name, const std::string& text) {
        std::ofstream(folder / name, std::ios::binary) << text;
        return (folder / name).string();
    };
    struct Case {
        const char* option;
        std::string value;
        const char* message;
    };
    const Case table[] = {
        {"--session-hours", "-1", "--session-hours takes a whole number from 1 to 8784, not \"-1\""},
        {"--session-hours", "0", "--session-hours takes a whole number from 1 to 8784"},
        {"--session-hours", "9223372036854775807", "--session-hours takes a whole number from 1 to 8784"},
        {"--session-hours", "99999999999999999999", "--session-hours takes a whole number from 1 to 8784"},
        {"--session-hours", "12h", "--session-hours takes a whole number from 1 to 8784, not \"12h\""},
        {"--port", "65536", "--port takes a whole number from 0 to 65535"},
        {"--port", "", "--port takes a whole number from 0 to 65535"},
        {"--threads", "0", "--threads takes a whole number from 1 to 256"},
        {"--hashing-threads", "65", "--hashing-threads takes a whole number from 1 to 64"},
        {"--request-seconds", "0", "--request-seconds takes a whole number from 1 to 3600"},
        {"--answer-seconds", "3601", "--answer-seconds takes a whole number from 1 to 3600"},
        {"--connections-per-address", "0", "--connections-per-address takes a whole number from 1 to 65536"},
        {"--secret-file", (folder / "none").string(), "cannot read the secret file"},
        {"--secret-file", file("short", std::string(31, 's') + "\n"), "holds fewer than 32 bytes"},
        {"--secret-file", file("huge", std::string(5000, 's')), "is over 4096 bytes"},
        {"--config", file("list.json", "[1,2]"), "is not a JSON object"},
        {"--config", file("bad.json", "{\"a\":"), "is not a JSON object"},
        {"--config", file("nested.json", R"({"a":{"b":1}})"), "\"a\" is not a text, a number or a boolean"},
        {"--tls-certificate", file("cert.pem", "x"), "--tls-certificate and --tls-key go together"},
        {"--tls-key", file("key.pem", "x"), "--tls-certificate and --tls-key go together"},
    };
    for (const Case& c : table) {
        const auto [status, errors] = servertest::runServer(
            {"--database", (folder / "b.sqlite").string(), c.option, c.value}, folder / "errors");
        EXPECT_EQ(status, 2) << c.option << ' ' << c.value;
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_EQ(errors.find("listening on"), std::string::npos) << errors;
    }
}
