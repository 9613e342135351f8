#include "engine/backend/WebBackend.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "engine/backend/JsonMembers.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Preferences.h"

namespace engine::backend {

using nlohmann::json;

namespace {

constexpr const char* kSessionKey = "backend.session";
constexpr const char* kUnreachable = "The backend cannot be reached.";
// The largest answers read: the account routes answer a few fields; a cloud document, a backup or a
// saved game is at most a few megabytes (the server's own caps), escaped in JSON.
constexpr std::size_t kAccountAnswerBytes = 64 * 1024;
constexpr std::size_t kDocumentAnswerBytes = 16 * 1024 * 1024;
// The operator's configuration is at most 64 KB as the server keeps it, escaped in JSON.
constexpr std::size_t kUnsignedAnswerBytes = 256 * 1024;

// The server's own words for a refusal, else a plain one.
std::string failureText(const WebBackend::Reply& reply) {
    if (reply.status == 0)
        return kUnreachable;
    const json body = json::parse(reply.body, nullptr, false);
    std::string text = body.is_object() ? textMember(body, "error") : std::string();
    return text.empty() ? "The backend answered " + std::to_string(reply.status) + "." : text;
}

// The host of an address (without brackets or port), lowercased; empty when there is none.
std::string hostOf(const std::string& url) {
    const auto start = url.find("://");
    if (start == std::string::npos)
        return {};
    std::string authority = url.substr(start + 3, url.find_first_of("/?#", start + 3) - start - 3);
    if (const auto at = authority.rfind('@'); at != std::string::npos)
        authority.erase(0, at + 1);
    std::string host = authority[0] == '[' ? authority.substr(1, authority.find(']') - 1)
                                           : authority.substr(0, authority.find(':'));
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    return host;
}

bool isLoopback(const std::string& host) {
    if (host == "localhost" || host == "::1")
        return true;
    // 127.0.0.0/8, written as four decimal parts
    int parts = 0, digits = 0;
    for (char c : host) {
        if (c == '.') {
            if (digits == 0)
                return false;
            ++parts;
            digits = 0;
        } else if (c >= '0' && c <= '9' && digits < 3) {
            ++digits;
        } else {
            return false;
        }
    }
    return parts == 3 && digits > 0 && host.rfind("127.", 0) == 0;
}

// The wait a busy server asks for before the request is sent again: "503 Service Unavailable" with
// Retry-After in seconds. Nothing for any other answer, and for a date in its place.
std::optional<double> retryAfter(const WebResponse& response) {
    if (!response.answered || response.status != 503)
        return std::nullopt;
    const std::string* value = response.header("Retry-After");
    if (!value || value->empty())
        return std::nullopt;
    unsigned seconds = 0;
    const char* last = value->data() + value->size();
    if (std::from_chars(value->data(), last, seconds).ptr != last)
        return std::nullopt;
    return static_cast<double>(seconds);
}

// Requests waiting out a Retry-After, each sent again in the first frame past its time. The wait is
// counted on the engine's real time, which headless runs advance by their frames, as every other
// wait of the game.
class Resends : public PlayerLoopSystem {
public:
    static Resends& instance() {
        static Resends r;
        static const bool added = (Application::addSystem(&r), true);
        (void)added;
        return r;
    }
    void add(double due, std::function<void()> resend) { mWaiting.push_back({due, std::move(resend)}); }
    void endFrame() override {
        const double now = Time::realtimeSinceStartupAsDouble();
        // A resend may be refused at once and wait again: take the due ones out first.
        std::vector<std::function<void()>> due;
        for (auto it = mWaiting.begin(); it != mWaiting.end();) {
            if (now >= it->due) {
                due.push_back(std::move(it->resend));
                it = mWaiting.erase(it);
            } else {
                ++it;
            }
        }
        for (const auto& resend : due)
            resend();
    }
    void shutdown() override { mWaiting.clear(); }

private:
    struct Waiting {
        double due;
        std::function<void()> resend;
    };
    std::vector<Waiting> mWaiting;
};

} // namespace

// A request and its one deadline, kept for sending again.
struct WebBackend::Outgoing {
    std::string method;
    std::string url;
    Headers headers;
    std::string body;
    std::size_t maxAnswerBytes = 0;
    std::chrono::steady_clock::time_point deadline;
    std::function<void(const Reply&)> onReply;
};

bool WebBackend::mayAsk(const std::string& url) {
    std::string scheme = url.substr(0, url.find("://"));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return scheme == "https" || (scheme == "http" && isLoopback(hostOf(url)));
}

WebBackend::WebBackend() {
    const char* url = std::getenv("PRISMHOP_BACKEND_URL");
    mBaseUrl = url && *url ? url : kDefaultUrl;
}

WebBackend::~WebBackend() {
    *mAlive = false;
}

void WebBackend::loadSession() const {
    if (mLoaded)
        return;
    mLoaded = true;
    const json kept = json::parse(Preferences::getString(kSessionKey), nullptr, false);
    if (!kept.is_object() || textMember(kept, "token").empty() || textMember(kept, "userId").empty())
        return;
    mSession =
        Session{{textMember(kept, "userId"), textMember(kept, "displayName"), textMember(kept, "email")},
                textMember(kept, "token"),
                kept.value("expiresAt", int64_t{0})};
}

void WebBackend::keepSession(std::optional<Session> session) {
    mLoaded = true;
    mSession = std::move(session);
    if (!mSession) {
        Preferences::deleteKey(kSessionKey);
    } else {
        Preferences::setString(kSessionKey, json{{"userId", mSession->user.id},
                                                 {"displayName", mSession->user.displayName},
                                                 {"email", mSession->user.email},
                                                 {"token", mSession->token},
                                                 {"expiresAt", mSession->expiresAt}}
                                                .dump());
    }
    Preferences::save();
    if (mListener)
        mListener();
}

std::optional<AccountUser> WebBackend::currentUser() const {
    loadSession();
    if (!mSession)
        return std::nullopt;
    return mSession->user;
}

void WebBackend::setStateListener(std::function<void()> listener) {
    mListener = std::move(listener);
}

void WebBackend::send(const std::string& method, const std::string& path, std::string body, Headers headers,
                      bool withToken, std::size_t maxAnswerBytes, std::function<void(const Reply&)> onReply) {
    loadSession();
    // Accounts, passwords and sessions never cross a network in clear: plain http is for a server on
    // this machine only. Refused, the request ends as if the server were unreachable.
    if (!mayAsk(mBaseUrl)) {
        if (mRefusedUrl != mBaseUrl)
            Log::warning("WebBackend: refused plain http to " + hostOf(mBaseUrl) +
                         ": the backend is asked over https, or over http only on this machine");
        mRefusedUrl = mBaseUrl;
        std::weak_ptr<bool> alive = mAlive;
        Application::runOnMainThread([alive, onReply = std::move(onReply)] {
            if (alive.lock())
                onReply(Reply{});
        });
        return;
    }
    if (withToken && mSession)
        headers.emplace_back("Authorization", "Bearer " + mSession->token);
    if (!body.empty())
        headers.emplace_back("Content-Type", "application/json");
    auto outgoing = std::make_shared<Outgoing>(Outgoing{
        method, mBaseUrl + path, std::move(headers), std::move(body), maxAnswerBytes,
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(0.0f, timeoutSeconds))),
        std::move(onReply)});
    attempt(mAlive, std::move(outgoing));
}

