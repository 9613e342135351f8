#pragma once
#include <chrono>
#include <string>
#include <string_view>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"

// Number and duration texts shown to the player: short forms with a magnitude suffix, thousands
// separators, zero-padded level numbers, bracketed vectors and durations. Independent of the
// machine's locale: comma groups and a point for decimals; fixed decimals round halves away from
// zero.
class Formatter {
public:
    // "1.5k", "13k", "1M"; the zero text for 0; values below 1,000 (or negative) as plain integers.
    static std::string brief(int value, std::string_view zero = "0");
    static std::string brief(float value, std::string_view zero = "0");
    static std::string briefSuffixed(float value, float magnitude, std::string_view suffix);

    // The value with separators, padded on the left with '0' to the width (never cut).
    static std::string padLeft(int value, int width);
    static std::string commaSep(int value);
    static std::string commaSep(float value, int places);
    static std::string commaSep(engine::Vec2 value, int places);
    static std::string commaSep(engine::Vec3 value, int places);

    // "1:02:03:04", "10:00", "05" (or "0:05" with forceMins); verbose "1 day, 2 hours, 5 seconds".
    static std::string asTime(float seconds, bool forceMins = false, bool verbose = false);

    // The number with exactly `places` decimals, with or without thousands separators.
    static std::string fixed(double value, int places, bool groups);
    // The number rounded to a whole number without separators; empty when that is 0.
    static std::string wholeOrEmpty(float value);
    // "MM/dd/yyyy HH:mm", with ":ss" when asked, of a UTC time in the device's local time.
    static std::string localDateTime(std::chrono::system_clock::time_point utc, bool withSeconds);
};
