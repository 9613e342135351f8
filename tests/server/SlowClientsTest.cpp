#include "server/Databases.h"
#include "server/RawRequest.h"
#include "server/ServerApi.h"
#include "support/BackendServerProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using servertest::RawConnection;
using servertest::Trickle;

namespace {

class ServerSlowClients : public servertest::DatabaseTest {
protected:
    // A server whose requests must be read within seconds and answers written within
    // answerSeconds, with at most 8 connections an address.
    std::unique_ptr<testsupport::BackendServerProcess> start(int seconds, int answerSeconds = 60) {
        database = freshDatabase(folder / "");
        if (database.empty())
            return nullptr;
        return std::make_unique<testsupport::BackendServerProcess>(
            PRISMHOP_SERVER_EXECUTABLE, database, folder / "server.log",
            std::vector<std::string>{"--request-seconds", std::to_string(seconds), "--answer-seconds",
                                     std::to_string(answerSeconds), "--connections-per-address", "8"});
    }

    testsupport::TempFolder folder;
    std::string database;
};

// The health route asked over a connection of its own from the address; its status, 0 for none
// within the wait.
int health(int port, const char* from, std::chrono::milliseconds wait = 3000ms) {
    RawConnection c(port, from);
    if (!c.connected() || !c.send("GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n"))
        return 0;
    return servertest::statusOf(c.receive(wait));
}

} // namespace

// Sixteen clients each sending a request head a byte at a time, from one address, hold no worker:
// another address is answered at once, and the same one as soon as the deadline has cut them off.
TEST_P(ServerSlowClients, ByteAtATimeClientsHoldNoWorker) {
    const auto server = start(2);
    SKIP_WITHOUT_DATABASE(database);
    Trickle slow(server->port(), "127.0.0.1",
                 "PUT /v1/cloudsave/x HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: ", 16);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(health(server->port(), "127.0.0.2"), 200);
    int status = 0;
    for (int tries = 0; tries < 30 && status != 200; ++tries) {
        status = health(server->port(), "127.0.0.1");
        if (status != 200)
            std::this_thread::sleep_for(200ms);
    }
    EXPECT_EQ(status, 200) << "the same address is served once its slow connections are cut";
    EXPECT_EQ(slow.ended(2000ms), 16);
}

// A body sent a byte at a time is cut at the request's deadline, though each byte comes quickly.
TEST_P(ServerSlowClients, TricklingBodyIsCutAtTheDeadline) {
    const auto server = start(2);
    SKIP_WITHOUT_DATABASE(database);
    Trickle slow(server->port(), "127.0.0.1",
                 "POST /v1/sessions HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                 "Content-Length: 1000\r\n\r\n{\"email\": \"",
                 1);
    EXPECT_EQ(slow.ended(4000ms), 1);
    EXPECT_EQ(health(server->port(), "127.0.0.1"), 200);
}

// A client taking its answer a kilobyte at a time is cut off at the answer's deadline, well before
// a write would have waited 5 s for it: it cannot hold the worker for the minutes a 4 MB saved
// game would take.
TEST_P(ServerSlowClients, SlowReaderIsCutAtTheAnswerDeadline) {
    const auto server = start(10, 1);
    SKIP_WITHOUT_DATABASE(database);
    httplib::Client client = server->client();
    const auto account = servertest::signUp(client, "slow.reader@example.org", "password");
    ASSERT_EQ(account.status, 201);
    const std::string token = account.body["token"];
    const std::string data(4 << 20, 'A');
    ASSERT_EQ(servertest::call(client, "PUT", "/v1/savedgames/big", token, {{"data", data}}).status, 200);

    RawConnection reader(server->port(), "127.0.0.6", 4096);
    ASSERT_TRUE(reader.send("GET /v1/savedgames/big HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " +
                            token + "\r\n\r\n"));
    const auto started = std::chrono::steady_clock::now();
    const auto [closed, read] = reader.readSlowly(1024, 20ms, 10s);
    EXPECT_TRUE(closed) << "the answer was still being written after 10 s";
    EXPECT_LT(std::chrono::steady_clock::now() - started, 4s);
    EXPECT_GT(read, 0u);
    EXPECT_LT(read, data.size()) << "the whole answer was read";
    EXPECT_EQ(health(server->port(), "127.0.0.6"), 200);
}

// One address holds at most 8 connections, idle or not; the ninth is answered 503 at once, other
// addresses are not touched, and a place freed is taken again.
TEST_P(ServerSlowClients, ConnectionsPerAddressAreCapped) {
    const auto server = start(10);
    SKIP_WITHOUT_DATABASE(database);
    std::vector<std::unique_ptr<RawConnection>> idle;
    for (int i = 0; i < 8; ++i)
        idle.push_back(std::make_unique<RawConnection>(server->port(), "127.0.0.3"));
    {
        RawConnection ninth(server->port(), "127.0.0.3");
        const std::string answer = ninth.receive(3000ms);
        EXPECT_EQ(servertest::statusOf(answer), 503);
        EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos);
    }
    {
        // One sending a body it had begun before the refusal reads it all the same, not a reset:
        // the server takes the rest of the request in before it closes. The body is more than the
        // two sockets' buffers hold, so the whole of it is sent only if the server reads it.
        RawConnection ninth(server->port(), "127.0.0.3");
        const std::string body(8 << 20, 'x');
        ASSERT_TRUE(ninth.send("PUT /v1/cloudsave/x HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: "
                               "application/json\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body))
            << "the refusal cut the request short";
        const std::string answer = ninth.receive(3000ms);
        EXPECT_EQ(servertest::statusOf(answer), 503);
        EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos);
    }
    EXPECT_EQ(health(server->port(), "127.0.0.4"), 200);
    idle.pop_back();
    int status = 0;
    for (int tries = 0; tries < 20 && status != 200; ++tries) {
        status = health(server->port(), "127.0.0.3");
        if (status != 200)
            std::this_thread::sleep_for(50ms);
    }
    EXPECT_EQ(status, 200);
}

// Requests sent one after another without waiting are all answered, in order, on their connection:
// the second one came with the first and is not waited for again.
TEST_P(ServerSlowClients, RequestsSentTogetherAreAllAnswered) {
    const auto server = start(10);
    SKIP_WITHOUT_DATABASE(database);
    RawConnection c(server->port(), "127.0.0.5");
    const std::string request = "GET /v1/health HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    ASSERT_TRUE(c.send(request + request + "GET /v1/config HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    // The answers, however they come in.
    std::string answers;
    std::vector<int> statuses;
    for (int i = 0; i < 5 && statuses.size() < 3; ++i) {
        answers += c.receive(1000ms);
        statuses.clear();
        for (size_t at = answers.find("HTTP/1.1 "); at != std::string::npos;
             at = answers.find("HTTP/1.1 ", at + 1))
            statuses.push_back(servertest::statusOf(answers.substr(at)));
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 404}));
}

SERVER_STORAGES(ServerSlowClients);
