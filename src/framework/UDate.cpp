/*
 * Converts between a clock time and its month/day/year text, and trims a time to midnight. The
 * JSON traits go through _dateTime: writing formats a copy, so the caller's value stays untouched,
 * and reading stores the text and parses it. Text that fails to parse leaves the earliest whole
 * day and an error on the context, yet the read still returns true.
 */
#include "framework/UDate.h"

#include <cstdio>
#include <nlohmann/json.hpp>

using namespace std::chrono;

namespace {
// The days the clock can hold: year 1 (or 9999) is centuries beyond a nanosecond clock's range.
sys_days firstDay() {
    return time_point_cast<days>(UDate::DateTime::min()); // rounds toward zero, so inside the range
}
sys_days lastDay() {
    return time_point_cast<days>(UDate::DateTime::max());
}
} // namespace

UDate::DateTime UDate::earliest() {
    return firstDay();
}

UDate::DateTime UDate::Date() const {
    const sys_days day = floor<days>(dateTime);
    // floor rounds toward the past, so a time in the partial day before firstDay() would land on a
    // midnight below the clock's minimum and overflow in the conversion.
    return day < firstDay() ? earliest() : DateTime(day);
}

void UDate::onBeforeSerialize() {
    const year_month_day ymd{floor<days>(dateTime)};
    char text[16];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(ymd.month()),
                  static_cast<unsigned>(ymd.day()), static_cast<int>(ymd.year()));
    _dateTime = text;
}

bool UDate::onAfterDeserialize() {
    unsigned m = 0, d = 0;
    int y = 0;
    char tail = 0;
    // The %c catches anything after the year: "02/03/2024" fills three fields and passes,
    // "02/03/2024x" fills four and is refused.
    if (std::sscanf(_dateTime.c_str(), "%u/%u/%d%c", &m, &d, &y, &tail) == 3) {
        const year_month_day parsed{year{y}, month{m}, day{d}};
        // ok() turns down dates such as 02/30; the range is checked in whole days, before the
        // conversion to clock ticks could overflow.
        if (parsed.ok() && sys_days{parsed} >= firstDay() && sys_days{parsed} <= lastDay()) {
            dateTime = sys_days{parsed};
            return true;
        }
    }
    dateTime = earliest();
    return false;
}

namespace engine {

bool FieldTraits<UDate>::read(const Json& j, UDate& v, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expects a date text");
        return false;
    }
    v._dateTime = j.get<std::string>();
    if (!v.onAfterDeserialize())
        ctx.error("\"" + v._dateTime + "\" is no date the clock can hold; the earliest date stands");
    return true;
}

Json FieldTraits<UDate>::write(const UDate& v) {
    UDate copy = v;
    copy.onBeforeSerialize();
    return copy._dateTime;
}

} // namespace engine
