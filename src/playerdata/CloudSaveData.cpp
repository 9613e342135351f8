/*
 * Packs the player's progress into one binary container of named chunks for the cloud and reads it
 * back. A chunk's name decides its type: load() looks it up with kindOf(), parses the value and
 * stores it, and save() turns each stored chunk into a record again. The metadata chunk carries
 * status, timestamp and the ids already merged, from which shouldOverwrite() and shouldMerge()
 * judge the cloud copy against the local one. Faults in the container refuse the whole copy, while
 * a bad chunk is only noted as damaged.
 */
#include "playerdata/CloudSaveData.h"

#include <algorithm>
#include <iterator>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/storage/KeyedBinary.h"
#include "framework/Formatter.h"
#include "framework/debug/DebugConsoleView.h"
#include "playerdata/GameServicesModel.h"
#include "playerdata/ProgressModel.h"

namespace {

using Status = CloudSaveMetadata::Status;

// Indexed by the numeric value of Status, so the order must follow the enum. The names are written
// into the metadata, and renaming one would make older copies read as Unknown.
constexpr const char* kStatusNames[] = {"Unknown", "Offline",     "Disabled",
                                        "NoData",  "InvalidData", "ValidData"};
constexpr int kStatusCount = static_cast<int>(std::size(kStatusNames));
constexpr int kValidData = static_cast<int>(Status::ValidData);

// Used for decoding and encoding alike, so save() is held to the same size, depth and value limits
// as load(). The value limit is 262144.
engine::KeyedBinary::Limits blobLimits() {
    engine::KeyedBinary::Limits l;
    l.maxBytes = CloudSaveData::kMaxBytes;
    l.maxDepth = 8;
    l.maxValues = std::size_t{1} << 18;
    return l;
}

// Wraps a parsed record in the chunk variant; none means that the record does not have the layout
// of T.
template <class T> std::optional<CloudSaveData::Chunk> readAs(const engine::KeyedValue& record) {
    if (auto value = T::fromRecord(record))
        return CloudSaveData::Chunk(std::move(*value));
    return std::nullopt;
}

} // namespace

// ---- metadata ----

void CloudSaveMetadata::SetStatus(Status status) {
    const auto i = static_cast<int32_t>(status);
    // A status outside the table is written as "ValidData", so the array is never read out of
    // bounds.
    data["status"] = kStatusNames[i >= 0 && i < kStatusCount ? i : kValidData];
}

Status CloudSaveMetadata::getStatus() const {
    // The two odd cases differ: metadata without a status counts as ValidData, while a text that
    // is not in the table gives Unknown.
    const std::string text = getData("status", "ValidData");
    for (int i = 0; i < kStatusCount; ++i)
        if (text == kStatusNames[i])
            return static_cast<Status>(i);
    return Status::Unknown;
}

std::string CloudSaveMetadata::getData(const std::string& key, const std::string& def) const {
    auto it = data.find(key);
    return it == data.end() ? def : it->second;
}

void CloudSaveMetadata::markMerged(const std::string& id) {
    // Empty and repeated ids are dropped silently, so the list stays free of both however it is
    // filled.
    if (id.empty() || std::find(merged.begin(), merged.end(), id) != merged.end())
        return;
    // A full list keeps its old ids and refuses the new one. fromRecord() rejects longer lists, so
    // growing past the limit would make the metadata unreadable.
    if (merged.size() >= kMaxMergedIds) {
        engine::Log::warning("CloudSaveMetadata: the merged list is full; " + id + " is not added");
        return;
    }
    merged.push_back(id);
}

void CloudSaveMetadata::setTimestamp() {
    const std::string stamp = ProgressModel::formatTimestamp(engine::Clock::utcNow());
    data["timestamp"] = stamp;
    engine::Log::info("cloud save timestamp: " + stamp);
    // Reads the stored text back through getTimestamp(), so the log shows whether the format
    // survives the round trip.
    engine::Log::info("timestamp readback: " + Formatter::localDateTime(getTimestamp(), false));
}

