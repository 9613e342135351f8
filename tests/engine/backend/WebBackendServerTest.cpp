#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "engine/backend/BackendDependencies.h"
#include "engine/backend/RemoteConfig.h"
#include "engine/backend/WebBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "support/BackendServerProcess.h"
#include "support/TempDataFolder.h"
#include "support/TestCertificate.h"

namespace {

using engine::backend::AccountResult;
using engine::backend::DependencyStatus;
using engine::backend::FetchInfo;
using engine::backend::LastFetchStatus;
using engine::backend::RequestOutcome;
using engine::backend::TaskResult;
using engine::backend::WebBackend;

// Another server on the port: answers every request with one status and body.
class FixedAnswerServer {
public:
    FixedAnswerServer(int status, std::string body, std::string type) {
        // The pattern matches every path, so a test need not know which route the client asks for.
        // The captures are copies because the handler outlives the constructor's parameters. Only
        // GET is registered.
        mServer.Get(".*", [=](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, type);
        });
        // The system picks a free port, and binding here, before the thread starts, means mPort is
        // already set when url() is first read.
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        // Returning only once the loop runs lets a client connect straight away and gives the
        // destructor's stop() a running loop to end.
        while (!mServer.is_running())
            std::this_thread::yield();
    }
    ~FixedAnswerServer() {
        // stop() makes listen_after_bind() return, which lets the thread finish. The join has to
        // follow, since destroying a thread that is still joinable terminates the program.
        mServer.stop();
        mThread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort); }

private:
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
};

class WebBackendServerTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::init({}); }
    void TearDown() override { engine::Application::shutdown(); }

    // The loop has no limit of its own and relies on the request calling back. It returns a copy
    // and leaves the optional filled, so callers can still read other fields, such as the message,
    // afterwards.
    template <class T> static T wait(std::optional<T>& answer) {
        while (!answer)
            engine::Application::runFrames(1);
        return *answer;
    }
    // The server program on a fresh SQLite file of its own, with more options.
    std::unique_ptr<testsupport::BackendServerProcess> startServer(std::vector<std::string> options = {}) {
        // Counting up keeps servers of one test apart: the first gets backend1.sqlite and
        // backend1.log, the second backend2.sqlite and backend2.log, so neither sees the other's
        // accounts.
        const std::string name = "backend" + std::to_string(++mServers);
        return std::make_unique<testsupport::BackendServerProcess>(
            PRISMHOP_SERVER_EXECUTABLE, (mFolder / (name + ".sqlite")).string(), mFolder / (name + ".log"),
            std::move(options));
    }
    // The address of a port nothing listens on.
    static std::string closedPort() {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        // Zeroing the structure leaves the port at 0, which asks bind() for any free one.
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t size = sizeof addr;
        // Reads back the port that bind() chose, in network byte order, hence ntohs() below. The
        // socket was never put into listening, and after close() a connection to the port finds
        // nobody there.
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size);
        close(fd);
        return "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    }

    struct Config {
        LastFetchStatus fetched = LastFetchStatus::Pending;
        int64_t cadence = 0;
        bool showPopup = false;
        std::string popup;
    };
    // A launch's fetch of the remote configuration from the address: the designed values set first,
    // the document activated when the fetch succeeded.
    Config fetchConfig(const std::string& url) {
        WebBackend backend;
        backend.setBaseUrl(url);
        // Declared after the client it uses, so it is destroyed before it.
        engine::backend::WebRemoteConfig config(backend);
        std::optional<bool> set;
        // Each default differs from what the served document holds for the same key (3 against 7,
        // "Welcome|1" against "Hi|2"), so the value read at the end shows where it came from.
        config.setDefaults({{"interstitial_cadence", 3}, {"show_popup", true}, {"popup_text", "Welcome|1"}},
                           [&] { set = true; });
        wait(set);
        std::optional<FetchInfo> info;
        // The task result is ignored; the outcome is taken from the fetch information alone.
        config.fetch(0, [&](TaskResult, FetchInfo i) { info = i; });
        Config out;
        out.fetched = wait(info).lastFetchStatus;
        // After a failed fetch nothing is activated, so the getters below show what a game would
        // read when it starts without a document.
        if (out.fetched == LastFetchStatus::Success) {
            std::optional<bool> active;
            config.activate([&](TaskResult, bool) { active = true; });
            wait(active);
        }
        out.cadence = config.getLong("interstitial_cadence");
        out.showPopup = config.getBool("show_popup");
        out.popup = config.getString("popup_text");
        return out;
    }
    DependencyStatus checkHealth(const std::string& url) {
        WebBackend backend;
        backend.setBaseUrl(url);
        engine::backend::WebBackendDependencies check(backend);
        std::optional<DependencyStatus> status;
        check.checkAndFixDependencies([&](DependencyStatus s) { status = s; });
        return wait(status);
    }

    testsupport::TempDataFolder mFolder;
    int mServers = 0;
};

