/*
 * Runs web requests against a small local server and checks how they end: with an answer, a
 * refusal, a time-out, a body over its cap or a quit. A test sets up the server first, starts the
 * request, waits for it and then reads the response, whose answered flag tells an answer from a
 * failure with an error text. The last test feeds date strings straight to the HTTP date parser.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/net/HttpDate.h"
#include "engine/net/WebRequest.h"
#include "support/EngineTest.h"
#include "support/LocalHttpServer.h"

namespace {

using namespace std::chrono;
using testsupport::LocalHttpServer;

class WebRequestTest : public testsupport::EngineTest {};

TEST_F(WebRequestTest, AnswersWithHeadersFoundWithoutRegardToCase) {
    LocalHttpServer server;
    server.setDate("Sun, 06 Nov 1994 08:49:37 GMT");
    auto request = engine::WebRequest::get(server.url(), 5.0f);
    // Blocks until the request has ended, so the response below is complete when it is read.
    engine::WebRequest::waitForAll();
    ASSERT_TRUE(request->isDone());
    const auto& r = request->response();
    ASSERT_TRUE(r.answered) << r.error;
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.body, "ok");
    // The pointer is checked before the next line dereferences it, because a header that was not
    // sent gives null.
    ASSERT_NE(r.header("date"), nullptr);
    EXPECT_EQ(*r.header("DATE"), "Sun, 06 Nov 1994 08:49:37 GMT");
    EXPECT_EQ(r.header("X-Missing"), nullptr);
}

TEST_F(WebRequestTest, FailuresEndTheRequestWithAReason) {
    LocalHttpServer slow;
    slow.setDelayMs(600);
    // The server holds its answer for 0.6 s, three times the 0.2 s allowed.
    auto timedOut = engine::WebRequest::get(slow.url(), 0.2f);
    auto notWeb = engine::WebRequest::get("file:///etc/passwd");
    auto spaced = engine::WebRequest::get("http://127.0.0.1/a b");
    // These two checks come before the wait on purpose: a scheme other than the web's, or a space
    // in the address, must end the request inside get itself.
    EXPECT_TRUE(notWeb->isDone()) << "refused at once";
    EXPECT_TRUE(spaced->isDone());
    engine::WebRequest::waitForAll();
    for (const auto* r : {&timedOut->response(), &notWeb->response(), &spaced->response()}) {
        EXPECT_FALSE(r->answered);
        EXPECT_FALSE(r->error.empty());
    }
}

// The time-out once held per read, so a byte now and then kept a request alive for ever, and a body
// was kept whole however large. Each case ends on its own; none waits for the server to finish.
TEST_F(WebRequestTest, OneDeadlineForTheWholeRequestAndABodyCapPerKind) {
    using Body = LocalHttpServer::Body;
    struct Case {
        const char* what;
        Body body;
        float timeout;
        std::size_t cap;
        bool answered;
        const char* error;
    };
    // The 30 s limits are far longer than the cap cases need, so those rows end by size and not by
    // time. A cap of 0 is a mode of its own: the endless body is not an error, and the request
    // succeeds with status and headers alone.
    const Case cases[] = {
        {"a trickle past the deadline", Body::Trickle, 0.5f, engine::WebRequest::kDefaultMaxBodyBytes, false,
         "no answer within 0.5 s"},
        {"an endless body", Body::Endless, 30.0f, engine::WebRequest::kDefaultMaxBodyBytes, false,
         "larger than 1048576 bytes"},
        {"a body past its cap", Body::Ok, 30.0f, 1, false, "larger than 1 bytes"},
        {"headers only, of an endless body", Body::Endless, 30.0f, 0, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server;
        server.setDate("Sun, 06 Nov 1994 08:49:37 GMT");
        server.setBody(c.body);
        auto request = engine::WebRequest::get(server.url(), c.timeout, c.cap);
        engine::WebRequest::waitForAll();
        ASSERT_TRUE(request->isDone());
        const auto& r = request->response();
        EXPECT_EQ(r.answered, c.answered) << r.error;
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        if (c.answered) {
            EXPECT_EQ(r.status, 200);
            ASSERT_NE(r.header("Date"), nullptr);
            EXPECT_TRUE(r.body.empty());
        } else {
            // Bytes that arrived before the deadline or the cap was hit must not reach the caller
            // as if they were a whole body.
            EXPECT_TRUE(r.body.empty()) << "nothing of a failed answer is kept";
        }
    }
}

// Quitting once joined every request, each up to its time-out; a quit now ends them at once.
TEST_F(WebRequestTest, AQuitAbandonsTheRequestsInFlight) {
    LocalHttpServer server;
    server.setDelayMs(60000);
    auto request = engine::WebRequest::get(server.url(), 60.0f);
    // Waits until the server has seen the request, so the shutdown below meets one truly in flight
    // and not one still to be sent.
    while (server.requests() == 0)
        std::this_thread::yield();
    EXPECT_FALSE(request->isDone());
    engine::Application::shutdown();
    // The server would hold its answer for 60 s, so being done here comes from the shutdown, and
    // the error text says so.
    ASSERT_TRUE(request->isDone());
    EXPECT_FALSE(request->response().answered);
    EXPECT_NE(request->response().error.find("abandoned"), std::string::npos) << request->response().error;
    // Pairs the shutdown with a new start, so the test leaves a running application behind.
    engine::Application::init({});
}

TEST_F(WebRequestTest, ReachabilityCanBeSwitchedOffForOneRun) {
    engine::WebRequest::setNetworkReachable(false);
    EXPECT_FALSE(engine::WebRequest::networkReachable());
    // Nothing sets the flag back by hand; a shutdown followed by an init must restore it.
    engine::Application::shutdown();
    engine::Application::init({});
    EXPECT_TRUE(engine::WebRequest::networkReachable());
}

TEST(HttpDateTest, ReadsTheThreeFormsServersSend) {
    // The three accepted forms name this same moment in UTC, so the two-digit year 94 has to be
    // read as 1994.
    const auto expected = sys_days(1994y / November / 6) + 8h + 49min + 37s;
    struct Case {
        const char* text;
        bool ok;
    };
    // The refused rows include well-shaped text with impossible values, such as 31 February and
    // hour 25, and a zone other than GMT.
    const Case cases[] = {
        {"Sun, 06 Nov 1994 08:49:37 GMT", true},
        {"Sunday, 06-Nov-94 08:49:37 GMT", true},
        {"Sun Nov  6 08:49:37 1994", true},
        {"Sun, 06 Nov 1994 08:49:37 PST", false},
        {"Sun, 31 Feb 1994 08:49:37 GMT", false},
        {"Sun, 06 Nov 1994 25:49:37 GMT", false},
        {"yesterday", false},
        {"", false},
    };
    for (const auto& c : cases) {
        const auto parsed = engine::parseHttpDate(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        // The expectation above does not stop the test on failure, so the parsed value is tested
        // again before it is dereferenced.
        if (c.ok && parsed) {
            EXPECT_EQ(*parsed, expected) << c.text;
        }
    }
}

} // namespace
