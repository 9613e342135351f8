/*
 * Keeps typed preferences in a map in memory and mirrors them into one SQLite table. Opening
 * checks the file and reads the whole table; after that the getters answer from the map, and the
 * setters change the map and mark the key as dirty. save() copies the marked keys with their
 * values into a Batch and queues it, and the save writer's thread commits it as one transaction; a
 * failed commit marks the keys again. That thread uses the same connection and statements, so the
 * writer is flushed before they are closed. When the file cannot be opened, the store goes on
 * without a connection.
 */
#include "engine/storage/PreferenceStore.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveWriter.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <variant>

namespace engine {
namespace fs = std::filesystem;

namespace {

// These numbers are stored in the table's type column, so changing one would change the meaning of
// rows already saved.
enum class ValueType { Int = 0, Float = 1, Text = 2 };
using Value = std::variant<int, float, std::string>;

ValueType typeOf(const Value& v) {
    if (std::holds_alternative<int>(v))
        return ValueType::Int;
    if (std::holds_alternative<float>(v))
        return ValueType::Float;
    return ValueType::Text;
}

// Why opening failed: a damaged store is moved aside, a busy or unwritable one is left alone.
enum class OpenResult { Ok, Damaged, Unavailable };

OpenResult classify(int rc) {
    // The low byte is the primary code; the bits above it carry the extended detail. 517
    // (SQLITE_BUSY_SNAPSHOT) & 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_OK:
        return OpenResult::Ok;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT:
        return OpenResult::Unavailable;
    // A code not listed above makes open() move the file aside, so a condition that should leave
    // the file in place needs its own case.
    default:
        return OpenResult::Damaged;
    }
}

// Owns one prepared statement. Copying is forbidden because two owners would finalize the same
// handle; finalizing a null one does nothing, so an unprepared or already finalized Statement may
// be destroyed.
class Statement {
public:
    Statement() = default;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() { sqlite3_finalize(mStmt); }

