#pragma once
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveWriter.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

// A fresh temporary folder that serves as the data folder while it lives, so no test touches the
// player's real data. The queued saves land and the process-wide preferences are closed before the
// folder goes away.
class TempDataFolder {
public:
    TempDataFolder() { engine::DataFolder::setOverride(mFolder.path()); }
    ~TempDataFolder() {
        engine::SaveWriter::flush();
        engine::Preferences::close();
        engine::DataFolder::clearOverride();
    }
    TempDataFolder(const TempDataFolder&) = delete;
    TempDataFolder& operator=(const TempDataFolder&) = delete;

    const std::filesystem::path& path() const { return mFolder.path(); }
    std::filesystem::path operator/(std::string_view name) const { return mFolder / name; }

private:
    TempFolder mFolder;
};

// Sets an environment variable (or unsets it, for null) while alive, then puts back the old value.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const char* value) : mName(name) {
        const char* old = std::getenv(name);
        mHadOld = old != nullptr;
        if (old)
            mOld = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnvironment() { mHadOld ? setenv(mName.c_str(), mOld.c_str(), 1) : unsetenv(mName.c_str()); }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string mName;
    std::string mOld;
    bool mHadOld = false;
};

} // namespace testsupport