// The operator's document reaches the game; any other answer leaves every designed value, and a
// value of the wrong type leaves its key's.
TEST_F(WebBackendServerTest, TheRemoteConfigurationComesFromTheServerAndFailuresKeepTheDefaults) {
    const std::string document = (mFolder / "config.json").string();
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the server is started on it.
    std::ofstream(document) << R"({"interstitial_cadence": 7, "show_popup": "often", "popup_text": "Hi|2"})";
    {
        const auto server = startServer({"--config", document});
        const Config got = fetchConfig(server->url());
        EXPECT_EQ(got.fetched, LastFetchStatus::Success);
        EXPECT_EQ(got.cadence, 7);
        EXPECT_EQ(got.popup, "Hi|2");
        // The other two keys still come from the document, so one unusable value costs only its
        // own key and not the whole fetch.
        EXPECT_TRUE(got.showPopup) << "\"often\" is no true or false: the default stays";
    }
    // Status and body both have to be right: the first case is a JSON object with status 500, the
    // second and third have status 200 but no JSON object, and the fourth fails on both counts.
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* type;
        LastFetchStatus fetched;
    } cases[] = {
        {"a server failing", 500, R"({"error": "internal"})", "application/json", LastFetchStatus::Failure},
        {"a page answering 200", 200, "<html>Welcome</html>", "text/html", LastFetchStatus::Failure},
        {"a JSON list", 200, "[7]", "application/json", LastFetchStatus::Failure},
        {"a page answering 404", 404, "<html>Not here</html>", "text/html", LastFetchStatus::Failure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FixedAnswerServer other(c.status, c.body, c.type);
        const Config got = fetchConfig(other.url());
        EXPECT_EQ(got.fetched, c.fetched);
        EXPECT_EQ(got.cadence, 3);
        EXPECT_EQ(got.popup, "Welcome|1");
    }
    // Here there is no HTTP answer at all, and the result has to be the same as for a wrong
    // answer.
    const Config unreachable = fetchConfig(closedPort());
    EXPECT_EQ(unreachable.fetched, LastFetchStatus::Failure);
    EXPECT_EQ(unreachable.cadence, 3);

    // A server without a document: fetched, and nothing of it.
    const auto plain = startServer();
    // The values match those of the failures above; only the fetch status tells an empty
    // configuration from a missing one.
    const Config none = fetchConfig(plain->url());
    EXPECT_EQ(none.fetched, LastFetchStatus::Success);
    EXPECT_EQ(none.cadence, 3);
    EXPECT_EQ(none.popup, "Welcome|1");
}

TEST_F(WebBackendServerTest, TheDependencyCheckAsksTheServersHealth) {
    const auto server = startServer();
    EXPECT_EQ(checkHealth(server->url()), DependencyStatus::Available);
    FixedAnswerServer unhealthy(503, R"({"status": "unavailable"})", "application/json");
    EXPECT_EQ(checkHealth(unhealthy.url()), DependencyStatus::UnavailableOther);
    // The page has status 200 and even contains the word "available", so neither of the two may be
    // enough for the check to pass.
    FixedAnswerServer page(200, "<html>available</html>", "text/html");
    EXPECT_EQ(checkHealth(page.url()), DependencyStatus::UnavailableOther);
    EXPECT_EQ(checkHealth(closedPort()), DependencyStatus::UnavailableOther);
}

