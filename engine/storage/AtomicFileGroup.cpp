/*
 * Collects pairs of temporary and target file, then replaces the targets as one unit by writing
 * the pairs to a list before the first rename. The pairs arrive through stage(), go to disk as
 * tab-separated lines in commit(), and come back through parseList() when recover() has to finish
 * the job. The written list is the turning point: before it a failure drops the temporaries, after
 * it the renames are pushed forward and not undone. A thread-local pointer tells which group is
 * open, and a locked set remembers folders whose renames failed so that finishInterrupted() can
 * retry them.
 */
#include "engine/storage/AtomicFileGroup.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/SaveWriter.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// parseList() compares the whole first line with this text, so changing it makes lists already on
// disk unreadable and leaves their saves old.
constexpr std::string_view kHeader = "prismhop save group 1";

// Groups nest through mOuter, so they must close in the reverse order of opening, on the thread
// that opened them.
thread_local AtomicFileGroup* tActive = nullptr;

// Folders whose group of this run kept its list after a failed rename.
std::mutex gInterruptedLock;
std::set<fs::path> gInterrupted;
// Changed with gInterruptedLock held, together with the set; finishInterrupted() reads it without
// the lock to return early when there is nothing to do.
std::atomic<bool> gAnyInterrupted{false};

// A rename changes the folder, not the file, so it can be lost in a power cut until the folder
// itself is flushed. Failures do not reach the caller.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // EINVAL means the file system cannot flush a folder, which is not worth a warning.
    if (::fsync(fd) != 0 && errno != EINVAL)
        Log::warning("AtomicFileGroup: cannot flush the folder " + folder.string() + ": " +
                     std::strerror(errno));
    ::close(fd);
}

// Whether `name` is a temporary file that AtomicFile::write made for `target`.
bool isTemporaryOf(const std::string& name, const fs::path& target) {
    // For the target "a.sav" the prefix is ".a.sav.tmp-", so ".a.sav.tmp-7" passes and the bare
    // prefix does not. A slash is refused because the name is later joined to the target's folder.
    const std::string prefix = "." + target.filename().string() + ".tmp-";
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
           name.find('/') == std::string::npos;
}

struct ListedEntry {
    fs::path temp;
    fs::path target;
};

// The list's entries, or none when any line of it does not read.
std::optional<std::vector<ListedEntry>> parseList(const fs::path& folder, const std::string& text,
                                                  std::string& why) {
    std::istringstream lines(text);
    std::string line;
    if (!std::getline(lines, line) || line != kHeader) {
        why = "it does not start with its header";
        return std::nullopt;
    }
    std::vector<ListedEntry> entries;
    while (std::getline(lines, line)) {
        if (line.empty())
            continue;
        // The line "w/a.sav", tab, ".a.sav.tmp-7" gives the target folder/w/a.sav and the
        // temporary folder/w/.a.sav.tmp-7. A second tab would make the split ambiguous.
        const auto tab = line.find('\t');
        if (tab == std::string::npos || line.find('\t', tab + 1) != std::string::npos) {
            why = "a line does not name a file and its temporary";
            return std::nullopt;
        }
        const auto target = DataFolder::join(folder, std::string_view(line).substr(0, tab));
        const std::string tempName = line.substr(tab + 1);
        if (!target || !isTemporaryOf(tempName, *target)) {
            why = "a line names a file outside the folder or a temporary of another file";
            return std::nullopt;
        }
        entries.push_back({target->parent_path() / tempName, *target});
    }
    return entries;
}

// One file of a group put in place; its folder is kept for one sync once all are.
bool putInPlace(const fs::path& temp, const fs::path& target, std::set<fs::path>& folders) {
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Log::error("AtomicFileGroup: cannot put " + target.string() + " in place: " + std::strerror(errno));
        return false;
    }
    folders.insert(target.parent_path());
    return true;
}

} // namespace

AtomicFileGroup::AtomicFileGroup(fs::path folder) : mFolder(folder.lexically_normal()), mOuter(tActive) {
    // A queued save landing after the group would undo its file.
    SaveWriter::flush();
    tActive = this;
}

AtomicFileGroup::~AtomicFileGroup() {
    abandon();
}

AtomicFileGroup* AtomicFileGroup::active() {
    return tActive;
}

void AtomicFileGroup::close() {
    // abandon() closes again after commit(); without this check the second call could put mOuter
    // back over a group opened since.
    if (!mOpen)
        return;
    mOpen = false;
    tActive = mOuter;
}

bool AtomicFileGroup::stage(const fs::path& temp, const fs::path& target) {
    // The test is on the text of the paths. With the folder /s, /s/w/a.sav becomes "w/a.sav" and
    // is taken, /x/a.sav becomes "../x/a.sav" and /s itself becomes ".", both refused. The
    // temporary must sit beside its target because the list stores its bare name. On refusal it is
    // left to the caller.
    const fs::path normal = target.lexically_normal();
    const fs::path relative = normal.lexically_relative(mFolder);
    if (!mOpen || relative.empty() || *relative.begin() == ".." || relative == "." ||
        temp.parent_path().lexically_normal() != normal.parent_path()) {
        Log::error("AtomicFileGroup: " + target.string() + " is not a file of " + mFolder.string());
        return false;
    }
    // One entry per target keeps the list free of two lines for the same file; the earlier
    // temporary is deleted here since nothing else refers to it.
    for (Entry& entry : mEntries) {
        if (entry.target == normal) {
            ::unlink(entry.temp.c_str());
            entry.temp = temp;
            return true;
        }
    }
    mEntries.push_back({temp, normal});
    return true;
}

