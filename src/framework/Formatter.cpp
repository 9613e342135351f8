/*
 * Turns numbers, vectors, durations and dates into display text. Float values go through fixed,
 * which rounds decimal digits held as text; commaSep and wholeOrEmpty build on it, and brief picks
 * a magnitude and leaves the shortening to briefSuffixed. Whole numbers skip fixed and share only
 * its digit grouping. asTime builds its text in one static string, cleared at the start of each
 * call, and returns a copy.
 */
#include "framework/Formatter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/core/Clock.h"

namespace {

struct Magnitude {
    float value;
    const char* suffix;
};
// Kept from largest to smallest, because brief takes the first entry that the value reaches.
constexpr Magnitude kMagnitudes[] = {{1000000000.0f, "B"}, {1000000.0f, "M"}, {1000.0f, "k"}};

std::string groupDigits(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the number of digits left is a multiple of 3: 1234567 has 6
        // left at index 1 and 3 left at index 4, which gives 1,234,567. The test on i keeps 123
        // from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::string twoDigits(long long v) {
    return v < 10 && v >= 0 ? "0" + std::to_string(v) : std::to_string(v);
}

// The shared builder of the duration formats (main thread only).
std::string& stringBuilder() {
    static std::string builder;
    return builder;
}

} // namespace

std::string Formatter::fixed(double value, int places, bool groups) {
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return value < 0 ? "-Infinity" : "Infinity";
    if (places < 0)
        places = 0;
    if (places > 20)
        places = 20;
    // The sign is set aside and the digits of the absolute value are rounded, which is what moves
    // halves away from zero: -1.25 at one place gives -1.3.
    const bool negative = std::signbit(value);
    // Round the shortest decimal text that reads back as the float shown, so 1.25f gives 1.3
    // while its binary value lies just below 1.25.
    char buf[64];
    auto res =
        std::to_chars(buf, buf + sizeof buf, static_cast<float>(std::fabs(value)), std::chars_format::fixed);
    if (res.ec != std::errc()) {
        res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, places);
    }
    std::string text(buf, res.ptr);
    const size_t dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? std::string() : text.substr(dot + 1);
    if (frac.size() > static_cast<size_t>(places)) {
        // Only the first dropped digit decides, since the text is already decimal.
        const bool up = frac[static_cast<size_t>(places)] >= '5';
        frac.resize(static_cast<size_t>(places));
        if (up) {
            // Both parts are joined so that a carry can cross the point: 9.96 at one place leaves
            // the digits 99, which turn into 00 and then 100, split again as 10.0.
            std::string digits = whole + frac;
            size_t i = digits.size();
            while (i > 0) {
                --i;
                if (digits[i] == '9') {
                    digits[i] = '0';
                } else {
                    ++digits[i];
                    break;
                }
                // Reached at index 0 only when the first digit was a 9 too, because the other
                // branch leaves the loop.
                if (i == 0)
                    digits.insert(digits.begin(), '1');
            }
            // The fraction keeps its length, so a digit gained by the carry goes to the whole
            // part.
            whole = digits.substr(0, digits.size() - frac.size());
            frac = digits.substr(digits.size() - frac.size());
        }
    } else {
        frac.append(static_cast<size_t>(places) - frac.size(), '0');
    }
    std::string out = groups ? groupDigits(whole) : whole;
    if (places > 0)
        out += "." + frac;
    // A negative value that rounds to zero loses its minus: -0.04 at one place is 0.0.
    const bool allZero = out.find_first_not_of("0.,") == std::string::npos;
    return negative && !allZero ? "-" + out : out;
}

std::string Formatter::wholeOrEmpty(float value) {
    std::string s = fixed(value, 0, false);
    // The comparison with a bare "0" also catches small negatives, because fixed gives no minus to
    // a zero: -0.3 comes back empty.
    return s == "0" ? std::string() : s;
}

std::string Formatter::briefSuffixed(float value, float magnitude, std::string_view suffix) {
    const float q = value / magnitude;
    // Below ten units a decimal is shown if the cut leaves one, so 1,500 gives 1.5k; from ten
    // units on the value is rounded, so 12,600 gives 13k.
    if (q < 10.0f) {
        // Cut, not rounded, to one decimal: 2,960 shows as 2.9k.
        const float t = std::floor(value * 10.0f / magnitude) / 10.0f;
        // Equality means the fraction is under a tenth, and the rounding at the end then yields
        // the bare whole number: 1,050 gives 1k.
        if (t > std::floor(q))
            return fixed(t, 1, false) + std::string(suffix);
    }
    return wholeOrEmpty(q) + std::string(suffix);
}

