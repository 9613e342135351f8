#include "server/SqliteStorage.h"

#include "server/Schema.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <map>
#include <string_view>
#include <thread>

namespace server {

namespace {

void exec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError("sqlite: " + message);
    }
}

sqlite3* connect(const std::string& path, int flags) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
        const std::string message = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        throw StorageError("cannot open the database " + path + ": " + message);
    }
    return db;
}

// How long a statement waits for a lock another connection holds before it fails.
constexpr std::chrono::seconds kBusyLimit{5};

// The log is copied back into the file after every commit, beside the writer, so it is always
// nearly all copied; the writer starts it over by itself at the first commit that finds it all
// copied. A log that saves without a pause between them let grow past this many pages (24 MB) is
// started over with the writer held: what is left to copy then is the last commits' pages.
constexpr int kRestartPages = 6000;
// Past this many (32 MB) the checkpointing thread has fallen behind (a loaded machine seldom runs
// it): the commit that finds it so copies and starts the log over itself before its caller goes on.
constexpr int kHoldPages = 8000;
// A copy that readers kept from reaching the end of the log is tried again this soon.
constexpr std::chrono::milliseconds kCopyAgain{5};

// Sets the connection to read from the file, so that it knows the log: one that never read the
// database has no view of the log, and every checkpoint on it reports nothing to do.
void readSchema(sqlite3* db) {
    exec(db, "SELECT count(*) FROM sqlite_master");
}

} // namespace

// One connection to the file and the statements prepared on it, kept for its next calls: preparing
// them again each time took a third of the writing connection's time under a crowd of saves. A
// connection is used by one thread at a time.
class SqliteStorage::Connection {
public:
    Connection(const std::string& path, int flags) : mDb(connect(path, flags)) {
        sqlite3_busy_handler(mDb, &Connection::busy, this);
    }
    ~Connection() {
        for (const auto& [sql, kept] : mKept)
            sqlite3_finalize(kept.stmt);
        sqlite3_close(mDb);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* db() const { return mDb; }

    // The kept statement for sql, or a new one while that is in use.
    sqlite3_stmt* take(const char* sql) {
        const auto it = mKept.find(std::string_view(sql));
        if (it != mKept.end() && !it->second.inUse) {
            it->second.inUse = true;
            return it->second.stmt;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(mDb, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(mDb));
        }
        if (it == mKept.end())
            mKept.emplace(sql, Kept{stmt, true});
        return stmt;
    }
    // Reset, so that it holds no read of the file open, and its texts let go.
    void give(const char* sql, sqlite3_stmt* stmt) {
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        const auto it = mKept.find(std::string_view(sql));
        if (it != mKept.end() && it->second.stmt == stmt)
            it->second.inUse = false;
        else
            sqlite3_finalize(stmt);
    }

private:
    // SQLite's own wait sleeps 1, 2, 5, 10, 15, 20, then 25 ms and more between tries, so a writer
    // held back 3 ms by a checkpoint waited 8, and a checkpoint waiting for a reader's last
    // microseconds held every writer off for as long. This one tries again every 100 us for the
    // first 5 ms, then every millisecond.
    static int busy(void* self, int tries) {
        auto& connection = *static_cast<Connection*>(self);
        const auto now = std::chrono::steady_clock::now();
        if (tries == 0)
            connection.mBusySince = now;
        if (now - connection.mBusySince >= kBusyLimit)
            return 0;
        std::this_thread::sleep_for(tries < 50 ? std::chrono::microseconds(100)
                                               : std::chrono::milliseconds(1));
        return 1;
    }

    struct Kept {
        sqlite3_stmt* stmt;
        bool inUse;
    };
    sqlite3* mDb;
    std::chrono::steady_clock::time_point mBusySince;
    std::map<std::string, Kept, std::less<>> mKept;
};

// One prepared statement: every value is bound, never pasted into the SQL. It is the connection's
// kept one for the same text, reset and given back when done.
class SqliteStorage::Statement {
public:
    Statement(Connection& connection, const char* sql)
        : mConnection(connection), mSql(sql), mStmt(connection.take(sql)) {}
    ~Statement() { mConnection.give(mSql, mStmt); }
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
    [[noreturn]] void fail() {
        throw StorageError(std::string("sqlite: ") + sqlite3_errmsg(mConnection.db()));
    }

