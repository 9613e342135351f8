/*
 * Tests a preference store kept in an SQLite file: values and deletes across a reopen, rows and
 * files it cannot use, locations it cannot write, and the shared store that follows the data
 * folder. The fixture runs the engine, so a save only queues a transaction, and SaveWriter::flush
 * waits for it and reports a failure. Closing a store saves its pending changes, so tests end a
 * scope or reset the pointer and then open another store on the same file to see what was kept.
 */
#include "engine/storage/Preferences.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/SaveWriter.h"
#include "support/TempDataFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <variant>
#include <vector>

using engine::PreferenceStore;
namespace fs = std::filesystem;

namespace {

using testsupport::ScopedEnvironment;
using testsupport::TempDataFolder;

// The engine runs, as in the game: saves go to the save writer.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::init({}); }
    // The fixture's members are destroyed after TearDown, so the temporary folder still exists
    // while the shutdown waits for queued saves.
    void TearDown() override { engine::Application::shutdown(); }
    // Each call makes a new store on the same path. A result that is not kept is destroyed at the
    // end of the statement, which closes the store again.
    std::unique_ptr<PreferenceStore> open() { return std::make_unique<PreferenceStore>(file); }

    // Runs SQL on the file behind the store's back, as another program (or damage) would.
    void sql(const fs::path& path, const char* statement) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        int rc = sqlite3_exec(db, statement, nullptr, nullptr, &message);
        // The message is null on success and belongs to SQLite, so it is copied before being
        // freed. The database is closed before rc is asserted, because a failing ASSERT_ returns
        // at once and would leave it open.
        std::string text = message ? message : "";
        sqlite3_free(message);
        sqlite3_close(db);
        ASSERT_EQ(rc, SQLITE_OK) << text;
    }

    TempDataFolder temp;
    // Members are initialized in the order they are declared, so this has to come after temp.
    fs::path file = temp / "prefs.sqlite3";
};

using Stored = std::variant<int, float, std::string>;
struct Entry {
    std::string key;
    Stored value;
};

const std::vector<Entry>& sampleEntries() {
    // The int limits mark the ends of what getInt can return. An empty string is a value in its
    // own right, and an empty key is a key like the others.
    static const std::vector<Entry> entries = {
        {"consentState", 1},
        {"AudioVolume", 90},
        {"negative", std::numeric_limits<int>::min()},
        {"largest", std::numeric_limits<int>::max()},
        {"ratio", 0.1f},
        {"tiny", -1.0e-30f},
        {"Mode-ClassicEndless-DateTime", std::string("Tue, 03 Jun 2025 10:00:00 GMT")},
        {"installation-id", std::string("0f8fad5b-d9cb-469f-a165-70867728950e")},
        {"empty", std::string()},
        {"unicode \xc3\xa9\xe2\x98\x85", std::string("\xe2\x98\x85 star")},
        // Keys and values are outside data: they must never become part of a statement.
        {"'; DROP TABLE prefs; --", std::string("\"); DELETE FROM prefs; --")},
        {"", std::string("empty key")},
    };
    return entries;
}

// A variant holds one alternative at a time and get_if gives null for the others, so exactly one
// setter runs.
void store(PreferenceStore& prefs, const Entry& e) {
    if (auto* i = std::get_if<int>(&e.value))
        prefs.setInt(e.key, *i);
    if (auto* f = std::get_if<float>(&e.value))
        prefs.setFloat(e.key, *f);
    if (auto* s = std::get_if<std::string>(&e.value))
        prefs.setString(e.key, *s);
}

// The defaults passed here, -7 and "default", are not among the sample values, so a lost value
// cannot pass for a stored one. Floats are compared exactly, because a float kept as a double
// comes back unchanged.
void expectStored(const PreferenceStore& prefs, const Entry& e) {
    SCOPED_TRACE(e.key);
    EXPECT_TRUE(prefs.hasKey(e.key));
    if (auto* i = std::get_if<int>(&e.value)) {
        EXPECT_EQ(prefs.getInt(e.key, -7), *i);
    } else if (auto* f = std::get_if<float>(&e.value)) {
        EXPECT_EQ(prefs.getFloat(e.key, -7.0f), *f);
    } else {
        EXPECT_EQ(prefs.getString(e.key, "default"), std::get<std::string>(e.value));
    }
}

