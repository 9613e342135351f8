/*
 * Reads preferences and detects a value of the wrong type by asking the store a second time with a
 * different default.
 */
#include "playerdata/PreferenceReads.h"

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"

namespace PreferenceReads {

using engine::Preferences;

int getInt(std::string_view key, int def) {
    // With def 5, a stored 5 answers 5 to both reads and passes silently; a stored text answers 5,
    // then 6, and is logged.
    const int value = Preferences::getInt(key, def);
    // A stored whole number answers the same whatever the default; another type answers the default.
    if (value == def && Preferences::hasKey(key) && Preferences::getInt(key, def + 1) == def + 1) {
        engine::Log::warning("Preference \"" + std::string(key) + "\" is not a whole number; using " +
                             std::to_string(def));
        return def;
    }
    return value;
}

std::string getString(std::string_view key, std::string_view def) {
    std::string value = Preferences::getString(key, def);
    // A stored text equal to def does not follow the changed default, so only another type
    // triggers the warning.
    if (value == def && Preferences::hasKey(key) && Preferences::getString(key, "\x01") == "\x01") {
        engine::Log::warning("Preference \"" + std::string(key) + "\" is not a text; using \"" +
                             std::string(def) + "\"");
        return std::string(def);
    }
    return value;
}

} // namespace PreferenceReads