    Connection& mConnection;
    const char* mSql;
    sqlite3_stmt* mStmt;
    int mIndex = 0;
};

// A reading connection for the length of a call.
class SqliteStorage::Reader {
public:
    explicit Reader(SqliteStorage& owner) : mOwner(owner) {
        {
            std::lock_guard<std::mutex> lock(owner.mReadersMutex);
            if (!owner.mIdleReaders.empty()) {
                mConnection = std::move(owner.mIdleReaders.back());
                owner.mIdleReaders.pop_back();
            }
        }
        if (!mConnection) {
            mConnection = std::make_unique<Connection>(owner.mPath, SQLITE_OPEN_READWRITE);
            sqlite3_exec(mConnection->db(), "PRAGMA query_only=ON", nullptr, nullptr, nullptr);
        }
    }
    ~Reader() {
        std::lock_guard<std::mutex> lock(mOwner.mReadersMutex);
        mOwner.mIdleReaders.push_back(std::move(mConnection));
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    Connection& connection() const { return *mConnection; }

private:
    SqliteStorage& mOwner;
    std::unique_ptr<Connection> mConnection;
};

// A document waiting for its commit; its caller is answered once done is set.
struct SqliteStorage::PendingPut {
    const std::string& accountId;
    const std::string& kind;
    const DocumentRecord& doc;
    const PutCondition& condition;
    PutResult result;
    bool done = false;
    std::exception_ptr error;
};

// Asked inside each write's transaction on the one writing connection, so that no deletion can come
// between the check and the write.
bool SqliteStorage::accountExists(const std::string& id) {
    return Statement(*mWriter, "SELECT 1 FROM accounts WHERE id = ?").bind(id).step();
}

template <class F> void SqliteStorage::writeTransaction(F body) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(*mWriter, "BEGIN IMMEDIATE").run();
    try {
        body();
        Statement(*mWriter, "COMMIT").run();
    } catch (...) {
        sqlite3_exec(mWriter->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
    holdAtLogBound();
}

void SqliteStorage::holdAtLogBound() {
    if (mLogPages.load() >= kHoldPages)
        checkpoint(mWriter->db(), SQLITE_CHECKPOINT_RESTART);
}

SqliteStorage::SqliteStorage(const std::string& path) : mPath(path) {
    mWriter = std::make_unique<Connection>(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3* db = mWriter->db();
    // The write-ahead log keeps every commit whole across a killed process; NORMAL syncs at
    // checkpoints only, which loses no commit to a crash of the process itself.
    exec(db, "PRAGMA journal_mode=WAL");
    exec(db, "PRAGMA synchronous=NORMAL");
    // Deleted rows (an account's e-mail address) are overwritten, not left in free pages.
    exec(db, "PRAGMA secure_delete=ON");
    // The log file is not cut to a size limit when it starts over: that truncation ran inside the
    // first commit after each start, on the saves' path. The file keeps the size of the longest log
    // between starts, which the checkpointing thread bounds.
    for (const char* sql : kSchema)
        exec(db, sql);
    // A document's version sits after its body in the row, where SQLite reaches it only through the
    // body's overflow pages: with the version in an index, the check before each write reads none of
    // the old body.
    exec(db, "CREATE INDEX IF NOT EXISTS documents_version ON documents (account_id, kind, name, version)");
    // Columns added since the first databases were made.
    for (const auto& [table, column, sql] : kAddedColumns)
        if (!Statement(*mWriter, "SELECT 1 FROM pragma_table_info(?) WHERE name = ?")
                 .bind(std::string(table))
                 .bind(std::string(column))
                 .step())
            exec(db, sql);
    // The commit itself only tells the checkpointing thread; this replaces SQLite's checkpoint
    // inside the commit that crosses its limit.
    sqlite3_wal_hook(
        db,
        [](void* self, sqlite3*, const char*, int pages) {
            auto& storage = *static_cast<SqliteStorage*>(self);
            storage.mLogPages.store(pages);
            std::lock_guard<std::mutex> lock(storage.mCheckpointMutex);
            storage.mLogGrown = true;
            storage.mCheckpointWanted.notify_one();
            return SQLITE_OK;
        },
        this);
    mCheckpointer = std::thread([this] { checkpoints(); });
}

SqliteStorage::~SqliteStorage() {
    {
        std::lock_guard<std::mutex> lock(mCheckpointMutex);
        mClosing = true;
    }
    mCheckpointWanted.notify_one();
    mCheckpointer.join();
}

void SqliteStorage::checkpoints() {
    std::unique_ptr<Connection> connection;
    try {
        connection = std::make_unique<Connection>(mPath, SQLITE_OPEN_READWRITE);
        readSchema(connection->db());
    } catch (const StorageError& e) {
        // Without it the log only grows until the writer's connection closes and checkpoints.
        std::clog << "prismhop-server: the write-ahead log will not be checkpointed: " << e.what() << '\n';
        return;
    }
    sqlite3* db = connection->db();
    std::unique_lock<std::mutex> lock(mCheckpointMutex);
    bool copyAgain = false;
    for (;;) {
        // A truncation that readers held off is tried again a second later.
        mCheckpointWanted.wait_for(lock, copyAgain ? kCopyAgain : std::chrono::milliseconds(1000),
                                   [this] { return mLogGrown || mClosing || mTruncateWanted; });
        if (mClosing)
            break;
        if (!mLogGrown && !mTruncateWanted && !copyAgain)
            continue;
        const bool truncate = mTruncateWanted;
        mLogGrown = false;
        mTruncateWanted = false;
        lock.unlock();
        bool truncated = false;
        if (truncate) {
            truncated = checkpoint(db, SQLITE_CHECKPOINT_TRUNCATE).emptied();
            copyAgain = false;
        } else if (mLogPages.load() >= kRestartPages) {
            copyAgain = !restartHoldingWriter(db);
        } else {
            // Passive: copies what no reader still needs, beside the writer and the readers; its
            // two syncs of the disk hold no save. Commits made meanwhile are copied by the next one.
            copyAgain = !checkpoint(db, SQLITE_CHECKPOINT_PASSIVE).copiedAll();
        }
        lock.lock();
        if (truncate && !truncated)
            mTruncateWanted = true;
    }
}

// With the writer's own lock held no commit comes between the copy and the start, so the log does
// not go on growing while the checkpoint waits for readers. Its pages were copied beside the
// writer as they came, so only the last commits' are left to copy; the writer starts the log over
// at its next commit.
bool SqliteStorage::restartHoldingWriter(sqlite3* db) {
    std::lock_guard<std::mutex> writer(mMutex);
    return checkpoint(db, SQLITE_CHECKPOINT_RESTART).copiedAll();
}

SqliteStorage::Checkpoint SqliteStorage::checkpoint(sqlite3* db, int mode) {
    std::lock_guard<std::mutex> one(mCheckpointing);
    Checkpoint out;
    out.result = sqlite3_wal_checkpoint_v2(db, nullptr, mode, &out.logPages, &out.copiedPages);
    // Busy is the normal answer when readers or the writer are in the way; anything else is a fault.
    if (out.result != SQLITE_OK && out.result != SQLITE_BUSY)
        std::clog << "prismhop-server: checkpoint failed: " << sqlite3_errmsg(db) << '\n';
    return out;
}

bool SqliteStorage::createAccount(const AccountRecord& a) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement s(*mWriter,
                "INSERT INTO accounts (id, email_key, email, display_name, password_hash, created_at) "
                "VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT DO NOTHING");
    s.bind(a.id)
        .bind(a.emailKey)
        .bind(a.email)
        .bind(a.displayName)
        .bind(a.passwordHash)
        .bind(a.createdAt)
        .run();
    return sqlite3_changes(mWriter->db()) == 1;
}

std::optional<AccountRecord> SqliteStorage::accountWhere(const char* sql, const std::string& key) {
    Reader reader(*this);
    Statement s(reader.connection(), sql);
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
    writeTransaction([&] {
        for (const char* sql :
             {"DELETE FROM sessions WHERE account_id = ?", "DELETE FROM documents WHERE account_id = ?",
              "DELETE FROM achievements WHERE account_id = ?", "DELETE FROM scores WHERE account_id = ?",
              "DELETE FROM accounts WHERE id = ?"})
            Statement(*mWriter, sql).bind(id).run();
        Statement(*mWriter, "INSERT INTO backups (account_id, email_digest, deleted_at) VALUES (?, ?, ?) "
                            "ON CONFLICT (account_id) DO UPDATE SET email_digest = excluded.email_digest, "
                            "deleted_at = excluded.deleted_at")
            .bind(id)
            .bind(emailDigest)
            .bind(now)
            .run();
    });
    std::lock_guard<std::mutex> lock(mMutex);
    // The log still holds the deleted rows as they were: copied back and cut to nothing, they are gone
    // from the disk. Readers in the way leave it to the checkpointing thread, which retries.
    if (!checkpoint(mWriter->db(), SQLITE_CHECKPOINT_TRUNCATE).emptied()) {
        std::lock_guard<std::mutex> wake(mCheckpointMutex);
        mTruncateWanted = true;
        mCheckpointWanted.notify_one();
    }
}

bool SqliteStorage::addSession(const std::string& tokenDigest, const SessionRecord& session,
                               int maxSessions) {
    bool added = false;
    writeTransaction([&] {
        if (!accountExists(session.accountId))
            return;
        Statement(*mWriter,
                  "DELETE FROM sessions WHERE token_digest IN (SELECT token_digest FROM sessions WHERE "
                  "account_id = ? ORDER BY expires_at DESC LIMIT -1 OFFSET ?)")
            .bind(session.accountId)
            .bind(int64_t{std::max(0, maxSessions - 1)})
            .run();
        Statement(
            *mWriter,
            "INSERT INTO sessions (token_digest, account_id, expires_at, created_at) VALUES (?, ?, ?, ?)")
            .bind(tokenDigest)
            .bind(session.accountId)
            .bind(session.expiresAt)
            .bind(session.createdAt)
            .run();
        added = true;
    });
    return added;
}

std::optional<SessionRecord> SqliteStorage::session(const std::string& tokenDigest) {
    Reader reader(*this);
    Statement s(reader.connection(),
                "SELECT account_id, expires_at, created_at FROM sessions WHERE token_digest = ?");
    s.bind(tokenDigest);
    if (!s.step())
        return std::nullopt;
    return SessionRecord{s.text(0), s.integer(1), s.integer(2)};
}

void SqliteStorage::removeSession(const std::string& tokenDigest) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(*mWriter, "DELETE FROM sessions WHERE token_digest = ?").bind(tokenDigest).run();
}

void SqliteStorage::removeExpiredSessions(int64_t now) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(*mWriter, "DELETE FROM sessions WHERE expires_at <= ?").bind(now).run();
}

void SqliteStorage::removeSessions(const std::string& accountId) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(*mWriter, "DELETE FROM sessions WHERE account_id = ?").bind(accountId).run();
}