TEST_F(PreferencesTest, ValuesOfEveryType_SurviveAReopen) {
    {
        auto prefs = open();
        for (const auto& e : sampleEntries())
            store(*prefs, e);
        // NaN is unequal to itself, so it cannot go through expectStored and is checked with isnan
        // below. SQLite also turns a NaN bound as a number into NULL, so a plain write would lose
        // it.
        prefs->setFloat("notANumber", std::numeric_limits<float>::quiet_NaN());
        EXPECT_TRUE(prefs->hasUnsavedChanges());
        EXPECT_TRUE(prefs->save());
        EXPECT_FALSE(prefs->hasUnsavedChanges());
    }
    // There is no flush in between: the new store must find every value even though the save was
    // only queued.
    auto prefs = open();
    for (const auto& e : sampleEntries())
        expectStored(*prefs, e);
    EXPECT_TRUE(std::isnan(prefs->getFloat("notANumber")));
    EXPECT_FALSE(prefs->hasKey("never-set"));
    EXPECT_EQ(prefs->getInt("never-set", 42), 42);
}

TEST_F(PreferencesTest, ChangesStayInMemoryUntilSavedAndClosingSaves) {
    auto prefs = open();
    prefs->setInt("Settings-scheme", 3);
    prefs->save();
    prefs->setInt("Settings-scheme", 4);
    prefs->setString("Settings-trail", "comet");
    {
        // A second store reads the file while the first is still open, so it shows what was saved,
        // 3, and not the 4 held in memory. It has no changes of its own to write when it closes.
        PreferenceStore other(file);
        EXPECT_EQ(other.getInt("Settings-scheme"), 3);
        EXPECT_FALSE(other.hasKey("Settings-trail"));
    }
    // Nothing has called save() since the last two changes, so the closing alone has to write
    // them.
    prefs.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("Settings-scheme"), 4);
    EXPECT_EQ(reopened->getString("Settings-trail"), "comet");
}

// The save only queues the changes; when the writer's transaction then fails (another program holds
// the file), the changes are marked again and the next save writes them.
TEST_F(PreferencesTest, ATransactionThatFailsOnTheWriterLeavesItsChangesForTheNextSave) {
    auto prefs = open();
    prefs->setInt("Settings-scheme", 1);
    ASSERT_TRUE(prefs->save());
    // The first transaction must be finished before the file is locked, or the failure below could
    // belong to it.
    ASSERT_TRUE(engine::SaveWriter::flush());

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    // The open transaction holds the file's write lock, so the writer's own transaction cannot go
    // through until the rollback.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    prefs->setInt("Settings-scheme", 2);
    prefs->setString("Settings-trail", "comet");
    engine::LogCapture log;
    EXPECT_TRUE(prefs->save()) << "queued";
    EXPECT_FALSE(prefs->hasUnsavedChanges());
    // The unsaved mark was cleared on queueing; the failure becomes known only when flush has
    // waited for the writer.
    EXPECT_FALSE(engine::SaveWriter::flush());
    EXPECT_TRUE(prefs->hasUnsavedChanges()) << "kept for the next save";
    EXPECT_EQ(log.countContaining("cannot save"), 1);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Neither value is set again, so finding 2 and "comet" after the reopen shows that both
    // changes were kept from the failed transaction.
    EXPECT_TRUE(prefs->save());
    EXPECT_TRUE(engine::SaveWriter::flush());
    prefs.reset();
    auto reopened = open();
    EXPECT_EQ(reopened->getInt("Settings-scheme"), 2);
    EXPECT_EQ(reopened->getString("Settings-trail"), "comet");
}