    int prepare(sqlite3* db, const char* sql) {
        sqlite3_finalize(mStmt);
        mStmt = nullptr;
        return sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr);
    }
    sqlite3_stmt* get() const { return mStmt; }
    void reset() {
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
    }
    void finalize() {
        sqlite3_finalize(mStmt);
        mStmt = nullptr;
    }
    // Runs a statement that returns no rows.
    int run() {
        // The code is kept before the reset, which must follow in any case so that the statement
        // can be bound and run again. DONE becomes OK, leaving callers a single success value to
        // test.
        int rc = sqlite3_step(mStmt);
        sqlite3_reset(mStmt);
        sqlite3_clear_bindings(mStmt);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

private:
    sqlite3_stmt* mStmt = nullptr;
};

int bindText(sqlite3_stmt* s, int index, std::string_view text) {
    // A null pointer would bind NULL instead of an empty text.
    const char* data = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the text during the call, so the view need not live until
    // the statement runs.
    return sqlite3_bind_text64(s, index, data, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

std::string columnText(sqlite3_stmt* s, int column) {
    // The text is fetched before its length: this call may convert the value to UTF-8, and
    // sqlite3_column_bytes then counts the converted bytes. NULL reads as an empty text.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, column)))
                : std::string();
}

} // namespace

// What one save writes: the changes since the last save, with their values of that moment.
struct Batch {
    // Applied before the changes, so keys set after a deleteAll() survive it.
    bool clear = false;
    // No value: the key is deleted.
    std::vector<std::pair<std::string, std::optional<Value>>> changes;
};

struct PreferenceStore::Impl {
    fs::path file;
    sqlite3* db = nullptr;
    Statement begin, commit, rollback, upsert, remove, clear;
    std::map<std::string, Value, std::less<>> values;
    // Keys changed since the last save; a key missing from values is deleted.
    std::set<std::string, std::less<>> dirty;
    // Set by deleteAll(): the next save empties the table first.
    bool cleared = false;
    bool warnedInMemory = false;
    // Copied from the connection when a step fails, because open() logs it after the connection is
    // closed.
    std::string openError;
    SaveWriter::Owner saves;

    // The writer may still commit a save through the connection.
    ~Impl() {
        SaveWriter::flush();
        closeDb();
    }

    void closeDb() {
        // Statements go first: sqlite3_close refuses with SQLITE_BUSY while one is still prepared.
        // The null db left behind is what save() and isPersistent() take as "memory only".
        for (Statement* s : {&begin, &commit, &rollback, &upsert, &remove, &clear})
            s->finalize();
        if (db)
            sqlite3_close(db);
        db = nullptr;
    }

    OpenResult fail(int rc) {
        openError = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // Never answers Ok, so a caller that reports a failure cannot be taken for a success.
        return classify(rc) == OpenResult::Ok ? OpenResult::Damaged : classify(rc);
    }

    OpenResult tryOpen() {
        values.clear();
        std::error_code ec;
        // Asked before the open, which may create the file. symlink_status does not follow links,
        // so a dangling link counts as existing.
        bool existed = fs::exists(fs::symlink_status(file, ec));
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) {
            // If no file was there, nothing can be moved aside, so Damaged is turned into
            // Unavailable and open() does not try again.
            OpenResult r = fail(rc);
            // A file that exists and cannot be opened is as lost as a damaged one.
            return existed ? OpenResult::Damaged : (r == OpenResult::Damaged ? OpenResult::Unavailable : r);
        }
        sqlite3_extended_result_codes(db, 1);
        // Waits up to a second for another connection's lock before a step reports SQLITE_BUSY.
        sqlite3_busy_timeout(db, 1000);

        Statement check;
        // SQLite reads the file lazily, so content that is no database can pass the open and first
        // fail here.
        if ((rc = check.prepare(db, "PRAGMA quick_check")) != SQLITE_OK)
            return fail(rc);
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW)
            return fail(rc);
        if (std::string verdict = columnText(check.get(), 0); verdict != "ok") {
            openError = "integrity check: " + verdict;
            return OpenResult::Damaged;
        }
        // The statement stopped at its first row and would still hold its read lock; ending it
        // releases that before the table is created.
        check.finalize();

        Statement create;
        // The value column has no declared type, so SQLite keeps the storage class that was bound;
        // load() compares that class with the type column.
        if ((rc = create.prepare(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, "
                                     "type INTEGER NOT NULL, value) WITHOUT ROWID")) != SQLITE_OK ||
            (rc = create.run()) != SQLITE_OK) {
            return fail(rc);
        }
        struct Prepared {
            Statement& statement;
            const char* sql;
        };
        // Prepared after the table exists, since preparing resolves its name. The loop copies the
        // pairs, but the reference inside still leads to the member. BEGIN IMMEDIATE takes the
        // write lock at once, so a busy file shows before anything is changed.
        for (auto [statement, sql] :
             {Prepared{begin, "BEGIN IMMEDIATE"}, Prepared{commit, "COMMIT"}, Prepared{rollback, "ROLLBACK"},
              Prepared{upsert, "INSERT OR REPLACE INTO prefs (key, type, value) "
                               "VALUES (?1, ?2, ?3)"},
              Prepared{remove, "DELETE FROM prefs WHERE key = ?1"}, Prepared{clear, "DELETE FROM prefs"}}) {
            if ((rc = statement.prepare(db, sql)) != SQLITE_OK)
                return fail(rc);
        }
        return load();
    }

