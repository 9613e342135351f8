#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/backend/WebBackend.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "support/LocalHttpServer.h"
#include "support/TempDataFolder.h"

namespace {

using engine::backend::AccountResult;
using engine::backend::DocumentResult;
using engine::backend::RequestOutcome;
using engine::backend::WebBackend;

// A server that opens a new session on each sign-in and refuses every signed request as an ended
// session, holding that refusal back until the test lets it go.
class RefusingServer {
public:
    RefusingServer() {
        mServer.Post("/v1/sessions", [this](const httplib::Request&, httplib::Response& res) {
            // The first sign-in gets token-1, the next token-2, which is how a test tells sessions
            // apart. The counter is atomic because httplib runs handlers on its own threads. The
            // e-mail and password sent are not looked at.
            const int n = ++mSessions;
            res.set_content("{\"userId\": \"u1\", \"displayName\": \"Ada\", \"email\": \"ada@example.org\", "
                            "\"token\": \"token-" +
                                std::to_string(n) + "\", \"expiresAt\": 0}",
                            "application/json");
        });
        mServer.Get("/v1/held", [this](const httplib::Request& req, httplib::Response& res) {
            {
                // The lock covers just the store and is dropped before the notification, so the
                // woken test thread can take the mutex at once.
                std::lock_guard<std::mutex> lock(mMutex);
                mHeldToken = req.get_header_value("Authorization");
            }
            mArrived.notify_all();
            std::unique_lock<std::mutex> lock(mMutex);
            // The condition is tested before sleeping, so a release that came first is not missed,
            // and again after each wake-up.
            mRelease.wait(lock, [this] { return mReleased; });
            res.status = 401;
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running())
            std::this_thread::yield();
    }
    ~RefusingServer() {
        // Has to come first: a handler still waiting for the release would keep the server from
        // stopping, and the join below would not return.
        release();
        mServer.stop();
        mThread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    // Blocks until a signed request has reached the server and returns its Authorization header.
    // The request must carry that header, since an empty value does not end the wait.
    std::string waitForHeldRequest() {
        std::unique_lock<std::mutex> lock(mMutex);
        mArrived.wait(lock, [this] { return !mHeldToken.empty(); });
        return mHeldToken;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            // Set under the mutex so that it cannot fall between the handler's check and its
            // sleep. It is not reset, so after one release this server refuses further requests
            // without holding them.
            mReleased = true;
        }
        mRelease.notify_all();
    }

private:
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
    std::atomic<int> mSessions{0};
    std::mutex mMutex;
    // mArrived wakes the test when a request is in; mRelease wakes the handler when it may answer.
    std::condition_variable mArrived, mRelease;
    std::string mHeldToken;
    bool mReleased = false;
};

// A server too busy for the first requests: it answers them 503, with the Retry-After given (none
// when empty), then confirms every write. Counts the requests it was sent.
class BusyServer {
public:
    BusyServer(int busyAnswers, std::string retryAfter) : mBusyAnswers(busyAnswers) {
        mServer.Put(".*", [this, retryAfter](const httplib::Request&, httplib::Response& res) {
            if (++mRequests <= mBusyAnswers) {
                res.status = 503;
                if (!retryAfter.empty())
                    res.set_header("Retry-After", retryAfter);
                res.set_content("{\"error\": \"busy\"}", "application/json");
                return;
            }
            res.set_content("{\"updatedAt\": 1, \"version\": 1}", "application/json");
        });
        mPort = mServer.bind_to_any_port("127.0.0.1");
        mThread = std::thread([this] { mServer.listen_after_bind(); });
        while (!mServer.is_running())
            std::this_thread::yield();
    }
    ~BusyServer() {
        mServer.stop();
        mThread.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(mPort); }
    int requests() const { return mRequests; }

private:
    const int mBusyAnswers;
    httplib::Server mServer;
    std::thread mThread;
    int mPort = 0;
    std::atomic<int> mRequests{0};
};

class WebBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Application::init({});
        backend.setBaseUrl(server.url());
    }
    void TearDown() override { engine::Application::shutdown(); }
    // A failed assertion leaves only this helper, not the test that called it.
    void signIn() {
        std::optional<AccountResult> result;
        backend.signIn("ada@example.org", "password1", [&](const AccountResult& r) { result = r; });
        while (!result)
            engine::Application::runFrames(1);
        ASSERT_EQ(result->outcome, RequestOutcome::Completed) << result->message;
    }
    // Sends a signed request that the server refuses once released; answers its status.
    int refusedAfter(const std::function<void()>& meanwhile) {
        std::optional<int> status;
        backend.sendSigned("GET", "/v1/held", {}, [&](const WebBackend::Reply& r) { status = r.status; });
        // Waiting for the arrival fixes the order: the request is already signed and at the server
        // before meanwhile() changes anything. The expected token means exactly one sign-in must
        // have come before.
        EXPECT_EQ(server.waitForHeldRequest(), "Bearer token-1");
        meanwhile();
        server.release();
        while (!status)
            engine::Application::runFrames(1);
        return *status;
    }

    // Members are destroyed in reverse order: the client goes before the server it talks to, and
    // the folder goes last.
    testsupport::TempDataFolder data;
    RefusingServer server;
    WebBackend backend;
};

