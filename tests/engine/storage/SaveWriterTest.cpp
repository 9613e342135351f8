#include "engine/storage/SaveWriter.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TempFolder.h"

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using engine::AtomicFile;
using engine::SaveWriter;
namespace fs = std::filesystem;

namespace {

// A save large enough that its write and flush take a while, so a kill can land inside them. Every
// byte says which save it belongs to.
std::vector<std::uint8_t> snapshot(char mark, std::size_t size = 4u << 20) {
    return std::vector<std::uint8_t>(size, static_cast<std::uint8_t>(mark));
}

// The mark of a file that is whole, '?' for one that mixes saves or is cut short, '-' for none.
char markOf(const fs::path& path, std::size_t size = 4u << 20) {
    const auto bytes = AtomicFile::read(path);
    if (!bytes)
        return '-';
    if (bytes->size() != size)
        return '?';
    for (std::uint8_t b : *bytes)
        if (b != bytes->front())
            return '?';
    return static_cast<char>(bytes->front());
}

int waitFor(pid_t child) {
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return status;
}

// Saves are queued while the engine runs, as in the game.
class SaveWriterTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::init({}); }
    void TearDown() override {
        SaveWriter::flush();
        engine::Application::shutdown();
    }
    testsupport::TempFolder temp;
};

// The frame only queues; the quit waits for the writer, so the last save is on disk in full. Both
// ways a run ends: the engine's shutdown (the game's quit), and an exit that skipped it.
TEST_F(SaveWriterTest, ASaveQueuedRightBeforeTheQuitIsOnDiskWhole) {
    struct Case {
        const char* name;
        void (*quit)();
    };
    const Case cases[] = {
        {"engine shutdown",
         [] {
             engine::Application::quit();
             engine::Application::shutdown();
             ::_exit(0);
         }},
        {"exit without shutdown", [] { std::exit(0); }},
    };
    for (const Case& c : cases) {
        const fs::path file = temp / (std::string(c.name) + ".dat");
        ASSERT_TRUE(AtomicFile::write(file, snapshot('a')));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Application::init({});
            SaveWriter::write(file, snapshot('b'));
            c.quit();
        }
        const int status = waitFor(child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name;
        EXPECT_EQ(markOf(file), 'b') << c.name;
    }
}