// https passes for any host, and schemes and host names compare without regard to case. Plain http
// passes only when the host itself is loopback: anywhere in 127.x.x.x, localhost or [::1]. A host
// that merely starts like one (127.0.0.1.example.org), or has the loopback address in front of the
// last @, does not count, and an address without a scheme is refused.
TEST(WebBackendTransport, PlainHttpIsAskedOnlyOnThisMachine) {
    struct Case {
        const char* url;
        bool asked;
    } cases[] = {
        {"https://backend.example.org", true},
        {"HTTPS://backend.example.org:443/v1", true},
        {"http://127.0.0.1:8787", true},
        {"http://127.9.8.7", true},
        {"http://localhost:8787", true},
        {"http://LOCALHOST", true},
        {"http://[::1]:8787", true},
        {"http://backend.example.org", false},
        {"http://192.168.1.10:8787", false},
        {"http://127.0.0.1.example.org", false},
        {"http://user@127.0.0.1@evil.example", false},
        {"http://[::ffff:10.0.0.1]:80", false},
        {"http://1270.0.0.1", false},
        {"ftp://127.0.0.1", false},
        {"127.0.0.1:8787", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebBackend::mayAsk(c.url), c.asked) << c.url;
}

// Another machine over plain http is never asked: the request fails as unreachable at once, with one
// log line. Loopback http and https (the server's own certificate trusted) are asked.
TEST_F(WebBackendServerTest, PlainHttpToAnotherMachineIsRefusedAndHttpsWorks) {
    WebBackend backend;
    // A documentation address: if it were asked, the request would wait out its whole time-out.
    backend.setBaseUrl("http://192.0.2.1:8787");
    backend.timeoutSeconds = 30.0f;
    engine::LogCapture log;
    // Two attempts against an expected count of one log line: both must fail, but only the first
    // may write the line.
    for (int i = 0; i < 2; ++i) {
        std::optional<AccountResult> result;
        backend.signIn("ada@example.org", "password1", [&](const AccountResult& r) { result = r; });
        EXPECT_EQ(wait(result).outcome, RequestOutcome::Failed);
        EXPECT_EQ(result->message, "The backend cannot be reached.");
    }
    EXPECT_EQ(log.countContaining("WebBackend: refused plain http to 192.0.2.1"), 1);

    // Leaves cert.pem and key.pem in the folder, which the server options below name. Nothing
    // after this can work without them, so a failure ends the test.
    ASSERT_TRUE(testsupport::makeCertificate(mFolder.path())) << "the openssl tool is missing";
    const std::string cert = (mFolder / "cert.pem").string();
    const auto server = startServer({"--tls-certificate", cert, "--tls-key", (mFolder / "key.pem").string()});
    // The system's trust store, as OpenSSL reads it, holds only this server's certificate.
    setenv("SSL_CERT_FILE", cert.c_str(), 1);
    // The address is put together from the port because the scheme and host name are what this
    // test varies.
    backend.setBaseUrl("https://127.0.0.1:" + std::to_string(server->port()));
    std::optional<AccountResult> created;
    backend.createUser("ada@example.org", "password1", [&](const AccountResult& r) { created = r; });
    EXPECT_EQ(wait(created).outcome, RequestOutcome::Completed) << created->message;
    // The environment belongs to the whole process, so the setting is taken back for later tests.
    // The expectation above does not return on failure, so this line is reached either way.
    unsetenv("SSL_CERT_FILE");

    // A second server with a database of its own; the same client is simply pointed at it. Using
    // the name localhost covers the other spelling of loopback.
    const auto plain = startServer();
    backend.setBaseUrl("http://localhost:" + std::to_string(plain->port()));
    std::optional<AccountResult> local;
    backend.createUser("bob@example.org", "password1", [&](const AccountResult& r) { local = r; });
    EXPECT_EQ(wait(local).outcome, RequestOutcome::Completed) << local->message;
}

// A server whose one connection for this address is taken answers a further one at once and closes
// it, before it reads the request: the rest of the sign-up's sending meets a closed connection, which
// ends the request as a failure, not the game. Once the connection is free the sign-up is made.
TEST_F(WebBackendServerTest, ASignUpTheServerClosesUnreadFailsWithoutEndingTheGame) {
    const auto server = startServer({"--connections-per-address", "1"});
    // Holds the address's one connection, sending nothing.
    const int held = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(server->port()));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(held, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    httplib::Client probe = server->client();
    const auto busy = probe.Get("/v1/health");
    ASSERT_TRUE(busy);
    ASSERT_EQ(busy->status, 503) << "the held connection is counted";

    WebBackend backend;
    backend.setBaseUrl(server->url());
    std::optional<AccountResult> refused;
    backend.createUser("ada@example.org", "password1", [&](const AccountResult& r) { refused = r; });
    EXPECT_EQ(wait(refused).outcome, RequestOutcome::Failed);
    close(held);
    // The server sees the connection go on its watching thread, a moment later.
    for (int tries = 0; tries < 1000; ++tries) {
        const auto health = probe.Get("/v1/health");
        if (health && health->status == 200)
            break;
    }
    std::optional<AccountResult> created;
    backend.createUser("ada@example.org", "password1", [&](const AccountResult& r) { created = r; });
    EXPECT_EQ(wait(created).outcome, RequestOutcome::Completed) << created->message;
}

} // namespace
