/*
 * Runs whole cloud syncs on one simulated device against a local game service. A test sets the
 * device's progress, places another device's copy with the service, syncs, and then looks at the
 * progress, the upload count and the reported errors. Requests are answered over frames, so the
 * helpers run frames before results are read. The models are shared singletons, and startDevice
 * has to come before a sync whose numbers matter. A table covers the choice between merging,
 * taking over and leaving alone; the tests after it cover uploads, failures, metadata requests and
 * save points.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "GameServicesSupport.h"
#include "engine/core/Clock.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/KeyedBinary.h"
#include "engine/storage/Preferences.h"
#include "playerdata/AchieveStats.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/Inventory.h"
#include "playerdata/ProgressModel.h"
#include "playerdata/SettingsModel.h"
#include "stage/TransitionView.h"
#include "support/EngineTest.h"

namespace {

using Request = engine::backend::LocalGameServices::Request;
using Answer = engine::backend::LocalGameServices::Answer;
using Status = CloudSaveMetadata::Status;
using Mode = AppModel::Mode;
using Tier = ProgressModel::Tier;
using namespace std::chrono_literals;

// Midnight UTC on 1 June 2024. Local progress and cloud copies are dated relative to it, which
// decides which of the two is newer.
const engine::Clock::TimePoint kNow =
    engine::Clock::TimePoint(std::chrono::sys_days{std::chrono::year{2024} / 6 / 1});
const std::string kFile = GameServicesModel::saveFilename;

// One device of the player: its local progress, statistics and inventory, signed in to the stand-in.
class CloudSaveSyncBase : public testsupport::EngineTest {
protected:
    // The clock stays still unless a test moves it, so saves made during a test carry exactly
    // kNow.
    void SetUp() override {
        EngineTest::SetUp();
        engine::Clock::setUtcNow(kNow);
        engine::Clock::setLocalOffset(0s);
    }

    // Gives the device 40 stars and 3 games played, then signs in. Its progress is dated one hour
    // before kNow, so a copy dated kNow is newer and one dated two hours before is older. An empty
    // mergedIds leaves the stored list as it is.
    void startDevice(const std::string& installationId, const std::string& mergedIds = {}) {
        engine::Preferences::setString("installation-id", installationId);
        auto& progress = ProgressModel::Instance();
        progress.commonData["Timestamp"] = ProgressModel::formatTimestamp(kNow - 1h);
        if (!mergedIds.empty())
            progress.commonData["MergedIds"] = mergedIds;
        Inventory::Instance().currencyData = {40, 2, 0};
        AchieveStats::Instance().rawData["GamePlayed"] = 3.0f;
        testsupport::signInToGameServices();
        // Comes after the sign-in, so requests made up to that point do not count in what a test
        // checks.
        local().clearRecords();
    }

    // The copy another device left with the service.
    static CloudSaveData otherDevicesCopy(std::vector<std::string> merged, engine::Clock::TimePoint savedAt) {
        CloudSaveData c;
        CloudSaveMetadata meta(Status::ValidData);
        // The first merged id also serves as the saving device's id; an empty list falls back to
        // "other".
        meta.setData("saveId", merged.empty() ? "other" : merged.front());
        meta.setData("timestamp", ProgressModel::formatTimestamp(savedAt));
        meta.setData("progress", "9/300 levels, 2 balls, 100 stars");
        for (const auto& id : merged)
            meta.markMerged(id);
        c.addChunk("metadata", meta);
        Tavora::ProgressSaveData mode;
        mode.data = {{"emax", 34}, {"e0", 3}, {"e1", 3}, {"top", 55}};
        c.addChunk(ProgressModel::KeyForMode(Mode::Tavora), mode);
        Tavora::ProgressSaveCommonData common;
        common.data = {{"PrizeSpinsTaken", "4"}};
        c.addChunk("progress-common-data", common);
        Tavora::DataDictionarySerializer<float> raw;
        // Ten games against the local 3 tell the outcomes apart: 3 if left alone, 13 if merged, 10
        // if taken over.
        raw.dataDic = std::map<std::string, float>{{"GamePlayed", 10.0f}};
        c.addChunk("achievestats-raw", raw);
        Tavora::DataDictionarySerializer<bool> flags;
        flags.dataDic = std::map<std::string, bool>{};
        c.addChunk("achievestats-bool", flags);
        Tavora::InventorySaveData inv;
        // With 40 stars on the device, 100 here gives 140 when merged and 100 when taken over. A
        // first sync that keeps the larger balance also ends at 100, and then the games played
        // (13, not 10) show that it was a merge.
        inv.data = {{"stars", 100}, {"coins", 5}, {"ball9", 1}};
        c.addChunk("inventory2", inv);
        return c;
    }

    // Replaces whatever the service held under the file name, without going through the model, so
    // it does not count as an upload.
    void putInCloud(const CloudSaveData& c) {
        local().setSavedGameBytes(kFile, *CloudSaveData::save(c, false));
    }
    // Gives nothing when no bytes are stored, when they are empty, or when load refuses them.
    // Tests that read chunks from the result rely on a loadable copy being there.
    std::optional<CloudSaveData> cloudCopy() {
        auto bytes = local().savedGameBytes(kFile);
        if (!bytes || bytes->empty())
            return std::nullopt;
        return CloudSaveData::load(*bytes);
    }

    // The callback writes to a local list by reference, so the ten frames must be enough for the
    // sync to finish before this returns. A flow that takes longer needs more frames here.
    std::vector<std::string> sync(bool force) {
        std::vector<std::string> errors;
        model().syncSavedGame(force, [&errors](const std::string& e) { errors.push_back(e); });
        frames(10);
        return errors;
    }
    // The metadata request's answers (a request answers at most once).
    std::vector<CloudSaveMetadata> askMetadata() {
        // Filled by reference like the error list in sync. The result stays empty when the service
        // gives no answer within the ten frames.
        std::vector<CloudSaveMetadata> answers;
        model().getCloudSaveMetadata([&answers](const CloudSaveMetadata& m) { answers.push_back(m); },
                                     nullptr);
        frames(10);
        return answers;
    }

    int stars() { return Inventory::Instance().currencyData.stars; }
    float gamesPlayed() { return AchieveStats::Instance().rawData["GamePlayed"]; }
    // Counts commit requests recorded since the last clearRecords, so tests compare it with a
    // running total and not with the latest step alone.
    size_t uploads() { return local().recordsOf(Request::CommitSavedGame).size(); }
    GameServicesModel& model() { return GameServicesModel::Instance(); }
    engine::backend::LocalGameServices& local() { return testsupport::localGameServices(); }
};

// ---- the merge decision ----

enum class Damage { None, Inventory, Metadata, WholeBlob };

// One sync: the state before it, then what must hold afterwards. The rows differ in who merged the
// copy, which side is newer, whether the sync is forced and what is damaged.
struct Row {
    const char* name;
    const char* installationId; // empty: this device has none yet
    std::vector<std::string> cloudMerged;
    // Ids separated by a space, as kept in the common data: "gone me" stands for two ids. Empty
    // leaves the list unset.
    std::string localMerged;
    bool cloudNewer;
    bool force;
    Damage damage;
    // What the device holds after the sync.
    int stars;
    // 3 means untouched, 13 the sum of both sides, 10 the copy's value.
    float gamesPlayed;
    bool levelMerged;
    bool uploaded;
    const char* error; // empty: none
    // Whether the device counts as synced. Until it does, changes in play are not uploaded at save
    // points.
    bool synced;
};

// GoogleTest finds this through the namespace of Row, so it must stay beside the type. A failure
// then shows the row's name in place of its raw bytes.
void PrintTo(const Row& row, std::ostream* os) {
    *os << row.name;
}

// Joins the device helpers with the table parameter, so each row runs as a test of its own with a
// fresh SetUp.
class CloudSaveDecisionTest : public CloudSaveSyncBase, public ::testing::WithParamInterface<Row> {};

// Stores a copy, damaged as the row asks, syncs once and compares the device, the uploads and the
// errors with the row. After damage it goes on to check that a later save point leaves the copy
// alone.
TEST_P(CloudSaveDecisionTest, TheCopyIsMergedTakenOverOrLeftAsTheTableSays) {
    const Row& row = GetParam();
    startDevice(row.installationId, row.localMerged);
    CloudSaveData copy = otherDevicesCopy(row.cloudMerged, row.cloudNewer ? kNow : kNow - 2h);
    std::vector<uint8_t> bytes = *CloudSaveData::save(copy, false);
    // Decodes the blob, swaps one chunk for a plain text and encodes it again. The container stays
    // readable and only that chunk is damaged, unlike the cut below, which makes load refuse the
    // whole blob.
    if (row.damage == Damage::Inventory || row.damage == Damage::Metadata) {
        engine::KeyedValue record = *engine::KeyedBinary::decode(bytes, CloudSaveData::kind);
        record["chunks"][row.damage == Damage::Inventory ? "inventory2" : "metadata"] = "scribbled";
        bytes = *engine::KeyedBinary::encode(record, CloudSaveData::kind);
    } else if (row.damage == Damage::WholeBlob) {
        bytes.resize(bytes.size() - 7);
    }
    local().setSavedGameBytes(kFile, bytes);

    const auto errors = sync(row.force);

    EXPECT_EQ(stars(), row.stars);
    EXPECT_FLOAT_EQ(gamesPlayed(), row.gamesPlayed);
    EXPECT_EQ(ProgressModel::Instance().getLevelDone(Mode::Tavora, Tier::Easy, 1), row.levelMerged);
    EXPECT_EQ(uploads(), row.uploaded ? 1u : 0u);
    // An empty error text means that the callback must not have run at all, not that it ran with
    // an empty message.
    EXPECT_EQ(errors, *row.error ? std::vector<std::string>{row.error} : std::vector<std::string>{});
    EXPECT_EQ(model().possibleCorruption, std::string(row.error) == "Corrupted cloud data.");
    EXPECT_EQ(ProgressModel::Instance().cloudSynced, row.synced);
    if (model().possibleCorruption) {
        // Nor at the next change of screen: the player decides.
        Inventory::Instance().earn(Inventory::Currency::Stars, 1);
        // The star earned just before gives this save point something to send; with nothing
        // changed, a missing upload would prove nothing.
        TransitionView::saveIfNeeded();
        frames(5);
        EXPECT_EQ(uploads(), row.uploaded ? 1u : 0u) << "no upload after a partly damaged copy";
        EXPECT_EQ(local().savedGameBytes(kFile), bytes) << "a damaged copy is never replaced unasked";
    }
    for (const auto& id : ProgressModel::Instance().getLocalMergedIds())
        EXPECT_FALSE(id.empty());
}

// A merge adds both sides (40 + 100 stars, 3 + 10 games) and uploads the result; taking over
// replaces the local values and uploads nothing. Without an installation id the stars become the
// larger of 40 and 100 while the games are still added. Damaged metadata leaves the device alone
// unless the sync is forced, and then the readable chunks are taken over. The truncated blob is
// newer and forced, yet changes nothing, because no part of it can be read.
const Row kRows[] = {
    // name, installation id, cloud merged, local merged, newer, force, damage,
    //   stars, games, level, uploaded, error, synced
    {"not yet merged, older: merged and sent back",
     "me",
     {"other"},
     "",
     false,
     false,
     Damage::None,
     140,
     13.0f,
     true,
     true,
     "",
     true},
    {"already merged, older: nothing to do",
     "me",
     {"other", "me"},
     "",
     false,
     false,
     Damage::None,
     40,
     3.0f,
     false,
     false,
     "",
     true},
    {"merged through a merged id of this device",
     "me",
     {"other", "gone"},
     "gone me",
     false,
     false,
     Damage::None,
     40,
     3.0f,
     false,
     false,
     "",
     true},
    {"already merged, newer: taken over",
     "me",
     {"other", "me"},
     "",
     true,
     false,
     Damage::None,
     100,
     10.0f,
     true,
     false,
     "",
     true},
    {"forced: taken over, never merged",
     "me",
     {"other"},
     "",
     false,
     true,
     Damage::None,
     100,
     10.0f,
     true,
     false,
     "",
     true},
    {"first sync of a device without installation id: the larger star balance",
     "",
     {"other"},
     "",
     false,
     false,
     Damage::None,
     100,
     13.0f,
     true,
     true,
     "",
     true},
    {"a damaged inventory chunk: the rest merged, nothing sent",
     "me",
     {"other"},
     "",
     false,
     false,
     Damage::Inventory,
     40,
     13.0f,
     true,
     false,
     "Corrupted cloud data.",
     true},
    {"a damaged metadata chunk does not force a merge",
     "me",
     {"other"},
     "",
     false,
     false,
     Damage::Metadata,
     40,
     3.0f,
     false,
     false,
     "Corrupted cloud data.",
     false},
    {"a damaged metadata chunk, forced: the good chunks taken over",
     "me",
     {"other"},
     "",
     false,
     true,
     Damage::Metadata,
     100,
     10.0f,
     true,
     false,
     "Corrupted cloud data.",
     true},
    {"a truncated blob: refused, local progress kept",
     "me",
     {"other"},
     "",
     true,
     true,
     Damage::WholeBlob,
     40,
     3.0f,
     false,
     false,
     "Corrupted cloud data.",
     false},
};

// A new row in kRows becomes a new test without further changes.
INSTANTIATE_TEST_SUITE_P(Table, CloudSaveDecisionTest, ::testing::ValuesIn(kRows));

// ---- the flows around it ----

class CloudSaveSyncTest : public CloudSaveSyncBase {};

// Finding no copy is reported to the caller, yet the same sync uploads the local progress. One
// error and one upload are therefore both expected.
TEST_F(CloudSaveSyncTest, AFreshInstallationUploadsAtOnceAndListsItselfWithoutAnEmptyId) {
    startDevice("me");
    AchieveStats::Instance().rawData["TimePlayed"] = 3725.0f;
    // Starts with no merged list at all, the case in which an empty id could slip in ahead of
    // "me".
    ProgressModel::Instance().commonData.erase("MergedIds");
    EXPECT_EQ(sync(false), std::vector<std::string>{"No cloud data found."});
    EXPECT_EQ(uploads(), 1u);
    const auto copy = cloudCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getChunk<CloudSaveMetadata>("metadata")->getMergedSet(), std::vector<std::string>{"me"});
    EXPECT_EQ(ProgressModel::Instance().getCommonProgress("MergedIds"), "me");
    EXPECT_EQ(copy->getChunk<Tavora::InventorySaveData>("inventory2")->data.at("stars"), 40);
    EXPECT_TRUE(copy->getChunk<Tavora::ProgressSaveData>(ProgressModel::KeyForMode(Mode::Tavora)));
    EXPECT_EQ(model().getCloudOperationResult(), "cloud save succeeded");
    // The commit carries the played time, 1 h 2 m 5 s.
    std::optional<engine::backend::IGameServices::SavedGameMetadata> game;
    // Asks the service directly for what was committed. The answer comes in a later frame, hence
    // the frames before the check.
    local().openSavedGame(kFile, [&](auto, const auto& g) { game = g; });
    frames(2);
    ASSERT_TRUE(game);
    // TimePlayed is in seconds and the commit in milliseconds: 3725 * 1000.
    EXPECT_EQ(game->playedTimeMs, 3725000);
    EXPECT_EQ(game->description, "Prismhop saved game at 06/01/2024 00:00:00");
}

// Hours, minutes and seconds are each cut down to whole numbers, never rounded up: 59.9 seconds
// gives 59.
TEST_F(CloudSaveSyncTest, PlayedTimeTruncatesEachStep) {
    struct Case {
        double seconds;
        int64_t h, m, s;
    };
    // 7322 seconds leave 122 after two hours, which is 2 minutes and 2 seconds by whole-number
    // arithmetic, yet the row expects 1 second. A fraction carried from step to step can end just
    // below 2 and is then cut to 1. Changing the arithmetic can change this row.
    for (const Case& c : {Case{3725, 1, 2, 5}, Case{7322, 2, 2, 1}, Case{0, 0, 0, 0}, Case{59.9, 0, 0, 59}}) {
        const auto t = GameServicesModel::playedTime(c.seconds);
        EXPECT_EQ(t.hours, c.h) << c.seconds;
        EXPECT_EQ(t.minutes, c.m) << c.seconds;
        EXPECT_EQ(t.seconds, c.s) << c.seconds;
    }
}

// The merge changes the device before the upload is known to succeed, so the device itself must
// remember which copy it merged. Otherwise a second sync would add the same values again, giving
// 240 stars and 23 games.
TEST_F(CloudSaveSyncTest, ACopyThisDeviceMergedIsNeverMergedAgainEvenWhenTheUploadFailed) {
    startDevice("me");
    putInCloud(otherDevicesCopy({"other"}, kNow - 2h));
    local().script(Request::CommitSavedGame, Answer::Fail);
    sync(false);
    EXPECT_EQ(model().getCloudOperationResult(), "Failed to save game data to cloud.");
    EXPECT_EQ(stars(), 140);
    EXPECT_FLOAT_EQ(gamesPlayed(), 13.0f);
    // The cloud still holds the old copy, which does not list this device.
    EXPECT_EQ(cloudCopy()->getChunk<CloudSaveMetadata>("metadata")->getMergedSet(),
              std::vector<std::string>{"other"});
    // The stored copy is still the old one and lists only "other", so the cloud's list cannot be
    // what stops this second merge.
    EXPECT_EQ(sync(false), std::vector<std::string>{});
    EXPECT_EQ(stars(), 140) << "this device's stars and the copy's were not added twice";
    EXPECT_FLOAT_EQ(gamesPlayed(), 13.0f);

    // Once uploaded, the copy lists this device and a third sync changes nothing either.
    local().script(Request::CommitSavedGame, Answer::Succeed);
    // Uploads without a sync. The new copy keeps "other" and adds "me", so from now on the cloud's
    // own list also tells that this device has merged it.
    ProgressModel::Instance().saveToCloud(nullptr);
    frames(5);
    EXPECT_EQ(cloudCopy()->getChunk<CloudSaveMetadata>("metadata")->getMergedSet(),
              (std::vector<std::string>{"other", "me"}));
    EXPECT_EQ(sync(false), std::vector<std::string>{});
    EXPECT_EQ(stars(), 140);
}

// The flag follows the latest copy read and does not stick. The 140 stars also show that the
// refused copy did not stop the good one from being merged.
TEST_F(CloudSaveSyncTest, PossibleCorruptionClearsWithTheNextGoodCopy) {
    startDevice("me");
    local().setSavedGameBytes(kFile, {'P', 'H', 'K', 'B', 1, 0});
    EXPECT_EQ(sync(false), std::vector<std::string>{"Corrupted cloud data."});
    EXPECT_TRUE(model().possibleCorruption);
    putInCloud(otherDevicesCopy({"other"}, kNow - 2h));
    EXPECT_EQ(sync(false), std::vector<std::string>{});
    EXPECT_FALSE(model().possibleCorruption);
    EXPECT_EQ(stars(), 140);
}

// Asking for metadata answers exactly once, with a status in place of an error: no copy gives
// NoData, while unreadable bytes and a failed open or read give InvalidData.
TEST_F(CloudSaveSyncTest, EveryMetadataRequestIsAnsweredUnlessTheServiceNeverAnswers) {
    startDevice("me");
    struct Case {
        const char* name;
        Request failing;
        Answer answer;
        std::optional<std::vector<uint8_t>> bytes;
        Status status;
    };
    const auto good = *CloudSaveData::save(otherDevicesCopy({"other"}, kNow), false);
    // Half of a good copy, which load refuses.
    const std::vector<uint8_t> damaged(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    for (const Case& c :
         {Case{"a good copy", Request::OpenSavedGame, Answer::Succeed, good, Status::ValidData},
          Case{"no copy yet", Request::OpenSavedGame, Answer::Succeed, std::vector<uint8_t>{},
               Status::NoData},
          Case{"a damaged copy", Request::OpenSavedGame, Answer::Succeed, damaged, Status::InvalidData},
          Case{"the open fails", Request::OpenSavedGame, Answer::Fail, good, Status::InvalidData},
          Case{"the read fails", Request::ReadSavedGame, Answer::Fail, good, Status::InvalidData}}) {
        // Both answers go back to success before the row's own is set, so a failure from the row
        // before cannot decide this one.
        local().script(Request::OpenSavedGame, Answer::Succeed);
        local().script(Request::ReadSavedGame, Answer::Succeed);
        local().script(c.failing, c.answer);
        local().setSavedGameBytes(kFile, *c.bytes);
        const auto answers = askMetadata();
        // Stops the test on a missing answer, since the next lines read the first element.
        ASSERT_EQ(answers.size(), 1u) << c.name;
        EXPECT_EQ(answers[0].getStatus(), c.status) << c.name;
        if (c.status == Status::ValidData) {
            // This text was stored by the other device; it is not worked out from the progress of
            // this one.
            EXPECT_EQ(answers[0].getProgressInfo(), "9/300 levels, 2 balls, 100 stars");
        }
    }
    EXPECT_EQ(uploads(), 0u) << "asking for the metadata never uploads";
    // The good copy was dated later than the local progress, yet asking about it took nothing
    // over.
    EXPECT_EQ(stars(), 40);

    // Offline and switched off answer at once, without asking the service.
    local().clearRecords();
    engine::WebRequest::setNetworkReachable(false);
    // The at(0) throws if no answer came, which fails the test.
    EXPECT_EQ(askMetadata().at(0).getStatus(), Status::Offline);
    engine::WebRequest::setNetworkReachable(true);
    SettingsModel::Instance().setEnableCloud(false);
    EXPECT_EQ(askMetadata().at(0).getStatus(), Status::Disabled);
    // An empty record shows that both answers were decided on the device.
    EXPECT_TRUE(local().records().empty());
    SettingsModel::Instance().setEnableCloud(true);

    local().script(Request::OpenSavedGame, Answer::Never);
    EXPECT_TRUE(askMetadata().empty()) << "a service that never answers leaves the request waiting";
}

// Takes away one condition at a time (sign-in, network, the cloud setting) and expects a separate
// message for each. It does not call startDevice, because that would sign in first.
TEST_F(CloudSaveSyncTest, ASyncThatCannotStartTellsTheCallerWhy) {
    local().script(Request::Authenticate, Answer::Fail);
    EXPECT_EQ(sync(false), std::vector<std::string>{"Not signed into Play Games."});
    local().script(Request::Authenticate, Answer::Succeed);
    testsupport::signInToGameServices();
    engine::WebRequest::setNetworkReachable(false);
    EXPECT_EQ(sync(false), std::vector<std::string>{"Cloud data is unavailable."});
    engine::WebRequest::setNetworkReachable(true);
    SettingsModel::Instance().setEnableCloud(false);
    EXPECT_EQ(sync(false), std::vector<std::string>{"Cloud sync is disabled."});
    CloudSaveData container;
    std::vector<std::string> errors;
    // No frames run before the check, so saveGameData must report the refusal within the call
    // itself.
    model().saveGameData(container, [&errors](const std::string& e) { errors.push_back(e); });
    EXPECT_EQ(errors, std::vector<std::string>{"Cloud sync is disabled."});
    // Covers the refused syncs and the refused save together: none got as far as opening the saved
    // game.
    EXPECT_TRUE(local().recordsOf(Request::OpenSavedGame).empty());
}

// A save point uploads only when the device has synced and something changed since the last
// upload. Changes made before the first sync are not lost; they go out at the first save point
// after it.
TEST_F(CloudSaveSyncTest, ChangesInPlayReachTheCloudAtTheNextSavePointOnceSynced) {
    startDevice("me");
    Inventory::Instance().earn(Inventory::Currency::Stars, 5);
    TransitionView::saveIfNeeded();
    frames(5);
    EXPECT_EQ(uploads(), 0u) << "not synced with the cloud yet";
    // An older copy that already lists "me", so the sync neither merges nor uploads and only marks
    // the device as synced. The upload counted next therefore comes from the save point.
    putInCloud(otherDevicesCopy({"other", "me"}, kNow - 2h));
    sync(false);
    ASSERT_TRUE(ProgressModel::Instance().cloudSynced);
    TransitionView::saveIfNeeded();
    frames(5);
    EXPECT_EQ(uploads(), 1u) << "the stars earned before";
    TransitionView::saveIfNeeded();
    frames(5);
    EXPECT_EQ(uploads(), 1u) << "nothing changed since";
    Inventory::Instance().earn(Inventory::Currency::Stars, 5);
    TransitionView::saveIfNeeded();
    frames(5);
    EXPECT_EQ(uploads(), 2u);
    // 40 at the start, 5 earned before the sync and 5 after it.
    EXPECT_EQ(cloudCopy()->getChunk<Tavora::InventorySaveData>("inventory2")->data.at("stars"), 50);
}

} // namespace
