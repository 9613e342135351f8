/*
 * Feeds JSON text held in memory to the level layout loader and checks both the entries it returns
 * and the lines it logs. The tests tell three outcomes apart: a value held to its bounds with a
 * warning, a malformed entry emptied in place with an error, and a whole file refused by returning
 * no value. Later tests go the other way, converting loaded entries to the writer's type, writing
 * them and loading the text again. Where log lines are counted, the capture is created before the
 * load so that it sees what the load reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "levels/LevelLayoutLoader.h"
#include "support/EngineTest.h"

namespace {

using engine::LogCapture;
using engine::Vec3;
using Entry = LevelLayoutLoader::ObstacleEntry;
using Custom = LevelLayoutLoader::CustomObstacleEntry;

class LevelLayoutLoaderTest : public testsupport::EngineTest {
protected:
    // No value means the file was refused; a malformed entry beside a usable one still gives a
    // vector. The content comes from text, and file is the label the log checks search for.
    std::optional<std::vector<Entry>> load(const std::string& text,
                                           const std::string& file = "levels/x.json") {
        return LevelLayoutLoader::Instance().loadObstacles(&text, file);
    }
};

TEST_F(LevelLayoutLoaderTest, ReadsEveryMemberByItsLowerCamelCaseName) {
    auto entries = load(R"([{
        "name": "ring", "speed": 1.5, "size": 8, "difficulty": 2, "customDiff": 0.25,
        "pos": {"x": 1, "y": 2, "z": 3}, "rot": {"x": 0, "y": 180, "z": 45}, "scale": {"x": -1, "y": 1, "z": 1},
        "forceColor": 7, "levelChannels": 2, "forcePowerup": true,
        "powerupArray": {"w": 4, "x": 1, "y": 2, "z": 3},
        "customParams": {"respawnOnCollect": "1", "respawnTime": "0.5", "count": 3, "lights": false, "gone": null},
        "comment": "ignored"
    }])");
    // An ASSERT ends the test here, because reading through an empty optional below would be
    // undefined.
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 1u);
    const Entry& e = entries->front();
    EXPECT_EQ(e.name, "ring");
    EXPECT_EQ(e.speed, 1.5f);
    EXPECT_EQ(e.size, 8.0f);
    EXPECT_EQ(e.difficulty, 2);
    EXPECT_EQ(e.customDiff, 0.25f);
    EXPECT_EQ(e.pos, Vec3(1, 2, 3));
    EXPECT_EQ(e.rot, Vec3(0, 180, 45));
    EXPECT_EQ(e.scale, Vec3(-1, 1, 1));
    EXPECT_EQ(e.forceColor, ColorModel::Preset::Random3);
    EXPECT_EQ(e.levelChannels, 2);
    EXPECT_EQ(e.forcePowerup, true);
    ASSERT_TRUE(e.powerupArray);
    // The text lists w first, so these two checks fail if the members are taken by position
    // instead of by name.
    EXPECT_EQ(e.powerupArray->x, 1.0f);
    EXPECT_EQ(e.powerupArray->w, 4.0f);
    ASSERT_TRUE(e.customParams);
    // Plain numbers and flags written by hand are taken as their text.
    EXPECT_EQ(*e.customParams,
              (std::map<std::string, std::string>{
                  {"respawnOnCollect", "1"}, {"respawnTime", "0.5"}, {"count", "3"}, {"lights", "false"}}));
}

TEST_F(LevelLayoutLoaderTest, NullAndMissingMembersStayAbsent) {
    auto entries = load(R"([{"name": "bar", "speed": null, "pos": {"x": 1, "y": 2}}, {"name": "gap"}])");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_FALSE((*entries)[0].speed);
    // A missing vector member reads as 0.
    EXPECT_EQ((*entries)[0].pos, Vec3(1, 2, 0));
    // Comparing with an entry that has just a name catches a default filled in for any absent
    // member that equality covers.
    Entry onlyName;
    onlyName.name = "gap";
    EXPECT_EQ((*entries)[1], onlyName);
}

TEST_F(LevelLayoutLoaderTest, MemberNamesAreSpelledExactly) {
    LogCapture log;
    // The second entry is needed: with the misspelt one alone, nothing would be placed and the
    // whole file would be refused.
    auto entries = load(R"([{"Name": "bar", "SPEED": 3}, {"name": "gap"}])", "levels/spelt.json");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->front(), Entry{});
    EXPECT_EQ(log.countContaining("levels/spelt.json: entry 0 has no \"name\""), 1);
}

// A malformed entry is logged once with the file and its index and comes back empty, so it places
// nothing while the entries after it keep their indices.
TEST_F(LevelLayoutLoaderTest, MalformedEntriesAreLoggedAndEmptiedKeepingTheirPlace) {
    struct Case {
        const char* entry;
        // The member the error line must quote; its first character decides below whether one
        // quoted mention is expected or none.
        const char* member;
    };
    // Some numbers fail by range, not by type. 1e300 is beyond a float, whose limit is about
    // 3.4e38, but 1e30 would fit one and is still refused as a size. 99999999999 is past
    // 2147483647, the largest 32-bit int. A flag does not accept 1 for true, and a nested array is
    // no valid custom parameter although a plain number is.
    const Case cases[] = {
        {R"("ring")", ""},
        {R"({"name": 5})", "name"},
        {R"({"name": "ring", "speed": "fast"})", "speed"},
        {R"({"name": "ring", "size": 1e30})", "size"},
        {R"({"name": "ring", "size": -2e7})", "size"},
        {R"({"name": "ring", "pos": {"x": 1e300}})", "pos"},
        {R"({"name": "ring", "pos": [1, 2, 3]})", "pos"},
        {R"({"name": "ring", "difficulty": 1.5})", "difficulty"},
        {R"({"name": "ring", "difficulty": 99999999999})", "difficulty"},
        {R"({"name": "ring", "forceColor": 15})", "forceColor"},
        {R"({"name": "ring", "forcePowerup": 1})", "forcePowerup"},
        {R"({"name": "ring", "powerupArray": {"w": "a"}})", "powerupArray"},
        {R"({"name": "ring", "customParams": {"a": [1]}})", "customParams"},
        {R"({"name": "ring", "customParams": "a=1"})", "customParams"},
        // Without a name it would place nothing and say nothing.
        {R"({"size": 3})", ""},
        {R"({"name": null, "speed": 2})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        // The bad entry sits between two good ones, so it has index 1. The neighbours show that
        // the indices hold, and they keep the file from being refused for placing nothing.
        auto entries =
            load(std::string(R"([{"name": "gap"}, )") + c.entry + R"(, {"name": "bar", "size": 2}])",
                 "levels/bad.json");
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 3u);
        EXPECT_EQ((*entries)[0].name, "gap");
        // The entry is emptied as a whole: the valid name "ring" goes along with the one bad
        // member.
        EXPECT_EQ((*entries)[1], Entry{});
        EXPECT_EQ((*entries)[2].name, "bar");
        EXPECT_EQ((*entries)[2].size, 2.0f);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.countContaining("levels/bad.json: entry 1"), 1);
        EXPECT_EQ(log.countContaining(std::string("\"") + c.member + "\""), *c.member ? 1 : 0);
    }
}

TEST_F(LevelLayoutLoaderTest, FilesThatCannotBeLevelsFailWithOneLine) {
    // Among these are an array cut short, roots that are an object or a string, and 1e400, which
    // is past the largest double of about 1.8e308.
    const char* cases[] = {"", "[{\"name\": \"gap\"", "{\"name\": \"gap\"}", "NaN", "[1e400]", "\"text\""};
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        LogCapture log;
        EXPECT_FALSE(load(text, "levels/broken.json"));
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
        EXPECT_EQ(log.countContaining("levels/broken.json"), 1);
    }
    // A fresh capture starts the count at zero for the last call. The cast there gives the null
    // pointer a type, which selects the overload taking a text asset.
    LogCapture log;
    // No file at all: whoever gave none has reported it already.
    EXPECT_FALSE(LevelLayoutLoader::Instance().loadObstacles(static_cast<const engine::TextAsset*>(nullptr)));
    EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
}

// A ring scaled a thousand times once reached the software renderer as quads it crashed on: what a
// level cannot use is held to its bounds with one line naming the file and the entry.
TEST_F(LevelLayoutLoaderTest, PlacementsBeyondWhatALevelUsesAreHeldToItsBounds) {
    // Builds the expected entry; an argument given as {} leaves that member absent.
    auto ring = [](std::optional<Vec3> pos, std::optional<Vec3> scale, std::optional<float> size) {
        Entry e;
        e.name = "ring";
        e.pos = pos;
        e.scale = scale;
        e.size = size;
        return e;
    };
    struct Case {
        const char* entry;
        Entry held;
        // The held members as the warning lists them, joined by commas, or null when the entry is
        // within bounds and must pass silently.
        const char* members;
    };
    // Components are held one by one and keep their sign: scale -5e5 becomes -10 while the 2
    // beside it stays. Position 1e6 becomes 1000, -4000 becomes -1000, and size 900000 becomes
    // 100. The last case must come through unchanged, with its missing z read as 0.
    const Case cases[] = {
        {R"({"name": "ring", "scale": {"x": 1000, "y": 1000, "z": 1}})", ring({}, Vec3{10, 10, 1}, {}),
         "scale"},
        {R"({"name": "ring", "scale": {"x": -5e5, "y": 2, "z": 1}})", ring({}, Vec3{-10, 2, 1}, {}), "scale"},
        {R"({"name": "ring", "pos": {"x": 1e6, "y": -4000, "z": 0}, "size": 900000})",
         ring(Vec3{1000, -1000, 0}, {}, 100.0f), "pos, size"},
        {R"({"name": "ring", "pos": {"x": 3, "y": -40}, "scale": {"x": 2, "y": 2, "z": 1}, "size": 8})",
         ring(Vec3{3, -40, 0}, Vec3{2, 2, 1}, 8.0f), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        LogCapture log;
        auto entries = load(std::string(R"([{"name": "gap"}, )") + c.entry + "]", "levels/huge.json");
        ASSERT_TRUE(entries);
        ASSERT_EQ(entries->size(), 2u);
        EXPECT_EQ((*entries)[1], c.held);
        EXPECT_EQ(log.count(engine::LogLevel::Error), 0);
        // Two held members still share one line, and it is a warning because the entry remains
        // usable.
        EXPECT_EQ(log.count(engine::LogLevel::Warning), c.members ? 1 : 0);
        if (c.members) {
            EXPECT_EQ(log.countContaining(std::string("levels/huge.json: entry 1 ") + c.members + " held"),
                      1);
        }
    }
}

TEST_F(LevelLayoutLoaderTest, ALevelPastTheEntryLimitIsRefusedWithOneLine) {
    // Writes n equal entries, with a comma before all but the first: n = 2 gives [{"name":
    // "ring"}, {"name": "ring"}].
    auto level = [](size_t n) {
        std::string text = "[";
        for (size_t i = 0; i < n; ++i)
            text += std::string(i ? ", " : "") + R"({"name": "ring"})";
        return text + "]";
    };
    // The limit itself is still accepted; the loop below starts one past it.
    EXPECT_EQ(load(level(LevelLayoutLoader::kMaxEntries))->size(), LevelLayoutLoader::kMaxEntries);
    for (size_t n : {LevelLayoutLoader::kMaxEntries + 1, size_t{10000}}) {
        LogCapture log;
        EXPECT_FALSE(load(level(n), "levels/long.json"));
        EXPECT_EQ(log.count(engine::LogLevel::Error), 1);
        // The line gives the real count, and the file is refused outright instead of being cut to
        // the limit.
        EXPECT_EQ(log.countContaining("levels/long.json has " + std::to_string(n) + " entries"), 1);
    }
}

// A file that would place nothing played as an empty level (in Lava the ball fell into the lava) with
// nothing in the log: it is refused, with a line naming the file and its entries.
TEST_F(LevelLayoutLoaderTest, AFileThatPlacesNothingIsRefusedNamingItsEntries) {
    struct Case {
        const char* text;
        // Pieces of the expected error lines, one per line, so the size of this list is also the
        // exact number of errors.
        std::vector<std::string> said;
    };
    // The last case expects four errors: one for each of its three entries, then the summary with
    // the range 0 to 2. A null name is reported as missing, but the number 7 as a bad member.
    const Case cases[] = {
        {"[]", {"levels/empty.json holds no entries"}},
        {R"([{"Name": "start"}])",
         {"levels/empty.json: entry 0 has no \"name\"", "levels/empty.json: none of its entries places an "
                                                        "item (entry 0 was skipped)"}},
        {R"([{"size": 3}, {"name": null}, {"name": 7}])",
         {"entry 0 has no \"name\"", "entry 1 has no \"name\"", "entry 2 member \"name\"",
          "none of its entries places an item (entries 0 to 2 were skipped)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        LogCapture log;
        EXPECT_FALSE(load(c.text, "levels/empty.json"));
        EXPECT_EQ(log.count(engine::LogLevel::Error), static_cast<int>(c.said.size()));
        for (const std::string& line : c.said)
            EXPECT_EQ(log.countContaining(line), 1) << line;
        EXPECT_EQ(log.countContaining("so it is not played"), 1);
    }
}

TEST_F(LevelLayoutLoaderTest, WritesMembersInDeclarationOrderTwoSpacesWithoutAbsentOnes) {
    // Size is set before speed, yet speed is written first, so the order of assignment does not
    // matter. 0.1f must come out as 0.1, without the digits a widening to double would add, and a
    // z of 0 is written because zero is not absent. The key RespawnTime changes to respawnTime.
    Custom e;
    e.name = "ring";
    e.size = 8.0f;
    e.speed = 0.1f;
    e.pos = LevelLayoutLoader::CustomVector3{1, 2.2f, 0};
    e.powerupArray = LevelLayoutLoader::CustomVector4{4, 1, 2, 3};
    e.customParams = std::map<std::string, std::string>{{"RespawnTime", "5"}};
    EXPECT_EQ(LevelLayoutLoader::writeObstacles({e}), R"([
  {
    "name": "ring",
    "speed": 0.1,
    "size": 8.0,
    "pos": {
      "x": 1.0,
      "y": 2.2,
      "z": 0.0
    },
    "powerupArray": {
      "w": 4.0,
      "x": 1.0,
      "y": 2.0,
      "z": 3.0
    },
    "customParams": {
      "respawnTime": "5"
    }
  }
])");
}

TEST_F(LevelLayoutLoaderTest, WriteRulesArePerCall) {
    Custom e;
    e.name = "gap";
    LevelLayoutLoader::WriteRules plain;
    // An indent of -1 puts the text on one line, and with skipNulls off an absent member is
    // written as null.
    plain.indent = -1;
    plain.skipNulls = false;
    const std::string text = LevelLayoutLoader::writeObstacles({e}, plain);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("\"speed\":null"), std::string::npos);
    // The default rules are untouched by the call before.
    EXPECT_EQ(LevelLayoutLoader::writeObstacles({e}), "[\n  {\n    \"name\": \"gap\"\n  }\n]");
}

TEST_F(LevelLayoutLoaderTest, AWrittenFileReadsBackEqual) {
    // Values such as 0.1 and 3.3333333 have no exact binary form, so the writer must give enough
    // digits to regain the same float. The nameless last entry loads as empty and must keep its
    // place. The parameter keys are already in camel case, otherwise the final comparison would
    // fail.
    auto original = load(R"([
        {"name": "start", "levelChannels": 2, "pos": {"x": 0, "y": -3.5, "z": 0}},
        {"name": "ring", "speed": -1.25, "size": 12, "difficulty": 1, "customDiff": 0.75,
         "rot": {"x": 0, "y": 180, "z": 22.5}, "scale": {"x": 1, "y": -1, "z": 1}, "forceColor": 9},
        {"name": "brick", "forcePowerup": false, "powerupArray": {"x": 23, "y": 24, "z": 25, "w": 5},
         "customParams": {"respawnOnCollect": "true", "respawnTime": "20"}},
        {"name": "gap", "speed": 0.1, "size": 3.3333333, "pos": {"x": 1e-7, "y": 123456.7, "z": -0.3}},
        {}
    ])");
    ASSERT_TRUE(original);
    std::vector<Custom> mirror;
    // The loader returns one type and the writer takes another, hence the conversion.
    for (const Entry& e : *original)
        mirror.push_back(Custom::fromEntry(e));
    const std::string text = LevelLayoutLoader::writeObstacles(mirror);
    auto again = load(text);
    ASSERT_TRUE(again);
    // This compares two loaded results, so any holding to bounds in the first load is already part
    // of the original.
    EXPECT_EQ(*again, *original);
}

// Found by fuzzing (tests/fuzz/regressions/level_files): a file read back is equal but for the keys of
// customParams, which writing puts in lower camel case; writing it again changes nothing.
TEST_F(LevelLayoutLoaderTest, WritingPutsCustomParamKeysInCamelCaseAndKeepsEverythingElse) {
    auto original =
        load(R"([{"name": "bar", "size": 8, "forceColor": 3, "customParams": {"r_spawnTime": "5"}},
                            {"name": "cross", "customParams": {"Count": "2", "lights": "true"}}])");
    ASSERT_TRUE(original);
    std::vector<Custom> mirror;
    for (const Entry& e : *original)
        mirror.push_back(Custom::fromEntry(e));
    const std::string text = LevelLayoutLoader::writeObstacles(mirror);
    auto again = load(text);
    ASSERT_TRUE(again);
    ASSERT_EQ(again->size(), 2u);
    using Params = std::map<std::string, std::string>;
    EXPECT_EQ((*again)[0].customParams, (Params{{"rSpawnTime", "5"}}));
    EXPECT_EQ((*again)[1].customParams, (Params{{"count", "2"}, {"lights", "true"}}));
    for (size_t i = 0; i < again->size(); ++i) {
        // Taking over the rewritten parameters removes the one expected difference, so the
        // comparison covers all other members.
        Entry e = (*original)[i];
        e.customParams = (*again)[i].customParams;
        EXPECT_EQ(e, (*again)[i]);
    }
    std::vector<Custom> rewritten;
    for (const Entry& e : *again)
        rewritten.push_back(Custom::fromEntry(e));
    // The keys are in camel case after the first pass, so a second pass must give the same text,
    // character for character.
    EXPECT_EQ(LevelLayoutLoader::writeObstacles(rewritten), text);
}

} // namespace