std::string Formatter::brief(int value, std::string_view zero) {
    if (value == 0)
        return std::string(zero);
    for (const auto& m : kMagnitudes)
        if (static_cast<float>(value) >= m.value)
            return briefSuffixed(static_cast<float>(value), m.value, m.suffix);
    return std::to_string(value);
}

std::string Formatter::brief(float value, std::string_view zero) {
    if (value == 0.0f)
        return std::string(zero);
    for (const auto& m : kMagnitudes)
        if (value >= m.value)
            return briefSuffixed(value, m.value, m.suffix);
    return wholeOrEmpty(value);
}

std::string Formatter::padLeft(int value, int width) {
    std::string s = commaSep(value);
    // The separators count towards the width: 1234 at width 6 becomes 01,234. The width is tested
    // for being positive first, because a negative one would turn into a huge size_t.
    if (width > 0 && s.size() < static_cast<size_t>(width))
        s.insert(0, static_cast<size_t>(width) - s.size(), '0');
    return s;
}

std::string Formatter::commaSep(int value) {
    // Widened before the sign is changed, since the smallest int has no positive counterpart in
    // int.
    const long long v = value;
    const std::string digits = std::to_string(v < 0 ? -v : v);
    return (v < 0 ? "-" : "") + groupDigits(digits);
}

std::string Formatter::commaSep(float value, int places) {
    return fixed(value, places, true);
}

std::string Formatter::commaSep(engine::Vec2 value, int places) {
    return "[" + commaSep(value.x, places) + "," + commaSep(value.y, places) + "]";
}

std::string Formatter::commaSep(engine::Vec3 value, int places) {
    return "[" + commaSep(value.x, places) + "," + commaSep(value.y, places) + "," +
           commaSep(value.z, places) + "]";
}

std::string Formatter::asTime(float seconds, bool forceMins, bool verbose) {
    std::string& sb = stringBuilder();
    sb.clear();
    // NaN and infinity count as 0, because converting them to an integer further down would be
    // undefined.
    float t = std::isfinite(seconds) ? seconds : 0.0f;
    // Each unit is taken off before the next is worked out: 93,784 seconds give 1 day with 7,384
    // left, 2 hours with 184 left, 3 minutes and 4 seconds.
    const float days = std::floor(t / 86400.0f);
    t -= days * 86400.0f;
    const float hours = std::floor(t / 3600.0f);
    t -= hours * 3600.0f;
    const float minutes = std::floor(t / 60.0f);
    t -= minutes * 60.0f;
    const float secs = std::floor(t);
    const auto d = static_cast<long long>(days), h = static_cast<long long>(hours),
               m = static_cast<long long>(minutes), s = static_cast<long long>(secs);

    // The leading unit is not padded, and the smaller ones stay even when zero, so 3,600 seconds
    // give 1:00:00.
    if (!verbose) {
        if (d >= 1) {
            sb += std::to_string(d) + ":" + twoDigits(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
        } else if (h >= 1) {
            sb += std::to_string(h) + ":" + twoDigits(m) + ":" + twoDigits(s);
        } else if (m >= 1) {
            sb += std::to_string(m) + ":" + twoDigits(s);
        } else {
            if (forceMins)
                sb += "0:";
            sb += twoDigits(s);
        }
        return sb;
    }
    // Parts that are zero are left out, so a duration of 0 gives an empty text here.
    const std::pair<long long, const char*> parts[] = {{d, "day"}, {h, "hour"}, {m, "minute"}, {s, "second"}};
    for (const auto& [count, unit] : parts) {
        if (count == 0)
            continue;
        if (!sb.empty())
            sb += ", ";
        sb += std::to_string(count) + " " + unit;
        if (count > 1)
            sb += "s";
    }
    return sb;
}

std::string Formatter::localDateTime(std::chrono::system_clock::time_point utc, bool withSeconds) {
    using namespace std::chrono;
    const auto local = utc + engine::Clock::localOffset();
    // The offset is added before the cut to days, so the date changes at local midnight. floor
    // rounds down for times before 1970 too, which keeps the time of day from going negative.
    const auto day = floor<days>(local);
    const year_month_day date{day};
    const hh_mm_ss clock{floor<seconds>(local - day)};
    char text[40];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d %02d:%02d", static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                  static_cast<int>(clock.hours().count()), static_cast<int>(clock.minutes().count()));
    std::string out = text;
    if (withSeconds) {
        // The buffer can be reused because its first text has already been copied into out.
        std::snprintf(text, sizeof text, ":%02d", static_cast<int>(clock.seconds().count()));
        out += text;
    }
    return out;
}