CloudSaveMetadata::DateTime CloudSaveMetadata::getTimestamp() const {
    const std::string text = getData("timestamp");
    DebugConsoleView::writeLine("cloud save timestamp: " + text);
    // The earliest possible time is handed over as the default, so metadata without a usable
    // timestamp does not look newer than local progress.
    return ProgressModel::parseTimestamp(text, DateTime::min());
}

void CloudSaveMetadata::setProgress() {
    data["progress"] = ProgressModel::Instance().getSummaryString();
}

bool CloudSaveMetadata::shouldOverwrite(DateTime localTime) const {
    const DateTime cloud = getTimestamp();
    DebugConsoleView::writeLine("local timestamp " + ProgressModel::formatTimestamp(localTime) +
                                ", cloud timestamp " + getData("timestamp"));
    // Strictly newer: with equal timestamps the local data stays.
    return cloud > localTime;
}

// Decides whether the cloud copy still has to be merged into this installation. localId is only
// logged; the id compared is the installation id. With the cloud list {A, B}, installation C and
// local list {B}, the shared B means already merged, and the answer is false.
bool CloudSaveMetadata::shouldMerge(const std::string& localId,
                                    const std::vector<std::string>& localMergedIds, bool& maxStar) const {
    DebugConsoleView::writeLine("CloudSaveData.shouldMerge( " + localId + " ) - checking metadata");
    maxStar = false;
    std::string id;
    if (auto installed = ProgressModel::getInstallationId()) {
        id = *installed;
    } else {
        // No installation id yet: one is created, and maxStar tells the caller about this case. It
        // stays true whatever the answer below is.
        maxStar = true;
        id = ProgressModel::createInstallationId();
    }
    // A side effect in spite of const: the services get the id even when no merge follows.
    GameServicesModel::Instance().updateSaveId(id);
    DebugConsoleView::writeLine("Using installation ID: " + id);
    for (const std::string& m : merged)
        DebugConsoleView::writeLine("cloud merged ID: " + m);
    auto listed = [&](const std::string& s) {
        return std::find(merged.begin(), merged.end(), s) != merged.end();
    };
    if (listed(id)) {
        DebugConsoleView::writeLine("local ID is in cloud merged list");
        return false;
    }
    for (const std::string& local : localMergedIds) {
        DebugConsoleView::writeLine("local merged ID: " + local);
        // An empty id stands for no device; matching it would take every copy as merged.
        if (!local.empty() && listed(local)) {
            DebugConsoleView::writeLine("local merged list and cloud merged list both show " + local);
            return false;
        }
    }
    DebugConsoleView::writeLine("Not yet merged");
    return true;
}

std::string CloudSaveMetadata::ToString() const {
    // Only ValidData shows a time; the other states have fixed texts. The switch has no default,
    // so the last line is reached only by a status without a case.
    switch (getStatus()) {
    case Status::Unknown:
        return "Unknown?";
    case Status::Offline:
        return "Cloud Data Unavailable";
    case Status::Disabled:
        return "Cloud Services Disabled";
    case Status::NoData:
        return "No Cloud Data";
    case Status::InvalidData:
        return "Invalid Cloud Data";
    case Status::ValidData:
        return Formatter::localDateTime(getTimestamp(), false);
    }
    return "Strange Cloud Data";
}

engine::KeyedValue CloudSaveMetadata::toRecord() const {
    // Both members are written even when they are empty.
    engine::KeyedValue record = engine::KeyedValue::map();
    auto& d = record["data"].makeMap();
    for (const auto& [key, value] : data)
        d.emplace(key, value);
    auto& list = record["merged"].makeList();
    for (const std::string& id : merged)
        list.emplace_back(id);
    return record;
}