// One deadline for the whole request, its waits for a busy server included, and a cap on the
// answer: a server that trickles or never ends its answer costs a bounded wait and bounded memory,
// and the reply always comes. A server busy for longer than the deadline leaves is answered with its
// refusal at once.
void WebBackend::attempt(std::weak_ptr<bool> alive, std::shared_ptr<Outgoing> outgoing) {
    const std::chrono::duration<double> left = outgoing->deadline - std::chrono::steady_clock::now();
    WebRequest::send(outgoing->method, outgoing->url, outgoing->headers, outgoing->body,
                     static_cast<float>(std::max(0.0, left.count())), outgoing->maxAnswerBytes,
                     [alive, outgoing](const WebResponse& response) {
                         if (!alive.lock())
                             return;
                         const auto wait = retryAfter(response);
                         if (wait && std::chrono::steady_clock::now() + std::chrono::duration<double>(*wait) <
                                         outgoing->deadline) {
                             Resends::instance().add(Time::realtimeSinceStartupAsDouble() + *wait,
                                                     [alive, outgoing] {
                                                         if (alive.lock())
                                                             attempt(alive, outgoing);
                                                     });
                             return;
                         }
                         Reply reply;
                         if (response.answered)
                             reply = Reply{response.status, response.body, false};
                         else
                             reply.timedOut = response.timedOut;
                         outgoing->onReply(reply);
                     });
}

