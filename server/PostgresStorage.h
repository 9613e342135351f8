/*
 * Declares a store with the same tasks as SqliteStorage, keeping accounts, sessions, documents,
 * achievements and scores in PostgreSQL. Callers go through the overrides of Storage, while the
 * three calls that deal in raw connections stay private. The pool's lists, its count of
 * connections being opened, a mutex and a condition variable are the state its calls share.
 */
#pragma once
#include "server/Storage.h"

#include <condition_variable>
#include <mutex>
#include <vector>

// libpq's PGconn is a typedef of this struct, so the header needs no libpq include.
struct pg_conn;

namespace server {

// PostgreSQL through libpq: a pool of connections, each request taking one for its statements, and
// opening another while all are busy, up to a limit. Every value goes as a parameter of
// PQexecParams, never into the SQL text.
class PostgresStorage : public Storage {
public:
    explicit PostgresStorage(const std::string& url, int maxConnections = 64);
    ~PostgresStorage() override;
    PostgresStorage(const PostgresStorage&) = delete;
    PostgresStorage& operator=(const PostgresStorage&) = delete;

    bool createAccount(const AccountRecord& account) override;
    std::optional<AccountRecord> accountByEmail(const std::string& emailKey) override;
    std::optional<AccountRecord> accountById(const std::string& id) override;
    void deleteAccount(const std::string& id, const std::string& emailDigest, int64_t now) override;
    // SqliteStorage makes room first: with maxSessions 5 it keeps the 4 that expire last, then
    // adds the new one.
    bool addSession(const std::string& tokenDigest, const SessionRecord& session, int maxSessions) override;
    std::optional<SessionRecord> session(const std::string& tokenDigest) override;
    void removeSession(const std::string& tokenDigest) override;
    void removeExpiredSessions(int64_t now) override;
    void removeSessions(const std::string& accountId) override;
    bool setPasswordHash(const std::string& accountId, const std::string& passwordHash) override;
    // In SqliteStorage a result above 0 is the longest wait among the keys, and then none is
    // counted.
    int64_t claimAttempt(const std::vector<AttemptKey>& keys, int64_t now) override;
    void clearAttempts(const std::string& key) override;
    std::optional<DocumentRecord> document(const std::string& accountId, const std::string& kind,
                                           const std::string& name) override;
    PutResult putDocument(const std::string& accountId, const std::string& kind, const DocumentRecord& doc,
                          const PutCondition& condition) override;
    std::vector<DocumentRecord> documents(const std::string& accountId, const std::string& kind) override;
    bool removeDocument(const std::string& accountId, const std::string& kind,
                        const std::string& name) override;
    Written reportAchievement(const std::string& accountId, const std::string& id, double percent,
                              int64_t maxAchievements) override;
    std::vector<AchievementRecord> achievements(const std::string& accountId) override;
    Written reportScore(const std::string& accountId, const std::string& board, int64_t score,
                        int64_t maxBoards) override;
    std::optional<ScoreStanding> standing(const std::string& accountId, const std::string& board) override;
    void ping() override;
    int64_t backupCount() override;

    // As nested classes these two may call the private acquire and release.
    class Rows;
    class Lease;

private:
    pg_conn* acquire();
    void release(pg_conn* connection);
    pg_conn* connect();

    const std::string mUrl;
    // With 64, 60 open connections and 4 being opened leave no room for another.
    const size_t mMaxConnections;
    // Connections being opened, counted against the limit.
    size_t mOpening = 0;
    std::mutex mMutex;
    std::condition_variable mFree;
    // Raw pointers: destroying the vector closes no connection, each needs its own PQfinish.
    std::vector<pg_conn*> mAll;
    std::vector<pg_conn*> mIdle;
};

} // namespace server
