#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "OnlineServicesTest.h"
#include "engine/backend/Services.h"
#include "engine/backend/WebBackend.h"
#include "engine/backend/WebGameServices.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/LeaderboardModel.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/ProgressSaveData.h"

namespace {

using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
using Status = engine::backend::IGameServices::SavedGameStatus;
using SavedGame = engine::backend::IGameServices::SavedGameMetadata;
using Bytes = std::vector<uint8_t>;

// The saved game of the game-services layer on the backend server program: this device's game
// services are the server's, as in the game program.
class SavedGameServerTest : public testsupport::OnlineServicesTest {
protected:
    void SetUp() override {
        OnlineServicesTest::SetUp();
        engine::backend::Services::setGameServices(&engine::backend::Services::webGameServices());
        // This test's models start before the sign-in: one first asked for inside the sign-in's
        // notice would replace the last test's while that notice is still calling it.
        model();
        LeaderboardModel::Instance();
        bool done = false;
        auth->CreateUser("ada@example.org", "password1",
                         [&](const std::string&, const std::string&) { done = true; });
        until([&] { return done; });
        ASSERT_TRUE(auth->authenticated);
        ASSERT_TRUE(model().isSignedIn()) << "the account's session signs the game services in";
    }
    void TearDown() override {
        engine::backend::Services::setGameServices(nullptr);
        OnlineServicesTest::TearDown();
    }
    static GameServicesModel& model() { return GameServicesModel::Instance(); }

    // Saves the local progress as the cloud copy and waits for the commit to end.
    void saveToCloud() {
        model().operationResult.clear();
        std::string error;
        ProgressModel::Instance().startNewCloudSave(false, nullptr);
        ProgressModel::Instance().saveToCloud([&](const std::string& e) { error = e; });
        until([&] { return model().operationResult == "cloud save succeeded" || !error.empty(); });
        EXPECT_EQ(error, "");
    }
};

// The player's phone: the same account's saved game through a web client of its own.
class Phone {
public:
    Phone() : mGames(backend) {}
    // Reads the saved game, marks a level of its own done in it and commits it.
    template <class Until> void addLevel(int level, Until until) {
        std::pair<SavedGame, std::optional<CloudSaveData>> got = read(until);
        std::optional<CloudSaveData>& copy = got.second;
        ASSERT_TRUE(copy);
        Tavora::ProgressSaveData* levels = copy->getChunk<Tavora::ProgressSaveData>(levelsKey());
        ASSERT_TRUE(levels);
        levels->data["e" + std::to_string(level)] |= 3;
        levels->data["emax"] = std::max(levels->data["emax"], level + 1);
        std::optional<Status> committed;
        mGames.commitSavedGame(got.first, {}, *CloudSaveData::save(*copy, false),
                               [&](Status s, const SavedGame&) { committed = s; });
        until([&] { return committed.has_value(); });
        ASSERT_EQ(*committed, Status::Success);
    }
    // Whether the saved game on the server has the level done.
    template <class Until> bool hasLevel(int level, Until until) {
        const std::optional<CloudSaveData> copy = read(until).second;
        const auto* levels = copy ? copy->getChunk<Tavora::ProgressSaveData>(levelsKey()) : nullptr;
        if (!levels)
            return false;
        const auto bits = levels->data.find("e" + std::to_string(level));
        return bits != levels->data.end() && (bits->second & ProgressModel::Done);
    }

    engine::backend::WebBackend backend;

private:
    static std::string levelsKey() { return ProgressModel::KeyForMode(Mode::ClassicChallenge); }
    // The saved game opened and read, with its copy when it reads.
    template <class Until> std::pair<SavedGame, std::optional<CloudSaveData>> read(Until until) {
        std::optional<SavedGame> game;
        mGames.openSavedGame(GameServicesModel::saveFilename, [&](Status, const SavedGame& g) { game = g; });
        until([&] { return game.has_value(); });
        std::optional<Bytes> bytes;
        mGames.readSavedGame(*game, [&](Status, const Bytes& b) { bytes = b; });
        until([&] { return bytes.has_value(); });
        return {*game, CloudSaveData::load(*bytes)};
    }

    engine::backend::WebGameServices mGames;
};

} // namespace

// This device saves over a copy the phone has changed since: the commit is refused, the phone's copy
// is read again and merged, and the merged whole is saved, so neither device's levels are lost.
TEST_F(SavedGameServerTest, ASaveOverAnotherDevicesCopyMergesItFirst) {
    ProgressModel& progress = ProgressModel::Instance();
    auto wait = [this](auto done) { until(done); };
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 0);
    saveToCloud();

    Phone phone;
    signInElsewhere(phone.backend, "ada@example.org");
    phone.addLevel(1, wait);
    progress.setLevelDone(Mode::ClassicChallenge, Tier::Easy, 2);
    saveToCloud();

    for (int level = 0; level < 3; ++level) {
        EXPECT_TRUE(progress.getLevelDone(Mode::ClassicChallenge, Tier::Easy, level)) << level;
        EXPECT_TRUE(phone.hasLevel(level, wait)) << "level " << level << " is in the cloud";
    }
}
