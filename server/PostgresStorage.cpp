/*
 * Keeps accounts, sessions, documents, achievements, scores and sign-in attempts in PostgreSQL
 * over a bounded pool of libpq connections. Each storage call borrows one connection through a
 * Lease, sends its statements with text parameters and reads the text results through Rows. Calls
 * whose write depends on an earlier check run both in one transaction under a row lock, so
 * parallel calls, from this process or another, cannot slip in between. A failed connection or
 * statement throws StorageError, and the connection goes back to the pool as the Lease is
 * destroyed.
 */
#include "server/PostgresStorage.h"

#include "server/Schema.h"

#include <libpq-fe.h>

#include <algorithm>
#include <initializer_list>

namespace server {

// The result of one statement: rows of text values.
class PostgresStorage::Rows {
public:
    // Takes ownership of the result; copying is forbidden because a second owner would clear it
    // twice.
    explicit Rows(PGresult* result) : mResult(result) {}
    ~Rows() { PQclear(mResult); }
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;
    int count() const { return PQntuples(mResult); }
    std::string text(int row, int column) const {
        // An SQL NULL comes back as an empty text, on which integer() and real() throw, so they
        // suit only columns that always hold a number.
        return std::string(PQgetvalue(mResult, row, column),
                           static_cast<size_t>(PQgetlength(mResult, row, column)));
    }
    int64_t integer(int row, int column) const { return std::stoll(text(row, column)); }
    double real(int row, int column) const { return std::stod(text(row, column)); }
    int64_t changed() const {
        // The count arrives as text and is empty for statements that affect no rows by nature,
        // such as BEGIN, hence the check before parsing.
        const char* n = PQcmdTuples(mResult);
        return n && *n ? std::stoll(n) : 0;
    }

private:
    PGresult* mResult;
};

// One pooled connection for the length of a call.
class PostgresStorage::Lease {
public:
    // May block until a connection is free. A call must not take a second Lease while holding one:
    // with a pool of one connection it would wait for itself for ever.
    explicit Lease(PostgresStorage& owner) : mOwner(owner), mConnection(owner.acquire()) {}
    ~Lease() { mOwner.release(mConnection); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Runs sql with the given parameters (texts); throws on any failure.
    std::unique_ptr<Rows> run(const char* sql, std::initializer_list<std::string> params = {}) {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const std::string& p : params) {
            // Only pointers are stored; the strings belong to params, which outlives the query.
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
        // With no types given, the server infers each parameter's type from the statement, which
        // is how a number sent as text reaches an integer column. The last 0 asks for results as
        // text, the form Rows parses.
        PGresult* result = PQexecParams(mConnection, sql, static_cast<int>(values.size()), nullptr,
                                        values.data(), lengths.data(), nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            // Copied first, as the message lives inside the result that PQclear frees.
            const std::string message = PQresultErrorMessage(result);
            PQclear(result);
            // A connection the server dropped is opened afresh for the next call.
            if (PQstatus(mConnection) != CONNECTION_OK)
                PQreset(mConnection);
            throw StorageError("postgresql: " + message);
        }
        return std::make_unique<Rows>(result);
    }
    // Runs body inside one transaction.
    template <class F> void transaction(F body) {
        // The body must run its statements on this same lease, since another connection would be
        // outside the transaction. Returning early from the body still commits; only an exception
        // rolls back.
        run("BEGIN");
        try {
            body();
            run("COMMIT");
        } catch (...) {
            // Sent directly rather than through run(), which could throw and replace the exception
            // being passed on. Outside a transaction, for instance after a reconnect, ROLLBACK
            // only draws a warning.
            PQclear(PQexec(mConnection, "ROLLBACK"));
            throw;
        }
    }

private:
    PostgresStorage& mOwner;
    pg_conn* mConnection;
};

namespace {
std::string str(int64_t v) {
    return std::to_string(v);
}

// Locks the account's row for the rest of the transaction: writes of one account wait for each other
// (so a version or quota checked stays true until the write), and a deletion, which locks it first,
// waits for them or makes them find no account. False when the account is gone.
bool lockAccount(PostgresStorage::Lease& lease, const std::string& id) {
    // This lock conflicts with itself and with the FOR UPDATE of a deletion, but not with the
    // weaker lock that foreign key checks take. Outside a transaction it would be released as soon
    // as the statement ended.
    return lease.run("SELECT 1 FROM accounts WHERE id = $1 FOR NO KEY UPDATE", {id})->count() == 1;
}

// Yes when the account exists and the row exists or there is room for one more.
Written withinQuota(PostgresStorage::Lease& lease, const std::string& accountId, const char* countSql,
                    const char* existsSql, const std::string& key, int64_t limit) {
    // Must come before the two queries below: the lock keeps their answers true until the caller's
    // insert commits. The caller therefore has to be inside transaction().
    if (!lockAccount(lease, accountId))
        return Written::NoAccount;
    // An existing row is only updated, so it passes even when the account is at its limit.
    if (lease.run(existsSql, {accountId, key})->count() == 1)
        return Written::Yes;
    // With a limit of 50, an account holding 49 rows may add one, and one holding 50 may not.
    return lease.run(countSql, {accountId})->integer(0, 0) < limit ? Written::Yes : Written::OverQuota;
}
} // namespace

PostgresStorage::PostgresStorage(const std::string& url, int maxConnections)
    : mUrl(url), mMaxConnections(static_cast<size_t>(std::max(1, maxConnections))) {
    // Opened at once, so that a wrong address or a database that is down shows at construction and
    // not at the first request.
    pg_conn* first = connect();
    // mAll lists every open connection for the destructor, mIdle those free to lend; a lent
    // connection is in mAll only.
    mAll.push_back(first);
    mIdle.push_back(first);
    Lease lease(*this);
    // These run at every start, so each statement has to work on a database that already has the
    // tables.
    for (const char* sql : kSchema)
        lease.run(sql);
    for (const AddedColumn& added : kAddedColumns) {
        std::string sql = added.sql;
        // "ADD COLUMN" is 10 characters long, so the insertion falls right behind it: "ADD COLUMN
        // x" becomes "ADD COLUMN IF NOT EXISTS x", which a second start can repeat. The statement
        // must contain the phrase in exactly this spelling.
        sql.insert(sql.find("ADD COLUMN") + 10, " IF NOT EXISTS");
        lease.run(sql.c_str());
    }
}

PostgresStorage::~PostgresStorage() {
    // Closes lent connections as well, so no call may still be running when the storage is
    // destroyed.
    for (pg_conn* c : mAll)
        PQfinish(c);
}

pg_conn* PostgresStorage::connect() {
    pg_conn* c = PQconnectdb(mUrl.c_str());
    // libpq returns an object even when connecting fails; it holds the message and still has to be
    // finished, in that order.
    if (PQstatus(c) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(c);
        PQfinish(c);
        throw StorageError("cannot connect to PostgreSQL: " + message);
    }
    // Keeps the notices that IF NOT EXISTS raises for things already there out of the log. The
    // outcome is not checked, as storage works the same without it.
    PQclear(PQexec(c, "SET client_min_messages TO WARNING"));
    return c;
}

pg_conn* PostgresStorage::acquire() {
    std::unique_lock<std::mutex> lock(mMutex);
    // Connections being opened count too, as the lock is not held meanwhile. With a maximum of 4,
    // three open and one opening, the next caller waits instead of opening a fifth.
    if (mIdle.empty() && mAll.size() + mOpening < mMaxConnections) {
        ++mOpening;
        // Connecting can take long; other threads must be able to borrow and return connections
        // during it.
        lock.unlock();
        pg_conn* c = nullptr;
        try {
            c = connect();
        } catch (...) {
            lock.lock();
            // Gives the reserved place back; otherwise each failed attempt would shrink the pool
            // for good.
            --mOpening;
            throw;
        }
        lock.lock();
        --mOpening;
        // Not added to mIdle, since it goes straight to the caller and first becomes idle on
        // release.
        mAll.push_back(c);
        return c;
    }
    // The predicate guards against spurious wake-ups and against another thread taking the
    // connection first.
    mFree.wait(lock, [this] { return !mIdle.empty(); });
    // The most recently returned connection goes out first.
    pg_conn* c = mIdle.back();
    mIdle.pop_back();
    return c;
}

void PostgresStorage::release(pg_conn* connection) {
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mIdle.push_back(connection);
    }
    // One connection came back, so one waiter is enough to wake.
    mFree.notify_one();
}

bool PostgresStorage::createAccount(const AccountRecord& a) {
    Lease lease(*this);
    // Without a named conflict target, a clash on any unique column inserts nothing and reports 0
    // changed rows. A taken e-mail key thus gives false, not an exception, even when two
    // registrations race.
    return lease
               .run("INSERT INTO accounts (id, email_key, email, display_name, password_hash, created_at) "
                    "VALUES ($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING",
                    {a.id, a.emailKey, a.email, a.displayName, a.passwordHash, str(a.createdAt)})
               ->changed() == 1;
}

namespace {
// Reads columns by position, so both queries below must select them in this order, which is also
// the order of AccountRecord's members.
std::optional<AccountRecord> account(const PostgresStorage::Rows& rows) {
    if (rows.count() == 0)
        return std::nullopt;
    return AccountRecord{rows.text(0, 0), rows.text(0, 1), rows.text(0, 2),
                         rows.text(0, 3), rows.text(0, 4), rows.integer(0, 5)};
}
} // namespace

std::optional<AccountRecord> PostgresStorage::accountByEmail(const std::string& emailKey) {
    Lease lease(*this);
    // The temporary Rows lives until the end of the full expression, by which time the record has
    // its own copies of the texts.
    return account(
        *lease.run("SELECT id, email_key, email, display_name, password_hash, created_at FROM accounts "
                   "WHERE email_key = $1",
                   {emailKey}));
}

std::optional<AccountRecord> PostgresStorage::accountById(const std::string& id) {
    Lease lease(*this);
    return account(
        *lease.run("SELECT id, email_key, email, display_name, password_hash, created_at FROM accounts "
                   "WHERE id = $1",
                   {id}));
}

void PostgresStorage::deleteAccount(const std::string& id, const std::string& emailDigest, int64_t now) {
    Lease lease(*this);
    lease.transaction([&] {
        // First, so that writes under way finish before the rows go, and later ones find no account.
        lease.run("SELECT 1 FROM accounts WHERE id = $1 FOR UPDATE", {id});
        // The account's own row goes last, after the rows that carry its id.
        for (const char* sql :
             {"DELETE FROM sessions WHERE account_id = $1", "DELETE FROM documents WHERE account_id = $1",
              "DELETE FROM achievements WHERE account_id = $1", "DELETE FROM scores WHERE account_id = $1",
              "DELETE FROM accounts WHERE id = $1"})
            lease.run(sql, {id});
        // In the same transaction, so the account is never gone without its entry in backups, nor
        // entered while it still exists. Repeating the deletion refreshes the entry instead of
        // failing on the duplicate id.
        lease.run("INSERT INTO backups (account_id, email_digest, deleted_at) VALUES ($1, $2, $3) "
                  "ON CONFLICT (account_id) DO UPDATE SET email_digest = excluded.email_digest, "
                  "deleted_at = excluded.deleted_at",
                  {id, emailDigest, str(now)});
    });
}

bool PostgresStorage::addSession(const std::string& tokenDigest, const SessionRecord& session,
                                 int maxSessions) {
    Lease lease(*this);
    bool added = false;
    lease.transaction([&] {
        // Leaves added false: no session is made for an account deleted since the caller looked it
        // up.
        if (!lockAccount(lease, session.accountId))
            return;
        // Makes room for the new session by keeping the maxSessions - 1 that expire last. With a
        // maximum of 3 and three sessions, OFFSET 2 skips two and deletes the one that expires
        // first. A maximum of 1 or less deletes them all, and the new one is still added.
        lease.run("DELETE FROM sessions WHERE token_digest IN (SELECT token_digest FROM sessions WHERE "
                  "account_id = $1 ORDER BY expires_at DESC OFFSET $2)",
                  {session.accountId, str(std::max(0, maxSessions - 1))});
        lease.run(
            "INSERT INTO sessions (token_digest, account_id, expires_at, created_at) VALUES ($1, $2, $3, $4)",
            {tokenDigest, session.accountId, str(session.expiresAt), str(session.createdAt)});
        added = true;
    });
    return added;
}

std::optional<SessionRecord> PostgresStorage::session(const std::string& tokenDigest) {
    Lease lease(*this);
    // Expiry is not checked here: a session past its time is returned until
    // removeExpiredSessions() deletes it, so the caller has to compare expiresAt.
    const auto rows = lease.run(
        "SELECT account_id, expires_at, created_at FROM sessions WHERE token_digest = $1", {tokenDigest});
    if (rows->count() == 0)
        return std::nullopt;
    return SessionRecord{rows->text(0, 0), rows->integer(0, 1), rows->integer(0, 2)};
}

void PostgresStorage::removeSession(const std::string& tokenDigest) {
    Lease lease(*this);
    // An unknown digest deletes nothing and is no error.
    lease.run("DELETE FROM sessions WHERE token_digest = $1", {tokenDigest});
}

void PostgresStorage::removeExpiredSessions(int64_t now) {
    Lease lease(*this);
    // A session whose expiry equals now already counts as expired.
    lease.run("DELETE FROM sessions WHERE expires_at <= $1", {str(now)});
}

void PostgresStorage::removeSessions(const std::string& accountId) {
    Lease lease(*this);
    lease.run("DELETE FROM sessions WHERE account_id = $1", {accountId});
}

bool PostgresStorage::setPasswordHash(const std::string& accountId, const std::string& passwordHash) {
    Lease lease(*this);
    // False when there is no such account. Sessions stay as they are; ending them takes a separate
    // removeSessions().
    return lease.run("UPDATE accounts SET password_hash = $1 WHERE id = $2", {passwordHash, accountId})
               ->changed() == 1;
}

// Either counts an attempt under every key and returns 0, or counts none and returns the seconds
// to wait. Rows are locked in the order of keys, so calls that share several keys must list them
// in the same order to avoid a deadlock.
int64_t PostgresStorage::claimAttempt(const std::vector<AttemptKey>& keys, int64_t now) {
    Lease lease(*this);
    int64_t wait = 0;
    lease.transaction([&] {
        std::vector<int> counts;
        for (const AttemptKey& key : keys) {
            // The row made first, so that it can be locked: parallel attempts under one key then take
            // their turns here.
            lease.run("INSERT INTO failed_sign_ins (email_key, count, last_at) VALUES ($1, 0, 0) ON CONFLICT "
                      "DO NOTHING",
                      {key.key});
            const auto rows = lease.run(
                "SELECT count, last_at FROM failed_sign_ins WHERE email_key = $1 FOR UPDATE", {key.key});
            const int64_t lastAt = rows->integer(0, 1);
            // Old failures lapse: with forgetAfter 900 and the last attempt at 1000, the count
            // still holds at 1899 and is 0 from 1900 on.
            const int count = now - lastAt < key.forgetAfter ? static_cast<int>(rows->integer(0, 0)) : 0;
            const int64_t delay = attemptDelay(count, key.free);
            // The longest wait of all keys wins. A delay of 30 after an attempt at 1000 leaves 20
            // at time 1010; one already over gives zero or less and changes nothing.
            if (delay > 0)
                wait = std::max(wait, lastAt + delay - now);
            counts.push_back(count);
        }
        // Returning commits, which keeps the rows just made with count 0 but leaves counts and
        // times alone, so asking too early does not prolong the wait.
        if (wait > 0)
            return;
        // A second pass, because a later key may still refuse the attempt. The row locks are held
        // throughout, so the counts read above are still current.
        for (size_t i = 0; i < keys.size(); ++i)
            lease.run("UPDATE failed_sign_ins SET count = $2, last_at = $3 WHERE email_key = $1",
                      {keys[i].key, std::to_string(counts[i] + 1), str(now)});
    });
    return wait;
}

void PostgresStorage::clearAttempts(const std::string& key) {
    Lease lease(*this);
    // With the row gone, the next claimAttempt() under this key starts again from a count of 0.
    lease.run("DELETE FROM failed_sign_ins WHERE email_key = $1", {key});
}

std::optional<DocumentRecord> PostgresStorage::document(const std::string& accountId, const std::string& kind,
                                                        const std::string& name) {
    Lease lease(*this);
    const auto rows =
        lease.run("SELECT name, body, meta, updated_at, octet_length(body), version FROM documents "
                  "WHERE account_id = $1 AND kind = $2 AND name = $3",
                  {accountId, kind, name});
    if (rows->count() == 0)
        return std::nullopt;
    // The size is octet_length, in bytes rather than characters, and the values follow the order
    // of DocumentRecord's members.
    return DocumentRecord{rows->text(0, 0),    rows->text(0, 1),    rows->text(0, 2),
                          rows->integer(0, 3), rows->integer(0, 4), rows->integer(0, 5)};
}

// Checks account, version and quota in that order, then writes. The account's lock covers them
// all, so of two writers expecting the same version the second finds it changed and gets Stale.
PutResult PostgresStorage::putDocument(const std::string& accountId, const std::string& kind,
                                       const DocumentRecord& doc, const PutCondition& condition) {
    Lease lease(*this);
    PutResult result;
    lease.transaction([&] {
        if (!lockAccount(lease, accountId)) {
            result = {Written::NoAccount, 0};
            return;
        }
        const auto current =
            lease.run("SELECT version FROM documents WHERE account_id = $1 AND kind = $2 AND name = $3",
                      {accountId, kind, doc.name});
        const bool exists = current->count() == 1;
        // 0 stands for no document, so a condition of version 0 means create only.
        const int64_t version = exists ? current->integer(0, 0) : 0;
        if (condition.ifVersion && *condition.ifVersion != version) {
            // Hands back the current version: a writer expecting 3 where 4 is stored gets Stale
            // with 4.
            result = {Written::Stale, version};
            return;
        }
        // Only a new name counts against the quota; an account at its limit can still replace what
        // it has.
        if (!exists &&
            lease.run("SELECT count(*) FROM documents WHERE account_id = $1 AND kind = $2", {accountId, kind})
                    ->integer(0, 0) >= condition.maxDocuments) {
            result = {Written::OverQuota, 0};
            return;
        }
        // Inserts or replaces in one statement. The version can be worked out here, 4 becoming 5
        // and a new document getting 1, because the lock keeps other writers of this account out.
        lease.run(
            "INSERT INTO documents (account_id, kind, name, body, meta, updated_at, version) VALUES ($1, "
            "$2, $3, $4, $5, $6, $7) ON CONFLICT (account_id, kind, name) DO UPDATE SET body = "
            "excluded.body, meta = excluded.meta, updated_at = excluded.updated_at, version = "
            "excluded.version",
            {accountId, kind, doc.name, doc.body, doc.meta, str(doc.updatedAt), str(version + 1)});
        result = {Written::Yes, version + 1};
    });
    return result;
}

std::vector<DocumentRecord> PostgresStorage::documents(const std::string& accountId,
                                                       const std::string& kind) {
    Lease lease(*this);
    // Leaves the bodies in the database and fetches only their sizes, so a listing stays small
    // however large the documents are.
    const auto rows = lease.run("SELECT name, meta, updated_at, octet_length(body), version FROM documents "
                                "WHERE account_id = $1 AND kind = $2 ORDER BY name",
                                {accountId, kind});
    std::vector<DocumentRecord> out;
    for (int i = 0; i < rows->count(); ++i)
        out.push_back(DocumentRecord{rows->text(i, 0),
                                     {},
                                     rows->text(i, 1),
                                     rows->integer(i, 2),
                                     rows->integer(i, 3),
                                     rows->integer(i, 4)});
    return out;
}

bool PostgresStorage::removeDocument(const std::string& accountId, const std::string& kind,
                                     const std::string& name) {
    Lease lease(*this);
    // Takes no account lock, as removing cannot break a quota. False means there was nothing to
    // remove, and a document saved again under the name starts at version 1.
    return lease
               .run("DELETE FROM documents WHERE account_id = $1 AND kind = $2 AND name = $3",
                    {accountId, kind, name})
               ->changed() == 1;
}

Written PostgresStorage::reportAchievement(const std::string& accountId, const std::string& id,
                                           double percent, int64_t maxAchievements) {
    Lease lease(*this);
    Written written = Written::Yes;
    lease.transaction([&] {
        written =
            withinQuota(lease, accountId, "SELECT count(*) FROM achievements WHERE account_id = $1",
                        "SELECT 1 FROM achievements WHERE account_id = $1 AND id = $2", id, maxAchievements);
        // GREATEST keeps progress from going back: a report of 40 over a stored 60 leaves 60 and
        // still returns Yes. The percentage is sent with six decimals.
        if (written == Written::Yes)
            lease.run("INSERT INTO achievements (account_id, id, percent) VALUES ($1, $2, $3) "
                      "ON CONFLICT (account_id, id) DO UPDATE SET percent = GREATEST(achievements.percent, "
                      "excluded.percent)",
                      {accountId, id, std::to_string(percent)});
    });
    return written;
}

std::vector<AchievementRecord> PostgresStorage::achievements(const std::string& accountId) {
    Lease lease(*this);
    const auto rows =
        lease.run("SELECT id, percent FROM achievements WHERE account_id = $1 ORDER BY id", {accountId});
    std::vector<AchievementRecord> out;
    for (int i = 0; i < rows->count(); ++i)
        out.push_back(AchievementRecord{rows->text(i, 0), rows->real(i, 1)});
    return out;
}

Written PostgresStorage::reportScore(const std::string& accountId, const std::string& board, int64_t score,
                                     int64_t maxBoards) {
    Lease lease(*this);
    Written written = Written::Yes;
    lease.transaction([&] {
        written = withinQuota(lease, accountId, "SELECT count(*) FROM scores WHERE account_id = $1",
                              "SELECT 1 FROM scores WHERE account_id = $1 AND board = $2", board, maxBoards);
        // As with achievements, only a better score replaces the stored one, so reports may arrive
        // late or twice without harm.
        if (written == Written::Yes)
            lease.run("INSERT INTO scores (board, account_id, score) VALUES ($1, $2, $3) ON CONFLICT (board, "
                      "account_id) DO UPDATE SET score = GREATEST(scores.score, excluded.score)",
                      {board, accountId, str(score)});
    });
    return written;
}

std::optional<ScoreStanding> PostgresStorage::standing(const std::string& accountId,
                                                       const std::string& board) {
    Lease lease(*this);
    const auto rows =
        lease.run("SELECT mine.score, (SELECT count(*) FROM scores o WHERE o.board = mine.board AND "
                  "o.score > mine.score) + 1, (SELECT count(*) FROM scores a WHERE a.board = mine.board) "
                  "FROM scores mine WHERE mine.board = $1 AND mine.account_id = $2",
                  {board, accountId});
    if (rows->count() == 0)
        return std::nullopt;
    return ScoreStanding{rows->integer(0, 0), rows->integer(0, 1), rows->integer(0, 2)};
}

void PostgresStorage::ping() {
    Lease lease(*this);
    // Reads a real table, so it needs the schema as well as the connection. An empty table passes;
    // failure shows as an exception.
    lease.run("SELECT 1 FROM accounts LIMIT 1");
}

int64_t PostgresStorage::backupCount() {
    Lease lease(*this);
    // count(*) gives one row even for an empty table, so row 0 is there to read.
    return lease.run("SELECT count(*) FROM backups")->integer(0, 0);
}

} // namespace server
