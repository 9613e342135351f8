#include "engine/storage/SaveWriter.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/LogSink.h"
#include "engine/core/RunScoped.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/AtomicFileGroup.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <pthread.h>
#include <string>
#include <thread>

namespace engine {
namespace fs = std::filesystem;

namespace {

struct Job {
    // Empty for work other than a file.
    std::string key;
    fs::path path;
    std::vector<std::uint8_t> bytes;
    std::function<bool()> work;
    // Also those of the older snapshots this one replaced: its write answers for them.
    std::vector<SaveWriter::Done> done;
};

struct Finished {
    std::vector<SaveWriter::Done> done;
    bool written = false;
    std::vector<LogEntry> log;
};

std::string keyOf(const fs::path& path) {
    return path.lexically_normal().string();
}

// Saves are queued only while the engine runs: from its start until its shutdown. Before, and from the
// shutdown on (objects destroyed with the scenes, the process's end), a save is written in place,
// as nothing would run its completion or wait for it any more. Game thread only.
bool gEngineRuns = false;

ENGINE_RESET_EACH_RUN(SaveWriter) {
    gEngineRuns = true;
}

// The queue and its thread. Never destroyed: the exit drains it instead, before the log goes.
class Writer {
public:
    // Made by the first queued save, on the game thread.
    static Writer& get() {
        static Writer* writer = [] {
            auto* made = new Writer;
            sExisting.store(made, std::memory_order_release);
            return made;
        }();
        return *writer;
    }
    // Null before the first queued save: asking about the queue never starts a writer, so that
    // flushes at the process's end (after the log and the engine are gone) find nothing to do.
    static Writer* existing() { return sExisting.load(std::memory_order_acquire); }

    void queue(const fs::path& path, std::vector<std::uint8_t> bytes, SaveWriter::Done done) {
        auto job = std::make_shared<Job>();
        job->key = keyOf(path);
        job->path = path;
        job->bytes = std::move(bytes);
        std::lock_guard hold(mSync->lock);
        for (auto it = mQueue.begin(); it != mQueue.end(); ++it) {
            if ((*it)->work || (*it)->key != job->key)
                continue;
            // Moved to the back: what lands is always the latest snapshot of each file, in the order
            // those were taken.
            job->done = std::move((*it)->done);
            mQueue.erase(it);
            break;
        }
        if (done)
            job->done.push_back(std::move(done));
        mQueue.push_back(std::move(job));
        startLocked();
        mSync->wake.notify_one();
    }

    void perform(std::function<bool()> work, SaveWriter::Done done) {
        auto job = std::make_shared<Job>();
        job->work = std::move(work);
        if (done)
            job->done.push_back(std::move(done));
        std::lock_guard hold(mSync->lock);
        mQueue.push_back(std::move(job));
        startLocked();
        mSync->wake.notify_one();
    }

    std::optional<std::vector<std::uint8_t>> pending(const fs::path& path) {
        const std::string key = keyOf(path);
        std::lock_guard hold(mSync->lock);
        for (auto it = mQueue.rbegin(); it != mQueue.rend(); ++it)
            if (!(*it)->work && (*it)->key == key)
                return (*it)->bytes;
        if (mCurrent && !mCurrent->work && mCurrent->key == key)
            return mCurrent->bytes;
        return std::nullopt;
    }

    bool isPending(const fs::path& path) {
        const std::string key = keyOf(path);
        std::lock_guard hold(mSync->lock);
        if (mCurrent && !mCurrent->work && mCurrent->key == key)
            return true;
        for (const auto& job : mQueue)
            if (!job->work && job->key == key)
                return true;
        return false;
    }

    std::size_t backlog() {
        std::lock_guard hold(mSync->lock);
        return mQueue.size() + (mCurrent ? 1 : 0);
    }

    bool waitIdle() {
        std::unique_lock hold(mSync->lock);
        mSync->idle.wait(hold, [this] { return idleLocked(); });
        const bool written = !mFailed;
        mFailed = false;
        return written;
    }

    std::vector<Finished> takeFinished() {
        std::lock_guard hold(mSync->lock);
        std::vector<Finished> finished;
        finished.swap(mFinished);
        return finished;
    }

private:
    Writer() {
        // The log is set up first so that it outlives the drain at exit, which may log.
        (void)Log::echo();
        // A child of fork() has no writer thread: the parent finishes what is queued first, so the
        // child starts from the files on disk with nothing of the parent's left to write.
        ::pthread_atfork([] { get().beforeFork(); }, [] { get().mSync->lock.unlock(); },
                         [] { get().afterForkInChild(); });
        // A quit that skipped the engine's shutdown still lands every queued file.
        std::atexit([] {
            // Saves made from here on (objects destroyed at the end) are written in place.
            gEngineRuns = false;
            Writer& writer = get();
            writer.waitIdle();
            for (const Finished& finished : writer.takeFinished())
                LogSink::replay(finished.log);
        });
    }