std::pair<std::string, std::string> WebBackend::writePrecondition(int64_t version) {
    if (version > 0)
        return {"If-Match", "\"" + std::to_string(version) + "\""};
    return {"If-None-Match", "*"};
}

int64_t WebBackend::versionOf(const Reply& reply) {
    const json body = json::parse(reply.body, nullptr, false);
    return body.is_object() ? std::max<int64_t>(0, integerMember(body, "version")) : 0;
}

void WebBackend::sendUnsigned(const std::string& method, const std::string& path,
                              std::function<void(const Reply&)> onReply) {
    send(method, path, {}, {}, false, kUnsignedAnswerBytes, std::move(onReply));
}

void WebBackend::sendSigned(const std::string& method, const std::string& path, std::string body,
                            std::function<void(const Reply&)> onReply) {
    sendSigned(method, path, std::move(body), {}, std::move(onReply));
}

void WebBackend::sendSigned(const std::string& method, const std::string& path, std::string body,
                            Headers headers, std::function<void(const Reply&)> onReply) {
    // A refusal ends only the session the request was signed with: a late answer to a request of an
    // earlier session must not sign out the account signed in since.
    loadSession();
    std::string token = mSession ? mSession->token : std::string();
    send(method, path, std::move(body), std::move(headers), true, kDocumentAnswerBytes,
         [this, token = std::move(token), onReply = std::move(onReply)](const Reply& reply) {
             if (reply.status == 401 && mSession && mSession->token == token)
                 keepSession(std::nullopt);
             onReply(reply);
         });
}

void WebBackend::openSession(const std::string& path, const std::string& email, const std::string& password,
                             AccountCompletion onComplete) {
    send("POST", path, json{{"email", email}, {"password", password}}.dump(), {}, false, kAccountAnswerBytes,
         [this, onComplete = std::move(onComplete)](const Reply& reply) {
             AccountResult result;
             const json body = json::parse(reply.body, nullptr, false);
             if ((reply.status == 200 || reply.status == 201) && body.is_object() &&
                 !textMember(body, "userId").empty() && !textMember(body, "token").empty()) {
                 Session session{
                     {textMember(body, "userId"), textMember(body, "displayName"), textMember(body, "email")},
                     textMember(body, "token"),
                     body.value("expiresAt", int64_t{0})};
                 result.outcome = RequestOutcome::Completed;
                 result.user = session.user;
                 keepSession(std::move(session));
             } else {
                 result.message = failureText(reply);
             }
             if (onComplete)
                 onComplete(result);
         });
}

void WebBackend::createUser(const std::string& email, const std::string& password,
                            AccountCompletion onComplete) {
    openSession("/v1/accounts", email, password, std::move(onComplete));
}

void WebBackend::signIn(const std::string& email, const std::string& password, AccountCompletion onComplete) {
    openSession("/v1/sessions", email, password, std::move(onComplete));
}

void WebBackend::signOut() {
    loadSession();
    if (!mSession)
        return;
    send("DELETE", "/v1/sessions", {}, {}, true, kAccountAnswerBytes, [](const Reply&) {});
    keepSession(std::nullopt);
}

