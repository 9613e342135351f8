#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "framework/DeviceInfo.h"
#include "support/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;

const std::string kKept = "0123456789abcdef0123456789abcdef";

std::string firstLine(const fs::path& file) {
    auto text = engine::AtomicFile::readText(file, 4096);
    return text ? text->substr(0, text->find('\n')) : std::string();
}

// The identifier decides the player's cohort, experiments and mode rewards: a file that is not one is
// kept aside with a log line before a new one is made, and a read that fails replaces nothing.
TEST(DeviceInfoTest, AnUnreadableIdentifierIsKeptAsideOrLeftAloneNeverDroppedSilently) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool replaced; // a new identifier is written, the old file kept aside
        bool kept;     // this run reads the identifier that was there
    };
    const std::vector<Case> cases = {
        {"a sound identifier", [](const fs::path& f) { engine::AtomicFile::writeText(f, kKept + "\n"); },
         false, true},
        {"too long", [](const fs::path& f) { engine::AtomicFile::writeText(f, std::string(300, 'a')); }, true,
         false},
        {"not an identifier", [](const fs::path& f) { engine::AtomicFile::writeText(f, "hello\n"); }, true,
         false},
        {"a FIFO", [](const fs::path& f) { ASSERT_EQ(mkfifo(f.c_str(), 0600), 0); }, true, false},
        {"a read that fails", [](const fs::path& f) { fs::create_symlink(f.filename(), f); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::TempDataFolder folder;
        const fs::path file = folder / "device-id";
        c.make(file);
        DeviceInfo::setUniqueIdentifier(std::nullopt);
        engine::LogCapture log;
        const std::string id = DeviceInfo::uniqueIdentifier();
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id == kKept, c.kept);
        EXPECT_EQ(log.countContaining("DeviceInfo:"), c.kept ? 0 : 1);
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / "device-id.corrupt")), c.replaced);
        if (c.replaced) {
            EXPECT_EQ(firstLine(file), id) << "the next run reads the new one";
        }
        if (!c.kept && !c.replaced) {
            EXPECT_TRUE(fs::is_symlink(file)) << "left as it was";
        }
    }
    DeviceInfo::setUniqueIdentifier(std::nullopt);
}

} // namespace
