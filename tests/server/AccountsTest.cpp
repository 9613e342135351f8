/*
 * Runs the server program as a separate process on a fresh database and talks to it over HTTP,
 * first following two accounts from sign-up to deletion and then sending documents that are too
 * large. Tokens from sign-up and sign-in carry the identity through the calls, so each status
 * shows what one session may reach. Once the server has stopped, the first test searches what it
 * left behind for data that should be gone. Both tests are repeated for each storage the suite is
 * instantiated with.
 */
#include "server/Databases.h"
#include "server/ServerApi.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using servertest::call;
using servertest::signIn;
using servertest::signUp;

namespace {

// Reads in binary so that no byte is changed. A file that cannot be opened gives an empty string,
// which the caller rejects before searching, since nothing would be found in it either way.
std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The whole life of two accounts against the server program: each reaches only its own cloud
// document, a session ends with sign-out, and a deleted account leaves neither its document nor its
// e-mail address behind, in the database or in the log.
class ServerAccounts : public servertest::DatabaseTest {};

TEST_P(ServerAccounts, LifeOfTwoAccounts) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client client = server.client();

    const std::string email = "Ada.Player@example.org";
    const std::string password = "correct horse";
    const auto ada = signUp(client, email, password);
    ASSERT_EQ(ada.status, 201) << ada.body.dump();
    const std::string adaId = ada.body["userId"];
    // The address comes back as it was typed, while sign-up and sign-in compare it without regard
    // to case.
    EXPECT_EQ(ada.body["email"], email);
    EXPECT_EQ(signUp(client, "ada.player@EXAMPLE.org", "another one").status, 409)
        << "addresses differ only by case";
    EXPECT_EQ(signUp(client, "not-an-address", password).status, 400);
    EXPECT_EQ(signUp(client, "short@example.org", "12345").status, 400);

    const auto bob = signUp(client, "bob@example.org", "bobs password");
    ASSERT_EQ(bob.status, 201);
    const std::string bobId = bob.body["userId"];
    const std::string bobToken = bob.body["token"];

    // A wrong password and an unknown address get the same 401, so the answer does not tell which
    // addresses have an account.
    EXPECT_EQ(signIn(client, email, "wrong password").status, 401);
    EXPECT_EQ(signIn(client, "nobody@example.org", password).status, 401);
    const auto session = signIn(client, "ADA.player@example.org", password);
    ASSERT_EQ(session.status, 200) << session.body.dump();
    const std::string token = session.body["token"];
    EXPECT_EQ(session.body["userId"], adaId);
    EXPECT_GT(session.body["expiresAt"].get<int64_t>(), 0);
    EXPECT_EQ(call(client, "GET", "/v1/account", token).body["email"], email);

    // Every request is checked against its token.
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + adaId).status, 401);
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + adaId, std::string(64, 'a')).status, 401);
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + adaId, token).status, 404) << "no document yet";

    const std::string adaDoc = R"({"version":1,"summaryString":"Ada's"})";
    const std::string bobDoc = R"({"version":1,"summaryString":"Bob's"})";
    ASSERT_EQ(call(client, "PUT", "/v1/cloudsave/" + adaId, token, {{"value", adaDoc}}).status, 200);
    ASSERT_EQ(call(client, "PUT", "/v1/cloudsave/" + bobId, bobToken, {{"value", bobDoc}}).status, 200);
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + adaId, token).body["value"], adaDoc);

    // Another account's document can be neither read nor written.
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + bobId, token).status, 403);
    EXPECT_EQ(call(client, "PUT", "/v1/cloudsave/" + bobId, token, {{"value", adaDoc}}).status, 403);
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + bobId, bobToken).body["value"], bobDoc);
    // The deletion backups have no route at all.
    EXPECT_EQ(call(client, "GET", "/v1/backup/" + adaId, token).status, 404);
    // Nor does a document that is not JSON get in.
    EXPECT_EQ(call(client, "PUT", "/v1/cloudsave/" + adaId, token, {{"value", "{not json"}}).status, 400);

    // Signing out ends that session only.
    const std::string firstToken = ada.body["token"];
    // Two sessions of one account are open here, from sign-up and from sign-in. The request ends
    // the one whose token it carries, and the other still reads the account.
    EXPECT_EQ(call(client, "DELETE", "/v1/sessions", token).status, 204);
    EXPECT_EQ(call(client, "GET", "/v1/account", token).status, 401);
    EXPECT_EQ(call(client, "GET", "/v1/account", firstToken).status, 200);

    EXPECT_EQ(call(client, "DELETE", "/v1/account", firstToken).status, 204);
    EXPECT_EQ(call(client, "GET", "/v1/account", firstToken).status, 401);
    EXPECT_EQ(signIn(client, email, password).status, 401);
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + bobId, bobToken).body["value"], bobDoc)
        << "Bob's is kept";
    // The address is free again, and the new account starts without the old document.
    const auto again = signUp(client, email, password);
    ASSERT_EQ(again.status, 201);
    EXPECT_NE(again.body["userId"], adaId);
    // The second account used the same address, so it has to go too before the stored bytes are
    // searched for it.
    EXPECT_EQ(call(client, "DELETE", "/v1/account", again.body["token"]).status, 204);

    // The server must have ended before its database file and log are read, or late writes could
    // be missed. Zero means a clean exit.
    ASSERT_EQ(server.terminate(), 0);
    // Only the SQLite run keeps its database in a file at this path that can be searched byte by
    // byte.
    if (sqlite()) {
        const std::string stored = fileBytes(database);
        ASSERT_FALSE(stored.empty());
        EXPECT_EQ(stored.find("Ada.Player"), std::string::npos)
            << "the deleted address stays in the database";
        EXPECT_EQ(stored.find("ada.player"), std::string::npos)
            << "the deleted address stays in the database";
        EXPECT_EQ(stored.find("Ada's"), std::string::npos) << "the deleted document stays in the database";
        // Shows that the search works: a kept address does appear as plain text, so not finding
        // the deleted one means something.
        EXPECT_NE(stored.find("bob@example.org"), std::string::npos);
    }
    const std::string log = server.log();
    // Proves that requests are logged at all, without which the search for secrets below would
    // pass on an empty log.
    EXPECT_NE(log.find("POST /v1/sessions 401"), std::string::npos) << log;
    for (const std::string& secret : {std::string("Ada.Player"), std::string("ada.player"), password, token,
                                      bobToken, std::string("bob@example.org")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "the log holds a secret: " << secret;
}

// Bodies over the limits are refused, and the stored copy stays.
TEST_P(ServerAccounts, OversizedBodiesAreRefused) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client client = server.client();
    const auto ada = signUp(client, "ada@example.org", "password");
    const std::string id = ada.body["userId"];
    const std::string token = ada.body["token"];
    ASSERT_EQ(call(client, "PUT", "/v1/cloudsave/" + id, token, {{"value", "{}"}}).status, 200);
    // A valid JSON string of 1,048,578 bytes, 1,048,576 letters and two quotes, so its size and
    // not its syntax is what gets it refused.
    const std::string big = "\"" + std::string(1 << 20, 'x') + "\"";
    EXPECT_EQ(call(client, "PUT", "/v1/cloudsave/" + id, token, {{"value", big}}).status, 413);
    EXPECT_EQ(
        call(client, "PUT", "/v1/cloudsave/" + id, token, {{"value", std::string(6 << 20, 'x')}}).status, 413)
        << "over the request limit";
    EXPECT_EQ(call(client, "GET", "/v1/cloudsave/" + id, token).body["value"], "{}");
}

SERVER_STORAGES(ServerAccounts);