void WebBackend::deleteUser(AccountCompletion onComplete) {
    loadSession();
    if (!mSession) {
        Application::runOnMainThread([onComplete = std::move(onComplete)] {
            if (onComplete)
                onComplete(AccountResult{RequestOutcome::Failed, "Nobody is signed in.", {}});
        });
        return;
    }
    sendSigned("DELETE", "/v1/account", {}, [this, onComplete = std::move(onComplete)](const Reply& reply) {
        AccountResult result;
        if (reply.status == 204) {
            result.outcome = RequestOutcome::Completed;
            keepSession(std::nullopt);
        } else {
            result.message = failureText(reply);
        }
        if (onComplete)
            onComplete(result);
    });
}

void WebBackend::readDocument(const std::string& userId, DocumentCompletion onComplete) {
    if (userId.empty()) {
        Application::runOnMainThread([onComplete = std::move(onComplete)] {
            onComplete(DocumentResult{RequestOutcome::Failed, "No account id given.", false, {}, false});
        });
        return;
    }
    sendSigned("GET", "/v1/cloudsave/" + userId, {},
               [this, userId, onComplete = std::move(onComplete)](const Reply& reply) {
                   DocumentResult result;
                   const json body = json::parse(reply.body, nullptr, false);
                   if (reply.status == 200 && body.is_object() && body.contains("value") &&
                       body["value"].is_string()) {
                       result.outcome = RequestOutcome::Completed;
                       result.hasValue = true;
                       result.value = body["value"].get<std::string>();
                       mVersions[userId] = versionOf(reply);
                   } else if (reply.status == 404 && isServerRefusal(reply.body)) {
                       // "No copy yet" only in the server's own words: a 404 page of anything else in
                       // the way is no answer about the account's copy.
                       result.outcome = RequestOutcome::Completed;
                       mVersions[userId] = 0;
                   } else {
                       result.message = failureText(reply);
                   }
                   onComplete(result);
               });
}

void WebBackend::writeDocument(const std::string& userId, const std::string& value,
                               DocumentCompletion onComplete) {
    if (userId.empty()) {
        Application::runOnMainThread([onComplete = std::move(onComplete)] {
            onComplete(DocumentResult{RequestOutcome::Failed, "No account id given.", false, {}, false});
        });
        return;
    }
    // Two writes of one document in flight could land in either order, and the second would carry
    // a version the first has already used up: the later ones wait, and only the newest is sent.
    if (const auto it = mWrites.find(userId); it != mWrites.end()) {
        it->second.next = value;
        it->second.waiting.push_back(std::move(onComplete));
        return;
    }
    startWrite(userId, value, {std::move(onComplete)});
}

void WebBackend::startWrite(const std::string& userId, std::string value,
                            std::vector<DocumentCompletion> callers) {
    mWrites[userId];
    const auto known = mVersions.find(userId);
    // Never read here: the write may only create the copy, so an existing one is merged, not lost.
    Headers headers{writePrecondition(known != mVersions.end() ? known->second : 0)};
    sendSigned("PUT", "/v1/cloudsave/" + userId, json{{"value", std::move(value)}}.dump(), std::move(headers),
               [this, userId, callers = std::move(callers)](const Reply& reply) {
                   DocumentResult result;
                   // Written only when the server says so with the version it wrote: a 200 page from
                   // anything else in the way is no confirmation.
                   const json body = json::parse(reply.body, nullptr, false);
                   if (reply.status == 200 && confirmsWrite(body)) {
                       result.outcome = RequestOutcome::Completed;
                       mVersions[userId] = versionOf(reply);
                   } else {
                       result.message = failureText(reply);
                       result.conflict = reply.status == 412 && isServerRefusal(reply.body);
                       if (result.conflict)
                           mVersions.erase(userId);
                   }
                   Writes waiting = std::move(mWrites[userId]);
                   mWrites.erase(userId);
                   // After a conflict the waiting values are as stale as this one: they hear the same, and
                   // their writers merge before writing again.
                   if (result.conflict || !waiting.next) {
                       for (const DocumentCompletion& caller : waiting.waiting)
                           caller(result);
                   } else {
                       startWrite(userId, std::move(*waiting.next), std::move(waiting.waiting));
                   }
                   for (const DocumentCompletion& caller : callers)
                       caller(result);
               });
}

} // namespace engine::backend
