/*
 * Finds the player's save files by name and reads and writes them as keyed records under one set
 * of limits. A load starts with choose, which picks the current or the legacy file, and goes on to
 * read, which turns the storage's answer into a status. The map helpers convert between record
 * members and typed maps. Writes are queued, so a save can exist before it is on disk; exists,
 * read and remove therefore ask the save writer as well as the file system.
 */
#include "playerdata/PlayerDataFile.h"

#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/SaveWriter.h"

namespace fs = std::filesystem;

// Both read and write pass these limits, so a change here affects both: 1 << 20 is 1,048,576 bytes
// and 1 << 16 is 65,536 values.
engine::KeyedBinary::Limits PlayerDataFile::limits() {
    engine::KeyedBinary::Limits l;
    l.maxBytes = std::size_t{1} << 20;
    l.maxDepth = 8;
    l.maxValues = std::size_t{1} << 16;
    return l;
}

std::optional<fs::path> PlayerDataFile::path(std::string_view name) {
    return engine::DataFolder::file(name);
}

bool PlayerDataFile::exists(std::string_view name) {
    auto p = path(name);
    std::error_code ec;
    // A queued write counts as existing. symlink_status does not follow links, so a link whose
    // target is gone counts too, and the error_code form reports a failed query without throwing.
    return p && (engine::SaveWriter::isPending(*p) || fs::exists(fs::symlink_status(*p, ec)));
}

bool PlayerDataFile::keptAside(std::string_view name) {
    return exists(std::string(name) + ".corrupt");
}

std::optional<PlayerDataFile::Source> PlayerDataFile::choose(std::string_view currentName,
                                                             std::string_view legacyName) {
    // Dereferencing path() is valid here and below because exists is false for a name that has no
    // path.
    if (exists(currentName))
        return Source{*path(currentName), false};
    if (exists(legacyName)) {
        if (keptAside(currentName)) {
            engine::Log::warning("Not reading " + std::string(legacyName) + ": a newer " +
                                 std::string(currentName) + " was kept aside");
            return std::nullopt;
        }
        return Source{*path(legacyName), true};
    }
    return std::nullopt;
}

PlayerDataFile::ReadResult PlayerDataFile::read(const fs::path& path, std::string_view kind) {
    ReadResult result;
    std::error_code ec;
    // Asked before the disk is looked at: a write landing between the two checks in the other
    // order would look like a missing file.
    const bool queued = engine::SaveWriter::isPending(path);
    const fs::file_status status = fs::symlink_status(path, ec);
    if (!queued && !fs::exists(status))
        return result;
    // A queued file skips this test, since its size on disk says nothing about the content still
    // waiting to be written.
    if (!queued && fs::is_regular_file(status) && fs::file_size(path, ec) == 0 && !ec) {
        result.status = ReadResult::Status::Empty;
        return result;
    }
    // The storage keeps aside what was read and does not decode, and leaves a file it could not read
    // in place, refusing this run's saves over it.
    auto loaded = engine::KeyedBinary::load(path, kind, limits());
    switch (loaded.status) {
    case engine::KeyedBinary::LoadResult::Status::Ok:
        result.status = ReadResult::Status::Ok;
        result.record = std::move(loaded.record);
        break;
    // The file can vanish after the checks above; the result already starts as Missing.
    case engine::KeyedBinary::LoadResult::Status::Missing:
        break;
    case engine::KeyedBinary::LoadResult::Status::Invalid:
        result.status = ReadResult::Status::Invalid;
        break;
    case engine::KeyedBinary::LoadResult::Status::Unreadable:
        result.status = ReadResult::Status::Unreadable;
        break;
    }
    return result;
}

bool PlayerDataFile::write(std::string_view name, const engine::KeyedValue& record, std::string_view kind,
                           std::function<void(bool written)> done) {
    auto p = path(name);
    // This return does not call done, so a caller must act on the false result itself.
    if (!p) {
        engine::Log::error("Cannot save " + std::string(name) + ": no place in the data folder");
        return false;
    }
    return engine::KeyedBinary::saveLater(*p, record, kind, limits(), std::move(done));
}

void PlayerDataFile::keepAside(const fs::path& path, const std::string& why) {
    engine::Log::error("Cannot read " + path.string() + ": " + why);
    engine::AtomicFile::moveAside(path);
}

void PlayerDataFile::remove(std::string_view name) {
    if (auto p = path(name)) {
        if (engine::SaveWriter::isPending(*p))
            engine::SaveWriter::flush();
        std::error_code ec;
        // Removing a file that is not there sets no error, so deleting an absent save logs
        // nothing.
        fs::remove(*p, ec);
        if (ec)
            engine::Log::warning("Cannot delete " + p->string() + ": " + ec.message());
    }
}

// Entries are laid over what out already holds, and a layout error leaves it unchanged. With out
// {a: 1}, a member {a: 2, b: "x"} gives {a: 2, b: 0}.
bool PlayerDataFile::readIntMap(const engine::KeyedValue& member, std::map<std::string, int32_t>& out) {
    if (member.isNull())
        return true;
    if (!member.isMap())
        return false;
    for (const auto& [key, value] : member.asMap())
        out[key] = value.asInt(0);
    return true;
}

bool PlayerDataFile::readTextMap(const engine::KeyedValue& member, std::map<std::string, std::string>& out) {
    if (member.isNull())
        return true;
    if (!member.isMap())
        return false;
    for (const auto& [key, value] : member.asMap())
        out[key] = value.asString();
    return true;
}

engine::KeyedValue PlayerDataFile::intMap(const std::map<std::string, int32_t>& map) {
    engine::KeyedValue v = engine::KeyedValue::map();
    // m refers to the map inside v, so filling it fills the returned value; an empty input gives
    // an empty map, not null.
    auto& m = v.makeMap();
    for (const auto& [key, value] : map)
        m.emplace(key, value);
    return v;
}
