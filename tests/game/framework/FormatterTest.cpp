/*
 * Pins the exact text that Formatter produces for shortened numbers, separated numbers, vectors
 * and durations. Both tests hand a table of labelled calls to one shared checker, so a new
 * expectation is one more row. The first table holds typical values of each form, the second the
 * rounding, sign and zero edges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "framework/Formatter.h"

namespace {

// The call is stored as a callable and runs inside the checker, so its result and its label meet
// in one expectation.
struct Case {
    const char* call;
    std::function<std::string()> run;
    const char* expected;
};

// Uses EXPECT and not ASSERT, so one wrong row is reported by its label and the rest still run.
// The result is a std::string, so the comparison is by content and not by pointer.
void check(const std::vector<Case>& cases) {
    for (const auto& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.call;
}

// Below 10,000 brief cuts to one decimal and drops a zero: 2,960 gives 2.9k, not 3k, and 2,040
// gives 2k. From there on it rounds to whole thousands, so 12,600 gives 13k. padLeft fills with
// zeros up to the width and separates longer numbers. asTime splits by days, hours and minutes:
// 93,784 = 86,400 + 2 x 3,600 + 3 x 60 + 4, hence 1:02:03:04. The verbose form leaves out units
// that are zero, so 93,605 names no minutes.
TEST(FormatterTest, WorkedResults) {
    check({
        {"brief 1,500", [] { return Formatter::brief(1500); }, "1.5k"},
        {"brief 2,960", [] { return Formatter::brief(2960); }, "2.9k"},
        {"brief 2,040", [] { return Formatter::brief(2040); }, "2k"},
        {"brief 9,999", [] { return Formatter::brief(9999); }, "9.9k"},
        {"brief 12,600", [] { return Formatter::brief(12600); }, "13k"},
        {"brief 1,000,000", [] { return Formatter::brief(1000000); }, "1M"},
        {"brief 1,500,000,000", [] { return Formatter::brief(1500000000); }, "1.5B"},
        {"brief 999", [] { return Formatter::brief(999); }, "999"},
        {"brief 0 with -", [] { return Formatter::brief(0, "-"); }, "-"},
        {"padLeft 5, 3", [] { return Formatter::padLeft(5, 3); }, "005"},
        {"padLeft 1234, 3", [] { return Formatter::padLeft(1234, 3); }, "1,234"},
        {"vector (1.26, 3), 1", [] { return Formatter::commaSep(engine::Vec2(1.26f, 3.0f), 1); },
         "[1.3,3.0]"},
        {"vector (1.26, 3), 2", [] { return Formatter::commaSep(engine::Vec2(1.26f, 3.0f), 2); },
         "[1.26,3.00]"},
        {"vector (1, 2, 3), 0", [] { return Formatter::commaSep(engine::Vec3(1, 2, 3), 0); }, "[1,2,3]"},
        {"asTime 5", [] { return Formatter::asTime(5); }, "05"},
        {"asTime 5 forceMins", [] { return Formatter::asTime(5, true); }, "0:05"},
        {"asTime 65", [] { return Formatter::asTime(65); }, "1:05"},
        {"asTime 600", [] { return Formatter::asTime(600); }, "10:00"},
        {"asTime 3610", [] { return Formatter::asTime(3610); }, "1:00:10"},
        {"asTime 36610", [] { return Formatter::asTime(36610); }, "10:10:10"},
        {"asTime 93784", [] { return Formatter::asTime(93784); }, "1:02:03:04"},
        {"asTime 93605 verbose", [] { return Formatter::asTime(93605, false, true); },
         "1 day, 2 hours, 5 seconds"},
        {"asTime 180 verbose", [] { return Formatter::asTime(180, false, true); }, "3 minutes"},
    });
}

TEST(FormatterTest, FloatFormsAndRounding) {
    check({
        {"float brief below 1,000 in whole numbers", [] { return Formatter::brief(412.6f); }, "413"},
        {"float brief that rounds to nothing", [] { return Formatter::brief(0.4f); }, ""},
        {"float brief 25,300", [] { return Formatter::brief(25300.0f); }, "25k"},
        {"negative int brief stays plain", [] { return Formatter::brief(-5000); }, "-5000"},
        {"n0 with separators", [] { return Formatter::commaSep(1234567); }, "1,234,567"},
        {"n0 negative", [] { return Formatter::commaSep(-1234); }, "-1,234"},
        {"n1", [] { return Formatter::commaSep(12345.67f, 1); }, "12,345.7"},
        {"n3 pads decimals", [] { return Formatter::commaSep(2.5f, 3); }, "2.500"},
        {"halves away from zero", [] { return Formatter::commaSep(2.5f, 0); }, "3"},
        {"halves away from zero, negative", [] { return Formatter::commaSep(-2.5f, 0); }, "-3"},
        {"a half of the shown digits rounds up", [] { return Formatter::commaSep(1.25f, 1); }, "1.3"},
        {"carry through nines", [] { return Formatter::commaSep(999.96f, 1); }, "1,000.0"},
        {"negative that rounds to zero", [] { return Formatter::commaSep(-0.2f, 0); }, "0"},
        {"verbose below a second", [] { return Formatter::asTime(0.5f, false, true); }, ""},
        {"verbose plural and single", [] { return Formatter::asTime(3661, false, true); },
         "1 hour, 1 minute, 1 second"},
    });
}

} // namespace
