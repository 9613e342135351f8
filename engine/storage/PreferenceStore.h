#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Small typed keyed values (settings, checkpoints, one-time flags) kept in an SQLite file. Reads and
// writes work on memory; save() hands every change since the last save to the SaveWriter, which
// commits them in one transaction off the frame, and closing saves and waits for it. A key read as
// another type than it was stored with answers the default.
class PreferenceStore {
public:
    // Opens or creates the store. A file that is corrupt or cannot be opened is moved aside (never
    // deleted), logged, and a fresh store started. When no file can be used at all (or the path is
    // empty) the store keeps its values in memory only and save() reports false.
    explicit PreferenceStore(std::filesystem::path file);
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = {}) const;

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setString(std::string_view key, std::string_view value);

    bool hasKey(std::string_view key) const;
    void deleteKey(std::string_view key);
    void deleteAll();

    // True when the changes were queued. A transaction that then fails marks them pending again, for
    // the next save; a store in memory only answers false at once.
    bool save();
    bool hasUnsavedChanges() const;

    const std::filesystem::path& file() const;
    // False when the store could not open a file and lives in memory only.
    bool isPersistent() const;

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
};

} // namespace engine
