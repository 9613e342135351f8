/*
 * Checks the cloud save container and its metadata with no cloud service involved: status texts,
 * the list of devices that merged a copy, the rules for merging and overwriting, and the way to
 * bytes and back. Tests either fill a container through addChunk and send it through save and
 * load, or encode a record by hand to show load a layout that addChunk would not produce. The
 * fixture pins the clock that timestamps are taken from. The installation id sits in the
 * preferences and this device's merged ids in ProgressModel, so tests set those before asking what
 * depends on them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/storage/KeyedBinary.h"
#include "engine/storage/Preferences.h"
#include "playerdata/CloudSaveData.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/ProgressModel.h"
#include "support/EngineTest.h"

namespace {

using Status = CloudSaveMetadata::Status;
using namespace std::chrono_literals;

class CloudSaveDataTest : public testsupport::EngineTest {
protected:
    // With the clock pinned and a local offset of zero, setTimestamp gives a known text and shown
    // times equal UTC until a test changes the offset.
    void SetUp() override {
        EngineTest::SetUp();
        // 2024-03-05 14:30:00 UTC
        engine::Clock::setUtcNow(
            engine::Clock::TimePoint(std::chrono::sys_days{std::chrono::year{2024} / 3 / 5}) + 14h + 30min);
        engine::Clock::setLocalOffset(0s);
    }

    // A container of every kind of chunk.
    static CloudSaveData fullContainer() {
        // The check on each addChunk matters: a refused chunk would merely be absent, and a round
        // trip of the smaller container would still come out with equal sizes.
        CloudSaveData c;
        CloudSaveMetadata meta(Status::ValidData);
        meta.setData("saveId", "device-a");
        meta.setTimestamp();
        // Two ids in a fixed order, since the round trip compares the merged list as an ordered
        // vector.
        meta.markMerged("device-a");
        meta.markMerged("device-b");
        EXPECT_TRUE(c.addChunk("metadata", meta));
        Tavora::ProgressSaveData mode;
        mode.data = {{"top", 42}, {"emax", 2}, {"e0", 3}, {"e1", 1}};
        mode.markers = {{"tierRewardEasy", 1}};
        EXPECT_TRUE(c.addChunk("mode.Classic", mode));
        Tavora::ProgressSaveCommonData common;
        common.data = {{"PrizeSpinsTaken", "2"}};
        EXPECT_TRUE(c.addChunk("progress-common-data", common));
        Tavora::DataDictionarySerializer<float> raw;
        raw.dataDic = std::map<std::string, float>{{"GamePlayed", 7.0f}};
        EXPECT_TRUE(c.addChunk("achievestats-raw", raw));
        Tavora::DataDictionarySerializer<bool> flags;
        flags.dataDic = std::map<std::string, bool>{{"reviewPrompt", true}};
        EXPECT_TRUE(c.addChunk("achievestats-bool", flags));
        Tavora::InventorySaveData inv;
        inv.data = {{"stars", 120}, {"ball7", 1}};
        EXPECT_TRUE(c.addChunk("inventory2", inv));
        return c;
    }

    // Goes around CloudSaveData::save so a test can hand load a record of its own making. It uses
    // the container's own kind, so load gets past the kind check and judges the content. A failed
    // encode is reported and gives empty bytes, which spares the caller from reading an empty
    // result.
    static std::vector<uint8_t> encodeRaw(const engine::KeyedValue& record) {
        auto bytes = engine::KeyedBinary::encode(record, CloudSaveData::kind);
        EXPECT_TRUE(bytes);
        return bytes.value_or(std::vector<uint8_t>{});
    }
};

// Follows a status from the constructor through its stored text back to the enum, and on to the
// text for the player. Only a valid status shows the timestamp; the others show a fixed message.
// The value 7 is also stored as "ValidData" and reads back as such.
TEST_F(CloudSaveDataTest, StatusNamesReadBackAndShowAsTheirTexts) {
    struct Case {
        int set;
        const char* stored;
        Status read;
        const char* shown;
    };
    for (const Case& c : {Case{0, "Unknown", Status::Unknown, "Unknown?"},
                          Case{1, "Offline", Status::Offline, "Cloud Data Unavailable"},
                          Case{2, "Disabled", Status::Disabled, "Cloud Services Disabled"},
                          Case{3, "NoData", Status::NoData, "No Cloud Data"},
                          Case{4, "InvalidData", Status::InvalidData, "Invalid Cloud Data"},
                          Case{5, "ValidData", Status::ValidData, "01/01/2019 00:00"},
                          Case{7, "ValidData", Status::ValidData, "01/01/2019 00:00"}}) {
        CloudSaveMetadata m(static_cast<Status>(c.set));
        // Set for every row, so the rows with a message prove that the status wins over a readable
        // timestamp.
        m.setData("timestamp", "Tue, 01 Jan 2019 00:00:00 GMT");
        EXPECT_EQ(m.getData("status"), c.stored) << c.set;
        EXPECT_EQ(m.getStatus(), c.read) << c.set;
        EXPECT_EQ(m.ToString(), c.shown) << c.set;
        EXPECT_EQ(m.isValidForLoad(), c.read == Status::ValidData) << c.set;
    }
    CloudSaveMetadata m;
    // An absent status and an unrecognised one differ: the first reads as valid, the second as
    // Unknown and not loadable. The comparison minds case, so "Validdata" is not recognised.
    m.data.erase("status");
    EXPECT_EQ(m.getStatus(), Status::ValidData) << "no status reads as valid";
    m.setData("status", "Validdata");
    EXPECT_EQ(m.getStatus(), Status::Unknown);
    EXPECT_FALSE(m.isValidForLoad());
    // Shown in the device's local time.
    engine::Clock::setLocalOffset(2h);
    // The offset touches only what is shown. 14:30 UTC is stored as 14:30 GMT and shown as 16:30
    // with an offset of two hours.
    CloudSaveMetadata shown(Status::ValidData);
    shown.setTimestamp();
    EXPECT_EQ(shown.getData("timestamp"), "Tue, 05 Mar 2024 14:30:00 GMT");
    EXPECT_EQ(shown.ToString(), "03/05/2024 16:30");
}

// The first appearance fixes an id's place, and repeats are dropped. Here b, a, b, "", c, a leaves
// b, a, c.
TEST_F(CloudSaveDataTest, MarkMergedKeepsOrderAndNeverListsTheEmptyId) {
    CloudSaveMetadata m;
    for (const char* id : {"b", "a", "b", "", "c", "a"})
        m.markMerged(id);
    EXPECT_EQ(m.getMergedSet(), (std::vector<std::string>{"b", "a", "c"}));
}

// A copy needs no merge when its list holds this device's installation id or one of the device's
// local merged ids. The separate maxStar answer depends on whether an installation id existed
// beforehand, so the last row gets maxStar true although nothing is to be merged.
TEST_F(CloudSaveDataTest, ShouldMergeAnswersWhetherThisDeviceHasYetToMergeTheCopy) {
    struct Case {
        const char* name;
        const char* installationId; // empty: none yet
        std::vector<std::string> cloudMerged;
        std::vector<std::string> localMerged;
        bool merge;
        bool maxStar;
    };
    const std::vector<Case> cases = {
        {"own id listed", "me", {"other", "me"}, {}, false, false},
        {"not listed anywhere", "me", {"other"}, {"third"}, true, false},
        {"a merged id of this device listed", "me", {"other"}, {"me", "other"}, false, false},
        {"an empty local id never matches", "me", {"other"}, {""}, true, false},
        {"no installation id yet", "", {"other"}, {}, true, true},
        {"no installation id, a local merged id listed", "", {"other"}, {"other"}, false, true},
    };
    for (const Case& c : cases) {
        // Written before the call because the answer depends on the stored id, and rewritten per
        // row because a row without an id leads to one being made.
        engine::Preferences::setString("installation-id", c.installationId);
        CloudSaveMetadata m(Status::ValidData);
        for (const auto& id : c.cloudMerged)
            m.markMerged(id);
        // Starts as the opposite of the expected value, so the check passes only if shouldMerge
        // writes the flag, whether to true or to false.
        bool maxStar = !c.maxStar;
        EXPECT_EQ(m.shouldMerge("ignored", c.localMerged, maxStar), c.merge) << c.name;
        EXPECT_EQ(maxStar, c.maxStar) << c.name;
        const auto installed = ProgressModel::getInstallationId();
        ASSERT_TRUE(installed) << c.name << ": one is made when missing";
        // A newly made id has no text known in advance. For those rows the test asks only that it
        // exists and equals the save id below.
        if (*c.installationId) {
            EXPECT_EQ(*installed, c.installationId) << c.name;
        }
        EXPECT_EQ(GameServicesModel::Instance().getSaveId(), *installed) << c.name;
    }
}

// The argument is the time of the local progress. With a copy saved at 14:30:00, local times of
// 14:30:00 and 14:30:01 keep the local progress, while 14:29:59 lets the copy overwrite it.
TEST_F(CloudSaveDataTest, OnlyAStrictlyLaterCopyOverwrites) {
    CloudSaveMetadata m(Status::ValidData);
    m.setTimestamp();
    const auto saved = engine::Clock::utcNow();
    EXPECT_FALSE(m.shouldOverwrite(saved)) << "saved at the same second";
    EXPECT_FALSE(m.shouldOverwrite(saved + 1s));
    EXPECT_TRUE(m.shouldOverwrite(saved - 1s));
    // Compared with the default timestamp, so that a copy without a usable time loses even against
    // a device holding just that default.
    m.setData("timestamp", "yesterday-ish");
    EXPECT_FALSE(m.shouldOverwrite(ProgressModel::defaultTimestamp)) << "an unreadable time is never newer";
    m.data.erase("timestamp");
    EXPECT_FALSE(m.shouldOverwrite(ProgressModel::defaultTimestamp));
}

// Compares contents as well as the chunk count, because a chunk can come back under its name with
// its values lost.
TEST_F(CloudSaveDataTest, EveryChunkKindSurvivesTheRoundTrip) {
    const CloudSaveData c = fullContainer();
    const auto bytes = CloudSaveData::save(c, true);
    ASSERT_TRUE(bytes);
    std::string why;
    const auto back = CloudSaveData::load(*bytes, &why);
    ASSERT_TRUE(back) << why;
    EXPECT_EQ(back->version, CloudSaveData::CurrentVersion);
    EXPECT_TRUE(back->damagedChunks.empty());
    // Together with the empty damaged set this shows that no chunk was dropped on the way, neither
    // as damaged nor as unknown.
    ASSERT_EQ(back->chunks.size(), c.chunks.size());
    const auto* meta = back->getChunk<CloudSaveMetadata>("metadata");
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->data, c.getChunk<CloudSaveMetadata>("metadata")->data);
    EXPECT_EQ(meta->getMergedSet(), (std::vector<std::string>{"device-a", "device-b"}));
    EXPECT_EQ(back->getChunk<Tavora::ProgressSaveData>("mode.Classic")->data,
              c.getChunk<Tavora::ProgressSaveData>("mode.Classic")->data);
    EXPECT_EQ(back->getChunk<Tavora::ProgressSaveData>("mode.Classic")->markers,
              c.getChunk<Tavora::ProgressSaveData>("mode.Classic")->markers);
    EXPECT_EQ(
        back->getChunk<Tavora::ProgressSaveCommonData>("progress-common-data")->data.at("PrizeSpinsTaken"),
        "2");
    EXPECT_EQ(back->getChunk<Tavora::DataDictionarySerializer<float>>("achievestats-raw")
                  ->dataDic->at("GamePlayed"),
              7.0f);
    EXPECT_TRUE(back->getChunk<Tavora::DataDictionarySerializer<bool>>("achievestats-bool")
                    ->dataDic->at("reviewPrompt"));
    EXPECT_EQ(back->getChunk<Tavora::InventorySaveData>("inventory2")->data,
              c.getChunk<Tavora::InventorySaveData>("inventory2")->data);
    // The accessors answer null for a missing chunk or another kind.
    EXPECT_EQ(back->getChunk<Tavora::InventorySaveData>("mode.Classic"), nullptr);
    // Names match in full: "inventory" does not find the chunk "inventory2".
    EXPECT_EQ(back->getChunk<Tavora::InventorySaveData>("inventory"), nullptr);
}

// The name decides which type is accepted. The prefix "mode." alone is refused because a mode name
// must follow it, and so is a name that belongs to no kind. A refusal adds nothing to the
// container.
TEST_F(CloudSaveDataTest, AChunkNameTakesOnlyItsOwnKind) {
    CloudSaveData c;
    EXPECT_FALSE(c.addChunk("inventory2", Tavora::ProgressSaveData{}));
    EXPECT_FALSE(c.addChunk("metadata", Tavora::InventorySaveData{}));
    EXPECT_FALSE(c.addChunk("mode.", Tavora::ProgressSaveData{}));
    EXPECT_FALSE(c.addChunk("SomeClass", Tavora::InventorySaveData{}));
    EXPECT_TRUE(c.chunks.empty());
    // A missing metadata chunk is made valid, with this device's save id.
    CloudSaveMetadata& made = c.getMetadata();
    // The container had no metadata, so getMetadata has to create it and return a reference to the
    // new chunk.
    EXPECT_EQ(made.getStatus(), Status::ValidData);
    EXPECT_EQ(made.getData("saveId"), GameServicesModel::Instance().getSaveId());
    EXPECT_FALSE(made.getData("saveId").empty());
}

// Separates two outcomes of load. Damage to the container as a whole gives no result and a reason;
// damage inside one chunk still gives a container, with that chunk's name in damagedChunks.
TEST_F(CloudSaveDataTest, ABrokenBlobIsRefusedWithItsReasonAndADamagedChunkIsLeftOut) {
    const auto good = *CloudSaveData::save(fullContainer(), false);
    std::string why;

    // Truncated anywhere: refused, never read in part.
    for (size_t cut : {size_t{0}, size_t{3}, good.size() / 2, good.size() - 1}) {
        // Cleared on each pass, or a reason left by an earlier cut would satisfy the check below.
        why.clear();
        EXPECT_FALSE(CloudSaveData::load(std::span(good.data(), cut), &why)) << cut;
        EXPECT_FALSE(why.empty()) << cut;
    }
    // Oversized.
    std::vector<uint8_t> huge(CloudSaveData::kMaxBytes + 1, 0);
    EXPECT_FALSE(CloudSaveData::load(huge, &why));
    EXPECT_NE(why.find("bytes"), std::string::npos) << why;
    // A record of another kind is not taken for a container.
    engine::KeyedValue other = engine::KeyedValue::map();
    // The same version and chunk map shape that load accepts further down, which leaves the kind
    // as the reason for the refusal.
    other["version"] = 1;
    other["chunks"].makeMap();
    const auto foreign = *engine::KeyedBinary::encode(other, "ProgressSaveData");
    EXPECT_FALSE(CloudSaveData::load(foreign, &why));
    // Too many chunks.
    engine::KeyedValue many = engine::KeyedValue::map();
    many["version"] = 1;
    auto& chunks = many["chunks"].makeMap();
    // The <= is deliberate: it makes kMaxChunks + 1 entries, one more than allowed.
    for (size_t i = 0; i <= CloudSaveData::kMaxChunks; ++i)
        chunks.emplace("mode.M" + std::to_string(i), engine::KeyedValue::map());
    EXPECT_FALSE(CloudSaveData::load(encodeRaw(many), &why));
    EXPECT_NE(why.find("chunks"), std::string::npos) << why;

    // One chunk of the wrong layout: the rest reads, that one is named damaged.
    engine::KeyedValue record = engine::KeyedValue::map();
    record["version"] = 1;
    // A reference into record, so what is put in parts below is part of what gets encoded.
    auto& parts = record["chunks"].makeMap();
    parts.emplace("inventory2", Tavora::InventorySaveData{}.toRecord());
    // The chunk starts out well formed and only its data field turns from a map into a list, so
    // the damage lies within the chunk.
    parts["inventory2"]["data"] = engine::KeyedValue::list();
    engine::KeyedValue meta = CloudSaveMetadata(Status::ValidData).toRecord();
    meta["merged"] = "not a list";
    parts.emplace("metadata", meta);
    Tavora::ProgressSaveData mode;
    mode.data = {{"top", 9}};
    parts.emplace("mode.Classic", mode.toRecord());
    // An unknown name is passed over without being reported, so a container holding chunks this
    // code does not know still loads and is not taken for damaged.
    parts.emplace("SomeFutureChunk", engine::KeyedValue(3));
    const auto loaded = CloudSaveData::load(encodeRaw(record), &why);
    ASSERT_TRUE(loaded) << why;
    // Both broken chunks are named, which shows that reading goes on after the first one fails.
    EXPECT_EQ(loaded->damagedChunks, (std::set<std::string>{"inventory2", "metadata"}));
    EXPECT_EQ(loaded->getChunk<Tavora::InventorySaveData>("inventory2"), nullptr);
    EXPECT_EQ(loaded->getChunk<Tavora::ProgressSaveData>("mode.Classic")->data.at("top"), 9);
    EXPECT_EQ(loaded->chunks.size(), 1u) << "the chunk of no known kind is skipped";
}

// A missing "MergedIds" entry must read as no ids at all, not as a list with one empty id. The
// empty id given to MarkMergedLocal between two real ones is dropped too, and their order stays.
TEST_F(CloudSaveDataTest, AnAbsentMergedListNeverSendsTheEmptyIdToTheCloud) {
    auto& progress = ProgressModel::Instance();
    progress.commonData.erase("MergedIds");
    EXPECT_TRUE(progress.getLocalMergedIds().empty());
    progress.MarkMergedLocal({"a", "", "b"});
    EXPECT_EQ(progress.getLocalMergedIds(), (std::vector<std::string>{"a", "b"}));
}

} // namespace
