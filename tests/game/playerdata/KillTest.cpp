#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/KeyedBinary.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/SaveWriter.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "stage/TransitionView.h"
#include "support/TempDataFolder.h"

namespace {

namespace fs = std::filesystem;

// Saves all player data through the overlay's save step, round after round, telling the parent after
// each one. Never returns: the parent kills it.
[[noreturn]] void saveForEver(int progressFd, int base) {
    engine::Log::setEcho(false);
    engine::Application::init({});
    auto& inv = Inventory::Instance();
    // Enough items that a write takes a while, so kills land inside writes too.
    for (int i = 0; i < 3000; ++i)
        if (!inv.checkItemOwned("item-" + std::to_string(i)))
            inv.purchasedItems.push_back("item-" + std::to_string(i));
    for (int round = base + 1;; ++round) {
        inv.currencyData.stars = round;
        inv.currencyData.coins = round;
        inv.requestSave();
        AchieveStats::Instance().rawData["round"] = static_cast<float>(round);
        AchieveStats::Instance().boolData["saved"] = true;
        AchieveStats::Instance().requestSave();
        ProgressModel::Instance().commonData["round"] = std::to_string(round);
        ProgressModel::Instance().requestSave();
        engine::Preferences::setInt("round", round);
        TransitionView::saveIfNeeded();
        // A round counts as finished once the writer has it on disk.
        engine::SaveWriter::flush();
        const char done = 1;
        if (::write(progressFd, &done, 1) != 1)
            ::_exit(3);
    }
}

// The round a save file holds, or -1 when it does not load whole.
struct SaveFile {
    const char* name;
    const char* kind;
    const char* map;
    const char* key;
};
const SaveFile kSaves[] = {
    {"inv2.dat", "InventorySaveData", "data", "stars"},
    {"stats2.dat", "DataDictionarySerializer<float>", "dataDic", "round"},
    {"statsb2.dat", "DataDictionarySerializer<bool>", "dataDic", "saved"},
    {"progress2_common.dat", "ProgressSaveCommonData", "data", "round"},
};

int savedRound(const fs::path& folder, const SaveFile& save) {
    auto loaded = engine::KeyedBinary::load(folder / save.name, save.kind);
    if (!loaded.ok())
        return -1;
    const engine::KeyedValue& value = loaded.record.get(save.map).get(save.key);
    switch (value.type()) {
    case engine::KeyedValue::Type::String:
        return std::stoi(value.asString());
    case engine::KeyedValue::Type::Bool:
        return value.asBool() ? 1 : -1;
    default:
        return static_cast<int>(value.asDouble(-1));
    }
}

TEST(KillTest, SavesKilledAtRandomMomentsAlwaysLoadWhole) {
    testsupport::TempDataFolder temp;
    std::mt19937 random(20261226);
    int kills = 0;
    for (int attempt = 0; attempt < 30; ++attempt) {
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        const int base = attempt * 1000;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            saveForEver(pipeFds[1], base);
        }
        ::close(pipeFds[1]);
        // A seeded number of finished saves, then a seeded stretch into the next one.
        const int saves = std::uniform_int_distribution<int>(1, 4)(random);
        char done;
        int seen = 0;
        while (seen < saves && ::read(pipeFds[0], &done, 1) == 1)
            ++seen;
        ASSERT_EQ(seen, saves) << "the saving process ended on its own";
        const int spin = std::uniform_int_distribution<int>(0, 3'000'000)(random);
        for (int i = 0; i < spin; ++i)
            std::atomic_signal_fence(std::memory_order_seq_cst); // kept: a fence the loop cannot drop
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ::close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "attempt " << attempt;
        ++kills;

        // Every file loads whole, holding a round this process finished or began: old or new.
        engine::LogCapture log;
        const fs::path& folder = temp.path();
        const int finished = base + saves;
        for (const SaveFile& save : kSaves) {
            const int round = savedRound(folder, save);
            if (std::string(save.key) == "saved") {
                EXPECT_EQ(round, 1) << save.name << ", attempt " << attempt;
                continue;
            }
            EXPECT_GE(round, finished) << save.name << ", attempt " << attempt;
            EXPECT_LT(round, base + 1000) << save.name << ", attempt " << attempt;
        }
        {
            engine::PreferenceStore prefs(folder / engine::Preferences::kFileName);
            EXPECT_TRUE(prefs.isPersistent());
            const int round = prefs.getInt("round", -1);
            EXPECT_GE(round, finished) << "preferences, attempt " << attempt;
            EXPECT_LT(round, base + 1000) << "preferences, attempt " << attempt;
        }
        EXPECT_EQ(log.countContaining("aside"), 0) << "no save was found damaged";
    }
    EXPECT_EQ(kills, 30);
    // What the kills interrupted is tidied at the next start-up.
    engine::AtomicFile::removeStaleTemporaries(temp.path());
    for (const auto& entry : fs::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}

} // namespace
