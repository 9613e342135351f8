#pragma once
#include "engine/storage/PreferenceStore.h"

#include <string>
#include <string_view>

namespace engine {

// The game's preferences: the process-wide PreferenceStore in the data folder ("prefs.sqlite3"),
// opened on first use. Changes reach the disk on save(), which the game calls at every scene change
// and when it goes to the background, and at exit.
class Preferences {
public:
    static constexpr const char* kFileName = "prefs.sqlite3";

    static int getInt(std::string_view key, int def = 0);
    static float getFloat(std::string_view key, float def = 0.0f);
    static std::string getString(std::string_view key, std::string_view def = {});
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);
    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();
    static bool save();

    // The process-wide store. When the data folder was pointed elsewhere since it was opened, the
    // old store is saved and closed and the one in the new folder opened.
    static PreferenceStore& store();
    // Saves and closes the store; the next use opens it again.
    static void close();
};

} // namespace engine