    OpenResult load() {
        Statement select;
        int rc = select.prepare(db, "SELECT key, type, value FROM prefs");
        if (rc != SQLITE_OK)
            return fail(rc);
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = select.get();
            std::string key = columnText(s, 0);
            // A number outside the enum, say 7, matches no branch below and ends at the warning.
            auto type = static_cast<ValueType>(sqlite3_column_int(s, 1));
            // Asked before the value is read, because a converting read may change what SQLite
            // reports as the type.
            int storage = sqlite3_column_type(s, 2);
            if (type == ValueType::Int && storage == SQLITE_INTEGER) {
                // Read with 64 bits so that the range check sees the full number: 5000000000 is
                // skipped, where a 32-bit read would cut it to another value.
                sqlite3_int64 v = sqlite3_column_int64(s, 2);
                if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                    values[key] = static_cast<int>(v);
                    continue;
                }
            } else if (type == ValueType::Float && storage == SQLITE_NULL) {
                // SQLite keeps a NaN as NULL.
                values[key] = std::numeric_limits<float>::quiet_NaN();
                continue;
            } else if (type == ValueType::Float && storage == SQLITE_FLOAT) {
                double v = sqlite3_column_double(s, 2);
                // Infinities are kept; a finite value such as 1e300 has no float and is skipped.
                if (!std::isfinite(v) || std::fabs(v) <= std::numeric_limits<float>::max()) {
                    values[key] = static_cast<float>(v);
                    continue;
                }
            } else if (type == ValueType::Text && storage == SQLITE_TEXT) {
                values[key] = columnText(s, 2);
                continue;
            }
            // Left in the file untouched; it only reads as missing.
            Log::warning("Preferences: ignoring the unreadable value of '" + key + "' in " + file.string());
        }
        // The loop also ends on an error. The rows read so far are dropped, so a partly read table
        // is not taken for the whole store.
        if (rc != SQLITE_DONE) {
            values.clear();
            return fail(rc);
        }
        return OpenResult::Ok;
    }

    bool moveAside() {
        auto aside = AtomicFile::moveAside(file);
        if (!aside)
            return false;
        // A journal belongs to its database: left behind it would be replayed into the fresh store.
        for (const char* suffix : {"-journal", "-wal", "-shm"}) {
            // The suffix is appended to the full file name, as SQLite does: prefs.db has
            // prefs.db-journal. Giving the moved file's name the same suffix keeps the two
            // together.
            fs::path companion = file;
            companion += suffix;
            std::error_code ec;
            if (!fs::exists(fs::symlink_status(companion, ec)))
                continue;
            fs::path target = *aside;
            target += suffix;
            fs::rename(companion, target, ec);
            if (ec)
                Log::error("Preferences: cannot move " + companion.string() + " aside: " + ec.message());
        }
        return true;
    }

    void open() {
        std::error_code ec;
        // The error is not looked at here: without the directory the open below fails and reports
        // it.
        fs::create_directories(file.parent_path(), ec);
        OpenResult r = tryOpen();
        if (r == OpenResult::Damaged) {
            // Closed before the move, so that SQLite no longer holds the file being renamed.
            closeDb();
            Log::error("Preferences: the store " + file.string() + " is unreadable (" + openError +
                       "); starting a fresh one");
            // One retry at most. If the move fails, r stays Damaged and the store falls through to
            // memory only.
            if (moveAside())
                r = tryOpen();
        }
        if (r != OpenResult::Ok) {
            closeDb();
            values.clear();
            Log::error("Preferences: cannot open " + file.string() + " (" + openError +
                       "); preferences are kept in memory only");
        }
    }

    int write(const Batch& batch) {
        // Stops at the first failing step and leaves the undoing to commitBatch(), so it must run
        // inside a transaction.
        int rc = SQLITE_OK;
        if (batch.clear && (rc = clear.run()) != SQLITE_OK)
            return rc;
        for (const auto& [key, value] : batch.changes) {
            if (!value) {
                // Deleting a key that has no row still ends in DONE, so it is no error.
                if ((rc = bindText(remove.get(), 1, key)) != SQLITE_OK || (rc = remove.run()) != SQLITE_OK) {
                    // When the binding fails, run() is not reached and its cleanup does not
                    // happen, so the statement is reset here.
                    remove.reset();
                    return rc;
                }
                continue;
            }
            sqlite3_stmt* s = upsert.get();
            rc = bindText(s, 1, key);
            if (rc == SQLITE_OK)
                rc = sqlite3_bind_int(s, 2, static_cast<int>(typeOf(*value)));
            if (rc == SQLITE_OK) {
                if (auto* i = std::get_if<int>(&*value))
                    rc = sqlite3_bind_int(s, 3, *i);
                // Widening a float to double is exact, so load() narrows it back to the same
                // float.
                if (auto* f = std::get_if<float>(&*value))
                    rc = sqlite3_bind_double(s, 3, *f);
                if (auto* t = std::get_if<std::string>(&*value))
                    rc = bindText(s, 3, *t);
            }
            if (rc == SQLITE_OK)
                rc = upsert.run();
            if (rc != SQLITE_OK) {
                upsert.reset();
                return rc;
            }
        }
        return SQLITE_OK;
    }

    // On the save writer's thread: one transaction, undone whole when any step fails.
    bool commitBatch(const Batch& batch) {
        int rc = begin.run();
        if (rc == SQLITE_OK)
            rc = write(batch);
        if (rc == SQLITE_OK)
            rc = commit.run();
        if (rc != SQLITE_OK) {
            // Copied before the rollback, which replaces the connection's error message.
            std::string message = sqlite3_errmsg(db);
            // Autocommit is off only while a transaction is open. A failed BEGIN opened none, and
            // SQLite may already have rolled back by itself after some errors, such as a full
            // disk.
            if (!sqlite3_get_autocommit(db))
                rollback.run();
            Log::error("Preferences: cannot save " + file.string() + ": " + message);
            return false;
        }
        return true;
    }

    // Takes the changes and hands them to the save writer, so the frame never waits for the disk.
    bool save() {
        if (!cleared && dirty.empty())
            return true;
        if (!db) {
            // The error is logged once per store. The marks stay, so hasUnsavedChanges() goes on
            // answering true.
            if (!warnedInMemory)
                Log::error("Preferences: not saved, the store lives in memory only");
            warnedInMemory = true;
            return false;
        }
        // Shared by the two callbacks below: one writes the batch, the other needs its keys if
        // that fails.
        auto batch = std::make_shared<Batch>();
        batch->clear = cleared;
        for (const auto& key : dirty) {
            // The value is copied, so a later set() on this thread cannot alter what the writer is
            // reading. A marked key without a value becomes a deletion.
            auto it = values.find(key);
            batch->changes.emplace_back(key,
                                        it == values.end() ? std::nullopt : std::optional<Value>(it->second));
        }
        // Reset before the hand-over, so marks set by the failure callback are not wiped here.
        cleared = false;
        dirty.clear();
        SaveWriter::perform([this, batch] { return commitBatch(*batch); },
                            saves.guard([this, batch](bool written) {
                                if (written)
                                    return;
                                // Marked again: the next save writes them with their values of then.
                                cleared = cleared || batch->clear;
                                for (const auto& change : batch->changes)
                                    dirty.insert(change.first);
                            }));
        // True means queued, not written; a later failure shows in the log and in the marks that
        // come back.
        return true;
    }

    template <typename T> const T* find(std::string_view key) const {
        auto it = values.find(key);
        // A value of another type also gives null: after setFloat("x", 2), getInt("x", 5) answers
        // 5, with no conversion.
        return it == values.end() ? nullptr : std::get_if<T>(&it->second);
    }

    void set(std::string_view key, Value value) {
        auto it = values.find(key);
        if (it == values.end()) {
            values.emplace(std::string(key), std::move(value));
        } else {
            it->second = std::move(value);
        }
        // Marked even when the new value equals the old one, so the next save writes it again.
        dirty.emplace(key);
    }
};

