#include "server/Databases.h"
#include "server/ServerApi.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <vector>

using servertest::call;
using servertest::signIn;
using servertest::signUp;

namespace {

// Version k of a large document: its filler repeats one letter that k decides, so a mix of two
// versions shows.
std::string documentVersion(int k) {
    return nlohmann::json{{"version", k}, {"fill", std::string(512 * 1024, static_cast<char>('a' + k % 26))}}
        .dump();
}

// The version of a whole document, or -1 for anything else.
int wholeVersion(const std::string& text) {
    const auto doc = nlohmann::json::parse(text, nullptr, false);
    if (!doc.is_object() || !doc["version"].is_number_integer())
        return -1;
    const int k = doc["version"];
    return documentVersion(k) == text ? k : -1;
}

class ServerCrash : public servertest::DatabaseTest {};

} // namespace

// The server is killed while a body is half received: the old copy stays.
TEST_P(ServerCrash, KilledWhileReceivingKeepsTheOldCopy) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client client = server.client();
    const auto ada = signUp(client, "ada@example.org", "password");
    const std::string id = ada.body["userId"];
    const std::string token = ada.body["token"];
    ASSERT_EQ(call(client, "PUT", "/v1/cloudsave/" + id, token, {{"value", documentVersion(1)}}).status, 200);

    const std::string body = nlohmann::json{{"value", documentVersion(2)}}.dump();
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server.port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string head =
        "PUT /v1/cloudsave/" + id + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
        "\r\nContent-Type: application/json\r\nExpect: 100-continue\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n";
    ASSERT_EQ(send(sock, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
    // "100 Continue" says the server is handling this request and waits for its body.
    char answer[64] = {};
    ASSERT_GT(recv(sock, answer, sizeof answer - 1, 0), 0);
    ASSERT_EQ(std::string(answer).rfind("HTTP/1.1 100", 0), 0u) << answer;
    const size_t half = body.size() / 2;
    ASSERT_EQ(send(sock, body.data(), half, 0), static_cast<ssize_t>(half));
    server.kill();
    close(sock);

    server.restart();
    httplib::Client again = server.client();
    const std::string newToken = signIn(again, "ada@example.org", "password").body["token"];
    EXPECT_EQ(wholeVersion(call(again, "GET", "/v1/cloudsave/" + id, newToken).body["value"]), 1);
}

// The server is killed while uploads follow each other: after a restart the document is one whole
// version, no older than the last the server confirmed.
TEST_P(ServerCrash, KilledBetweenUploadsKeepsAWholeVersion) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    httplib::Client setup = server.client();
    const auto ada = signUp(setup, "ada@example.org", "password");
    const std::string id = ada.body["userId"];
    const std::string token = ada.body["token"];

    std::mutex mutex;
    std::condition_variable confirmed;
    int lastConfirmed = 0;
    std::thread writer([&] {
        httplib::Client client = server.client();
        for (int k = 1; k < 1000; ++k) {
            if (call(client, "PUT", "/v1/cloudsave/" + id, token, {{"value", documentVersion(k)}}).status !=
                200)
                return;
            std::lock_guard<std::mutex> lock(mutex);
            lastConfirmed = k;
            confirmed.notify_all();
        }
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        confirmed.wait(lock, [&] { return lastConfirmed >= 3; });
    }
    server.kill();
    writer.join();

    server.restart();
    httplib::Client client = server.client();
    const std::string newToken = signIn(client, "ada@example.org", "password").body["token"];
    const int stored = wholeVersion(call(client, "GET", "/v1/cloudsave/" + id, newToken).body["value"]);
    EXPECT_GE(stored, lastConfirmed);
    EXPECT_LE(stored, lastConfirmed + 1) << "at most the upload that was under way";
}

// The server is killed in the middle of a crowd of saves, after its log has been copied back and
// started over several times: every save it answered is there after a restart, whole.
TEST_P(ServerCrash, KilledMidBurstKeepsEveryAnsweredSave) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
    constexpr int kWriters = 8;
    std::vector<std::pair<std::string, std::string>> accounts;
    httplib::Client setup = server.client();
    for (int w = 0; w < kWriters; ++w) {
        const auto account = signUp(setup, "writer" + std::to_string(w) + "@example.org", "password");
        ASSERT_EQ(account.status, 201);
        accounts.emplace_back(account.body["userId"], account.body["token"]);
    }
    std::mutex mutex;
    std::condition_variable confirmed;
    int confirmedInAll = 0;
    std::vector<int> lastConfirmed(kWriters, 0);
    // A writer halfway through sending a 512 KB body when the server dies writes to a closed socket;
    // that ends its upload, not this test process.
    struct sigaction ignore {};
    struct sigaction before {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &before);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            httplib::Client client = server.client();
            for (int k = 1; k < 1000; ++k) {
                if (call(client, "PUT", "/v1/cloudsave/" + accounts[w].first, accounts[w].second,
                         {{"value", documentVersion(k)}})
                        .status != 200)
                    return;
                std::lock_guard<std::mutex> lock(mutex);
                lastConfirmed[w] = k;
                ++confirmedInAll;
                confirmed.notify_all();
            }
        });
    {
        // 512 KB a save: 100 saves are 50 MB, past the bounds of the log more than once.
        std::unique_lock<std::mutex> lock(mutex);
        confirmed.wait(lock, [&] { return confirmedInAll >= 100; });
    }
    server.kill();
    for (std::thread& t : writers)
        t.join();
    ::sigaction(SIGPIPE, &before, nullptr);

    server.restart();
    httplib::Client client = server.client();
    for (int w = 0; w < kWriters; ++w) {
        const std::string token =
            signIn(client, "writer" + std::to_string(w) + "@example.org", "password").body["token"];
        const int stored =
            wholeVersion(call(client, "GET", "/v1/cloudsave/" + accounts[w].first, token).body["value"]);
        EXPECT_GE(stored, lastConfirmed[w]) << "writer " << w;
        EXPECT_LE(stored, lastConfirmed[w] + 1)
            << "writer " << w << ": at most the upload that was under way";
    }
}

// A stop asked the moment the server says it listens, before anything else is asked of it, still
// ends it cleanly: the signal may come before its accept loop runs.
TEST_P(ServerCrash, AStopAsSoonAsItListensEndsIt) {
    testsupport::TempFolder folder;
    const std::string database = freshDatabase(folder / "");
    SKIP_WITHOUT_DATABASE(database);
    for (int i = 0; i < 20; ++i) {
        testsupport::BackendServerProcess server(PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log");
        const int status = server.terminate();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "start " << i << ", status " << status;
    }
}

SERVER_STORAGES(ServerCrash);
