/*
 * Serves the static preference calls from one process-wide store, opened on first use. Every read,
 * write and save goes through store(), which compares the current data folder with the one the
 * store was opened for, so even a read can close one database and open another before it answers.
 */
#include "engine/storage/Preferences.h"

#include "engine/core/Log.h"
#include "engine/storage/DataFolder.h"

#include <memory>

namespace engine {
namespace {

struct Shared {
    std::unique_ptr<PreferenceStore> store;
    std::filesystem::path folder;
};

Shared& shared() {
    // The log is set up first so that it outlives the store, whose last save may log at exit.
    static const bool logReady = (Log::echo(), true);
    (void)logReady;
    static Shared s;
    return s;
}

} // namespace

PreferenceStore& Preferences::store() {
    Shared& s = shared();
    std::filesystem::path folder = DataFolder::location();
    if (!s.store || s.folder != folder) {
        // Destroyed before the new store is built: the assignment below alone would open the new
        // file while the old one was still open.
        s.store.reset();
        s.folder = folder;
        auto file = DataFolder::file(kFileName);
        // Without a usable file the empty path gives a store in memory only. The folder is
        // remembered either way, so later calls keep that store instead of trying again each time.
        s.store = std::make_unique<PreferenceStore>(file ? *file : std::filesystem::path());
    }
    return *s.store;
}

void Preferences::close() {
    // The remembered folder stays; the null pointer alone makes the next store() reopen.
    // References obtained from store() earlier dangle from here on.
    shared().store.reset();
}

int Preferences::getInt(std::string_view key, int def) {
    return store().getInt(key, def);
}
float Preferences::getFloat(std::string_view key, float def) {
    return store().getFloat(key, def);
}
std::string Preferences::getString(std::string_view key, std::string_view def) {
    return store().getString(key, def);
}
void Preferences::setInt(std::string_view key, int value) {
    store().setInt(key, value);
}
void Preferences::setFloat(std::string_view key, float value) {
    store().setFloat(key, value);
}
void Preferences::setString(std::string_view key, std::string_view value) {
    store().setString(key, value);
}
bool Preferences::hasKey(std::string_view key) {
    return store().hasKey(key);
}
void Preferences::deleteKey(std::string_view key) {
    store().deleteKey(key);
}
void Preferences::deleteAll() {
    store().deleteAll();
}
bool Preferences::save() {
    return store().save();
}

} // namespace engine