    bool idleLocked() const { return mQueue.empty() && !mCurrent; }

    void startLocked() {
        if (mThread)
            return;
        mThread = new std::thread([this] { run(); });
    }

    void run() {
        std::unique_lock hold(mSync->lock);
        for (;;) {
            mSync->wake.wait(hold, [this] { return !mQueue.empty(); });
            mCurrent = std::move(mQueue.front());
            mQueue.pop_front();
            hold.unlock();
            Finished finished;
            {
                LogSink sink(finished.log);
                finished.written =
                    mCurrent->work ? mCurrent->work() : AtomicFile::write(mCurrent->path, mCurrent->bytes);
            }
            hold.lock();
            finished.done = std::move(mCurrent->done);
            mFailed = mFailed || !finished.written;
            mFinished.push_back(std::move(finished));
            mCurrent.reset();
            if (mQueue.empty())
                mSync->idle.notify_all();
        }
    }

    void beforeFork() {
        std::unique_lock hold(mSync->lock);
        mSync->idle.wait(hold, [this] { return idleLocked(); });
        hold.release(); // held across the fork, so nothing is queued in between
    }

    void afterForkInChild() {
        // The parent's thread, its waits on the condition variables and the thread object are not
        // the child's: they are left, never used or joined, and the child starts its own writer when
        // it first saves.
        mLeftByFork.push_back({mSync, mThread});
        mSync = new Sync;
        mThread = nullptr;
    }

    // Replaced in a child of fork(): the parent's may hold state of threads the child does not have.
    struct Sync {
        std::mutex lock;
        std::condition_variable wake;
        std::condition_variable idle;
    };
    Sync* mSync = new Sync;
    // Kept only so that they stay reachable, as the writer itself does.
    struct Parents {
        Sync* sync;
        std::thread* thread;
    };
    std::vector<Parents> mLeftByFork;
    std::deque<std::shared_ptr<Job>> mQueue;
    // Read by the writer thread without the lock: it never changes while set.
    std::shared_ptr<const Job> mCurrent;
    std::vector<Finished> mFinished;
    std::thread* mThread = nullptr;
    bool mFailed = false;
    static inline std::atomic<Writer*> sExisting = nullptr;
};

// Runs the completions at the start of every frame, and waits for the writer when the engine shuts
// down (a quit, or a test's next case).
class SaveWriterSystem : public PlayerLoopSystem {
public:
    void beginFrame() override { SaveWriter::deliver(); }
    void shutdown() override {
        gEngineRuns = false;
        SaveWriter::flush();
    }
};

// In the player loop from the library's load on and never destroyed, so that no save adds a system:
// at the process's end the loop still lists systems already destroyed, which adding one would sort.
SaveWriterSystem* const gLoopSystem = new SaveWriterSystem;
[[maybe_unused]] const bool joined = [] {
    Application::addSystem(gLoopSystem);
    return true;
}();

} // namespace

bool SaveWriter::write(const fs::path& path, std::vector<std::uint8_t> bytes, Done done) {
    if (AtomicFileGroup::active() || !gEngineRuns) {
        const bool written = AtomicFile::write(path, bytes);
        if (done)
            done(written);
        return written;
    }
    Writer::get().queue(path, std::move(bytes), std::move(done));
    return true;
}

void SaveWriter::perform(std::function<bool()> write, Done done) {
    if (!gEngineRuns) {
        // After what is queued, as the writer would have it.
        flush();
        const bool written = write();
        if (done)
            done(written);
        return;
    }
    Writer::get().perform(std::move(write), std::move(done));
}

std::optional<std::vector<std::uint8_t>> SaveWriter::pending(const fs::path& path) {
    Writer* writer = Writer::existing();
    return writer ? writer->pending(path) : std::nullopt;
}

bool SaveWriter::isPending(const fs::path& path) {
    Writer* writer = Writer::existing();
    return writer && writer->isPending(path);
}

bool SaveWriter::flush() {
    Writer* writer = Writer::existing();
    if (!writer)
        return true;
    const bool written = writer->waitIdle();
    deliver();
    return written;
}

void SaveWriter::deliver() {
    Writer* writer = Writer::existing();
    if (!writer)
        return;
    for (Finished& finished : writer->takeFinished()) {
        LogSink::replay(finished.log);
        for (Done& done : finished.done)
            if (done)
                done(finished.written);
    }
}

std::size_t SaveWriter::backlog() {
    Writer* writer = Writer::existing();
    return writer ? writer->backlog() : 0;
}

} // namespace engine
