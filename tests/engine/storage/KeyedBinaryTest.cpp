/*
 * Round-trips keyed records through encode and decode, then checks how the codec refuses wrong
 * kinds, truncated, malformed and oversized data, and how load and save treat files on disk.
 * sampleRecord supplies the record behind most of the tests, encodeOrFail turns it into good
 * bytes, and withHeader puts a valid header before hand-written MessagePack so that a case reaches
 * the record body. Refusal tests are tables of an input and a fragment of its expected error. The
 * file tests separate a missing file, an invalid one, which is moved aside, and one that could not
 * be read, which stays where it is.
 */
#include "engine/storage/KeyedBinary.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "support/TempDataFolder.h"

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using engine::KeyedBinary;
using engine::KeyedValue;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

namespace {

using testsupport::TempDataFolder;

// A progress record as the game keeps one: scalars, a keyed map of counters and a list of records.
KeyedValue sampleRecord() {
    KeyedValue record;
    record["version"] = 3;
    record["highestLevel"] = 27;
    // The two ends of the 64-bit range catch a path through a double or a 32-bit integer: 2^63-1
    // has no exact double.
    record["stars"] = std::numeric_limits<std::int64_t>::max();
    record["lowest"] = std::numeric_limits<std::int64_t>::min();
    record["bestTime"] = 12.75;
    // Widening a float to a double and back loses nothing, so the value read back can be compared
    // with == although 0.1 has no exact binary form.
    record["ratio"] = 0.1f;
    record["sound"] = true;
    // UTF-8 with a two-byte and a three-byte character: 9 bytes for 6 characters, so a length
    // counted in characters would cut the text short.
    record["nickname"] = "Caf\xc3\xa9 \xe2\x98\x85";
    record["empty"] = "";
    record["nothing"] = nullptr;
    // Zero bytes at the start and in the middle catch code that treats the blob as a C string.
    record["blob"] = KeyedValue::Bytes{0, 1, 0, 255};
    // This must be a reference: a copy would be filled and thrown away, and the record would keep
    // an empty map.
    auto& counters = record["dataDic"].makeMap();
    counters["ballsBought"] = 4;
    counters["jumps"] = -1;
    auto& levels = record["levels"].makeList();
    for (int i = 0; i < 3; ++i) {
        KeyedValue level;
        level["stars"] = i;
        level["done"] = i % 2 == 0;
        levels.push_back(level);
    }
    // An empty list after three maps makes the items differ in type and brings the count to 4,
    // which the round trip checks.
    levels.push_back(KeyedValue::list());
    return record;
}

// ASSERT_ macros cannot be used in a function that returns a value, so a failed encode is recorded
// with EXPECT_ and the caller goes on with an empty buffer, which decode refuses.
Bytes encodeOrFail(const KeyedValue& record, std::string_view kind = "ProgressSaveData") {
    std::string error;
    auto bytes = KeyedBinary::encode(record, kind, &error);
    EXPECT_TRUE(bytes.has_value()) << error;
    return bytes.value_or(Bytes{});
}

// The record header followed by raw MessagePack bytes for the record itself.
Bytes withHeader(const Bytes& body, std::string_view kind = "ProgressSaveData") {
    // A short MessagePack text packs its length into the low five bits of its tag, so kind may
    // have at most 31 characters. "ProgressSaveData" has 16, which gives 0xa0 | 16 = 0xb0.
    Bytes out = {'P', 'H', 'K', 'B', KeyedBinary::kVersion, static_cast<std::uint8_t>(0xa0 | kind.size())};
    for (char c : kind)
        out.push_back(static_cast<std::uint8_t>(c));
    for (auto b : body)
        out.push_back(b);
    return out;
}

TEST(KeyedBinaryTest, RoundTrip_KeepsEveryValueAndType) {
    KeyedValue record = sampleRecord();
    auto decoded = KeyedBinary::decode(encodeOrFail(record), "ProgressSaveData");
    // The checks below dereference the optional, so the test has to stop here if decoding failed.
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, record);
    EXPECT_EQ(decoded->getInt64("stars"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(decoded->getFloat("ratio"), 0.1f);
    EXPECT_EQ(decoded->get("dataDic").getInt("jumps"), -1);
    EXPECT_EQ(decoded->get("levels").asList().size(), 4u);
    EXPECT_EQ(decoded->get("blob").asBytes(), (KeyedValue::Bytes{0, 1, 0, 255}));
    // A stored null counts as present, so encoding must write the key instead of dropping it.
    EXPECT_TRUE(decoded->has("nothing"));
    EXPECT_TRUE(decoded->get("nothing").isNull());
}

TEST(KeyedBinaryTest, RoundTrip_KeepsWholeNumbersThatAreNumbersAsNumbers) {
    // Found by the fuzzer: the packer wrote 1.0 as the integer 1, so a number read back as an integer.
    KeyedValue record = KeyedValue::map();
    auto& list = record["values"].makeList();
    // All five are whole, so each tempts a packer to write an integer. 4294967296 is 2^32, just
    // past 32 bits, and 1e300 is beyond every integer format.
    for (double d : {1.0, 0.0, -2.0, 1e300, 4294967296.0})
        list.emplace_back(d);
    auto decoded = KeyedBinary::decode(encodeOrFail(record), "ProgressSaveData");
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, record);
    // The type is checked apart from equality, so the test does not depend on whether == tells 1
    // from 1.0.
    for (const KeyedValue& v : decoded->get("values").asList())
        EXPECT_EQ(v.type(), KeyedValue::Type::Double);
}

TEST(KeyedBinaryTest, TypedGetters_AnswerTheDefaultForMissingOrMistypedValues) {
    KeyedValue record;
    record["int"] = 5;
    // 2^40 fits an int64 but not an int, and its low 32 bits are all zero, so a getInt that cut it
    // down would answer 0 instead of the default.
    record["huge"] = std::int64_t{1} << 40;
    record["number"] = 2.5;
    // The largest float is about 3.4e38, and converting a double beyond that range is undefined in
    // C++, so getFloat has to check before it narrows.
    record["beyondFloat"] = 1.0e300;
    record["text"] = "5";
    record["flag"] = true;

    EXPECT_EQ(record.getInt("int", -1), 5);
    EXPECT_EQ(record.getInt("huge", -1), -1);
    EXPECT_EQ(record.getInt64("huge", -1), std::int64_t{1} << 40);
    EXPECT_EQ(record.getInt("number", -1), -1);
    EXPECT_EQ(record.getInt("text", -1), -1);
    EXPECT_EQ(record.getInt("flag", -1), -1);
    EXPECT_EQ(record.getInt("missing", -1), -1);
    // An integer may be read as a floating-point number, while the 2.5 above is not rounded to an
    // int.
    EXPECT_EQ(record.getDouble("int", -1), 5.0);
    EXPECT_EQ(record.getFloat("beyondFloat", -1.0f), -1.0f);
    EXPECT_EQ(record.getString("int", "d"), "d");
    EXPECT_EQ(record.getBool("int", false), false);
    // A value of another type reads as an empty list, so a caller can loop over it without testing
    // the type first.
    EXPECT_TRUE(record.get("text").asList().empty());
    // Keyed reads of something that is not a map read as missing.
    EXPECT_EQ(record.get("int").getInt("inner", 9), 9);
}

TEST(KeyedBinaryTest, Decode_RefusesRecordsOfAnotherKindOrFormat) {
    Bytes good = encodeOrFail(sampleRecord());
    struct Case {
        const char* name;
        Bytes data;
        // Looked up inside the message, so the wording around the fragment may change.
        const char* expectedError;
    };
    Bytes newer = good;
    // The version byte follows the four magic bytes, hence offset 4.
    newer[4] = KeyedBinary::kVersion + 1;
    Bytes zero = good;
    zero[4] = 0;
    Bytes badMagic = good;
    badMagic[0] = 'X';
    // The other-kind record is well formed, and its error must name the kind that was found. The
    // last row has the integer 7 where the kind's text belongs; its version is a literal 1, which
    // must be accepted for the check to reach the kind.
    const Case cases[] = {
        {"empty", {}, "not a keyed binary record"},
        {"bad magic", badMagic, "not a keyed binary record"},
        {"newer version", newer, "format version"},
        {"version zero", zero, "format version"},
        {"other kind", encodeOrFail(sampleRecord(), "InventorySaveData"), "'InventorySaveData'"},
        {"kind not text", {'P', 'H', 'K', 'B', 1, 0x07, 0xc0}, "kind"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(KeyedBinary::decode(c.data, "ProgressSaveData", &error).has_value());
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << error;
    }
}

TEST(KeyedBinaryTest, Decode_RefusesEveryTruncation) {
    Bytes good = encodeOrFail(sampleRecord());
    // Lengths and counts stand before the data they describe, so no shorter prefix passes for a
    // whole record. The full size is left out because it decodes.
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::string error;
        // The prefix gets a buffer of its own, so a read past its end leaves the buffer instead of
        // quietly finding the rest of the good record.
        Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_FALSE(KeyedBinary::decode(cut, "ProgressSaveData", &error).has_value()) << size;
        EXPECT_FALSE(error.empty()) << size;
    }
}

TEST(KeyedBinaryTest, Decode_RefusesHostileData) {
    // Each level costs one byte, so a small input could exhaust the stack of a recursive decoder
    // that sets no limit on depth.
    Bytes deep;
    for (int i = 0; i < 100000; ++i)
        deep.push_back(0x91); // arrays of one item, nested
    // The innermost item is the integer 0, which completes the body and leaves its depth as the
    // reason to refuse it.
    deep.push_back(0x00);
    struct Case {
        const char* name;
        Bytes body;
        const char* expectedError;
    };
    // A decoder that reserved memory by the claimed count would ask for gigabytes: 0xdd announces
    // 2^32-1 items and one byte follows. 0x82 opens a map of two entries, both keyed 'a'. 0xcf
    // with eight 0xff bytes is 2^64-1, above the int64 limit of 2^63-1. In the stray bytes row,
    // 0x80 is already a whole empty map, and the 0x00 after it belongs to nothing.
    const Case cases[] = {
        {"array claiming 2^32-1 items", {0xdd, 0xff, 0xff, 0xff, 0xff, 0x00}, "claims more"},
        {"map claiming 2^32-1 entries", {0xdf, 0xff, 0xff, 0xff, 0xff, 0xa1, 'k', 0x00}, "claims more"},
        {"text claiming 4 GiB", {0xdb, 0xff, 0xff, 0xff, 0xff, 'a', 'b'}, "truncated"},
        {"bytes claiming 4 GiB", {0xc6, 0xff, 0xff, 0xff, 0xff, 0x01}, "truncated"},
        {"deep nesting", deep, "nested deeper"},
        {"integer key", {0x81, 0x01, 0x02}, "key is not text"},
        {"list as key", {0x81, 0x90, 0x02}, "key is not text"},
        {"repeated key", {0x82, 0xa1, 'a', 0x01, 0xa1, 'a', 0x02}, "repeats the key 'a'"},
        {"extension value", {0xd4, 0x01, 0x00}, "extension"},
        {"unsigned beyond int64", {0xcf, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}, "out of range"},
        {"reserved byte", {0xc1}, "malformed"},
        {"stray bytes", {0x80, 0x00}, "stray bytes"},
        {"no record", {}, "truncated"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(KeyedBinary::decode(withHeader(c.body), "ProgressSaveData", &error).has_value());
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << error;
    }
    // The header helper itself builds decodable records.
    EXPECT_TRUE(KeyedBinary::decode(withHeader({0x80}), "ProgressSaveData").has_value());
}

TEST(KeyedBinaryTest, Limits_HoldForEncodingAndDecodingAlike) {
    engine::KeyedBinaryLimits limits;
    limits.maxDepth = 4;
    limits.maxValues = 10;
    limits.maxBytes = 64;

    KeyedValue nested = KeyedValue::list();
    // The first list is depth 1 and three rounds wrap it to depth 4, exactly maxDepth, which must
    // still pass. The "too deep" row wraps it once more, to 5.
    for (int depth = 1; depth < 4; ++depth)
        nested = KeyedValue(KeyedValue::List{nested});
    auto bytes = KeyedBinary::encode(nested, "Deep", nullptr, limits);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(KeyedBinary::decode(*bytes, "Deep", nullptr, limits).has_value());

    struct Case {
        const char* name;
        KeyedValue record;
        const char* expectedError;
    };
    KeyedValue::Map fiveEntries;
    for (int i = 0; i < 5; ++i)
        fiveEntries["k" + std::to_string(i)] = i; // 5 keys + 5 values + the map
    // Each row breaks one limit and keeps to the other two; the 100-character text, for instance,
    // is a single value without nesting.
    const Case cases[] = {
        {"too deep", KeyedValue(KeyedValue::List{nested}), "nested deeper than 4"},
        {"too many values", KeyedValue(fiveEntries), "more than 10 values"},
        {"too large", KeyedValue(std::string(100, 'x')), "more than 64 bytes"},
    };
    // The default limits admit all three records, so the bytes that the tight encoder refuses can
    // still be made and handed to the tight decoder.
    engine::KeyedBinaryLimits relaxed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(KeyedBinary::encode(c.record, "Deep", &error, limits).has_value());
        EXPECT_NE(error.find(c.expectedError), std::string::npos) << error;
        // What the encoder refuses, the decoder refuses too.
        auto loose = KeyedBinary::encode(c.record, "Deep", nullptr, relaxed);
        ASSERT_TRUE(loose.has_value());
        EXPECT_FALSE(KeyedBinary::decode(*loose, "Deep", nullptr, limits).has_value());
    }
}

TEST(KeyedBinaryTest, Decode_SurvivesRandomDamage) {
    Bytes good = encodeOrFail(sampleRecord());
    // A fixed seed repeats the same damage on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> position(0, good.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes damaged = good;
        // Between one and four bytes are overwritten: round 0 changes one, round 3 four, round 4
        // one again.
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            damaged[position(random)] = static_cast<std::uint8_t>(byte(random));
        }
        std::string error;
        auto decoded = KeyedBinary::decode(damaged, "ProgressSaveData", &error);
        // Decoding may succeed, since a new byte can equal the old one or land inside a text or
        // number and leave the format intact. What is required is that a refusal gives its reason.
        if (!decoded) {
            ++refused;
            EXPECT_FALSE(error.empty());
        }
    }
    // Without this the test would also pass if the damage never reached the decoder.
    EXPECT_GT(refused, 0);
}

