#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage/KeyedBinary.h"

// Reading and writing the player's save files in the data folder: which file a load reads (the
// current one, else the one of the previous format), the limits every player-data record is read
// under, and the typed maps the records are made of.
class PlayerDataFile {
public:
    // Far above any real save: a few hundred levels, markers and owned items.
    static engine::KeyedBinary::Limits limits();

    static std::optional<std::filesystem::path> path(std::string_view name);
    static bool exists(std::string_view name);
    // A copy of the current file was kept aside after it failed to read. The content it held is newer
    // than any file of the previous format, so that file must not be read in its place.
    static bool keptAside(std::string_view name);

    struct Source {
        std::filesystem::path path;
        bool legacy = false;
    };
    // The current file when it exists; else the legacy file when it exists and no current file was
    // kept aside; else none.
    static std::optional<Source> choose(std::string_view currentName, std::string_view legacyName);

    struct ReadResult {
        // Unreadable: the file is there but could not be read at all (a permission, too many open
        // files, not a regular file); it says nothing about the save, so it stays in place.
        enum class Status { Missing, Empty, Ok, Invalid, Unreadable };
        Status status = Status::Missing;
        engine::KeyedValue record;
        bool ok() const { return status == Status::Ok; }
    };
    // Reads one record; a file that was read and does not decode is logged and kept aside. An empty
    // file holds no record and stays as it is; so does one that could not be read, and this run's
    // writes leave it alone.
    static ReadResult read(const std::filesystem::path& path, std::string_view kind);
    // Takes a snapshot of the record and queues it on the save writer: the frame never waits for the
    // disk. `done` hears on the game thread whether the file landed. False (logged) when the record
    // cannot be written at all.
    static bool write(std::string_view name, const engine::KeyedValue& record, std::string_view kind,
                      std::function<void(bool written)> done = {});
    // Keeps aside a file whose record decoded but does not have the record's layout.
    static void keepAside(const std::filesystem::path& path, const std::string& why);
    // Waits for the file's queued writes first, so that none of them brings it back.
    static void remove(std::string_view name);

    // A map member of a record: absent reads as empty; anything but a map is a layout error.
    // Values of another type read as the type's default.
    static bool readIntMap(const engine::KeyedValue& member, std::map<std::string, int32_t>& out);
    static bool readTextMap(const engine::KeyedValue& member, std::map<std::string, std::string>& out);
    static engine::KeyedValue intMap(const std::map<std::string, int32_t>& map);
};