TEST_F(PreferencesTest, DeletesSurviveAReopen) {
    {
        auto prefs = open();
        for (const auto& e : sampleEntries())
            store(*prefs, e);
        prefs->save();
        // The save before this has handed over the rows, so closing must remove them from the file
        // and not just forget them in memory.
        prefs->deleteKey("consentState");
        prefs->deleteKey("ratio");
        prefs->deleteKey("not-there");
        EXPECT_FALSE(prefs->hasKey("consentState"));
    }
    {
        auto prefs = open();
        EXPECT_FALSE(prefs->hasKey("consentState"));
        EXPECT_FALSE(prefs->hasKey("ratio"));
        EXPECT_EQ(prefs->getInt("AudioVolume"), 90);
        // The order has to survive the saving: the clearing goes first and the new key after it,
        // or the ball setting would be wiped with the rest.
        prefs->deleteAll();
        prefs->setInt("Settings-customBall", 12);
        EXPECT_FALSE(prefs->hasKey("AudioVolume"));
    }
    auto prefs = open();
    for (const auto& e : sampleEntries())
        EXPECT_FALSE(prefs->hasKey(e.key)) << e.key;
    EXPECT_EQ(prefs->getInt("Settings-customBall"), 12);
}

TEST_F(PreferencesTest, ReadingAnotherTypeAnswersTheDefault) {
    {
        auto prefs = open();
        prefs->setInt("count", 5);
        prefs->setFloat("volume", 0.5f);
        // Text that looks like a number catches a conversion by SQLite or by the getter: getInt
        // must answer the default, not 7.
        prefs->setString("name", "7");
    }
    auto prefs = open();
    EXPECT_EQ(prefs->getString("count", "none"), "none");
    // Even an int is not widened here: 5 read as a float gives the default, not 5.0.
    EXPECT_EQ(prefs->getFloat("count", -1.0f), -1.0f);
    EXPECT_EQ(prefs->getInt("volume", -1), -1);
    EXPECT_EQ(prefs->getString("volume", "none"), "none");
    EXPECT_EQ(prefs->getInt("name", -1), -1);
    EXPECT_EQ(prefs->getFloat("name", -1.0f), -1.0f);

    // Storing under another type replaces the value.
    prefs->setString("count", "five");
    EXPECT_EQ(prefs->getInt("count", -1), -1);
    EXPECT_EQ(prefs->getString("count"), "five");
}

TEST_F(PreferencesTest, RowsOfAnUnknownShape_ReadAsMissingAndStayInTheFile) {
    { open()->setInt("kept", 1); }
    // The store opened above is already closed, and it created the table that these rows go into.
    // 99999999999 exceeds the largest int, 2147483647, and 1e300 the largest float, about 3.4e38.
    sql(file, "INSERT INTO prefs (key, type, value) VALUES ('odd', 9, 'x'), ('big', 0, 99999999999), "
              "('mistyped', 0, 'text'), ('beyondFloat', 1, 1e300)");
    engine::LogCapture log;
    {
        auto prefs = open();
        EXPECT_EQ(prefs->getInt("kept"), 1);
        for (const char* key : {"odd", "big", "mistyped", "beyondFloat"}) {
            EXPECT_FALSE(prefs->hasKey(key)) << key;
        }
        // Single rows that cannot be used do not count as a damaged file, so the store goes on
        // saving to it.
        EXPECT_TRUE(prefs->isPersistent());
        // The store reads this key as missing, yet deleting it must still remove the row.
        prefs->deleteKey("mistyped");
    }
    EXPECT_EQ(log.countContaining("ignoring"), 4);
    EXPECT_FALSE(fs::exists(temp / "prefs.sqlite3.corrupt"));
    auto prefs = open();
    // The log spans both openings. The row was named once, at the first, and a second mention
    // would mean that the delete had not reached the file.
    EXPECT_EQ(log.countContaining("'mistyped'"), 1);
}

// Writes a store with enough rows to span many pages.
void writeLargeStore(const fs::path& file) {
    // The store closes when the function returns, and that closing is what saves the rows.
    PreferenceStore prefs(file);
    // The values alone come to 2000 * 100 = 200,000 bytes, about 49 pages of 4096 bytes.
    for (int i = 0; i < 2000; ++i)
        prefs.setString("key-" + std::to_string(i), std::string(100, 'v'));
}