TEST(KeyedBinaryTest, SaveAndLoad_ThroughTheDataFolder) {
    TempDataFolder temp;
    fs::path file = temp / "progress2_common.dat";
    EXPECT_EQ(KeyedBinary::load(file, "ProgressSaveData").status, KeyedBinary::LoadResult::Status::Missing);

    ASSERT_TRUE(KeyedBinary::save(file, sampleRecord(), "ProgressSaveData"));
    auto loaded = KeyedBinary::load(file, "ProgressSaveData");
    ASSERT_TRUE(loaded.ok()) << loaded.error;
    EXPECT_EQ(loaded.record, sampleRecord());

    // A failed save leaves the previous one readable.
    engine::LogCapture log;
    // The failure takes the next write, so it is armed only after the first save has landed.
    engine::AtomicFile::failNextWriteAt(engine::AtomicFile::Step::Write);
    KeyedValue changed = sampleRecord();
    changed["highestLevel"] = 28;
    EXPECT_FALSE(KeyedBinary::save(file, changed, "ProgressSaveData"));
    EXPECT_EQ(KeyedBinary::load(file, "ProgressSaveData").record.getInt("highestLevel"), 27);
}

TEST(KeyedBinaryTest, Load_MovesAnUnreadableFileAside) {
    TempDataFolder temp;
    fs::path file = temp / "inv2.dat";
    Bytes good = encodeOrFail(sampleRecord(), "InventorySaveData");
    // Half a record, text that was never a record, and a whole record of another kind: all three
    // count as invalid, not only broken bytes.
    const Bytes damaged[] = {
        Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
        Bytes{'n', 'o', 't', ' ', 'a', ' ', 's', 'a', 'v', 'e'},
        encodeOrFail(sampleRecord(), "AchivementSaveData"),
    };
    for (const auto& bytes : damaged) {
        // Clears the copy from the round before, so the one found below comes from this load.
        fs::remove(temp / "inv2.dat.corrupt");
        ASSERT_TRUE(engine::AtomicFile::write(file, bytes));
        engine::LogCapture log;
        auto loaded = KeyedBinary::load(file, "InventorySaveData");
        EXPECT_EQ(loaded.status, KeyedBinary::LoadResult::Status::Invalid);
        EXPECT_FALSE(loaded.error.empty());
        EXPECT_EQ(log.countContaining(file.string()), 2); // the reason, and where it was kept
        EXPECT_FALSE(fs::exists(file));
        // The file must be moved byte for byte. A missing copy fails here too, because an empty
        // optional is unequal to any bytes.
        EXPECT_EQ(engine::AtomicFile::read(temp / "inv2.dat.corrupt"), bytes);
    }
}

