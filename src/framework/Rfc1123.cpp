/*
 * Converts between whole UTC seconds and fixed-width English date text. Formatting splits the time
 * into a day and a time of day; parsing checks the layout first, then the fields, then the
 * calendar date and its weekday, and any failure gives no value. Both directions share the name
 * tables, whose order carries meaning.
 */
#include "framework/Rfc1123.h"

#include <array>
#include <cstdio>

namespace {

// Sunday comes first because the index is compared with weekday::c_encoding(), where Sunday is 0.
constexpr std::array<std::string_view, 7> kDays = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Reads `width` decimal digits at `pos`.
std::optional<int> digits(std::string_view text, size_t pos, size_t width) {
    if (pos + width > text.size())
        return std::nullopt;
    int value = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

template <size_t N>
std::optional<unsigned> nameIndex(const std::array<std::string_view, N>& names, std::string_view text) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == text)
            return static_cast<unsigned>(i);
    return std::nullopt;
}

} // namespace

namespace Rfc1123 {

std::string format(std::chrono::sys_seconds time) {
    using namespace std::chrono;
    // Floor rounds towards the earlier day, so one second before 1970 becomes 31 December 1969,
    // 23:59:59 and not a negative time.
    const sys_days day = floor<days>(time);
    const year_month_day ymd{day};
    const hh_mm_ss hms{time - day};
    const weekday wd{day};
    char text[40];
    // The names come from literals, so data() ends in a null as %s needs. A year above 9999
    // lengthens the text, and parse refuses it.
    std::snprintf(text, sizeof text, "%s, %02u %s %04d %02d:%02d:%02d GMT", kDays[wd.c_encoding()].data(),
                  static_cast<unsigned>(ymd.day()), kMonths[static_cast<unsigned>(ymd.month()) - 1].data(),
                  static_cast<int>(ymd.year()), static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return text;
}

std::optional<std::chrono::sys_seconds> parse(std::string_view text) {
    using namespace std::chrono;
    // "ddd, dd MMM yyyy HH:mm:ss GMT"
    if (text.size() != 29 || text.substr(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' ||
        text[16] != ' ' || text[19] != ':' || text[22] != ':' || text.substr(25) != " GMT")
        return std::nullopt;
    const auto wd = nameIndex(kDays, text.substr(0, 3));
    const auto mon = nameIndex(kMonths, text.substr(8, 3));
    const auto d = digits(text, 5, 2), y = digits(text, 12, 4);
    const auto h = digits(text, 17, 2), mi = digits(text, 20, 2), s = digits(text, 23, 2);
    // Second 60 is refused, so a leap second does not parse.
    if (!wd || !mon || !d || !y || !h || !mi || !s || *y < 1 || *h > 23 || *mi > 59 || *s > 59)
        return std::nullopt;
    const year_month_day ymd{year{*y}, month{*mon + 1}, day{static_cast<unsigned>(*d)}};
    // Refuses dates such as 31 April before the conversion to days.
    if (!ymd.ok())
        return std::nullopt;
    const sys_days date{ymd};
    // 1 January 2026 is a Thursday, index 4, so "Fri, 01 Jan 2026" is refused.
    if (weekday{date}.c_encoding() != *wd)
        return std::nullopt;
    return sys_seconds{date} + hours{*h} + minutes{*mi} + seconds{*s};
}

} // namespace Rfc1123
