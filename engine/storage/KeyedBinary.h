#pragma once
#include "engine/storage/KeyedValue.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// What a decoder accepts: a record's bytes, its nesting of lists and maps, and its count of values
// (map keys included).
struct KeyedBinaryLimits {
    std::size_t maxBytes = std::size_t{16} << 20;
    std::size_t maxDepth = 64;
    std::size_t maxValues = std::size_t{1} << 20;
};

// Our save-file format for keyed records (progress, inventory, statistics, achievements, cloud blobs):
// the magic "PHKB", a format version byte, the record's kind as MessagePack text, then the record as
// one MessagePack value. The kind plays the part of a class name without ever choosing what to build:
// a file of another kind is refused. Decoding checks every length against the data and the limits, so
// hostile or truncated input gives an error, never a crash or an allocation the data does not back.
class KeyedBinary {
public:
    static constexpr std::uint8_t kVersion = 1;

    using Limits = KeyedBinaryLimits;

    // Refuses (none, with the reason) a record that decode would refuse under the same limits, so
    // nothing is written that cannot be read back.
    static std::optional<std::vector<std::uint8_t>> encode(const KeyedValue& record, std::string_view kind,
                                                           std::string* error = nullptr,
                                                           const Limits& limits = {});
    static std::optional<KeyedValue> decode(std::span<const std::uint8_t> data, std::string_view kind,
                                            std::string* error = nullptr, const Limits& limits = {});

    // Encodes and writes atomically; false (logged) when either step fails.
    static bool save(const std::filesystem::path& path, const KeyedValue& record, std::string_view kind,
                     const Limits& limits = {});
    // Encodes here and hands the bytes to the SaveWriter, so the caller never waits for the disk;
    // `done` hears on this thread whether the file landed. False (logged, `done` not called) when
    // the record cannot be encoded or the file may not be replaced.
    static bool saveLater(const std::filesystem::path& path, const KeyedValue& record, std::string_view kind,
                          const Limits& limits, std::function<void(bool written)> done);

    struct LoadResult {
        // Unreadable: the file is there but could not be read (permission, too many open files, not a
        // regular file); it is left as it is.
        enum class Status { Ok, Missing, Invalid, Unreadable };
        Status status = Status::Missing;
        KeyedValue record;
        std::string error;
        bool ok() const { return status == Status::Ok; }
    };
    // A file that was read but does not decode (or is beyond the byte limit) is logged and moved aside,
    // so the next save cannot replace what may still be recovered by hand.
    static LoadResult load(const std::filesystem::path& path, std::string_view kind,
                           const Limits& limits = {});
};

} // namespace engine
