#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/backend/AccountService.h"

namespace engine::backend {

// The game's client of its backend server (HTTP with JSON): accounts and the cloud document. Each
// request is a WebRequest, bounded by one deadline and a cap on its answer, and completes on the main
// thread; a reply that comes after this client is gone is dropped. A server too busy to answer (503
// with Retry-After) is asked again once the wait it gave is over, while the deadline allows. The
// session is kept in the preferences, so a player stays signed in across runs until it expires; its
// token is never logged.
class WebBackend : public IAccountService, public ICloudDocuments {
public:
    // The server's address: PRISMHOP_BACKEND_URL, else the local server that scripts/run starts.
    static constexpr const char* kDefaultUrl = "http://127.0.0.1:8787";
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    // Whether an address may be asked: https anywhere, plain http only on this machine (localhost,
    // 127.0.0.0/8, ::1). Requests to any other address fail at once, as unreachable, with one log line.
    static bool mayAsk(const std::string& url);
    const std::string& baseUrl() const { return mBaseUrl; }
    void setBaseUrl(std::string url) { mBaseUrl = std::move(url); }
    // Each request's deadline, from its first sending, its waits for a busy server included.
    float timeoutSeconds = 10.0f;

    std::optional<AccountUser> currentUser() const override;
    void setStateListener(std::function<void()> listener) override;
    void createUser(const std::string& email, const std::string& password,
                    AccountCompletion onComplete) override;
    void signIn(const std::string& email, const std::string& password, AccountCompletion onComplete) override;
    void signOut() override;
    void deleteUser(AccountCompletion onComplete) override;

    void readDocument(const std::string& userId, DocumentCompletion onComplete) override;
    void writeDocument(const std::string& userId, const std::string& value,
                       DocumentCompletion onComplete) override;

    // An answer of the server: status 0 when none came, timedOut when none came in time.
    struct Reply {
        int status = 0;
        std::string body;
        bool timedOut = false;
    };
    // A request on behalf of the signed-in account, carrying its token (none when nobody is signed
    // in). A 401 means the server has ended the session the request carried, which ends it here too
    // before onReply runs, unless another session has been opened since.
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // A request that carries no session (the configuration, the health check), its answer capped at
    // a small size.
    void sendUnsigned(const std::string& method, const std::string& path,
                      std::function<void(const Reply&)> onReply);
    void sendSigned(const std::string& method, const std::string& path, std::string body,
                    std::function<void(const Reply&)> onReply);
    void sendSigned(const std::string& method, const std::string& path, std::string body, Headers headers,
                    std::function<void(const Reply&)> onReply);
    // The header that makes a write replace only the copy of this version, as the server tagged it
    // (0: there was none, so the write may only create one).
    static std::pair<std::string, std::string> writePrecondition(int64_t version);
    // The version a document answer carries, 0 without one.
    static int64_t versionOf(const Reply& reply);

private:
    struct Session {
        AccountUser user;
        std::string token;
        int64_t expiresAt = 0;
    };
    void loadSession() const;
    void keepSession(std::optional<Session> session);
    void send(const std::string& method, const std::string& path, std::string body, Headers headers,
              bool withToken, std::size_t maxAnswerBytes, std::function<void(const Reply&)> onReply);
    struct Outgoing;
    // Sends outgoing, and again after each wait a busy server asks for that ends before its deadline.
    static void attempt(std::weak_ptr<bool> alive, std::shared_ptr<Outgoing> outgoing);
    // Sends one write of an account's document; the writes waiting for it follow when it is done.
    void startWrite(const std::string& userId, std::string value, std::vector<DocumentCompletion> callers);
    void openSession(const std::string& path, const std::string& email, const std::string& password,
                     AccountCompletion onComplete);

    std::string mBaseUrl;
    std::string mRefusedUrl; // the last address refused, so that its log line is written once
    mutable bool mLoaded = false;
    mutable std::optional<Session> mSession;
    std::function<void()> mListener;
    // Per account id: the version of its document last read or written here (0: none there).
    std::map<std::string, int64_t> mVersions;
    struct Writes {
        std::optional<std::string> next; // the newest value waiting
        std::vector<DocumentCompletion> waiting;
    };
    // Per account id with a write in flight: what waits for it.
    std::map<std::string, Writes> mWrites;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace engine::backend
