#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/storage/KeyedValue.h"
#include "playerdata/DataDictionarySerializer.h"
#include "playerdata/InventorySaveData.h"
#include "playerdata/ProgressSaveData.h"

// When a saved-game copy was made, by which device, what it holds, and which devices have merged it
// into their own progress.
class CloudSaveMetadata {
public:
    static constexpr std::string_view kind = "CloudSaveMetadata";
    enum class Status : int32_t {
        Unknown = 0,
        Offline = 1,
        Disabled = 2,
        NoData = 3,
        InvalidData = 4,
        ValidData = 5
    };
    using DateTime = std::chrono::system_clock::time_point;

    std::map<std::string, std::string> data;
    // Save ids of the devices that merged this copy, in the order they did, without repeats.
    std::vector<std::string> merged;

    // More would mean a damaged copy: no player has that many devices.
    static constexpr std::size_t kMaxMergedIds = 512;

    CloudSaveMetadata() { SetStatus(Status::Unknown); }
    explicit CloudSaveMetadata(Status status) { SetStatus(status); }

    void SetStatus(Status status);
    // An absent status is ValidData; a text that is none of the names is Unknown.
    Status getStatus() const;
    void setData(const std::string& key, const std::string& value) { data[key] = value; }
    std::string getData(const std::string& key, const std::string& def = {}) const;

    const std::vector<std::string>& getMergedSet() const { return merged; }
    // The empty id is never listed: it would match the empty id of every device without merges.
    void markMerged(const std::string& id);

    void setTimestamp();
    // The smallest date when absent or unreadable, so such a copy never counts as newer.
    DateTime getTimestamp() const;
    void setProgress();
    std::string getProgressInfo() const { return getData("progress"); }

    // Strictly later than the local time.
    bool shouldOverwrite(DateTime localTime) const;
    // Whether this device has yet to merge the copy; maxStar is set when the device had no
    // installation id yet (its stars were never in any copy, so the larger balance is kept).
    bool shouldMerge(const std::string& localId, const std::vector<std::string>& localMergedIds,
                     bool& maxStar) const;
    bool isValidForLoad() const { return getStatus() == Status::ValidData; }
    std::string ToString() const;

    engine::KeyedValue toRecord() const;
    static std::optional<CloudSaveMetadata> fromRecord(const engine::KeyedValue& record, std::string* error);
};

// The game-services saved game: the whole progress as keyed chunks. The blob is read by a fixed
// schema: each chunk name stands for one record kind, and a chunk is decoded only as that kind, so
// the data never chooses what gets built. A chunk that does not read as its kind is left out and
// named in damagedChunks; a chunk of a name no kind has is skipped (a later version may add kinds);
// a blob that does not read at all, or is beyond the limits, is refused.
class CloudSaveData {
public:
    static constexpr int32_t CurrentVersion = 1;
    static constexpr std::string_view kind = "CloudSaveData";
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 20;
    static constexpr std::size_t kMaxChunks = 512;
    static constexpr std::size_t kMaxChunkNameBytes = 128;

    static constexpr std::string_view metadataKey = "metadata";
    static constexpr std::string_view commonKey = "progress-common-data";
    static constexpr std::string_view statsRawKey = "achievestats-raw";
    static constexpr std::string_view statsBoolKey = "achievestats-bool";
    static constexpr std::string_view inventoryKey = "inventory2";
    static constexpr std::string_view modePrefix = "mode.";

    using Chunk = std::variant<CloudSaveMetadata, Tavora::ProgressSaveData, Tavora::ProgressSaveCommonData,
                               Tavora::DataDictionarySerializer<float>,
                               Tavora::DataDictionarySerializer<bool>, Tavora::InventorySaveData>;

    int32_t version = CurrentVersion;
    std::map<std::string, Chunk> chunks;
    // Chunks of the blob that did not read as their kind.
    std::set<std::string> damagedChunks;

    // None with the reason when the bytes are not a container or break a limit.
    static std::optional<CloudSaveData> load(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // None (logged) when the container is beyond the limits; with check the bytes are read back and
    // dumped.
    static std::optional<std::vector<uint8_t>> save(const CloudSaveData& container, bool check);

    // False (logged) when the record is not the kind the name stands for.
    template <class T> bool addChunk(const std::string& key, T value) {
        static_assert(isChunk<T>(), "A serializable Type is required");
        if (kindOf(key) != indexOf<T>()) {
            refuse(key, T::kind);
            return false;
        }
        chunks.insert_or_assign(key, Chunk(std::move(value)));
        return true;
    }
    // Null when missing or of another kind.
    template <class T> T* getChunk(const std::string& key) {
        auto it = chunks.find(key);
        return it == chunks.end() ? nullptr : std::get_if<T>(&it->second);
    }
    template <class T> const T* getChunk(const std::string& key) const {
        auto it = chunks.find(key);
        return it == chunks.end() ? nullptr : std::get_if<T>(&it->second);
    }
    bool isDamaged(const std::string& key) const { return damagedChunks.contains(key); }
    // The metadata chunk, made with status ValidData and this device's save id when missing.
    CloudSaveMetadata& getMetadata();
    void dump() const;

    // The kind a chunk name stands for: the index into Chunk, none for a name no kind has.
    static std::optional<std::size_t> kindOf(std::string_view name);

private:
    template <class T, std::size_t I = 0> static constexpr std::size_t indexOf() {
        if constexpr (I == std::variant_size_v<Chunk>)
            return I;
        else if constexpr (std::is_same_v<T, std::variant_alternative_t<I, Chunk>>)
            return I;
        else
            return indexOf<T, I + 1>();
    }
    template <class T> static constexpr bool isChunk() { return indexOf<T>() < std::variant_size_v<Chunk>; }
    static void refuse(const std::string& key, std::string_view kind);
};
