/*
 * Replaces whole files by writing a temporary one beside the target, flushing and closing it, then
 * renaming it into place or handing it to the active AtomicFileGroup. Reads ask the SaveWriter for
 * a queued snapshot before they touch the disk. Two helpers deal with what went wrong earlier: one
 * deletes temporaries of dead processes, the other renames a bad file out of the way. Tests can
 * inject one failure or watch the steps through two globals guarded by a mutex.
 */
#include "engine/storage/AtomicFile.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFileGroup.h"
#include "engine/storage/SaveWriter.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

// Set by tests on the game thread, met by writes on the save writer's thread too.
std::mutex gTestLock;
// Empty while no failure is armed, and an empty optional differs from every step.
std::optional<AtomicFile::Step> gFailAt;
AtomicFile::StepHook gStepHook;

// Whether the injected failure hits this step; it fires once.
bool injected(AtomicFile::Step step) {
    std::lock_guard hold(gTestLock);
    if (gFailAt != step)
        return false;
    gFailAt.reset();
    // Callers report errno, so an injected failure takes the same path as a real one.
    errno = EIO;
    return true;
}

// Takes the error as a value because building the message may change errno. Returns false so that
// callers can return its result directly.
bool fail(const fs::path& path, const char* what, int err) {
    Log::error("AtomicFile: cannot save " + path.string() + ": " + what + " failed: " + std::strerror(err));
    return false;
}

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        // write() may take fewer bytes than offered: if 4 of 10 go, the pointer moves on by 4 and
        // the loop runs again for the other 6.
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; the new file is already in place when this fails.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    // EINVAL is how a file system says it cannot flush a folder, so it is not worth a warning.
    if (::fsync(fd) != 0 && errno != EINVAL) {
        Log::warning("AtomicFile: cannot flush the folder " + folder.string() + ": " + std::strerror(errno));
    }
    ::close(fd);
}

} // namespace

void AtomicFile::failNextWriteAt(Step step) {
    std::lock_guard hold(gTestLock);
    gFailAt = step;
}

void AtomicFile::setStepHook(StepHook hook) {
    std::lock_guard hold(gTestLock);
    gStepHook = std::move(hook);
}

void AtomicFile::passStep(std::string_view step, const fs::path& path) {
    StepHook hook;
    {
        std::lock_guard hold(gTestLock);
        // The hook is copied under the lock, so replacing it from another thread cannot destroy it
        // while it runs.
        hook = gStepHook;
    }
    // Called without the lock: a hook may set the next failure.
    if (hook)
        hook(step, path);
}

bool AtomicFile::write(const fs::path& path, std::span<const std::uint8_t> bytes) {
    // A path such as "saves/" has no file name and is refused before anything is created.
    if (path.filename().empty())
        return fail(path, "naming the file", EINVAL);
    AtomicFileGroup::finishInterrupted();
    fs::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";

    static std::atomic<unsigned> counter{0};
    fs::path temp;
    int fd = -1;
    // Starting at EEXIST lets the loop run a first time; after that only a name already taken
    // leads to another try.
    int err = EEXIST;
    for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
        // The process id separates processes and the counter separates threads: "a.sav" in process
        // 42 may become ".a.sav.tmp-42-1". It sits in the target's folder because rename() cannot
        // cross file systems.
        temp = folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                         std::to_string(++counter));
        if (injected(Step::CreateTemp)) {
            err = errno;
            break;
        }
        // O_EXCL makes an existing file an error instead of opening it, so a temporary belongs to
        // one write alone.
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        err = fd < 0 ? errno : 0;
    }
    if (fd < 0)
        return fail(path, "creating the temporary file", err);

    auto abandon = [&](const char* what) {
        // Read first, since close() and unlink() may overwrite the error to be reported.
        int err = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temp.c_str());
        return fail(path, what, err);
    };
    if (injected(Step::Write) || !writeAll(fd, bytes.data(), bytes.size()))
        return abandon("writing");
    // The data must be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    if (injected(Step::Sync) || ::fsync(fd) != 0)
        return abandon("flushing");
    int closed = ::close(fd);
    // Cleared even when close() failed, so that abandon() does not close the descriptor a second
    // time.
    fd = -1;
    if (closed != 0)
        return abandon("closing");
    if (AtomicFileGroup* group = AtomicFileGroup::active()) {
        // The group puts it in place together with the others.
        if (!group->stage(temp, path)) {
            // stage() answers only yes or no, so errno is set for abandon() to report.
            errno = EINVAL;
            return abandon("joining the save group");
        }
        passStep("staged", path);
        return true;
    }
    // rename() swaps the target in one step: a reader finds either the old file or the new one.
    if (injected(Step::Rename) || ::rename(temp.c_str(), path.c_str()) != 0)
        return abandon("renaming");
    syncFolder(folder);
    passStep("written", path);
    return true;
}

