#pragma once
#include "server/Storage.h"

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

namespace server {

// The embedded default: one SQLite file in write-ahead-log mode. SQLite writes one transaction at a
// time, so one connection writes, under a lock; reads run side by side on connections of their own
// and never wait for a write. Documents arriving together are committed together in one
// transaction (each still answered only once its commit is done), and the log is copied back into
// the file by a thread of its own, so no save waits for a checkpoint.
class SqliteStorage : public Storage {
public:
    explicit SqliteStorage(const std::string& path);
    ~SqliteStorage() override;
    SqliteStorage(const SqliteStorage&) = delete;
    SqliteStorage& operator=(const SqliteStorage&) = delete;

    bool createAccount(const AccountRecord& account) override;
    std::optional<AccountRecord> accountByEmail(const std::string& emailKey) override;
    std::optional<AccountRecord> accountById(const std::string& id) override;
    void deleteAccount(const std::string& id, const std::string& emailDigest, int64_t now) override;
    bool addSession(const std::string& tokenDigest, const SessionRecord& session, int maxSessions) override;
    std::optional<SessionRecord> session(const std::string& tokenDigest) override;
    void removeSession(const std::string& tokenDigest) override;
    void removeExpiredSessions(int64_t now) override;
    void removeSessions(const std::string& accountId) override;
    bool setPasswordHash(const std::string& accountId, const std::string& passwordHash) override;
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

private:
    class Connection;
    class Statement;
    class Reader;
    struct PendingPut;
    std::optional<AccountRecord> accountWhere(const char* sql, const std::string& key);
    void commitTogether(const std::vector<PendingPut*>& batch);
    PutResult writeDocument(const PendingPut& put);
    bool accountExists(const std::string& id);
    // Yes when the account exists and key is one of its rows or there is room for one more.
    Written withinQuota(const std::string& accountId, const char* countSql, const char* existsSql,
                        const std::string& key, int64_t limit);
    // Runs body in one transaction on the writing connection.
    template <class F> void writeTransaction(F body);
    void checkpoints();
    // What one checkpoint call reported.
    struct Checkpoint {
        int result = 0;
        int logPages = -1;
        int copiedPages = -1;
        // 0 is SQLITE_OK.
        bool copiedAll() const { return result == 0 && logPages == copiedPages; }
        bool emptied() const { return result == 0 && logPages == 0; }
    };
    // One at a time: SQLite answers a checkpoint that finds another under way busy at once, and a
    // deletion's must not be lost to the copying that follows every commit.
    Checkpoint checkpoint(sqlite3* db, int mode);
    // After a commit, with the writer's lock held: a log the checkpointing thread let pass its
    // bound is copied here, so that the next commit starts it over.
    void holdAtLogBound();
    // Copies the rest of the log with the writer held, so that its next commit starts it over.
    bool restartHoldingWriter(sqlite3* db);

    const std::string mPath;
    // The writing connection.
    std::mutex mMutex;
    std::unique_ptr<Connection> mWriter;
    // Reading connections not in use; more are opened while all are busy.
    std::mutex mReadersMutex;
    std::vector<std::unique_ptr<Connection>> mIdleReaders;
    // Documents waiting for the next commit, and whether one is under way.
    std::mutex mPendingMutex;
    std::condition_variable mCommitted;
    std::vector<PendingPut*> mPending;
    bool mCommitting = false;
    // The checkpointing thread, woken at each commit.
    std::mutex mCheckpointMutex;
    std::condition_variable mCheckpointWanted;
    // Held while a checkpoint runs; taken after mMutex where both are held.
    std::mutex mCheckpointing;
    bool mLogGrown = false;
    // Pages in the log after the last commit.
    std::atomic<int> mLogPages{0};
    // A deletion's log is still to be cut to nothing.
    bool mTruncateWanted = false;
    bool mClosing = false;
    std::thread mCheckpointer;
};

} // namespace server
