#pragma once
// Helpers of the player-data tests: files written and read as the game's own, or as raw bytes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/storage/KeyedBinary.h"
#include "engine/storage/SaveWriter.h"
#include "playerdata/PlayerDataFile.h"

namespace testsupport {

inline void writeRecord(const std::string& name, const engine::KeyedValue& record, std::string_view kind) {
    ASSERT_TRUE(PlayerDataFile::write(name, record, kind));
}

// Raw files are those on disk: the queued saves land first, so none of them replaces these bytes later.
inline void writeRaw(const std::filesystem::path& path, const std::string& bytes) {
    engine::SaveWriter::flush();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string readRaw(const std::filesystem::path& path) {
    engine::SaveWriter::flush();
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline engine::KeyedValue intMapRecord(const std::string& member, std::map<std::string, int32_t> values) {
    engine::KeyedValue record = engine::KeyedValue::map();
    record[member] = PlayerDataFile::intMap(values);
    return record;
}

} // namespace testsupport