bool SqliteStorage::setPasswordHash(const std::string& accountId, const std::string& passwordHash) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(*mWriter, "UPDATE accounts SET password_hash = ? WHERE id = ?")
        .bind(passwordHash)
        .bind(accountId)
        .run();
    return sqlite3_changes(mWriter->db()) == 1;
}

int64_t SqliteStorage::claimAttempt(const std::vector<AttemptKey>& keys, int64_t now) {
    int64_t wait = 0;
    writeTransaction([&] {
        std::vector<int64_t> counts;
        for (const AttemptKey& key : keys) {
            Statement s(*mWriter, "SELECT count, last_at FROM failed_sign_ins WHERE email_key = ?");
            s.bind(key.key);
            const bool known = s.step();
            const AttemptState state =
                known ? attemptState(key, static_cast<int>(s.integer(0)), s.integer(1), now) : AttemptState{};
            wait = std::max(wait, state.wait);
            counts.push_back(state.count);
        }
        if (wait > 0)
            return;
        for (size_t i = 0; i < keys.size(); ++i)
            Statement(*mWriter,
                      "INSERT INTO failed_sign_ins (email_key, count, last_at) VALUES (?, ?, ?) ON CONFLICT "
                      "(email_key) DO UPDATE SET count = excluded.count, last_at = excluded.last_at")
                .bind(keys[i].key)
                .bind(counts[i] + 1)
                .bind(now)
                .run();
    });
    return wait;
}