PreferenceStore::PreferenceStore(fs::path file) : mImpl(std::make_unique<Impl>()) {
    // Another store of the file may still have a save queued: it is read once that landed.
    SaveWriter::flush();
    mImpl->file = std::move(file);
    // An empty path opens nothing and leaves db null, which gives a store in memory only.
    if (!mImpl->file.empty())
        mImpl->open();
}

PreferenceStore::~PreferenceStore() {
    // This only queues the last changes; the Impl destructor, which runs next, flushes the writer
    // before it closes the connection.
    save();
}

int PreferenceStore::getInt(std::string_view key, int def) const {
    auto* v = mImpl->find<int>(key);
    return v ? *v : def;
}

float PreferenceStore::getFloat(std::string_view key, float def) const {
    auto* v = mImpl->find<float>(key);
    return v ? *v : def;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view def) const {
    auto* v = mImpl->find<std::string>(key);
    return v ? *v : std::string(def);
}

void PreferenceStore::setInt(std::string_view key, int value) {
    mImpl->set(key, value);
}
void PreferenceStore::setFloat(std::string_view key, float value) {
    mImpl->set(key, value);
}
void PreferenceStore::setString(std::string_view key, std::string_view value) {
    mImpl->set(key, std::string(value));
}

bool PreferenceStore::hasKey(std::string_view key) const {
    // True for a value of any type; a row that load() skipped counts as absent.
    return mImpl->values.find(key) != mImpl->values.end();
}

void PreferenceStore::deleteKey(std::string_view key) {
    auto it = mImpl->values.find(key);
    if (it != mImpl->values.end())
        mImpl->values.erase(it);
    // Also removes a row that was kept in the file because its value could not be read.
    mImpl->dirty.emplace(key);
}

void PreferenceStore::deleteAll() {
    mImpl->values.clear();
    // Older marks are pointless once the table is emptied. Keys set from here on are marked anew
    // and written after the clearing: deleteAll() then setInt("a", 1) leaves just that row.
    mImpl->dirty.clear();
    mImpl->cleared = true;
}

bool PreferenceStore::save() {
    return mImpl->save();
}
bool PreferenceStore::hasUnsavedChanges() const {
    // Answers false as soon as save() has queued the changes, even before they reach the file.
    return mImpl->cleared || !mImpl->dirty.empty();
}
const fs::path& PreferenceStore::file() const {
    return mImpl->file;
}
bool PreferenceStore::isPersistent() const {
    return mImpl->db != nullptr;
}

} // namespace engine