TEST_F(WebBackendTest, ARefusalEndsTheSessionItWasSignedWith) {
    signIn();
    EXPECT_EQ(refusedAfter([] {}), 401);
    EXPECT_FALSE(backend.currentUser()) << "the server ended this session";
}

TEST_F(WebBackendTest, ALateRefusalOfAnEarlierSessionLeavesTheNewOneSignedIn) {
    signIn();
    // The request is signed with token-1, the sign-in inside the callback brings token-2, and only
    // then does the 401 for token-1 arrive. It must not be taken for the end of the session with
    // token-2.
    EXPECT_EQ(refusedAfter([&] { signIn(); }), 401);
    EXPECT_TRUE(backend.currentUser()) << "signed in again before the old session's refusal came";
}

// Whatever a misbehaving server does, every request ends within the client's deadline and memory
// bound, and only the server's own answers count: a page from anything else in the way neither
// confirms a write, nor says there is no copy, nor opens a session.
TEST(WebBackendMisbehavingServerTest, OnlyTheServersOwnAnswersCountAndEveryRequestEnds) {
    using Body = testsupport::LocalHttpServer::Body;
    // The deadline is set for each case: half a second for the trickled answer, which has to run
    // past it, and far longer for the others.
    struct Case {
        const char* name;
        Body body;
        float deadlineSeconds;
    };
    const Case cases[] = {
        {"an answer trickled past the deadline", Body::Trickle, 0.5f},
        {"an answer that never ends", Body::Endless, 30.0f},
        {"a web page answering 200", Body::Page, 10.0f},
        {"a web page answering 404", Body::MissingPage, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDataFolder data;
        engine::Application::init({});
        testsupport::LocalHttpServer server;
        server.setBody(c.body);
        {
            // The inner block ends the client before the engine is shut down and before the server
            // is destroyed.
            WebBackend backend;
            backend.setBaseUrl(server.origin());
            backend.timeoutSeconds = c.deadlineSeconds;
            std::optional<AccountResult> signedIn;
            backend.signIn("ada@example.org", "password1", [&](const AccountResult& r) { signedIn = r; });
            std::optional<DocumentResult> read, written;
            // The read and the write are sent without waiting for the sign-in, so all three
            // requests are outstanding together.
            backend.readDocument("u1", [&](const DocumentResult& r) { read = r; });
            backend.writeDocument("u1", "{}", [&](const DocumentResult& r) { written = r; });
            // There is no limit here, so a request that did not end would show as a hanging test
            // and not as a failed expectation.
            while (!signedIn || !read || !written)
                engine::Application::runFrames(1);
            EXPECT_EQ(signedIn->outcome, RequestOutcome::Failed);
            EXPECT_FALSE(backend.currentUser());
            EXPECT_EQ(read->outcome, RequestOutcome::Failed) << "no copy is known to be there or not";
            EXPECT_EQ(written->outcome, RequestOutcome::Failed) << "nothing confirmed the write";
        }
        engine::Application::shutdown();
    }
}

// A server busy signing players in answers 503 with the seconds to wait: the client sends the request
// again once they are over, and not before, while its deadline leaves time for it; a longer wait, or
// a 503 that names none, ends the request with the refusal at once. Time is the frames', so the test
// never sleeps.
TEST(WebBackendBusyServerTest, ARequestIsSentAgainAfterTheWaitTheServerAsksFor) {
    struct Case {
        const char* name;
        int busyAnswers;
        const char* retryAfter;
        float deadlineSeconds;
        bool written;
        int requests;
    };
    const Case cases[] = {
        {"busy twice, a second each", 2, "1", 10.0f, true, 3},
        {"busy for longer than the deadline leaves", 1, "30", 10.0f, false, 1},
        {"busy without saying for how long", 1, "", 10.0f, false, 1},
        {"a date in place of the seconds", 1, "Wed, 21 Oct 2026 07:28:00 GMT", 10.0f, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::TempDataFolder data;
        engine::Application::init({});
        BusyServer server(c.busyAnswers, c.retryAfter);
        {
            WebBackend backend;
            backend.setBaseUrl(server.url());
            backend.timeoutSeconds = c.deadlineSeconds;
            std::optional<DocumentResult> written;
            backend.writeDocument("u1", "{}", [&](const DocumentResult& r) { written = r; });
            // The frame time at which each request was sent: each frame's requests are let finish
            // before the next, so that one sent too soon has reached the server when it is counted.
            std::vector<double> arrived;
            while (!written) {
                engine::Application::runFrames(1);
                engine::WebRequest::waitForAll();
                while (static_cast<int>(arrived.size()) < server.requests())
                    arrived.push_back(engine::Time::realtimeSinceStartupAsDouble());
            }
            EXPECT_EQ(written->outcome == RequestOutcome::Completed, c.written) << written->message;
            EXPECT_EQ(server.requests(), c.requests);
            for (size_t i = 1; i < arrived.size(); ++i) {
                EXPECT_GE(arrived[i] - arrived[i - 1], 1.0 - engine::Time::kSlack)
                    << "request " << i + 1 << " was sent before the second the server asked for";
            }
            if (!c.written) {
                EXPECT_EQ(written->message, "busy") << "the server's refusal is what the caller hears";
            }
        }
        engine::Application::shutdown();
    }
}

} // namespace
