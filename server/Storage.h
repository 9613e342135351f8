#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

// A database call that failed (connection lost, disk full, constraint broken unexpectedly). The
// request that hit it answers 500; nothing half-written stays behind.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct AccountRecord {
    std::string id;
    // The e-mail address in lower case: the sign-in key.
    std::string emailKey;
    std::string email;
    std::string displayName;
    std::string passwordHash;
    int64_t createdAt = 0;
};

struct SessionRecord {
    std::string accountId;
    int64_t expiresAt = 0;
    int64_t createdAt = 0;
};

// One counter of attempts: failed sign-ins to one address from one client address, all failed
// sign-ins from a client address, or sign-ups from it. Keys are keyed digests, never the addresses.
struct AttemptKey {
    std::string key;
    // Attempts allowed before each further one waits (attemptDelay).
    int free = 3;
    // A counter left alone this long starts again from nothing.
    int64_t forgetAfter = 24 * 3600;
};

// The wait before the next attempt after count attempts in a row under a key that allows free ones,
// in seconds: 5 s after the first over the allowance, doubling up to 15 minutes.
int64_t attemptDelay(int count, int free);

// A stored document of one account: the cloud document, or one saved game with its metadata.
struct DocumentRecord {
    std::string name;
    std::string body;
    // JSON text of the writer's metadata (saved games: description and played time).
    std::string meta;
    int64_t updatedAt = 0;
    int64_t size = 0;
    // 1 for the first copy, one more with every write.
    int64_t version = 0;
};

// How a write of an account's row went. Every write checks, inside its own transaction, that the
// account still exists, so nothing is written beside or after its deletion.
enum class Written { Yes, NoAccount, OverQuota, Stale };

// The precondition and the limit of a document write.
struct PutCondition {
    // The version the writer last read (0: no copy yet); none writes over whatever is there.
    std::optional<int64_t> ifVersion;
    // Documents of the kind the account may hold; replacing one of them is always allowed.
    int64_t maxDocuments = 1;
};

struct PutResult {
    Written written = Written::Yes;
    // The stored version: the new one, or for Stale the one there (0: none).
    int64_t version = 0;
};

struct AchievementRecord {
    std::string id;
    double percent = 0;
};

struct ScoreStanding {
    int64_t best = 0;
    // 1 for the best score of the board.
    int64_t rank = 0;
    int64_t players = 0;
};

// What the server keeps, behind one interface so the database can be an embedded SQLite file or a
// PostgreSQL server. Every call is thread-safe and atomic: it is all written or none of it.
class Storage {
public:
    virtual ~Storage() = default;

    // False when the e-mail key is taken.
    virtual bool createAccount(const AccountRecord& account) = 0;
    virtual std::optional<AccountRecord> accountByEmail(const std::string& emailKey) = 0;
    virtual std::optional<AccountRecord> accountById(const std::string& id) = 0;
    // Removes the account with its sessions, documents, achievements and scores, and keeps a
    // backup record of the id and a digest of the e-mail address (never the address itself).
    virtual void deleteAccount(const std::string& id, const std::string& emailDigest, int64_t now) = 0;

    // Ends the oldest sessions of the account beyond maxSessions - 1 first. False when the account is
    // gone.
    virtual bool addSession(const std::string& tokenDigest, const SessionRecord& session,
                            int maxSessions) = 0;
    virtual std::optional<SessionRecord> session(const std::string& tokenDigest) = 0;
    virtual void removeSession(const std::string& tokenDigest) = 0;
    virtual void removeExpiredSessions(int64_t now) = 0;

    virtual void removeSessions(const std::string& accountId) = 0;
    // False when the account is gone.
    virtual bool setPasswordHash(const std::string& accountId, const std::string& passwordHash) = 0;

    // Counts one attempt under every key unless one of them must still wait, checked and counted in
    // one transaction so parallel attempts cannot all pass. The longest wait left in seconds, or 0
    // when the attempt was counted and may go ahead.
    virtual int64_t claimAttempt(const std::vector<AttemptKey>& keys, int64_t now) = 0;
    virtual void clearAttempts(const std::string& key) = 0;

    // kind is "cloudsave" (one document per account, name "") or "savedgame".
    virtual std::optional<DocumentRecord> document(const std::string& accountId, const std::string& kind,
                                                   const std::string& name) = 0;
    // Replaces the document in one transaction: a reader sees the old or the new copy.
    virtual PutResult putDocument(const std::string& accountId, const std::string& kind,
                                  const DocumentRecord& doc, const PutCondition& condition) = 0;
    // Without bodies.
    virtual std::vector<DocumentRecord> documents(const std::string& accountId, const std::string& kind) = 0;
    virtual bool removeDocument(const std::string& accountId, const std::string& kind,
                                const std::string& name) = 0;

    // Keeps the highest percent reported; at most maxAchievements ids an account.
    virtual Written reportAchievement(const std::string& accountId, const std::string& id, double percent,
                                      int64_t maxAchievements) = 0;
    virtual std::vector<AchievementRecord> achievements(const std::string& accountId) = 0;

    // Keeps the best (highest) score of the account on the board; at most maxBoards boards an account.
    virtual Written reportScore(const std::string& accountId, const std::string& board, int64_t score,
                                int64_t maxBoards) = 0;
    virtual std::optional<ScoreStanding> standing(const std::string& accountId, const std::string& board) = 0;

    // Throws StorageError when the database does not answer.
    virtual void ping() = 0;

    // How many deletion backups are kept (for the operator; no client reads them).
    virtual int64_t backupCount() = 0;
};

// A SQLite file at path, or a PostgreSQL server when location is a postgresql:// or postgres:// URL.
std::unique_ptr<Storage> openStorage(const std::string& location);

} // namespace server
