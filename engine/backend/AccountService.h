#pragma once
#include <functional>
#include <optional>
#include <string>

namespace engine::backend {

// How a backend request ended. Every completion runs later, on the main thread.
enum class RequestOutcome { Completed, Failed, Cancelled };

struct AccountUser {
    std::string id;
    std::string displayName;
    std::string email;
};

struct AccountResult;
struct DocumentResult;
using AccountCompletion = std::function<void(const AccountResult&)>;
using DocumentCompletion = std::function<void(const DocumentResult&)>;

struct AccountResult {
    RequestOutcome outcome = RequestOutcome::Failed;
    // Why it failed; empty otherwise.
    std::string message;
    // The signed-in user, when completed.
    AccountUser user;
};

// The backend's account service: e-mail and password accounts, one signed in at a time.
class IAccountService {
public:
    virtual ~IAccountService() = default;
    // Nobody when signed out. A session kept from an earlier run counts until it expires.
    virtual std::optional<AccountUser> currentUser() const = 0;
    // Told, on the main thread, whenever the signed-in user changes (sign-in, sign-out, a session
    // the backend ended); replaces an earlier listener.
    virtual void setStateListener(std::function<void()> listener) = 0;
    // A new account, signed in on success.
    virtual void createUser(const std::string& email, const std::string& password,
                            AccountCompletion onComplete) = 0;
    virtual void signIn(const std::string& email, const std::string& password,
                        AccountCompletion onComplete) = 0;
    // At once, here; the backend is told in the background.
    virtual void signOut() = 0;
    // Deletes the signed-in account with its cloud document; signs out on success.
    virtual void deleteUser(AccountCompletion onComplete) = 0;
};

struct DocumentResult {
    RequestOutcome outcome = RequestOutcome::Failed;
    std::string message;
    // False when the account has no document yet (a completed read).
    bool hasValue = false;
    std::string value;
    // A failed write: the copy changed since this client last read or wrote it. Read it again,
    // merge, and write the merged whole.
    bool conflict = false;
};

// The signed-in account's cloud document: one JSON text. An account reaches only its own.
class ICloudDocuments {
public:
    virtual ~ICloudDocuments() = default;
    // An empty id fails at once, before anything is asked.
    virtual void readDocument(const std::string& userId, DocumentCompletion onComplete) = 0;
    // Replaces the copy only if it is still the one this client last read or wrote (none read counts
    // as no copy there); else it fails as a conflict. One write per document is in flight at a time:
    // later ones wait, and of those waiting only the newest value is sent, for all of them.
    virtual void writeDocument(const std::string& userId, const std::string& value,
                               DocumentCompletion onComplete) = 0;
};

} // namespace engine::backend
