/*
 * Judges JsonText by comparison with nlohmann::json: expectAgreement puts one text through both
 * and compares validity, whether it is an object, and the string under "value". One test feeds it
 * hand-written edge cases, another feeds it damaged copies of two bodies. The nesting test asserts
 * fixed results instead, because the full parser has no such depth limit to compare with.
 */
#include "server/JsonText.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using server::JsonText;

namespace {

// The full parser is the judge: the quick look must agree with it on every text.
void expectAgreement(const std::string& text) {
    EXPECT_EQ(JsonText::valid(text), nlohmann::json::accept(text)) << "text: " << text;
    // With exceptions off, a malformed text gives a discarded value instead of throwing out of the
    // test.
    const auto full = nlohmann::json::parse(text, nullptr, false);
    const auto quick = JsonText::stringMember(text, "value");
    const bool object = !full.is_discarded() && full.is_object();
    EXPECT_EQ(quick.object, object) << "text: " << text;
    if (!object)
        return;
    // A repeated name keeps its last value in the full parser, so {"value":"first","value":2} must
    // give no text.
    const auto value = full.find("value");
    const bool isText = value != full.end() && value->is_string();
    // An assertion, because the dereference below needs a text; it leaves only this helper, so the
    // caller's loop goes on.
    ASSERT_EQ(quick.text.has_value(), isText) << "text: " << text;
    if (isText) {
        EXPECT_EQ(*quick.text, value->get<std::string>()) << "text: " << text;
    }
}

// Texts near the edges of the grammar, valid and not.
const std::vector<std::string> kTexts = {
    "",
    " ",
    "{}",
    "[]",
    " {} ",
    "{} x",
    "{",
    "}",
    "[",
    "[1,]",
    "[,1]",
    "{,}",
    "{\"a\"}",
    "{\"a\":}",
    "{\"a\":1,}",
    "{\"a\" : 1 , \"b\" : [ ] }",
    "{1:2}",
    "\xEF\xBB\xBF{}",
    "[1 2]",
    "[[[[[]]]]]",
    "[[[[[]]]]",
    "0",
    "-0",
    "01",
    "-",
    "1.",
    ".5",
    "1.5",
    "1e5",
    "1E+5",
    "1e-5",
    "1e",
    "1e+",
    "-1.5e10",
    "1e999",
    "-1e400",
    "123456789012345678901234567890",
    std::string(400, '9'),
    "true",
    "tru",
    "truex",
    "null",
    "nul",
    "false",
    "\"\"",
    "\"a",
    "\"\\\"\"",
    "\"\\/\\b\\f\\n\\r\\t\\\\\"",
    "\"\\x\"",
    "\"\\u00e9\"",
    "\"\\u00E9\"",
    "\"\\u00g9\"",
    "\"\\u12\"",
    "\"\\ud83d\\ude00\"",
    "\"\\ud83d\"",
    "\"\\ude00\"",
    "\"\\ud83d\\u0041\"",
    "\"\\u0000\"",
    "\"\x01\"",
    "\"\t\"",
    "\"\x7f\"",
    "\"\xC3\xA9\"",
    "\"\xC3\"",
    "\"\xC0\xAF\"",
    "\"\xE2\x82\xAC\"",
    "\"\xE0\x80\xAF\"",
    "\"\xED\xA0\x80\"",
    "\"\xF0\x9F\x98\x80\"",
    "\"\xF4\x90\x80\x80\"",
    "\"\xFF\"",
    "{\"value\":\"a\"}",
    "{\"value\":1}",
    "{\"value\":null}",
    "{\"value\":{\"value\":\"inner\"}}",
    "{\"other\":{\"value\":\"inner\"}}",
    "{\"value\":\"first\",\"value\":\"last\"}",
    "{\"value\":\"first\",\"value\":2}",
    "{\"value\":[\"a\"]}",
    "{\"valu\":\"a\"}",
    "{\"value\":\"a\\u00e9\\n\"}",
    "[{\"value\":\"a\"}]",
    "{\"v\\u0061lue\":\"escaped name\"}",
};

} // namespace

TEST(ServerJsonText, AgreesWithTheFullParserOnEdgeCases) {
    for (const std::string& text : kTexts)
        expectAgreement(text);
}

// Every cut and every single-byte change of real save bodies.
TEST(ServerJsonText, AgreesWithTheFullParserOnDamagedBodies) {
    const std::vector<std::string> bodies = {
        nlohmann::json{{"value", nlohmann::json{{"version", 3},
                                                {"name", "Ad\xC3\xA9 \"A\""},
                                                {"list", {1, -2.5e3, true}},
                                                {"none", nullptr}}
                                     .dump()}}
            .dump(),
        R"({"other":[{},[]],"value":"{\"a\":\"\\u00e9\"}","n":-0.5E-2})",
    };
    // These 19 bytes are characters the grammar gives meaning to, a control character, and bytes
    // that can break UTF-8. A body of 60 bytes therefore gives 60 * 19 = 1140 changed texts.
    const std::string bytes = "\"\\{}[],:0-.eEu \x01\xC3\x80\xFF";
    for (const std::string& body : bodies) {
        expectAgreement(body);
        // Cuts run from the empty text to one byte short of the whole, which is checked just
        // before.
        for (size_t cut = 0; cut < body.size(); ++cut)
            expectAgreement(body.substr(0, cut));
        for (size_t at = 0; at < body.size(); ++at)
            for (char b : bytes) {
                std::string changed = body;
                changed[at] = b;
                expectAgreement(changed);
            }
    }
}

// Nesting past the limit is refused whatever the size, so the full parser never meets it.
TEST(ServerJsonText, NestingIsBounded) {
    const auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
    EXPECT_TRUE(JsonText::valid(nested(JsonText::kMaxDepth)));
    EXPECT_FALSE(JsonText::valid(nested(JsonText::kMaxDepth + 1)));
    // Missing closings alone make this invalid; the point is that 5,242,880 open brackets must
    // still come back as a plain refusal.
    EXPECT_FALSE(JsonText::valid(std::string(5 << 20, '[')));
    // The object is itself one level, so kMaxDepth arrays inside it pass the limit by one. The
    // whole text is refused although "value" came first and was well formed.
    const std::string deepMember = "{\"value\":\"x\",\"deep\":" + nested(JsonText::kMaxDepth) + "}";
    EXPECT_FALSE(JsonText::stringMember(deepMember, "value").object);
}