// Stricter than a lookup: one value of the wrong type refuses the whole metadata. Missing members
// are accepted as empty. The reason goes to error when the caller passes one.
std::optional<CloudSaveMetadata> CloudSaveMetadata::fromRecord(const engine::KeyedValue& record,
                                                               std::string* error) {
    auto fail = [&](const char* why) -> std::optional<CloudSaveMetadata> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    if (!record.isMap())
        return fail("the metadata is not a record");
    CloudSaveMetadata out;
    // Drops whatever a new object starts with, so that only entries from the record remain.
    out.data.clear();
    const auto& d = record.get("data");
    if (!d.isNull()) {
        if (!d.isMap())
            return fail("the metadata's data is not a map");
        for (const auto& [key, value] : d.asMap()) {
            if (value.type() != engine::KeyedValue::Type::String)
                return fail("a metadata value is not a text");
            out.data[key] = value.asString();
        }
    }
    const auto& m = record.get("merged");
    if (!m.isNull()) {
        if (!m.isList())
            return fail("the merged list is not a list");
        // Checked before the loop, because markMerged() would merely log and drop the surplus ids.
        if (m.asList().size() > kMaxMergedIds)
            return fail("the merged list is longer than any player's devices");
        for (const auto& id : m.asList()) {
            if (id.type() != engine::KeyedValue::Type::String)
                return fail("a merged id is not a text");
            // Going through markMerged() removes empty and repeated ids that the record may
            // contain.
            out.markMerged(id.asString());
        }
    }
    return out;
}

// ---- container ----

std::optional<std::size_t> CloudSaveData::kindOf(std::string_view name) {
    // Fixed names are compared first, then the mode prefix. Each kind returned here needs a case
    // in load(), or its chunks end up as damaged.
    if (name == metadataKey)
        return indexOf<CloudSaveMetadata>();
    if (name == commonKey)
        return indexOf<Tavora::ProgressSaveCommonData>();
    if (name == statsRawKey)
        return indexOf<Tavora::DataDictionarySerializer<float>>();
    if (name == statsBoolKey)
        return indexOf<Tavora::DataDictionarySerializer<bool>>();
    if (name == inventoryKey)
        return indexOf<Tavora::InventorySaveData>();
    // The name must be longer than the prefix, so a bare prefix without a mode is no known chunk.
    if (name.size() > modePrefix.size() && name.starts_with(modePrefix))
        return indexOf<Tavora::ProgressSaveData>();
    return std::nullopt;
}

void CloudSaveData::refuse(const std::string& key, std::string_view kind) {
    engine::Log::error("CloudSaveData: a " + std::string(kind) + " cannot be the chunk \"" + key + "\"");
}

// Checks from the outside in: size, decoding, version, chunk count, then each chunk. A failure
// before the chunks, or a name that is too long, returns none and reports the reason in the log
// and in error.
std::optional<CloudSaveData> CloudSaveData::load(std::span<const uint8_t> bytes, std::string* error) {
    DebugConsoleView::writeLine("CloudSaveData.load");
    std::string why;
    auto fail = [&](std::string reason) -> std::optional<CloudSaveData> {
        engine::Log::warning("CloudSaveData: the cloud copy is refused: " + reason);
        if (error)
            *error = std::move(reason);
        return std::nullopt;
    };
    // Checked before decoding, so an oversized blob costs no parsing.
    if (bytes.size() > kMaxBytes)
        return fail("it is " + std::to_string(bytes.size()) + " bytes, more than " +
                    std::to_string(kMaxBytes));
    auto record = engine::KeyedBinary::decode(bytes, kind, &why, blobLimits());
    if (!record)
        return fail(why);
    if (!record->isMap())
        return fail("it is not a record");
    CloudSaveData out;
    const auto& version = record->get("version");
    // The type is tested before the number is read; version 0 and negative ones are refused.
    if (version.type() != engine::KeyedValue::Type::Int || version.asInt64() < 1)
        return fail("it has no version");
    out.version = version.asInt();
    const auto& chunks = record->get("chunks");
    if (!chunks.isMap())
        return fail("it has no chunks");
    if (chunks.asMap().size() > kMaxChunks)
        return fail(std::to_string(chunks.asMap().size()) + " chunks, more than " +
                    std::to_string(kMaxChunks));
    for (const auto& [name, value] : chunks.asMap()) {
        if (name.size() > kMaxChunkNameBytes)
            return fail("a chunk name is longer than " + std::to_string(kMaxChunkNameBytes) + " bytes");
        const auto k = kindOf(name);
        if (!k) {
            // The chunk is not kept, so saving this container again would leave it out.
            engine::Log::info("CloudSaveData: skipping the chunk \"" + name + "\" of no known kind");
            continue;
        }
        std::optional<Chunk> chunk;
        // The default reason. Only the metadata parser replaces it with a more exact one.
        std::string chunkError = "it does not have its kind's layout";
        switch (*k) {
        case indexOf<CloudSaveMetadata>():
            if (auto m = CloudSaveMetadata::fromRecord(value, &chunkError))
                chunk = Chunk(std::move(*m));
            break;
        case indexOf<Tavora::ProgressSaveData>():
            chunk = readAs<Tavora::ProgressSaveData>(value);
            break;
        case indexOf<Tavora::ProgressSaveCommonData>():
            chunk = readAs<Tavora::ProgressSaveCommonData>(value);
            break;
        case indexOf<Tavora::DataDictionarySerializer<float>>():
            chunk = readAs<Tavora::DataDictionarySerializer<float>>(value);
            break;
        case indexOf<Tavora::DataDictionarySerializer<bool>>():
            chunk = readAs<Tavora::DataDictionarySerializer<bool>>(value);
            break;
        case indexOf<Tavora::InventorySaveData>():
            chunk = readAs<Tavora::InventorySaveData>(value);
            break;
        default:
            break;
        }
        if (chunk) {
            out.chunks.emplace(name, std::move(*chunk));
        } else {
            engine::Log::warning("CloudSaveData: the chunk \"" + name + "\" is damaged: " + chunkError);
            // Remembering the name lets a caller tell a damaged chunk from an absent one through
            // isDamaged().
            out.damagedChunks.insert(name);
        }
    }
    return out;
}

