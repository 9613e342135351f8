#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <unistd.h>

#include "engine/storage/SaveWriter.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {
// Set in a child process: the next rename of a temporary save file kills the process instead, as a
// crash or a flat battery would between writing the new save and putting it in place.
std::atomic<bool> gKillAtRename{false};
} // namespace

// Stands in for the C library's rename in this test program (the save code reaches it through the
// dynamic linker), passing every other call through.
extern "C" int rename(const char* from, const char* to) noexcept {
    if (gKillAtRename && std::strstr(from, ".tmp-") != nullptr)
        ::kill(::getpid(), SIGKILL);
    using Rename = int (*)(const char*, const char*);
    static const auto real = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
namespace fs = std::filesystem;

class PlayerDataKillTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The child must share this test's data folder.
        GTEST_FLAG_SET(death_test_style, "fast");
    }
    bool leftTemporary(const std::string& name) {
        for (const auto& entry : fs::directory_iterator(dataDir()))
            if (entry.path().filename().string().rfind("." + name + ".tmp-", 0) == 0)
                return true;
        return false;
    }
};

TEST_F(PlayerDataKillTest, AProcessKilledBetweenTheTemporaryWriteAndTheRenameLosesNothing) {
    Inventory::Instance().earn(Inventory::Currency::Stars, 5);
    ProgressModel::Instance().setLevelDone(Mode::Line, Tier::Easy, 0);
    ASSERT_TRUE(Inventory::Instance().Save(false));
    ASSERT_TRUE(ProgressModel::Instance().save(false));
    ASSERT_TRUE(AchieveStats::Instance().save(false));

    Inventory::Instance().earn(Inventory::Currency::Stars, 10);
    ProgressModel::Instance().setLevelDone(Mode::Line, Tier::Easy, 1);
    EXPECT_EXIT(
        {
            gKillAtRename = true;
            Inventory::Instance().Save(false);
            engine::SaveWriter::flush();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT(
        {
            gKillAtRename = true;
            ProgressModel::Instance().save(false);
            engine::SaveWriter::flush();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EXIT(
        {
            gKillAtRename = true;
            AchieveStats::Instance().save(true);
            engine::SaveWriter::flush();
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_TRUE(leftTemporary("inv2.dat")) << "the child died after writing its temporary file";
    EXPECT_TRUE(leftTemporary("progress_2m35.dat"));

    // The next start reads the saves from before the killed write.
    engine::Application::shutdown();
    engine::Application::init({});
    EXPECT_EQ(Inventory::Instance().getCurrency(Inventory::Currency::Stars), 5);
    EXPECT_TRUE(ProgressModel::Instance().getLevelDone(Mode::Line, Tier::Easy, 0));
    EXPECT_FALSE(ProgressModel::Instance().getLevelDone(Mode::Line, Tier::Easy, 1));
    EXPECT_EQ(AchieveStats::Instance().getStarsEarned(), 5);
    EXPECT_FALSE(fs::exists(dataDir() / "inv2.dat.corrupt"));
    EXPECT_FALSE(fs::exists(dataDir() / "progress_2m35.dat.corrupt"));
}

// The level's last frame queues the run's outcome and the player quits at once: the quit waits for
// the writer, so the next start reads the whole run.
TEST_F(PlayerDataKillTest, ARunSavedOnItsLastFrameAndQuitAtOnceIsReadByTheNextStart) {
    EXPECT_EXIT(
        {
            Inventory::Instance().earn(Inventory::Currency::Stars, 7);
            ProgressModel::Instance().setLevelDone(Mode::Line, Tier::Easy, 0);
            AchieveStats::Instance().increment(AchieveStatsKey::LevelCompleted, 1);
            TransitionView::saveIfNeeded();
            engine::Application::quit();
            engine::Application::shutdown();
            ::_exit(engine::SaveWriter::backlog() == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(engine::SaveWriter::isPending(dataDir() / "inv2.dat")) << "written by the child alone";

    engine::Application::shutdown();
    engine::Application::init({});
    EXPECT_EQ(Inventory::Instance().getCurrency(Inventory::Currency::Stars), 7);
    EXPECT_TRUE(ProgressModel::Instance().getLevelDone(Mode::Line, Tier::Easy, 0));
    EXPECT_EQ(AchieveStats::Instance().getInt(AchieveStatsKey::LevelCompleted, 0), 1);
}

} // namespace