struct DamageCase {
    const char* name;
    // The lambdas in the table capture nothing, so they convert to this plain function pointer.
    void (*damage)(const fs::path& file);
};

const DamageCase kDamage[] = {
    {"garbage", [](const fs::path& f) { engine::AtomicFile::writeText(f, std::string(5000, 'G')); }},
    {"truncated",
     [](const fs::path& f) {
         writeLargeStore(f);
         // The start of the file stays intact, so it still looks like a database, but two thirds
         // of its content are gone.
         fs::resize_file(f, fs::file_size(f) / 3);
     }},
    {"header damaged",
     [](const fs::path& f) {
         writeLargeStore(f);
         auto bytes = *engine::AtomicFile::read(f);
         // SQLite's own file header fills the first 100 bytes and is left alone, so the file is
         // still recognized while the content behind it is broken. XOR with a nonzero value
         // changes every byte it touches.
         for (std::size_t i = 100; i < 4096 && i < bytes.size(); ++i)
             bytes[i] ^= 0x5a;
         engine::AtomicFile::write(f, bytes);
     }},
    {"another program's table",
     [](const fs::path& f) {
         sqlite3* db = nullptr;
         sqlite3_open(f.c_str(), &db);
         // This is a sound SQLite file whose table has the expected name but lacks the key, type
         // and value columns, so it opens and only its layout is wrong.
         sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, data BLOB)", nullptr, nullptr, nullptr);
         sqlite3_close(db);
     }},
    {"a folder", [](const fs::path& f) { fs::create_directory(f); }},
};

TEST_F(PreferencesTest, DamagedStore_IsMovedAsideAndStartedFresh) {
    for (const auto& c : kDamage) {
        SCOPED_TRACE(c.name);
        // remove_all takes files and folders alike and accepts a path that does not exist, as in
        // the first round.
        fs::remove_all(file);
        fs::remove_all(temp / "prefs.sqlite3.corrupt");
        c.damage(file);
        // A folder has no bytes to compare, so before stays empty for it and only the existence of
        // the moved copy is checked.
        auto before = fs::is_regular_file(file) ? engine::AtomicFile::read(file) : std::nullopt;

        engine::LogCapture log;
        {
            auto prefs = open();
            EXPECT_TRUE(prefs->isPersistent());
            // writeLargeStore wrote this key, so the fresh store must not pick up rows that
            // survived the damage.
            EXPECT_FALSE(prefs->hasKey("key-1"));
            prefs->setInt("consentState", 1);
            EXPECT_TRUE(prefs->save());
        }
        EXPECT_EQ(log.countContaining("unreadable"), 1);
        EXPECT_EQ(log.countContaining("aside"), 1);
        ASSERT_TRUE(fs::exists(temp / "prefs.sqlite3.corrupt"));
        if (before) {
            EXPECT_EQ(engine::AtomicFile::read(temp / "prefs.sqlite3.corrupt"), before);
        }
        // A further opening reads the value back, which shows that the replacement file is a
        // working store and not just memory.
        EXPECT_EQ(open()->getInt("consentState"), 1);
    }
}

TEST_F(PreferencesTest, SecondDamage_KeepsTheFirstCopyAside) {
    engine::LogCapture log;
    engine::AtomicFile::writeText(file, std::string(4096, 'A'));
    // The store is opened and closed within this statement, which moves the damaged file aside and
    // frees the name for the second one.
    open();
    engine::AtomicFile::writeText(file, std::string(4096, 'B'));
    open();
    // The first copy keeps its name and content, and the second gets a numbered name. The
    // differing letters show which file went where.
    EXPECT_EQ(engine::AtomicFile::readText(temp / "prefs.sqlite3.corrupt"), std::string(4096, 'A'));
    EXPECT_EQ(engine::AtomicFile::readText(temp / "prefs.sqlite3.corrupt-2"), std::string(4096, 'B'));
}