// Killed at seeded moments while the writer works through saves: the file always holds one save
// whole, the one before the kill's or a later one, never a mix.
TEST_F(SaveWriterTest, AKillWhileTheWriterWritesLeavesTheLastWholeSave) {
    const fs::path file = temp / "save.dat";
    std::mt19937 random(20261229);
    for (int attempt = 0; attempt < 12; ++attempt) {
        ASSERT_TRUE(AtomicFile::write(file, snapshot('a')));
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            for (char mark = 'b';; mark = mark == 'z' ? 'b' : static_cast<char>(mark + 1)) {
                SaveWriter::write(file, snapshot(mark));
                // Told once the first save is queued: the kill lands while saves are being written.
                if (mark == 'b' && ::write(pipeFds[1], "q", 1) != 1)
                    ::_exit(3);
                while (SaveWriter::backlog() > 1)
                    std::atomic_signal_fence(std::memory_order_seq_cst);
            }
        }
        ::close(pipeFds[1]);
        char queued = 0;
        ASSERT_EQ(::read(pipeFds[0], &queued, 1), 1);
        ::close(pipeFds[0]);
        const int spin = std::uniform_int_distribution<int>(0, 20'000'000)(random);
        for (int i = 0; i < spin; ++i)
            std::atomic_signal_fence(std::memory_order_seq_cst);
        ::kill(child, SIGKILL);
        const int status = waitFor(child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "attempt " << attempt;
        const char mark = markOf(file);
        EXPECT_TRUE(mark >= 'a' && mark <= 'z') << "attempt " << attempt << ": '" << mark << "'";
        AtomicFile::removeStaleTemporaries(temp.path());
    }
    for (const auto& entry : fs::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

// Snapshots queued faster than the disk takes them: a read sees the latest at once, the file ends as
// the latest, and every completion hears that it landed.
TEST_F(SaveWriterTest, TheLatestSnapshotWinsAndReadsSeeItBeforeItLands) {
    const fs::path file = temp / "progress.dat";
    const fs::path other = temp / "other.dat";
    ASSERT_TRUE(AtomicFile::write(file, snapshot('a', 16)));
    int landed = 0;
    for (char mark = 'b'; mark <= 'k'; ++mark) {
        SaveWriter::write(file, snapshot(mark, 1u << 20), [&landed](bool written) { landed += written; });
        SaveWriter::write(other, snapshot(mark, 16));
        EXPECT_EQ(markOf(file, 1u << 20), mark) << "read right after the queueing of " << mark;
    }
    EXPECT_TRUE(SaveWriter::isPending(file) || markOf(file, 1u << 20) == 'k');
    EXPECT_TRUE(SaveWriter::flush());
    EXPECT_FALSE(SaveWriter::isPending(file));
    EXPECT_EQ(SaveWriter::backlog(), 0u);
    EXPECT_EQ(markOf(file, 1u << 20), 'k');
    EXPECT_EQ(markOf(other, 16), 'k');
    EXPECT_EQ(landed, 10);
}

// A write that fails on the writer's thread is reported to the game thread, with its log line, and
// the file on disk stays as it was.
TEST_F(SaveWriterTest, AFailedWriteIsReportedOnTheGameThreadAndKeepsTheOldFile) {
    const fs::path file = temp / "inv.dat";
    ASSERT_TRUE(AtomicFile::write(file, snapshot('a', 16)));
    engine::LogCapture log;
    AtomicFile::failNextWriteAt(AtomicFile::Step::Sync);
    std::optional<bool> heard;
    SaveWriter::write(file, snapshot('b', 16), [&heard](bool written) { heard = written; });
    EXPECT_FALSE(SaveWriter::flush());
    ASSERT_TRUE(heard.has_value());
    EXPECT_FALSE(*heard);
    EXPECT_EQ(log.countContaining("inv.dat"), 1) << "the writer's log line reaches the game's log";
    EXPECT_EQ(markOf(file, 16), 'a');
    // The next flush reports only what failed since.
    SaveWriter::write(file, snapshot('c', 16));
    EXPECT_TRUE(SaveWriter::flush());
    EXPECT_EQ(markOf(file, 16), 'c');
}

// Once the engine has shut down nothing runs a completion or waits for the queue any more: the
// saves of the scenes' destruction and of the process's end are written before write() returns.
TEST_F(SaveWriterTest, ASaveAfterTheEngineShutDownIsWrittenInPlace) {
    const fs::path file = temp / "prefs.dat";
    const fs::path other = temp / "other.dat";
    SaveWriter::write(file, snapshot('b', 16));
    engine::Application::shutdown();
    EXPECT_EQ(SaveWriter::backlog(), 0u) << "the shutdown waited for the queue";
    EXPECT_EQ(markOf(file, 16), 'b');

    std::optional<bool> heard;
    EXPECT_TRUE(SaveWriter::write(file, snapshot('c', 16), [&heard](bool written) { heard = written; }));
    EXPECT_FALSE(SaveWriter::isPending(file));
    EXPECT_EQ(heard, std::optional<bool>(true));
    bool performed = false;
    SaveWriter::perform([&] { return performed = AtomicFile::write(other, snapshot('d', 16)); });
    EXPECT_TRUE(performed);
    EXPECT_EQ(SaveWriter::backlog(), 0u);
    EXPECT_EQ(markOf(file, 16), 'c');
    EXPECT_EQ(markOf(other, 16), 'd');

    // The next run queues again: the completion waits for the game thread's next delivery.
    engine::Application::init({});
    heard.reset();
    SaveWriter::write(file, snapshot('e', 16), [&heard](bool written) { heard = written; });
    EXPECT_FALSE(heard.has_value());
    EXPECT_TRUE(SaveWriter::flush());
    EXPECT_EQ(heard, std::optional<bool>(true));
    EXPECT_EQ(markOf(file, 16), 'e');
}

// A child process starts from what is on disk: the fork waits for the queued saves, and the child
// saves through a writer of its own.
TEST_F(SaveWriterTest, AForkWaitsForTheQueueAndTheChildSavesOnItsOwn) {
    const fs::path file = temp / "stats.dat";
    const fs::path childFile = temp / "child.dat";
    SaveWriter::write(file, snapshot('b'));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const bool parentsOnDisk = !SaveWriter::isPending(file) && markOf(file) == 'b';
        SaveWriter::write(childFile, snapshot('c', 16));
        ::_exit(parentsOnDisk && SaveWriter::flush() ? 0 : 1);
    }
    const int status = waitFor(child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(markOf(childFile, 16), 'c');
}

} // namespace