void AtomicFileGroup::abandon() {
    close();
    for (const Entry& entry : mEntries)
        ::unlink(entry.temp.c_str());
    mEntries.clear();
}

bool AtomicFileGroup::commit() {
    // Closing first takes this group off the thread, so the list written below is not staged into
    // the group itself.
    close();
    if (mEntries.empty())
        return true;
    // A list left by an earlier group holds older files: they go first.
    recover(mFolder);

    std::string list(kHeader);
    list += '\n';
    for (const Entry& entry : mEntries)
        list +=
            entry.target.lexically_relative(mFolder).string() + '\t' + entry.temp.filename().string() + '\n';
    const fs::path listPath = mFolder / kListName;
    if (!AtomicFile::writeText(listPath, list)) {
        Log::error("AtomicFileGroup: the saves in " + mFolder.string() + " stay as they were");
        abandon();
        return false;
    }

    bool renamed = true;
    std::set<fs::path> folders;
    // A failed rename does not stop the loop: the list is on disk, so the group is already bound
    // to the new files.
    for (const Entry& entry : mEntries) {
        if (putInPlace(entry.temp, entry.target, folders))
            AtomicFile::passStep("renamed", entry.target);
        else
            renamed = false;
    }
    // Without this the destructor would delete temporaries whose rename failed, which the list
    // still needs.
    mEntries.clear();
    // The renames must reach the disk before the list goes, or a crash could lose both.
    for (const fs::path& folder : folders)
        syncFolder(folder);
    if (!renamed) {
        std::lock_guard hold(gInterruptedLock);
        gInterrupted.insert(mFolder);
        gAnyInterrupted = true;
        return false;
    }
    std::error_code ec;
    fs::remove(listPath, ec);
    syncFolder(mFolder);
    AtomicFile::passStep("committed", listPath);
    return true;
}

bool AtomicFileGroup::recover(const fs::path& folder) {
    const fs::path listPath = folder / kListName;
    AtomicFile::ReadStatus status = AtomicFile::ReadStatus::Ok;
    // A list names at most every save file of the folder, a few hundred lines.
    const auto text = AtomicFile::readText(listPath, std::size_t{1} << 20, &status);
    // A missing list is the one case that returns false. A list that is present but unreadable
    // stays for another try.
    if (!text) {
        if (status == AtomicFile::ReadStatus::Missing)
            return false;
        Log::error("AtomicFileGroup: cannot read " + listPath.string());
        // Far beyond any real list: it is no list of the game's.
        if (status == AtomicFile::ReadStatus::TooLarge)
            AtomicFile::moveAside(listPath);
        return true;
    }
    std::string why;
    const auto entries = parseList(folder, *text, why);
    if (!entries) {
        Log::error("AtomicFileGroup: not finishing the saves of " + listPath.string() + ": " + why);
        AtomicFile::moveAside(listPath);
        return true;
    }
    std::set<fs::path> folders;
    bool renamed = true;
    int finished = 0;
    for (const ListedEntry& entry : *entries) {
        std::error_code ec;
        // Skipping entries whose temporary is gone lets recover() run again over a half-finished
        // list. The link status is used so that a link counts by its own name.
        if (!fs::exists(fs::symlink_status(entry.temp, ec)))
            continue; // put in place before the interruption
        if (putInPlace(entry.temp, entry.target, folders))
            ++finished;
        else
            renamed = false;
    }
    for (const fs::path& each : folders)
        syncFolder(each);
    if (!renamed)
        return true;
    std::error_code ec;
    fs::remove(listPath, ec);
    syncFolder(folder);
    Log::info("AtomicFileGroup: finished an interrupted save of " + std::to_string(finished) + " files in " +
              folder.string());
    return true;
}

void AtomicFileGroup::finishInterrupted() {
    if (!gAnyInterrupted)
        return;
    std::set<fs::path> folders;
    {
        // The set is emptied under the lock and worked through outside it, so recover() does not
        // hold up a commit() that has to record a folder.
        std::lock_guard hold(gInterruptedLock);
        folders.swap(gInterrupted);
        gAnyInterrupted = false;
    }
    for (const fs::path& folder : folders) {
        recover(folder);
        std::error_code ec;
        // recover() returns true even when a rename failed, so the list itself tells whether the
        // folder must be tried again.
        if (fs::exists(fs::symlink_status(folder / kListName, ec))) {
            std::lock_guard hold(gInterruptedLock);
            gInterrupted.insert(folder);
            gAnyInterrupted = true;
        }
    }
}

} // namespace engine
