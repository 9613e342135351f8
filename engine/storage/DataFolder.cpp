#include "engine/storage/DataFolder.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileGroup.h"

#include <cstdlib>
#include <mutex>
#include <pwd.h>
#include <set>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace engine {
namespace fs = std::filesystem;

namespace {

struct FolderState {
    std::optional<fs::path> override;
};

// A function-local static is built on first use, so calls made while other globals are being
// constructed work too.
FolderState& state() {
    static FolderState s;
    return s;
}

bool isSet(const char* value) {
    return value != nullptr && value[0] != '\0';
}

// HOME may be unset for a service process; the password database still knows the home folder.
std::string accountHome() {
    // sysconf gives -1 when there is no fixed limit; 16384 bytes are used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        isSet(found->pw_dir)) {
        // pw_dir points into the local buffer, so it must be copied into the returned string
        // before the buffer goes.
        return found->pw_dir;
    }
    return {};
}

} // namespace

fs::path DataFolder::resolve(const char* dataDir, const char* xdgDataHome, const char* home) {
    if (isSet(dataDir))
        return fs::path(dataDir);
    if (isSet(xdgDataHome) && fs::path(xdgDataHome).is_absolute())
        return fs::path(xdgDataHome) / "prismhop";
    if (isSet(home))
        return fs::path(home) / ".local" / "share" / "prismhop";
    // With no usable variable and no home, the folder is relative to the working directory.
    return fs::path("prismhop-data");
}

fs::path DataFolder::location() {
    if (state().override)
        return *state().override;
    const char* home = std::getenv("HOME");
    // home may point into this string, so it has to live until resolve() has returned. An empty
    // result counts as unset there.
    std::string fallbackHome;
    if (!isSet(home)) {
        fallbackHome = accountHome();
        home = fallbackHome.c_str();
    }
    return resolve(std::getenv("PRISMHOP_DATA_DIR"), std::getenv("XDG_DATA_HOME"), home);
}

fs::path DataFolder::path() {
    fs::path folder = location();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec)
            Log::error("DataFolder: cannot create " + folder.string() + ": " + ec.message());
    }
    // The first use of a folder in a run is the game's start-up there: a group of saves whose list
    // was written is finished, then the temporary files that interrupted saves left are removed.
    static std::mutex lock;
    static std::set<fs::path> tidied;
    // Held during the tidying, so a second thread asking for the folder waits until recovery is
    // done.
    std::lock_guard hold(lock);
    if (tidied.insert(folder).second) {
        // Recovery must come first: the temporaries a list still names would otherwise be removed
        // as stale, and the group could not be finished.
        AtomicFileGroup::recover(folder);
        AtomicFile::removeStaleTemporaries(folder);
    }
    return folder;
}

std::optional<fs::path> DataFolder::join(const fs::path& base, std::string_view relative) {
    // System calls take the name as a C string and would cut it at a zero byte, opening another
    // file than the one checked.
    if (relative.empty() || relative.find('\0') != std::string_view::npos)
        return std::nullopt;
    fs::path rel(relative);
    if (rel.has_root_path())
        return std::nullopt;
    bool namesSomething = false;
    // ".." is refused wherever it stands, so "a/../b" fails although it would stay inside. "a/./b"
    // passes and becomes base/a/b, while "." or "./" names nothing and fails.
    for (const auto& part : rel) {
        if (part == "..")
            return std::nullopt;
        if (!part.empty() && part != ".")
            namesSomething = true;
    }
    if (!namesSomething)
        return std::nullopt;
    return base / rel.lexically_normal();
}

std::optional<fs::path> DataFolder::file(std::string_view relative) {
    auto joined = join(path(), relative);
    if (!joined) {
        Log::error("DataFolder: refused the file name '" + std::string(relative) + "'");
        return std::nullopt;
    }
    // A plain name lies in the folder that path() has just made sure of: a save of every mode's
    // progress asks for a hundred names, and each look at the disk is a system call.
    if (relative.find('/') == std::string_view::npos)
        return joined;
    fs::path parent = joined->parent_path();
    std::error_code ec;
    if (!fs::is_directory(parent, ec)) {
        fs::create_directories(parent, ec);
        if (ec)
            Log::error("DataFolder: cannot create " + parent.string() + ": " + ec.message());
    }
    return joined;
}

void DataFolder::setOverride(const fs::path& folder) {
    state().override = folder;
}
void DataFolder::clearOverride() {
    state().override.reset();
}

} // namespace engine
