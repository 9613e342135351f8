/*
 * Pins how Tools turns stored values into numbers and flags, and its segment and rectangle
 * arithmetic. The typed reads are tried on maps of text, optional text and numbers and on JSON,
 * with a default given at each call. The defaults differ from what a successful read would give,
 * so a fallback can be told from a parsed value. No engine has to run for these tests.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Tools.h"

namespace {

TEST(ToolsTest, TypedReadsOfText) {
    const std::map<std::string, std::string> data = {
        {"spaced", " 42 "}, {"decimal", "4.2"},  {"long", "12345678901"}, {"neg", "-2147483648"},
        {"plus", "+7"},     {"quarter", "0.25"}, {"letters", "abc"},      {"grouped", "1,234.5"},
        {"exp", "1e3"},     {"one", "1"},        {"zero", "0"},           {"two", "2"},
        {"True", "True"},   {"true", "true"},    {"dot", ".5"},           {"empty", ""},
        {"comma", ",5"},    {"inf", "inf"},      {"huge", "1e40"},        {"sign", "-"},
    };
    struct IntCase {
        const char* key;
        int expected;
    };
    // The whole text has to be an integer: outer spaces and a plus sign pass, while 4.2 and 1e3
    // give the default and not 4 or 1. 12345678901 is beyond the largest int, 2147483647. The
    // lowest int is written as a subtraction because 2147483648 does not fit an int before its
    // sign is applied.
    for (const IntCase& c : std::vector<IntCase>{{"spaced", 42},
                                                 {"decimal", -1},
                                                 {"long", -1},
                                                 {"neg", -2147483647 - 1},
                                                 {"plus", 7},
                                                 {"exp", -1},
                                                 {"empty", -1},
                                                 {"sign", -1},
                                                 {"missing", -1}})
        EXPECT_EQ(Tools::getInt(c.key, data, -1), c.expected) << c.key;

    struct FloatCase {
        const char* key;
        float expected;
    };
    // Floats accept an exponent and a comma between digits, but not a leading comma. 1e40 is above
    // the float limit of about 3.4e38 and gives the default, as inf does.
    for (const FloatCase& c : std::vector<FloatCase>{{"quarter", 0.25f},
                                                     {"letters", 9.0f},
                                                     {"missing", 9.0f},
                                                     {"grouped", 1234.5f},
                                                     {"exp", 1000.0f},
                                                     {"dot", 0.5f},
                                                     {"spaced", 42.0f},
                                                     {"comma", 9.0f},
                                                     {"inf", 9.0f},
                                                     {"huge", 9.0f}})
        EXPECT_EQ(Tools::getFloat(c.key, data, 9.0f), c.expected) << c.key;

    struct BoolCase {
        const char* key;
        bool def, expected;
    };
    // The default serves a missing key. Text that is present reads as true for 1 or lower-case
    // true; the other texts here, such as abc or 2, read as false even with a default of true.
    for (const BoolCase& c : std::vector<BoolCase>{{"one", false, true},
                                                   {"zero", true, false},
                                                   {"two", true, false},
                                                   {"True", true, false},
                                                   {"true", false, true},
                                                   {"letters", true, false},
                                                   {"missing", true, true},
                                                   {"missing", false, false}})
        EXPECT_EQ(Tools::getBool(c.key, data, c.def), c.expected) << c.key;
}

TEST(ToolsTest, TypedReadsOfOtherMaps) {
    // A key that holds no value acts like a missing one, so getBool returns its default, where
    // unreadable text would give false.
    const std::unordered_map<std::string, std::optional<std::string>> withAbsent = {{"absent", std::nullopt},
                                                                                    {"five", "5"}};
    EXPECT_EQ(Tools::getInt("absent", withAbsent, 3), 3);
    EXPECT_TRUE(Tools::getBool("absent", withAbsent, true));
    EXPECT_EQ(Tools::getInt("five", withAbsent, 3), 5);

    const std::map<std::string, int> ints = {{"stars", 12}};
    EXPECT_EQ(Tools::getInt("stars", ints, 0), 12);
    EXPECT_EQ(Tools::getFloat("stars", ints, 0.0f), 12.0f);
    EXPECT_EQ(Tools::getFloat("none", ints, 1.5f), 1.5f);

    // getInt and getFloat read text out of JSON, so the number 5 is passed over while "6" is read.
    // parseJson wants a value that fits the asked type: 2.5 as an int gives the default, not 2.
    const nlohmann::json table = {{"n", 5}, {"s", "6"}, {"f", 2.5}, {"b", true}, {"t", "x"}};
    EXPECT_EQ(Tools::getInt("n", table, -1), -1) << "a number that is not text gives the default";
    EXPECT_EQ(Tools::getInt("s", table, -1), 6);
    EXPECT_EQ(Tools::getFloat("s", table, -1.0f), 6.0f);
    EXPECT_EQ(Tools::getInt("s", nlohmann::json::array({1}), -1), -1);
    EXPECT_EQ(Tools::parseJson<int>("n", table, -1), 5);
    EXPECT_EQ(Tools::parseJson<int>("f", table, -1), -1);
    EXPECT_EQ(Tools::parseJson<double>("f", table, 0.0), 2.5);
    EXPECT_EQ(Tools::parseJson<bool>("b", table, false), true);
    EXPECT_EQ(Tools::parseJson<std::string>("t", table, ""), "x");
    EXPECT_EQ(Tools::parseJson<std::string>("n", table, "d"), "d");
    // Narrowed to eight bits, 300 would turn into 44; the default 1 comes back instead.
    EXPECT_EQ(Tools::parseJson<int8_t>("n", nlohmann::json{{"n", 300}}, int8_t{1}), 1)
        << "out of the type's range";
}

TEST(ToolsTest, SegmentsAndRectangles) {
    using engine::Vec3;
    // Both ends are the same point, so the squared length is 0 and an unguarded projection would
    // divide by it.
    EXPECT_EQ(Tools::ClosestPoint(Vec3(1, 1, 0), Vec3(1, 1, 0), Vec3(5, 5, 0)), Vec3(1, 1, 0));
    // The projection lies 10 / 4 = 2.5 lengths along the segment and is held to 1, the far end.
    // For (1, 3, 0) it is 2 / 4 = 0.5, the middle.
    EXPECT_EQ(Tools::ClosestPoint(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(5, 1, 0)), Vec3(2, 0, 0));
    EXPECT_EQ(Tools::ClosestPoint(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(1, 3, 0)), Vec3(1, 0, 0));
    EXPECT_FLOAT_EQ(Tools::MinDist(Vec3(0, 0, 0), Vec3(2, 0, 0), Vec3(1, 3, 0)), 3.0f);

    const engine::Rect a(0, 0, 2, 2);
    // The value is the diagonal of the common area: 0 by 2 gives 2, and 1 by 1 gives the root of
    // 2. With nothing shared it is -1, which no diagonal can be.
    EXPECT_FLOAT_EQ(Tools::RectOverlap(a, engine::Rect(2, 0, 2, 2)), 2.0f) << "a shared edge overlaps";
    EXPECT_EQ(Tools::RectOverlap(a, engine::Rect(2.01f, 0, 2, 2)), -1.0f);
    EXPECT_EQ(Tools::RectOverlap(a, engine::Rect(0, -3, 2, 2)), -1.0f);
    EXPECT_FLOAT_EQ(Tools::RectOverlap(a, engine::Rect(1, 1, 2, 2)), std::sqrt(2.0f));
}

} // namespace