bool AtomicFile::writeText(const fs::path& path, std::string_view text) {
    return write(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}

std::optional<std::vector<std::uint8_t>> AtomicFile::read(const fs::path& path, std::size_t maxBytes,
                                                          ReadStatus* status) {
    auto answer = [status](ReadStatus why) -> std::optional<std::vector<std::uint8_t>> {
        if (status)
            *status = why;
        return std::nullopt;
    };
    // What the disk holds is about to be replaced by the queued snapshot.
    if (auto queued = SaveWriter::pending(path)) {
        if (queued->size() > maxBytes)
            return answer(ReadStatus::TooLarge);
        if (status)
            *status = ReadStatus::Ok;
        return queued;
    }
    // Without O_NONBLOCK opening a FIFO waits for a writer, for ever.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // ENOTDIR counts as missing too: a parent in the path is a plain file, so nothing can be
    // stored below it.
    if (fd < 0)
        return answer(errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed);
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks hold for the very file being
    // read even if another is renamed over it.
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return answer(ReadStatus::Failed);
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return answer(ReadStatus::NotAFile);
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        ::close(fd);
        return answer(ReadStatus::TooLarge);
    }
    std::vector<std::uint8_t> data;
    // The size is only a hint for the reservation; the loop reads until the end of the file, and
    // an empty file gives an empty vector, not a missing one.
    data.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return answer(ReadStatus::Failed);
        }
        if (n == 0)
            break;
        // The file may grow while it is read; the limit holds for what is actually read.
        if (data.size() + static_cast<std::size_t>(n) > maxBytes) {
            ::close(fd);
            return answer(ReadStatus::TooLarge);
        }
        data.insert(data.end(), chunk, chunk + n);
    }
    ::close(fd);
    if (status)
        *status = ReadStatus::Ok;
    return data;
}

std::optional<std::string> AtomicFile::readText(const fs::path& path, std::size_t maxBytes,
                                                ReadStatus* status) {
    auto bytes = read(path, maxBytes, status);
    if (!bytes)
        return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

int AtomicFile::removeStaleTemporaries(const fs::path& folder) {
    int removed = 0;
    std::error_code ec;
    // A folder that cannot be opened ends the loop at once with 0, and an error while advancing
    // ends it with the count so far.
    for (fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind))
            continue;
        // ".<name>.tmp-<pid>-<n>", as write() names them.
        const std::string name = it->path().filename().string();
        // The last ".tmp-" counts, in case the saved name contains one itself. In
        // ".a.sav.tmp-42-7" the mark is 6, and the digits start 5 further on, at 11.
        const auto mark = name.rfind(".tmp-");
        if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark == 0)
            continue;
        const char* digits = name.c_str() + mark + 5;
        char* dash = nullptr;
        const long pid = std::strtol(digits, &dash, 10);
        // Zero and negative ids must not reach kill(), which takes them as process groups.
        if (dash == digits || *dash != '-' || pid <= 0)
            continue;
        // A writer that still runs (this one included) may be about to rename its file.
        if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
            continue;
        std::error_code gone;
        if (fs::remove(it->path(), gone)) {
            ++removed;
            Log::info("AtomicFile: removed " + it->path().string() + ", left by an interrupted save");
        }
    }
    return removed;
}

std::optional<fs::path> AtomicFile::moveAside(const fs::path& path, std::string_view suffix) {
    // What was read may be a snapshot still queued: it is kept aside once it is on disk.
    if (SaveWriter::isPending(path))
        SaveWriter::flush();
    std::error_code ec;
    for (int n = 1; n <= 1000; ++n) {
        fs::path aside = path;
        // For "a.sav" and "corrupt" the names tried are "a.sav.corrupt", "a.sav.corrupt-2" and so
        // on up to 1000.
        aside += "." + std::string(suffix) + (n == 1 ? "" : "-" + std::to_string(n));
        // rename() would silently replace an earlier copy, so taken names are skipped;
        // symlink_status() also counts a link whose target is gone.
        if (fs::exists(fs::symlink_status(aside, ec)))
            continue;
        if (::rename(path.c_str(), aside.c_str()) != 0) {
            Log::error("AtomicFile: cannot move " + path.string() + " aside: " + std::strerror(errno));
            return std::nullopt;
        }
        Log::warning("AtomicFile: kept " + path.string() + " aside as " + aside.string());
        return aside;
    }
    Log::error("AtomicFile: cannot move " + path.string() + " aside: too many earlier copies");
    return std::nullopt;
}

} // namespace engine
