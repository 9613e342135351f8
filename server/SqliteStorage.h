#pragma once
#include "server/Storage.h"

#include <mutex>

struct sqlite3;

namespace server {

// The embedded default: one SQLite file in write-ahead-log mode. One connection serves every thread
// under a lock, since SQLite writes one transaction at a time anyway.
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
    void addSession(const std::string& tokenDigest, const SessionRecord& session) override;
    std::optional<SessionRecord> session(const std::string& tokenDigest) override;
    void removeSession(const std::string& tokenDigest) override;
    void removeExpiredSessions(int64_t now) override;
    FailedSignIns failedSignIns(const std::string& emailKey) override;
    void recordFailedSignIn(const std::string& emailKey, int64_t now) override;
    void clearFailedSignIns(const std::string& emailKey) override;
    std::optional<DocumentRecord> document(const std::string& accountId, const std::string& kind,
                                           const std::string& name) override;
    void putDocument(const std::string& accountId, const std::string& kind,
                     const DocumentRecord& doc) override;
    std::vector<DocumentRecord> documents(const std::string& accountId, const std::string& kind) override;
    bool removeDocument(const std::string& accountId, const std::string& kind,
                        const std::string& name) override;
    void reportAchievement(const std::string& accountId, const std::string& id, double percent) override;
    std::vector<AchievementRecord> achievements(const std::string& accountId) override;
    void reportScore(const std::string& accountId, const std::string& board, int64_t score) override;
    std::optional<ScoreStanding> standing(const std::string& accountId, const std::string& board) override;
    int64_t backupCount() override;

private:
    class Statement;
    void exec(const char* sql);
    std::optional<AccountRecord> accountWhere(const char* sql, const std::string& key);

    std::mutex mMutex;
    sqlite3* mDb = nullptr;
};

} // namespace server
