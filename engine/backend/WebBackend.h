#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/AccountService.h"

namespace engine::backend {

// The game's client of its backend server (HTTP with JSON): accounts and the cloud document. Each
// request is a WebRequest, bounded by one deadline and a cap on its answer, and completes on the main
// thread; a reply that comes after this client is gone is dropped. The session is kept in the preferences, so
// a player stays signed in across runs until it expires; its token is never logged.
class WebBackend : public IAccountService, public ICloudDocuments {
public:
    // The server's address: PRISMHOP_BACKEND_URL, else the local server that scripts/run starts.
    static constexpr const char* kDefaultUrl = "http://127.0.0.1:8787";
    WebBackend();
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    const std::string& baseUrl() const { return mBaseUrl; }
    void setBaseUrl(std::string url) { mBaseUrl = std::move(url); }
    float timeoutSeconds = 10.0f;

    std::optional<AccountUser> currentUser() const override;
    void setStateListener(std::function<void()> listener) override;
    void createUser(const std::string& email, const std::string& password,
                    AccountCompletion onComplete) override;
    void signIn(const std::string& email, const std::string& password, AccountCompletion onComplete) override;
    void signOut() override;
    void deleteUser(AccountCompletion onComplete) override;

    void readDocument(const std::string& userId, DocumentCompletion onComplete) override;
    void readBackups(DocumentCompletion onComplete) override;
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
    void sendSigned(const std::string& method, const std::string& path, std::string body,
                    std::function<void(const Reply&)> onReply);

private:
    struct Session {
        AccountUser user;
        std::string token;
        int64_t expiresAt = 0;
    };
    void loadSession() const;
    void keepSession(std::optional<Session> session);
    void send(const std::string& method, const std::string& path, std::string body, bool withToken,
              std::size_t maxAnswerBytes, std::function<void(const Reply&)> onReply);
    void openSession(const std::string& path, const std::string& email, const std::string& password,
                     AccountCompletion onComplete);

    std::string mBaseUrl;
    mutable bool mLoaded = false;
    mutable std::optional<Session> mSession;
    std::function<void()> mListener;
    std::shared_ptr<bool> mAlive = std::make_shared<bool>(true);
};

} // namespace engine::backend
