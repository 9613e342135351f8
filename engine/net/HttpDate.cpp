/*
 * Parses HTTP date text into a system clock time, or returns nothing if the text does not fit. The
 * text is cut into pieces first, and their number chooses between the layouts with a GMT suffix
 * and the one ending in the year. Fields are then read strictly by number and clock, and the
 * calendar check comes last.
 */
#include "engine/net/HttpDate.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

int monthIndex(std::string_view m) {
    static constexpr std::array<std::string_view, 12> names{"jan", "feb", "mar", "apr", "may", "jun",
                                                            "jul", "aug", "sep", "oct", "nov", "dec"};
    if (m.size() != 3)
        return -1;
    // Month names match in any letter case, unlike the GMT suffix.
    std::string lower;
    for (char c : m)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == lower)
            return static_cast<int>(i);
    return -1;
}

// Splits at spaces, commas and dashes, keeping the clock "hh:mm:ss" whole.
std::array<std::string_view, 8> tokens(std::string_view text, size_t& count) {
    // The pieces are views into text, so they are valid only as long as its characters are.
    std::array<std::string_view, 8> out{};
    count = 0;
    size_t i = 0;
    while (i < text.size() && count < out.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '-'))
            ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '-')
            ++i;
        if (i > start)
            out[count++] = text.substr(start, i - start);
    }
    // Input left over after eight pieces raises the count to 9, which matches no layout.
    if (i < text.size())
        count = out.size() + 1; // too many pieces
    return out;
}

// Accepts digits alone, so signs and spaces fail. The length limit also keeps the sum from
// overflowing. On failure out may hold a partial value.
bool number(std::string_view s, int& out, size_t minDigits, size_t maxDigits) {
    if (s.size() < minDigits || s.size() > maxDigits)
        return false;
    out = 0;
    for (char c : s) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

bool clock(std::string_view s, int& h, int& m, int& sec) {
    if (s.size() != 8 || s[2] != ':' || s[5] != ':')
        return false;
    // Second 60 is allowed for leap seconds and runs into the next minute when added up.
    return number(s.substr(0, 2), h, 2, 2) && number(s.substr(3, 2), m, 2, 2) &&
           number(s.substr(6, 2), sec, 2, 2) && h < 24 && m < 60 && sec < 61;
}

} // namespace

std::optional<std::chrono::system_clock::time_point> parseHttpDate(std::string_view text) {
    size_t n = 0;
    const auto t = tokens(text, n);
    int day = 0, year = 0, month = -1, h = 0, m = 0, s = 0;
    if (n == 6 && t[5] == "GMT") {
        // "Sun, 06 Nov 1994 08:49:37 GMT" or "Sunday, 06-Nov-94 08:49:37 GMT"
        month = monthIndex(t[2]);
        // An unknown month is still -1 here and is rejected further down. The weekday in t[0] is
        // not compared with the date.
        if (!number(t[1], day, 1, 2) || !number(t[3], year, 2, 4) || !clock(t[4], h, m, s))
            return std::nullopt;
        // Two-digit years pivot at 70: 94 becomes 1994, 69 becomes 2069.
        if (t[3].size() == 2)
            year += year < 70 ? 2000 : 1900;
    } else if (n == 5) {
        // "Sun Nov  6 08:49:37 1994"
        month = monthIndex(t[1]);
        if (!number(t[2], day, 1, 2) || !clock(t[3], h, m, s) || !number(t[4], year, 4, 4))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    // Must come before the date is built, since month -1 would turn into month 0.
    if (month < 0 || year < 1970 || year > 9999)
        return std::nullopt;
    using namespace std::chrono;
    const year_month_day date{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month + 1)),
                              std::chrono::day(static_cast<unsigned>(day))};
    // Rejects days the month lacks, such as 31 April or 29 February outside a leap year.
    if (!date.ok())
        return std::nullopt;
    // sys_days counts in UTC, so the local time zone plays no part.
    return sys_days(date) + hours(h) + minutes(m) + seconds(s);
}

} // namespace engine
