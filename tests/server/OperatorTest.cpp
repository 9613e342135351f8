/*
 * Starts the server executable with files an operator would supply and checks what it serves and
 * stores. The configuration test runs on each storage and, on PostgreSQL, goes on to drop the
 * database under the running server. The secret test uses SQLite alone, because it searches the
 * raw bytes of the database file for digests.
 */
#include "server/Credentials.h"
#include "server/Databases.h"
#include "server/ServerApi.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using servertest::call;
using servertest::signUp;

namespace {

class ServerOperator : public servertest::DatabaseTest {};

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // server is given its path.
    std::ofstream(path, std::ios::binary) << text;
}

} // namespace

// The operator's remote configuration is served as written, and the health route answers for the
// database; neither needs an account.
TEST_P(ServerOperator, RemoteConfigurationAndHealth) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    // GTEST_SKIP returns from the function it stands in, so this belongs in the test body, before
    // a server is started on an empty location.
    SKIP_WITHOUT_DATABASE(database);
    const nlohmann::json document{{"interstitial_cadence", 4},
                                  {"show_popup", true},
                                  {"popup_text", "Spring levels|3"},
                                  {"death_cadence_timer", 2.5}};
    writeFile(folder / "remote.json", document.dump());
    {
        testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log",
                                                 {"--config", (folder / "remote.json").string()});
        httplib::Client client = server.client();
        const auto config = call(client, "GET", "/v1/config");
        EXPECT_EQ(config.status, 200);
        EXPECT_EQ(config.body, document);
        const auto health = call(client, "GET", "/v1/health");
        EXPECT_EQ(health.status, 200);
        EXPECT_EQ(health.body["status"], "available");
    }
    // Same database but no --config, so the route has nothing to serve.
    testsupport::BackendServerProcess bare(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client client = bare.client();
    EXPECT_EQ(call(client, "GET", "/v1/config").status, 404) << "the game keeps its designed values";
    if (sqlite())
        return;
    // The database goes away under the running server: the health route says so.
    PGconn* c = PQconnectdb(std::getenv("PRISMHOP_TEST_POSTGRES_URL"));
    // The last '/' is searched for backwards from '?', so slashes in the query do not count. In a
    // location with "/t42_0?" where '/' is at 20 and '?' at 26, substr(21, 5) gives t42_0.
    const size_t query = database.find('?');
    const size_t slash = database.rfind('/', query);
    const std::string name = database.substr(slash + 1, query - slash - 1);
    // PostgreSQL refuses to drop a database that has open connections; FORCE ends the server's own
    // first.
    PGresult* dropped = PQexec(c, ("DROP DATABASE " + name + " WITH (FORCE)").c_str());
    EXPECT_EQ(PQresultStatus(dropped), PGRES_COMMAND_OK) << PQerrorMessage(c);
    PQclear(dropped);
    PQfinish(c);
    const auto down = call(client, "GET", "/v1/health");
    EXPECT_EQ(down.status, 503);
    EXPECT_EQ(down.body["status"], "unavailable");
}

// Supplies the parameters; without it the TEST_P above has no storage to run on.
SERVER_STORAGES(ServerOperator);

// A deleted account's backup keeps its address only as a digest keyed with the operator's secret:
// the plain digest of a guessed address does not find it.
TEST(ServerOperatorSecret, BackupDigestIsKeyed) {
    testsupport::TempFolder folder;
    const std::string secret = "an operator's secret of more than thirty-two bytes";
    // The file ends in a line feed but the digest expected below is keyed without it, so the
    // server must leave the line end out of the key.
    writeFile(folder / "secret", secret + "\n");
    const std::string database = (folder / "backend.sqlite").string();
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log",
                                             {"--secret-file", (folder / "secret").string()});
    httplib::Client client = server.client();
    const auto ada = signUp(client, "ada@example.org", "password");
    ASSERT_EQ(call(client, "DELETE", "/v1/account", ada.body["token"]).status, 204);
    // The server has to end before its database file is read as plain bytes, so that no write is
    // under way.
    ASSERT_EQ(server.terminate(), 0);
    std::ifstream in(database, std::ios::binary);
    const std::string stored{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(stored.find(server::credentials::digest("ada@example.org")), std::string::npos);
    // This shows that the backup was written at all; the search for the plain digest would also
    // come up empty if nothing had been stored.
    EXPECT_NE(stored.find(server::credentials::keyedDigest(secret, "ada@example.org")), std::string::npos);
    EXPECT_EQ(server.log().find(secret), std::string::npos);
}