TEST(KeyedBinaryTest, Load_LeavesASaveThatCouldNotBeReadInPlaceAndUnreplaced) {
    TempDataFolder temp;
    fs::path file = temp / "inv2.dat";
    ASSERT_TRUE(KeyedBinary::save(file, sampleRecord(), "InventorySaveData"));
    const auto good = engine::AtomicFile::read(file);

    // Too many open files: a passing condition, not a bad save.
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
    std::vector<int> held;
    rlimit low = old;
    // Only the soft limit is lowered; with the hard limit unchanged, the old value can be restored
    // without privileges.
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    // Takes every descriptor left below the limit of 64, so the load cannot open the file.
    for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
        held.push_back(fd);
    engine::LogCapture log;
    auto loaded = KeyedBinary::load(file, "InventorySaveData");
    // Descriptors and limit are given back before anything is checked: the checks open files
    // themselves, and an ASSERT_ that returned early would leave later tests short of descriptors.
    for (int fd : held)
        ::close(fd);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);

    EXPECT_EQ(loaded.status, KeyedBinary::LoadResult::Status::Unreadable);
    EXPECT_FALSE(fs::exists(temp / "inv2.dat.corrupt")) << "a good save was moved aside";
    EXPECT_EQ(engine::AtomicFile::read(file), good);
    // The defaults the game went on with do not replace it this run...
    KeyedValue fresh = KeyedValue::map();
    EXPECT_FALSE(KeyedBinary::save(file, fresh, "InventorySaveData"));
    EXPECT_EQ(engine::AtomicFile::read(file), good);
    EXPECT_EQ(log.countContaining("not saving over"), 1);
    // ...and once it reads again, saves go on.
    auto again = KeyedBinary::load(file, "InventorySaveData");
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(again.record, sampleRecord());
    EXPECT_TRUE(KeyedBinary::save(file, fresh, "InventorySaveData"));
}

TEST(KeyedBinaryTest, Load_LeavesAFifoAloneWithoutWaiting) {
    TempDataFolder temp;
    fs::path file = temp / "inv2.dat";
    // Opening a FIFO for reading normally blocks until a writer appears, and none does here, so a
    // plain open would hang the test. Mode 0600 lets the owner read it, so permissions are not
    // what makes it unreadable.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    engine::LogCapture log;
    EXPECT_EQ(KeyedBinary::load(file, "InventorySaveData").status,
              KeyedBinary::LoadResult::Status::Unreadable);
    EXPECT_TRUE(fs::exists(file));
    EXPECT_FALSE(fs::exists(temp / "inv2.dat.corrupt"));
}

} // namespace