void SqliteStorage::clearAttempts(const std::string& key) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(*mWriter, "DELETE FROM failed_sign_ins WHERE email_key = ?").bind(key).run();
}

std::optional<DocumentRecord> SqliteStorage::document(const std::string& accountId, const std::string& kind,
                                                      const std::string& name) {
    Reader reader(*this);
    Statement s(reader.connection(),
                "SELECT name, body, meta, updated_at, length(body), version FROM documents "
                "WHERE account_id = ? AND kind = ? AND name = ?");
    s.bind(accountId).bind(kind).bind(name);
    if (!s.step())
        return std::nullopt;
    return DocumentRecord{s.text(0), s.text(1), s.text(2), s.integer(3), s.integer(4), s.integer(5)};
}

PutResult SqliteStorage::putDocument(const std::string& accountId, const std::string& kind,
                                     const DocumentRecord& doc, const PutCondition& condition) {
    PendingPut mine{accountId, kind, doc, condition, {}, false, nullptr};
    std::unique_lock<std::mutex> lock(mPendingMutex);
    mPending.push_back(&mine);
    // The first caller to find no commit under way commits everything waiting, its own included;
    // the others wait for theirs.
    while (!mine.done) {
        if (mCommitting) {
            mCommitted.wait(lock);
            continue;
        }
        mCommitting = true;
        std::vector<PendingPut*> batch;
        batch.swap(mPending);
        lock.unlock();
        commitTogether(batch);
        lock.lock();
        mCommitting = false;
        mCommitted.notify_all();
    }
    if (mine.error)
        std::rethrow_exception(mine.error);
    return mine.result;
}

