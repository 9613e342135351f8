/*
 * Checks the JSON helpers: key renaming, writing with options, strict parsing with error texts,
 * typed reads with a default, and files. Parsing and loading return an empty result and fill an
 * error string on bad input. Typed reads give the caller's default when a value is missing, has
 * the wrong type or does not fit.
 */
#include "engine/storage/Json.h"

#include "engine/storage/AtomicFile.h"
#include "support/TempDataFolder.h"

#include <gtest/gtest.h>
#include <string>

using engine::Json;
using nlohmann::json;

namespace {

using testsupport::TempDataFolder;

TEST(JsonTest, ToCamelCase) {
    struct Case {
        const char* name;
        const char* expected;
    };
    // A leading run of capitals is lowered, except for the last one when a small letter follows:
    // URLValue keeps its V and IPhone its P, while ID is lowered whole. Underscores between
    // letters go and the next letter is raised. Those at the start or end stay.
    const Case cases[] = {
        {"Name", "name"},
        {"forceColor", "forceColor"},
        {"CustomParams", "customParams"},
        {"URLValue", "urlValue"},
        {"ID", "id"},
        {"X", "x"},
        {"IPhone", "iPhone"},
        {"snake_case", "snakeCase"},
        {"level_channels_count", "levelChannelsCount"},
        {"Power_up", "powerUp"},
        {"double__underscore", "doubleUnderscore"},
        {"_remoteVersion", "_remoteVersion"},
        {"_Leading", "_leading"},
        {"trailing_", "trailing_"},
        {"__", "__"},
        {"", ""},
        {"respawnOnCollect", "respawnOnCollect"},
        {"x1", "x1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Json::toCamelCase(c.name), c.expected) << c.name;
}

// Parsed once on first use and shared as const. It has nulls as a member, in nested objects and
// inside an array, so one value serves for each option.
const json& levelEntry() {
    static const json entry = json::parse(R"([
        {"Name": "ring", "Speed": null, "Pos": {"X": 1, "Y": 2.5, "Z": null},
         "CustomParams": {"RespawnTime": "3", "note": null}, "PowerupArray": [null, 1]}
    ])");
    return entry;
}

TEST(JsonTest, Write_AppliesTheRequestedOptions) {
    struct Case {
        const char* name;
        engine::JsonWriteOptions options;
        const char* expected;
    };
    // The options are the indent, with -1 for one line, then camel case, then skipping nulls.
    // Objects are written in key order, not in the order of the source. Capitals sort before small
    // letters, so RespawnTime precedes note, and after renaming note comes first.
    const Case cases[] = {
        {"compact",
         {},
         R"([{"CustomParams":{"RespawnTime":"3","note":null},"Name":"ring","Pos":{"X":1,"Y":2.5,"Z":null},)"
         R"("PowerupArray":[null,1],"Speed":null}])"},
        {"camel case, nested keys too",
         {-1, true, false},
         R"([{"customParams":{"note":null,"respawnTime":"3"},"name":"ring","pos":{"x":1,"y":2.5,"z":null},)"
         R"("powerupArray":[null,1],"speed":null}])"},
        {"nulls skipped at every level, array items kept",
         {-1, false, true},
         R"([{"CustomParams":{"RespawnTime":"3"},"Name":"ring","Pos":{"X":1,"Y":2.5},"PowerupArray":[null,1]}])"},
        {"indented with everything",
         {2, true, true},
         "[\n  {\n    \"customParams\": {\n      \"respawnTime\": \"3\"\n    },\n    \"name\": \"ring\",\n"
         "    \"pos\": {\n      \"x\": 1,\n      \"y\": 2.5\n    },\n    \"powerupArray\": [\n      null,\n"
         "      1\n    ]\n  }\n]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Json::write(levelEntry(), c.options), c.expected);
    }
}

TEST(JsonTest, Write_ReplacesInvalidTextInsteadOfThrowing) {
    // The byte ff never occurs in valid UTF-8, and by default the library throws when writing it.
    // The expected bytes ef bf bd are the replacement character U+FFFD.
    json value = {{"name", std::string("bad \xff byte")}};
    EXPECT_EQ(Json::write(value), "{\"name\":\"bad \xef\xbf\xbd byte\"}");
}

TEST(JsonTest, Parse_GivesAnErrorForBadText) {
    // The last text is well formed and balanced, so it can be refused only for being one level too
    // deep.
    const std::string cases[] = {
        "",
        "{",
        "[1,]",
        "{\"a\" 1}",
        "nul",
        "\"bad \xff byte\"",
        "[1] x",
        std::string(100000, '['),
        std::string(Json::kMaxDepth + 1, '[') + std::string(Json::kMaxDepth + 1, ']'),
    };
    for (const auto& text : cases) {
        // Shortened because one of the texts is 100000 characters long.
        SCOPED_TRACE(text.substr(0, 20));
        std::string error;
        EXPECT_FALSE(Json::parse(text, &error).has_value());
        EXPECT_FALSE(error.empty());
    }
    // Brackets inside texts are not nesting.
    std::string quoted = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
    auto parsed = Json::parse(quoted);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->at(0).get<std::string>().size(), 2001u);
    // Exactly the maximum depth is still accepted.
    EXPECT_TRUE(Json::parse(std::string(Json::kMaxDepth, '[') + std::string(Json::kMaxDepth, ']')));
}

TEST(JsonTest, TypedReads_FallBackToTheDefault) {
    const json doc = json::parse(R"({
        "int": 3, "whole": 3.0, "fraction": 3.5, "text": "3", "null": null, "flag": true,
        "big": 2147483648, "small": -2147483648, "huge": 9.3e18, "unsigned": 18446744073709551615,
        "beyondFloat": 1e300, "list": [1, 2]
    })");
    struct IntCase {
        const char* key;
        int expected;
    };
    // A whole number written as 3.0 is accepted, but 3.5 is not rounded and the text "3" is not
    // converted. The value of big is one above the largest int, and small is exactly the smallest.
    // That one is written as a subtraction because 2147483648 does not fit an int before the minus
    // sign is applied.
    const IntCase ints[] = {
        {"int", 3},   {"whole", 3}, {"fraction", -1},           {"text", -1},    {"null", -1},
        {"flag", -1}, {"big", -1},  {"small", -2147483647 - 1}, {"missing", -1}, {"list", -1},
    };
    for (const auto& c : ints)
        EXPECT_EQ(Json::getInt(doc, c.key, -1), c.expected) << c.key;

    EXPECT_EQ(Json::getInt64(doc, "big", -1), 2147483648LL);
    // 9.3e18 is just above the largest 64-bit signed value, about 9.22e18, and the unsigned value
    // is 2 to the 64th minus 1. Both give the default and do not wrap round.
    EXPECT_EQ(Json::getInt64(doc, "huge", -1), -1);
    EXPECT_EQ(Json::getInt64(doc, "unsigned", -1), -1);
    EXPECT_EQ(Json::getDouble(doc, "int", -1), 3.0);
    EXPECT_EQ(Json::getFloat(doc, "fraction", -1), 3.5f);
    // 1e300 fits a double but not a float, so the default comes back and not infinity.
    EXPECT_EQ(Json::getFloat(doc, "beyondFloat", -1), -1.0f);
    EXPECT_EQ(Json::getFloat(doc, "text", -1), -1.0f);
    EXPECT_EQ(Json::getString(doc, "text", "d"), "3");
    EXPECT_EQ(Json::getString(doc, "int", "d"), "d");
    EXPECT_EQ(Json::getBool(doc, "flag", false), true);
    EXPECT_EQ(Json::getBool(doc, "int", false), false);
    // Looking up a key in an array gives the default too, so callers need not check for an object
    // first.
    EXPECT_EQ(Json::getInt(doc["list"], "int", -1), -1);
    // A null member is treated like a missing one.
    EXPECT_EQ(Json::find(doc, "null"), nullptr);
    EXPECT_EQ(Json::asInt(doc["list"][1]), 2);
}

TEST(JsonTest, SaveAndLoad_Files) {
    TempDataFolder temp;
    auto file = temp / "level.json";
    // Indentation changes only the white space, so the loaded value equals the original.
    ASSERT_TRUE(Json::save(file, levelEntry(), Json::indented()));
    std::string error;
    auto loaded = Json::load(file, &error);
    ASSERT_TRUE(loaded.has_value()) << error;
    EXPECT_EQ(*loaded, levelEntry());

    EXPECT_FALSE(Json::load(temp / "missing.json", &error).has_value());
    EXPECT_NE(error.find("missing.json"), std::string::npos);
    // Cuts the document off in the middle of a member, so the file can be read but not parsed. The
    // error has to name the file in this case too.
    engine::AtomicFile::writeText(file, "[{\"name\": ");
    EXPECT_FALSE(Json::load(file, &error).has_value());
    EXPECT_NE(error.find("level.json"), std::string::npos);
}

} // namespace
