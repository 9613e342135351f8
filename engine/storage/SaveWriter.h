#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

// Writes save files on a thread of its own, so that a save costs the frame only the snapshot of its
// bytes, not the flushes to the disk. One writer per process; each file lands through AtomicFile
// (temporary file, flush, rename), so a crash leaves the previous file whole. A newer snapshot of a
// file replaces one that still waits. Reads of a file (AtomicFile::read) see its latest snapshot that
// is not on disk yet. flush() waits for everything queued; the engine's shutdown, the exit and a fork
// wait too, so a quit never drops a save and no child process shares one with its parent. Saves are
// queued only while the engine runs (Application::init until its shutdown); before and after, they
// are written in place.
class SaveWriter {
public:
    // Run on the game thread (by deliver() or flush()) with whether the file reached the disk.
    using Done = std::function<void(bool written)>;

    // Queues `bytes` for `path`. While an AtomicFileGroup is open on this thread the file is written at
    // once and joins the group instead, as the group's other files do; `done` then runs before this
    // returns. False only when that direct write failed.
    static bool write(const std::filesystem::path& path, std::vector<std::uint8_t> bytes, Done done = {});

    // Queues other work that writes to the disk (a database transaction over its own snapshot of
    // the changes), in order with the files; `write` runs on the writer's thread and answers whether
    // it landed. It must touch nothing the game thread uses meanwhile.
    static void perform(std::function<bool()> write, Done done = {});

    // The latest snapshot of `path` that is queued or being written, if any.
    static std::optional<std::vector<std::uint8_t>> pending(const std::filesystem::path& path);
    static bool isPending(const std::filesystem::path& path);

    // Waits until every queued file is written, then runs the finished writes' completions. True when
    // every write that finished since the last flush reached the disk.
    static bool flush();
    // Runs the completions of the writes finished so far and logs what the writer logged; the game
    // calls it once a frame.
    static void deliver();
    // Files queued or being written.
    static std::size_t backlog();

    // A completion of an object that may be gone when the write finishes: guard() wraps it so that it
    // does nothing after the owner's end. A copy of an owner is an owner of its own.
    class Owner {
    public:
        Owner() : mAlive(std::make_shared<char>()) {}
        Owner(const Owner&) : Owner() {}
        Owner& operator=(const Owner&) { return *this; }
        Done guard(std::function<void(bool)> done) const {
            return [alive = std::weak_ptr<char>(mAlive), done = std::move(done)](bool written) {
                if (alive.lock())
                    done(written);
            };
        }

    private:
        std::shared_ptr<char> mAlive;
    };
};

} // namespace engine