void SqliteStorage::commitTogether(const std::vector<PendingPut*>& batch) {
    std::lock_guard<std::mutex> lock(mMutex);
    auto finish = [&](std::exception_ptr error) {
        for (PendingPut* put : batch) {
            if (!put->error)
                put->error = error;
            put->done = true;
        }
    };
    try {
        Statement(*mWriter, "BEGIN IMMEDIATE").run();
    } catch (...) {
        return finish(std::current_exception());
    }
    // In arrival order, so of two copies of one document the later stays. A failed statement
    // undoes only itself.
    for (PendingPut* put : batch) {
        try {
            put->result = writeDocument(*put);
        } catch (...) {
            put->error = std::current_exception();
            if (sqlite3_get_autocommit(mWriter->db()))
                break;
        }
    }
    try {
        // An error that ended the whole transaction (disk full) fails every document of it.
        if (sqlite3_get_autocommit(mWriter->db()))
            throw StorageError(std::string("sqlite: the transaction was rolled back: ") +
                               sqlite3_errmsg(mWriter->db()));
        Statement(*mWriter, "COMMIT").run();
        finish(nullptr);
        holdAtLogBound();
    } catch (...) {
        sqlite3_exec(mWriter->db(), "ROLLBACK", nullptr, nullptr, nullptr);
        for (PendingPut* put : batch)
            put->error = nullptr;
        finish(std::current_exception());
    }
}

PutResult SqliteStorage::writeDocument(const PendingPut& put) {
    if (!accountExists(put.accountId))
        return {Written::NoAccount, 0};
    // The key's own index would lead to the row, and through the old body to its version.
    Statement current(*mWriter,
                      "SELECT version FROM documents INDEXED BY documents_version WHERE account_id = ? "
                      "AND kind = ? AND name = ?");
    current.bind(put.accountId).bind(put.kind).bind(put.doc.name);
    const bool exists = current.step();
    const int64_t version = exists ? current.integer(0) : 0;
    if (put.condition.ifVersion && *put.condition.ifVersion != version)
        return {Written::Stale, version};
    if (!exists) {
        Statement count(*mWriter, "SELECT count(*) FROM documents WHERE account_id = ? AND kind = ?");
        count.bind(put.accountId).bind(put.kind).step();
        if (count.integer(0) >= put.condition.maxDocuments)
            return {Written::OverQuota, 0};
    }
    Statement(*mWriter,
              "INSERT INTO documents (account_id, kind, name, body, meta, updated_at, version) VALUES "
              "(?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account_id, kind, name) DO UPDATE SET "
              "body = excluded.body, meta = excluded.meta, updated_at = excluded.updated_at, "
              "version = excluded.version")
        .bind(put.accountId)
        .bind(put.kind)
        .bind(put.doc.name)
        .bind(put.doc.body)
        .bind(put.doc.meta)
        .bind(put.doc.updatedAt)
        .bind(version + 1)
        .run();
    return {Written::Yes, version + 1};
}