TEST_F(PreferencesTest, EmptyFile_IsAnEmptyStoreNotDamage) {
    engine::AtomicFile::writeText(file, "");
    engine::LogCapture log;
    auto prefs = open();
    EXPECT_TRUE(prefs->isPersistent());
    // SQLite takes a file of zero length as a new, empty database, so there is nothing to report
    // or move aside.
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
    EXPECT_FALSE(fs::exists(temp / "prefs.sqlite3.corrupt"));
}

TEST_F(PreferencesTest, UnusableLocation_KeepsValuesInMemoryAndReportsEverySaveAsFailed) {
    // A regular file stands where the parent folder should be, so the path cannot be created
    // whatever the permissions of the user running the test.
    engine::AtomicFile::writeText(temp / "not-a-folder", "x");
    engine::LogCapture log;
    PreferenceStore prefs(temp / "not-a-folder" / "prefs.sqlite3");
    EXPECT_FALSE(prefs.isPersistent());
    prefs.setInt("consentState", 1);
    EXPECT_EQ(prefs.getInt("consentState"), 1);
    EXPECT_FALSE(prefs.save());
    // A failed save must leave the changes marked, or the caller would take them for stored.
    EXPECT_TRUE(prefs.hasUnsavedChanges());
    EXPECT_EQ(engine::AtomicFile::readText(temp / "not-a-folder"), "x");
    EXPECT_GE(log.count(engine::LogLevel::Error), 2);
}

TEST_F(PreferencesTest, SharedStore_LivesInTheDataFolderAndFollowsIt) {
    using engine::Preferences;
    Preferences::setInt("leaderboard-oldscores", 1);
    Preferences::setFloat("ratio", 0.25f);
    Preferences::setString("installation-id", "abc");
    Preferences::deleteKey("ratio");
    EXPECT_TRUE(Preferences::save());
    EXPECT_EQ(Preferences::store().file(), temp / Preferences::kFileName);
    // The next call opens the shared store again by itself, so the reads below come from the file.
    Preferences::close();
    EXPECT_EQ(Preferences::getInt("leaderboard-oldscores"), 1);
    EXPECT_EQ(Preferences::getString("installation-id"), "abc");
    EXPECT_FALSE(Preferences::hasKey("ratio"));

    Preferences::setInt("unsaved", 2);
    // The shared store notices the new folder at its next use. It then saves the old one's pending
    // changes, so the value 2 set just above is found again later without a call to save().
    engine::DataFolder::setOverride(temp / "other");
    EXPECT_FALSE(Preferences::hasKey("leaderboard-oldscores"));
    EXPECT_EQ(Preferences::store().file(), temp / "other" / Preferences::kFileName);
    // Moving back finds what the first store saved when the folder changed.
    engine::DataFolder::setOverride(temp.path());
    EXPECT_EQ(Preferences::getInt("unsaved"), 2);
    Preferences::deleteAll();
    // Closing writes the clearing, and the check after it reads through a newly opened store.
    Preferences::close();
    EXPECT_FALSE(Preferences::hasKey("installation-id"));
}

// Engine tests point the data folder through the environment; the shared store must follow, or one
// test would read another's preferences.
TEST_F(PreferencesTest, SharedStore_FollowsTheEnvironmentVariable) {
    using engine::Preferences;
    // The override has to go first, so that the environment variable decides the folder.
    engine::DataFolder::clearOverride();
    {
        ScopedEnvironment env("PRISMHOP_DATA_DIR", (temp / "first").c_str());
        Preferences::setInt("consentState", 1);
    }
    {
        ScopedEnvironment env("PRISMHOP_DATA_DIR", (temp / "second").c_str());
        // The first store held this key, so finding it here would mean that the shared store had
        // stayed in the old folder.
        EXPECT_FALSE(Preferences::hasKey("consentState"));
        EXPECT_EQ(Preferences::store().file(), temp / "second" / Preferences::kFileName);
    }
    // The same first folder is now reached through an override. The value was set there without a
    // save(), so reading 1 shows that it was saved on the switch to the second folder.
    engine::DataFolder::setOverride(temp / "first");
    EXPECT_EQ(Preferences::getInt("consentState"), 1);
}

} // namespace
