#pragma once
#include <string>
#include <string_view>

// Reads of the game's settings from the preferences store that tell a missing value (the default,
// silently) from one stored as another type (the default, with a log line naming the key).
namespace PreferenceReads {

int getInt(std::string_view key, int def);
std::string getString(std::string_view key, std::string_view def);

} // namespace PreferenceReads