std::vector<DocumentRecord> SqliteStorage::documents(const std::string& accountId, const std::string& kind) {
    Reader reader(*this);
    Statement s(reader.connection(),
                "SELECT name, meta, updated_at, length(body), version FROM documents WHERE "
                "account_id = ? AND kind = ? "
                "ORDER BY name");
    s.bind(accountId).bind(kind);
    std::vector<DocumentRecord> out;
    while (s.step())
        out.push_back(DocumentRecord{s.text(0), {}, s.text(1), s.integer(2), s.integer(3), s.integer(4)});
    return out;
}

bool SqliteStorage::removeDocument(const std::string& accountId, const std::string& kind,
                                   const std::string& name) {
    std::lock_guard<std::mutex> lock(mMutex);
    Statement(*mWriter, "DELETE FROM documents WHERE account_id = ? AND kind = ? AND name = ?")
        .bind(accountId)
        .bind(kind)
        .bind(name)
        .run();
    return sqlite3_changes(mWriter->db()) == 1;
}

Written SqliteStorage::reportAchievement(const std::string& accountId, const std::string& id, double percent,
                                         int64_t maxAchievements) {
    Written written = Written::Yes;
    writeTransaction([&] {
        written =
            withinQuota(accountId, "SELECT count(*) FROM achievements WHERE account_id = ?",
                        "SELECT 1 FROM achievements WHERE account_id = ? AND id = ?", id, maxAchievements);
        if (written != Written::Yes)
            return;
        Statement(*mWriter, "INSERT INTO achievements (account_id, id, percent) VALUES (?, ?, ?) "
                            "ON CONFLICT (account_id, id) DO UPDATE SET percent = max(achievements.percent, "
                            "excluded.percent)")
            .bind(accountId)
            .bind(id)
            .bind(percent)
            .run();
    });
    return written;
}

Written SqliteStorage::withinQuota(const std::string& accountId, const char* countSql, const char* existsSql,
                                   const std::string& key, int64_t limit) {
    if (!accountExists(accountId))
        return Written::NoAccount;
    if (Statement(*mWriter, existsSql).bind(accountId).bind(key).step())
        return Written::Yes;
    Statement count(*mWriter, countSql);
    count.bind(accountId).step();
    return count.integer(0) < limit ? Written::Yes : Written::OverQuota;
}

std::vector<AchievementRecord> SqliteStorage::achievements(const std::string& accountId) {
    Reader reader(*this);
    Statement s(reader.connection(), "SELECT id, percent FROM achievements WHERE account_id = ? ORDER BY id");
    s.bind(accountId);
    std::vector<AchievementRecord> out;
    while (s.step())
        out.push_back(AchievementRecord{s.text(0), s.real(1)});
    return out;
}

Written SqliteStorage::reportScore(const std::string& accountId, const std::string& board, int64_t score,
                                   int64_t maxBoards) {
    Written written = Written::Yes;
    writeTransaction([&] {
        written = withinQuota(accountId, "SELECT count(*) FROM scores WHERE account_id = ?",
                              "SELECT 1 FROM scores WHERE account_id = ? AND board = ?", board, maxBoards);
        if (written != Written::Yes)
            return;
        Statement(*mWriter,
                  "INSERT INTO scores (board, account_id, score) VALUES (?, ?, ?) ON CONFLICT (board, "
                  "account_id) DO UPDATE SET score = max(scores.score, excluded.score)")
            .bind(board)
            .bind(accountId)
            .bind(score)
            .run();
    });
    return written;
}

std::optional<ScoreStanding> SqliteStorage::standing(const std::string& accountId, const std::string& board) {
    Reader reader(*this);
    Statement s(reader.connection(),
                "SELECT mine.score, (SELECT count(*) FROM scores o WHERE o.board = mine.board AND o.score > "
                "mine.score) + 1, (SELECT count(*) FROM scores a WHERE a.board = mine.board) "
                "FROM scores mine WHERE mine.board = ? AND mine.account_id = ?");
    s.bind(board).bind(accountId);
    if (!s.step())
        return std::nullopt;
    return ScoreStanding{s.integer(0), s.integer(1), s.integer(2)};
}

void SqliteStorage::ping() {
    Reader reader(*this);
    Statement(reader.connection(), "SELECT 1 FROM accounts LIMIT 1").run();
}

int64_t SqliteStorage::backupCount() {
    Reader reader(*this);
    Statement s(reader.connection(), "SELECT count(*) FROM backups");
    s.step();
    return s.integer(0);
}

} // namespace server
