#include "server/SqliteStorage.h"

#include "server/Schema.h"

#include <sqlite3.h>

namespace server {

// One prepared statement: every value is bound, never pasted into the SQL.
class SqliteStorage::Statement {
public:
    Statement(sqlite3* db, const char* sql) : mDb(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(mStmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(const std::string& text) {
        check(
            sqlite3_bind_text(mStmt, ++mIndex, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind(int64_t value) {
        check(sqlite3_bind_int64(mStmt, ++mIndex, value));
        return *this;
    }
    Statement& bind(double value) {
        check(sqlite3_bind_double(mStmt, ++mIndex, value));
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int rc = sqlite3_step(mStmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    void run() {
        while (step()) {
        }
    }
    std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(mStmt, column))) : std::string();
    }
    int64_t integer(int column) const { return sqlite3_column_int64(mStmt, column); }
    double real(int column) const { return sqlite3_column_double(mStmt, column); }

private:
    void check(int rc) {
        if (rc != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail() { throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(mDb)); }

    sqlite3* mDb;
    sqlite3_stmt* mStmt = nullptr;
    int mIndex = 0;
};

SqliteStorage::SqliteStorage(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &mDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        throw StorageError("cannot open the database " + path + ": " + message);
    }
    sqlite3_busy_timeout(mDb, 5000);
    // The write-ahead log keeps every commit whole across a killed process; NORMAL syncs at
    // checkpoints only, which loses no commit to a crash of the process itself.
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    // Deleted rows (an account's e-mail address) are overwritten, not left in free pages.
    exec("PRAGMA secure_delete=ON");
    for (const char* sql : kSchema)
        exec(sql);
}

SqliteStorage::~SqliteStorage() {
    sqlite3_close(mDb);
}

void SqliteStorage::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError("sqlite: " + message);
    }
}

bool SqliteStorage::createAccount(const AccountRecord& a) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb, "INSERT INTO accounts (id, email_key, email, display_name, password_hash, created_at) "
                     "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    s.bind(a.id)
        .bind(a.emailKey)
        .bind(a.email)
        .bind(a.displayName)
        .bind(a.passwordHash)
        .bind(a.createdAt)
        .run();
    return sqlite3_changes(mDb) == 1;
}

std::optional<AccountRecord> SqliteStorage::accountWhere(const char* sql, const std::string& key) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb, sql);
    s.bind(key);
    if (!s.step())
        return std::nullopt;
    return AccountRecord{s.text(0), s.text(1), s.text(2), s.text(3), s.text(4), s.integer(5)};
}

std::optional<AccountRecord> SqliteStorage::accountByEmail(const std::string& emailKey) {
    return accountWhere("SELECT id, email_key, email, display_name, password_hash, created_at FROM accounts "
                        "WHERE email_key = ?",
                        emailKey);
}

std::optional<AccountRecord> SqliteStorage::accountById(const std::string& id) {
    return accountWhere("SELECT id, email_key, email, display_name, password_hash, created_at FROM accounts "
                        "WHERE id = ?",
                        id);
}

void SqliteStorage::deleteAccount(const std::string& id, const std::string& emailDigest, int64_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    exec("BEGIN IMMEDIATE");
    try {
        for (const char* sql :
             {"DELETE FROM sessions WHERE account_id = ?", "DELETE FROM documents WHERE account_id = ?",
              "DELETE FROM achievements WHERE account_id = ?", "DELETE FROM scores WHERE account_id = ?",
              "DELETE FROM accounts WHERE id = ?"})
            Statement(mDb, sql).bind(id).run();
        Statement(mDb, "INSERT INTO backups (account_id, email_digest, deleted_at) VALUES (?, ?, ?) "
                       "ON CONFLICT (account_id) DO UPDATE SET email_digest = excluded.email_digest, "
                       "deleted_at = excluded.deleted_at")
            .bind(id)
            .bind(emailDigest)
            .bind(now)
            .run();
        exec("COMMIT");
    } catch (...) {
        sqlite3_exec(mDb, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteStorage::addSession(const std::string& tokenDigest, const SessionRecord& session) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(mDb, "INSERT INTO sessions (token_digest, account_id, expires_at) VALUES (?, ?, ?)")
        .bind(tokenDigest)
        .bind(session.accountId)
        .bind(session.expiresAt)
        .run();
}

std::optional<SessionRecord> SqliteStorage::session(const std::string& tokenDigest) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb, "SELECT account_id, expires_at FROM sessions WHERE token_digest = ?");
    s.bind(tokenDigest);
    if (!s.step())
        return std::nullopt;
    return SessionRecord{s.text(0), s.integer(1)};
}

void SqliteStorage::removeSession(const std::string& tokenDigest) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(mDb, "DELETE FROM sessions WHERE token_digest = ?").bind(tokenDigest).run();
}

void SqliteStorage::removeExpiredSessions(int64_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(mDb, "DELETE FROM sessions WHERE expires_at <= ?").bind(now).run();
}