// Returns the encoded bytes, or none when there are too many chunks or the encoder refuses them.
// With check set, the bytes are loaded again and dumped to the log; the outcome of that does not
// change the result.
std::optional<std::vector<uint8_t>> CloudSaveData::save(const CloudSaveData& container, bool check) {
    if (container.chunks.size() > kMaxChunks) {
        engine::Log::error("CloudSaveData: " + std::to_string(container.chunks.size()) +
                           " chunks, more than " + std::to_string(kMaxChunks) + "; not saved");
        return std::nullopt;
    }
    engine::KeyedValue record = engine::KeyedValue::map();
    record["version"] = container.version;
    auto& chunks = record["chunks"].makeMap();
    // Every kind in the variant has toRecord(), so one visitor serves them all; a new kind has to
    // provide it too.
    for (const auto& [name, chunk] : container.chunks)
        chunks.emplace(name, std::visit([](const auto& c) { return c.toRecord(); }, chunk));
    std::string error;
    auto bytes = engine::KeyedBinary::encode(record, kind, &error, blobLimits());
    if (!bytes) {
        engine::Log::error("CloudSaveData: the container cannot be saved: " + error);
        return std::nullopt;
    }
    if (check)
        if (auto back = load(*bytes))
            back->dump();
    return bytes;
}

// Finds the metadata chunk or creates it, so callers always get a reference into the container.
CloudSaveMetadata& CloudSaveData::getMetadata() {
    if (auto* m = getChunk<CloudSaveMetadata>(std::string(metadataKey)))
        return *m;
    // A damaged chunk is treated like a missing one apart from this message: new metadata takes
    // its place, and the merged ids it held are not recovered.
    if (isDamaged(std::string(metadataKey)))
        DebugConsoleView::writeLine("Unable to parse existing metadata chunk");
    CloudSaveMetadata fresh(Status::ValidData);
    fresh.setData("saveId", GameServicesModel::Instance().getSaveId());
    addChunk(std::string(metadataKey), std::move(fresh));
    // Fetched again because fresh was moved away; the caller must change the stored chunk, not the
    // local object.
    return *getChunk<CloudSaveMetadata>(std::string(metadataKey));
}

void CloudSaveData::dump() const {
    engine::Log::info("csd version " + std::to_string(version));
    engine::Log::info("chunks found:");
    for (const auto& [name, chunk] : chunks) {
        const auto* mode = std::get_if<Tavora::ProgressSaveData>(&chunk);
        // Only mode chunks whose name begins with "mode.Classic" are printed, which keeps the log
        // short.
        if (!mode || !name.starts_with("mode.Classic"))
            continue;
        // Copied into the model's own record type, since that is what has the dump.
        ProgressModel::ModeData record;
        mode->copyTo(record);
        engine::Log::info(" - " + name);
        record.dump();
    }
}
