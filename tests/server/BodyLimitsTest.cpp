/*
 * Checks the server's limits on request bodies from outside, over real connections. The first test
 * writes raw requests, which let it start a body and never finish it, and the second sends JSON
 * around the allowed depth and text lengths and reads back what was kept. Accepted and refused
 * values sit next to each other, such as 64 and 65 characters, so a limit off by one shows.
 */
#include "server/Databases.h"
#include "server/RawRequest.h"
#include "server/ServerApi.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

using servertest::call;
using servertest::signUp;

namespace {

class ServerBodyLimits : public servertest::DatabaseTest {};

std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// Chunked and compressed bodies are answered from their headers, before a byte of the body is read:
// the library would read or inflate them past any cap.
TEST_P(ServerBodyLimits, ChunkedAndCompressedBodiesAreRefusedUnread) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    // Chunk sizes are written in hex: 400 is 1024, the number of bytes that follow. No zero-size
    // chunk ends the body, so a server that waits for its end would never answer.
    const std::string chunk = "400\r\n" + std::string(1024, '[') + "\r\n";
    struct Case {
        const char* headers;
        const std::string body;
        int status;
    };
    // Both bodies sent with a Content-Length have exactly the length announced, so they are not
    // refused for being cut short.
    const Case table[] = {
        // One chunk of an endless body: the answer comes without waiting for the rest.
        {"Transfer-Encoding: chunked\r\n", chunk, 411},
        {"Transfer-Encoding: gzip, chunked\r\n", chunk, 411},
        {"Content-Encoding: gzip\r\nContent-Length: 20\r\n", std::string(20, '\x1f'), 415},
        {"Content-Encoding: deflate\r\nContent-Length: 4\r\n", "abcd", 415},
    };
    for (const Case& c : table) {
        servertest::RawConnection raw(server.port());
        ASSERT_TRUE(raw.connected());
        ASSERT_TRUE(raw.send(std::string("POST /v1/sessions HTTP/1.1\r\nHost: 127.0.0.1\r\n") + c.headers +
                             "Content-Type: application/json\r\n\r\n" + c.body));
        // The three-second limit is what tells an early refusal from a server still waiting for
        // the rest of the body.
        EXPECT_EQ(servertest::statusOf(raw.receive(std::chrono::seconds(3))), c.status) << c.headers;
    }
    // The server still answers as before.
    httplib::Client client = server.client();
    EXPECT_EQ(signUp(client, "ada@example.org", "password").status, 201);
}

// Every JSON body is nested at most 64 deep, and kept texts are bounded in characters (not bytes,
// which would split a character) and hold no NUL.
TEST_P(ServerBodyLimits, NestingAndStoredTextsAreBounded) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client client = server.client();
    const std::string token = signUp(client, "ada@example.org", "password").body["token"];
    const httplib::Headers auth{{"Authorization", "Bearer " + token}};

    const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    // Sends the body text as given and reports a request with no answer as 0, which matches no
    // expected status.
    auto put = [&](const std::string& path, const std::string& body) {
        const auto result = client.Put(path, auth, body, "application/json");
        return result ? result->status : 0;
    };
    // The surrounding object counts as a level: 64 arrays inside it make 65 and are refused, while
    // the 63 of the next request make 64 and pass.
    EXPECT_EQ(put("/v1/achievements/deep", R"({"percent":5,"x":)" + nested(64) + "}"), 400);
    EXPECT_EQ(put("/v1/achievements/deep", R"({"percent":5,"x":)" + nested(63) + "}"), 204);
    const std::string id = call(client, "GET", "/v1/account", token).body["userId"];
    EXPECT_EQ(put("/v1/cloudsave/" + id, R"({"value":"{}","x":)" + nested(200) + "}"), 400);
    // The document travels as text in a string, so the request itself is only one level deep. The
    // 65 levels appear only when that text is parsed in turn, with no object around them.
    const std::string deepDocument = nlohmann::json{{"value", nested(65)}}.dump();
    EXPECT_EQ(put("/v1/cloudsave/" + id, deepDocument), 400) << "the document itself is nested too deep";

    // "é" is two bytes and one character.
    const std::string e = "\xC3\xA9";
    struct Case {
        const char* what;
        std::string path;
        nlohmann::json body;
        int status;
    };
    // Text with a NUL is built with its length, since a plain literal would be cut at the NUL.
    // Each sign-up has its own address, so a refusal cannot come from a duplicate.
    const Case table[] = {
        {"name of 64 characters",
         "/v1/accounts",
         {{"email", "n1@example.org"}, {"password", "password"}, {"displayName", repeated(e, 64)}},
         201},
        {"name of 65 characters",
         "/v1/accounts",
         {{"email", "n2@example.org"}, {"password", "password"}, {"displayName", repeated(e, 65)}},
         400},
        {"name with NUL",
         "/v1/accounts",
         {{"email", "n3@example.org"}, {"password", "password"}, {"displayName", std::string("a\0b", 3)}},
         400},
        {"name not a text",
         "/v1/accounts",
         {{"email", "n4@example.org"}, {"password", "password"}, {"displayName", 12}},
         400},
        {"description of 1000 characters",
         "/v1/savedgames/a",
         {{"data", "AAEC"}, {"description", repeated(e, 1000)}},
         200},
        {"description of 1001 characters",
         "/v1/savedgames/b",
         {{"data", "AAEC"}, {"description", repeated(e, 1001)}},
         400},
        {"description with NUL",
         "/v1/savedgames/c",
         {{"data", "AAEC"}, {"description", std::string("x\0", 2)}},
         400},
    };
    for (const Case& c : table) {
        const auto reply = c.path == "/v1/accounts" ? call(client, "POST", c.path, "", c.body)
                                                    : call(client, "PUT", c.path, token, c.body);
        EXPECT_EQ(reply.status, c.status) << c.what << ": " << reply.body.dump();
    }
    EXPECT_EQ(call(client, "GET", "/v1/savedgames/a", token).body["description"], repeated(e, 1000))
        << "kept whole";
    EXPECT_EQ(servertest::signIn(client, "n1@example.org", "password").body["displayName"], repeated(e, 64));
}

SERVER_STORAGES(ServerBodyLimits);