FailedSignIns SqliteStorage::failedSignIns(const std::string& emailKey) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb, "SELECT count, last_at FROM failed_sign_ins WHERE email_key = ?");
    s.bind(emailKey);
    if (!s.step())
        return {};
    return FailedSignIns{static_cast<int>(s.integer(0)), s.integer(1)};
}

void SqliteStorage::recordFailedSignIn(const std::string& emailKey, int64_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(
        mDb,
        "INSERT INTO failed_sign_ins (email_key, count, last_at) VALUES (?, 1, ?) "
        "ON CONFLICT (email_key) DO UPDATE SET count = failed_sign_ins.count + 1, last_at = excluded.last_at")
        .bind(emailKey)
        .bind(now)
        .run();
}

void SqliteStorage::clearFailedSignIns(const std::string& emailKey) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(mDb, "DELETE FROM failed_sign_ins WHERE email_key = ?").bind(emailKey).run();
}

std::optional<DocumentRecord> SqliteStorage::document(const std::string& accountId, const std::string& kind,
                                                      const std::string& name) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb, "SELECT name, body, meta, updated_at, length(body) FROM documents "
                     "WHERE account_id = ? AND kind = ? AND name = ?");
    s.bind(accountId).bind(kind).bind(name);
    if (!s.step())
        return std::nullopt;
    return DocumentRecord{s.text(0), s.text(1), s.text(2), s.integer(3), s.integer(4)};
}

void SqliteStorage::putDocument(const std::string& accountId, const std::string& kind,
                                const DocumentRecord& doc) {
    std::lock_guard<std::mutex> lock(mMutex);
    // One statement is one transaction: the row holds the old body or the new one.
    Statement(
        mDb,
        "INSERT INTO documents (account_id, kind, name, body, meta, updated_at) VALUES (?, ?, ?, ?, ?, ?) "
        "ON CONFLICT (account_id, kind, name) DO UPDATE SET body = excluded.body, meta = excluded.meta, "
        "updated_at = excluded.updated_at")
        .bind(accountId)
        .bind(kind)
        .bind(doc.name)
        .bind(doc.body)
        .bind(doc.meta)
        .bind(doc.updatedAt)
        .run();
}

std::vector<DocumentRecord> SqliteStorage::documents(const std::string& accountId, const std::string& kind) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(
        mDb, "SELECT name, meta, updated_at, length(body) FROM documents WHERE account_id = ? AND kind = ? "
             "ORDER BY name");
    s.bind(accountId).bind(kind);
    std::vector<DocumentRecord> out;
    while (s.step())
        out.push_back(DocumentRecord{s.text(0), {}, s.text(1), s.integer(2), s.integer(3)});
    return out;
}

bool SqliteStorage::removeDocument(const std::string& accountId, const std::string& kind,
                                   const std::string& name) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(mDb, "DELETE FROM documents WHERE account_id = ? AND kind = ? AND name = ?")
        .bind(accountId)
        .bind(kind)
        .bind(name)
        .run();
    return sqlite3_changes(mDb) == 1;
}

void SqliteStorage::reportAchievement(const std::string& accountId, const std::string& id, double percent) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(
        mDb,
        "INSERT INTO achievements (account_id, id, percent) VALUES (?, ?, ?) "
        "ON CONFLICT (account_id, id) DO UPDATE SET percent = max(achievements.percent, excluded.percent)")
        .bind(accountId)
        .bind(id)
        .bind(percent)
        .run();
}

std::vector<AchievementRecord> SqliteStorage::achievements(const std::string& accountId) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb, "SELECT id, percent FROM achievements WHERE account_id = ? ORDER BY id");
    s.bind(accountId);
    std::vector<AchievementRecord> out;
    while (s.step())
        out.push_back(AchievementRecord{s.text(0), s.real(1)});
    return out;
}

void SqliteStorage::reportScore(const std::string& accountId, const std::string& board, int64_t score) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(mDb, "INSERT INTO scores (board, account_id, score) VALUES (?, ?, ?) "
                   "ON CONFLICT (board, account_id) DO UPDATE SET score = max(scores.score, excluded.score)")
        .bind(board)
        .bind(accountId)
        .bind(score)
        .run();
}

std::optional<ScoreStanding> SqliteStorage::standing(const std::string& accountId, const std::string& board) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb,
                "SELECT mine.score, (SELECT count(*) FROM scores o WHERE o.board = mine.board AND o.score > "
                "mine.score) + 1, (SELECT count(*) FROM scores a WHERE a.board = mine.board) "
                "FROM scores mine WHERE mine.board = ? AND mine.account_id = ?");
    s.bind(board).bind(accountId);
    if (!s.step())
        return std::nullopt;
    return ScoreStanding{s.integer(0), s.integer(1), s.integer(2)};
}

int64_t SqliteStorage::backupCount() {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(mDb, "SELECT count(*) FROM backups");
    s.step();
    return s.integer(0);
}

} // namespace server
