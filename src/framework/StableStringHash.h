#pragma once
#include <cstdint>
#include <string_view>

// A 32-bit hash of a text that comes out the same on every device and in every run, for picks that
// must agree everywhere for the same input (the day's challenges, cohorts, mode reward levels).
// The text is hashed as UTF-16 code units; a unit of 0 ends the hashing.
int32_t StableStringHash(std::u16string_view text);
// The UTF-8 text, taken as the UTF-16 units it encodes (a malformed byte counts as U+FFFD).
int32_t StableStringHash(std::string_view utf8);
