/*
 * Stores a KeyedValue as a compact binary record and keeps a failed read from costing the player
 * the save. A record is a four-byte mark, a version byte, the kind as MessagePack text and then
 * one MessagePack value. Encoder walks a value tree and writes it, while Builder receives the
 * parser's events and rebuilds the tree; both apply the same depth and value limits, so what one
 * accepts the other can read. load() notes paths it could not read, and both ways of saving
 * consult that note, so a save should be loaded before it is first written.
 */
#include "engine/storage/KeyedBinary.h"

#include "engine/core/Log.h"
#include "engine/storage/AtomicFile.h"
#include "engine/storage/SaveWriter.h"

#include <cstring>
#include <limits>
#include <msgpack.hpp>
#include <mutex>
#include <set>

namespace engine {
namespace {

constexpr char kMagic[4] = {'P', 'H', 'K', 'B'};
// Mark and version, 4 + 1 = 5 bytes; the kind starts at offset 5.
constexpr std::size_t kHeaderSize = sizeof kMagic + 1;
constexpr std::size_t kMaxKindSize = 255;
// MessagePack lengths have at most 32 bits; the casts to uint32_t below rely on this check to lose
// nothing.
constexpr std::size_t kMaxLength = std::numeric_limits<std::uint32_t>::max();

void setError(std::string* out, std::string message) {
    if (out)
        *out = std::move(message);
}

// Writes one value tree into a growing buffer. The first failure returns false up through the
// recursion and leaves a partial record, which encode() discards.
class Encoder {
public:
    Encoder(const KeyedBinary::Limits& limits) : mLimits(limits), mPacker(mBuffer) {}

    msgpack::sbuffer& buffer() { return mBuffer; }
    std::string& error() { return mError; }

    bool text(std::string_view s) {
        if (s.size() > kMaxLength)
            return failed("a text is too long");
        mPacker.pack_str(static_cast<std::uint32_t>(s.size()));
        mPacker.pack_str_body(s.data(), static_cast<std::uint32_t>(s.size()));
        return true;
    }

    // depth is the number of containers around v. With maxDepth 1 a list at depth 0 is written,
    // but a list inside it has depth 1 and is refused.
    bool value(const KeyedValue& v, std::size_t depth) {
        if (!count())
            return false;
        switch (v.type()) {
        case KeyedValue::Type::Null:
            mPacker.pack_nil();
            return true;
        case KeyedValue::Type::Bool:
            v.asBool() ? mPacker.pack_true() : mPacker.pack_false();
            return true;
        case KeyedValue::Type::Int:
            mPacker.pack_int64(v.asInt64());
            return true;
        case KeyedValue::Type::Double: {
            // Always as float64: the packer writes whole numbers (1.0) as integers, and a number saved
            // would read back as an integer.
            const double d = v.asDouble();
            // The bits are copied through memcpy because reading a double through an integer
            // pointer is undefined.
            std::uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            // The tag 0xcb is MessagePack's float64, followed by the bits from the highest byte
            // down. 1.0 is written as cb 3f f0 and six zero bytes. The packer keeps no buffer of
            // its own, so bytes written straight to mBuffer stay in order.
            char raw[9] = {static_cast<char>(0xcb)};
            for (int i = 0; i < 8; ++i)
                raw[1 + i] = static_cast<char>(bits >> (56 - 8 * i));
            mBuffer.write(raw, sizeof raw);
            return true;
        }
        case KeyedValue::Type::String:
            return text(v.asString());
        case KeyedValue::Type::Bytes: {
            const auto& b = v.asBytes();
            if (b.size() > kMaxLength)
                return failed("a byte string is too long");
            mPacker.pack_bin(static_cast<std::uint32_t>(b.size()));
            mPacker.pack_bin_body(reinterpret_cast<const char*>(b.data()),
                                  static_cast<std::uint32_t>(b.size()));
            return true;
        }
        case KeyedValue::Type::List: {
            if (depth >= mLimits.maxDepth)
                return tooDeep();
            const auto& list = v.asList();
            if (list.size() > kMaxLength)
                return failed("a list is too long");
            // The length goes first and the parser then expects exactly that many items, so a
            // failed item cannot be skipped; it ends the whole record.
            mPacker.pack_array(static_cast<std::uint32_t>(list.size()));
            for (const auto& item : list) {
                if (!value(item, depth + 1))
                    return false;
            }
            return true;
        }
        case KeyedValue::Type::Map: {
            if (depth >= mLimits.maxDepth)
                return tooDeep();
            const auto& map = v.asMap();
            if (map.size() > kMaxLength)
                return failed("a map is too long");
            mPacker.pack_map(static_cast<std::uint32_t>(map.size()));
            // A map of two numbers counts five values: the map, two keys and two items.
            for (const auto& [key, item] : map) {
                // Keys count as values, as the decoder counts them.
                if (!count() || !text(key) || !value(item, depth + 1))
                    return false;
            }
            return true;
        }
        }
        return failed("unknown value type");
    }

private:
    bool failed(std::string message) {
        mError = std::move(message);
        return false;
    }
    bool count() {
        if (++mValues <= mLimits.maxValues)
            return true;
        return failed("more than " + std::to_string(mLimits.maxValues) + " values");
    }
    bool tooDeep() { return failed("nested deeper than " + std::to_string(mLimits.maxDepth)); }

    // A reference, so the limits passed in must outlive the encoder.
    const KeyedBinary::Limits& mLimits;
    // Declared before mPacker, which is built on a reference to it.
    msgpack::sbuffer mBuffer;
    msgpack::packer<msgpack::sbuffer> mPacker;
    std::size_t mValues = 0;
    std::string mError;
};

// Builds one value from the parser's events. Containers are filled as they arrive and nothing is
// reserved from a claimed length, so memory follows the bytes actually present.
class Builder : public msgpack::null_visitor {
public:
    Builder(const KeyedBinary::Limits& limits, std::size_t dataSize) : mLimits(limits), mDataSize(dataSize) {}

    KeyedValue& result() { return mRoot; }
    const std::string& error() const { return mError; }

    bool visit_nil() { return place(KeyedValue()); }
    bool visit_boolean(bool v) { return place(KeyedValue(v)); }
    bool visit_positive_integer(std::uint64_t v) {
        // MessagePack writes non-negative integers as unsigned, up to 2^64 - 1, while KeyedValue
        // holds int64. 9223372036854775808 is refused here instead of turning negative.
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return failed("an integer is out of range");
        }
        return place(KeyedValue(static_cast<std::int64_t>(v)));
    }
    bool visit_negative_integer(std::int64_t v) { return place(KeyedValue(v)); }
    bool visit_float32(float v) { return place(KeyedValue(v)); }
    bool visit_float64(double v) { return place(KeyedValue(v)); }
    bool visit_str(const char* v, std::uint32_t size) {
        // Text read as a key waits in the frame until its item arrives; place() then joins the
        // two. It is counted here because it does not pass through place().
        if (!mStack.empty() && mStack.back().inKey) {
            if (!count())
                return false;
            mStack.back().key.assign(v, size);
            return true;
        }
        return place(KeyedValue(std::string(v, size)));
    }
    bool visit_bin(const char* v, std::uint32_t size) {
        auto* p = reinterpret_cast<const std::uint8_t*>(v);
        return place(KeyedValue(KeyedValue::Bytes(p, p + size)));
    }
    bool visit_ext(const char*, std::uint32_t) { return failed("holds an extension value"); }

    bool start_array(std::uint32_t n) { return open(KeyedValue::list(), n, false); }
    bool end_array() { return close(); }
    bool start_map(std::uint32_t n) {
        // Each entry takes at least two bytes.
        if (n > mDataSize / 2)
            return failed("a map claims more entries than the data holds");
        return open(KeyedValue::map(), n, true);
    }
    bool start_map_key() {
        // The stack is not empty here: start_map() has pushed the map's frame before the parser
        // reports its first key.
        mStack.back().inKey = true;
        return true;
    }
    bool end_map_key() {
        mStack.back().inKey = false;
        return true;
    }
    bool end_map() { return close(); }

    // A message already set by a visit method says more than the position, so it is kept.
    void parse_error(std::size_t, std::size_t at) {
        if (mError.empty())
            mError = "malformed data at byte " + std::to_string(at);
    }
    void insufficient_bytes(std::size_t, std::size_t) {
        if (mError.empty())
            mError = "the data is truncated";
    }

private:
    // One open container. The pointer leads into the tree under mRoot and holds because new items
    // go to the innermost container: a parent's list cannot grow, and so cannot move its items,
    // while a child is open.
    struct Frame {
        KeyedValue* container;
        bool isMap;
        bool inKey = false;
        std::string key;
    };

    bool failed(std::string message) {
        if (mError.empty())
            mError = std::move(message);
        return false;
    }

    bool count() {
        if (++mValues > mLimits.maxValues) {
            return failed("holds more than " + std::to_string(mLimits.maxValues) + " values");
        }
        return true;
    }

    // Puts a finished or still empty value where the parser stands: at the root, at the end of the
    // open list, or under the waiting key. `placed` receives its address in the tree, which open()
    // needs to fill the container later.
    bool place(KeyedValue v, KeyedValue** placed = nullptr) {
        if (!count())
            return false;
        KeyedValue* at = nullptr;
        if (mStack.empty()) {
            mRoot = std::move(v);
            at = &mRoot;
        } else if (Frame& top = mStack.back(); !top.isMap) {
            auto& list = top.container->makeList();
            list.push_back(std::move(v));
            at = &list.back();
        } else {
            // Text keys are taken in visit_str(), so a value arriving here during a key is of
            // another type, containers included.
            if (top.inKey)
                return failed("a map key is not text");
            // emplace keeps the first item of a repeated key, but the record is refused, so the
            // choice between the two does not matter.
            auto [it, inserted] = top.container->makeMap().emplace(std::move(top.key), std::move(v));
            if (!inserted)
                return failed("a map repeats the key '" + it->first + "'");
            at = &it->second;
        }
        if (placed)
            *placed = at;
        return true;
    }

    bool open(KeyedValue empty, std::uint32_t n, bool isMap) {
        // An item takes at least one byte, so ten bytes of data cannot hold eleven items. Such a
        // claim ends the parse before any item is read.
        if (n > mDataSize)
            return failed("a list claims more items than the data holds");
        // The stack holds the containers around this one, which matches depth in Encoder::value().
        // With maxDepth 0 even the outermost container is refused.
        if (mStack.size() >= mLimits.maxDepth) {
            return failed("nested deeper than " + std::to_string(mLimits.maxDepth));
        }
        KeyedValue* at = nullptr;
        // Placed before the frame is pushed, so that the container lands in its parent and not in
        // itself.
        if (!place(std::move(empty), &at))
            return false;
        mStack.push_back({at, isMap, false, {}});
        return true;
    }

    bool close() {
        mStack.pop_back();
        return true;
    }

    const KeyedBinary::Limits& mLimits;
    std::size_t mDataSize;
    std::vector<Frame> mStack;
    KeyedValue mRoot;
    std::size_t mValues = 0;
    std::string mError;
};

// One MessagePack value from data at offset; the offset moves past it.
std::optional<KeyedValue> parseValue(std::span<const std::uint8_t> data, std::size_t& offset,
                                     const KeyedBinary::Limits& limits, std::string& error) {
    Builder builder(limits, data.size());
    bool ok = false;
    // Exceptions, such as a failed allocation, become an error text, so decode() has one way to
    // report failure.
    try {
        ok = msgpack::parse(reinterpret_cast<const char*>(data.data()), data.size(), offset, builder);
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    if (!ok) {
        error = builder.error().empty() ? "malformed data" : builder.error();
        return std::nullopt;
    }
    return std::move(builder.result());
}

} // namespace

std::optional<std::vector<std::uint8_t>> KeyedBinary::encode(const KeyedValue& record, std::string_view kind,
                                                             std::string* error, const Limits& limits) {
    if (kind.size() > kMaxKindSize) {
        setError(error, "the record kind is longer than " + std::to_string(kMaxKindSize) + " bytes");
        return std::nullopt;
    }
    Encoder encoder(limits);
    encoder.buffer().write(kMagic, sizeof kMagic);
    const char version = static_cast<char>(kVersion);
    encoder.buffer().write(&version, 1);
    // The kind is written as bare text and is not counted against maxValues; the record starts at
    // depth 0.
    if (!encoder.text(kind) || !encoder.value(record, 0)) {
        setError(error, encoder.error());
        return std::nullopt;
    }
    // Checked on the finished buffer, header and kind included, as decode() compares its limit
    // with the whole data.
    if (encoder.buffer().size() > limits.maxBytes) {
        setError(error, "the record takes more than " + std::to_string(limits.maxBytes) + " bytes");
        return std::nullopt;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(encoder.buffer().data());
    return std::vector<std::uint8_t>(p, p + encoder.buffer().size());
}

std::optional<KeyedValue> KeyedBinary::decode(std::span<const std::uint8_t> data, std::string_view kind,
                                              std::string* error, const Limits& limits) {
    // The checks run from cheap to costly: size, mark, version, kind, and last the record itself.
    // A record of another kind is refused before its values are built.
    if (data.size() > limits.maxBytes) {
        setError(error, "larger than " + std::to_string(limits.maxBytes) + " bytes");
        return std::nullopt;
    }
    // The size test must stand first, since memcmp and the version byte read the first five bytes.
    if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) {
        setError(error, "not a keyed binary record");
        return std::nullopt;
    }
    const unsigned version = data[sizeof kMagic];
    if (version == 0 || version > kVersion) {
        setError(error, "written in format version " + std::to_string(version) + ", this build reads up to " +
                            std::to_string(kVersion));
        return std::nullopt;
    }
    std::string why;
    std::size_t offset = kHeaderSize;
    // A copy with depth 0 makes a list or map in the kind's place fail at once, while the record
    // below still gets the caller's limits.
    Limits kindLimits = limits;
    kindLimits.maxDepth = 0;
    auto stored = parseValue(data, offset, kindLimits, why);
    // A value that parses but is not text leaves `why` empty, so the message then ends without a
    // reason.
    if (!stored || stored->type() != KeyedValue::Type::String) {
        setError(error, "the record kind is unreadable" + (why.empty() ? "" : ": " + why));
        return std::nullopt;
    }
    if (stored->asString() != kind) {
        setError(error, "holds a '" + stored->asString() + "' record, not '" + std::string(kind) + "'");
        return std::nullopt;
    }
    auto record = parseValue(data, offset, limits, why);
    if (!record) {
        setError(error, why);
        return std::nullopt;
    }
    // A record must fill the data to the end. With 40 bytes and an offset of 37 the error speaks
    // of 3 stray bytes.
    if (offset != data.size()) {
        setError(error, std::to_string(data.size() - offset) + " stray bytes after the record");
        return std::nullopt;
    }
    return record;
}

namespace {
// Saves that could not be read this run (a permission, too many open files): a save of the defaults the
// game started from would replace the player's real data.
std::mutex gUnreadableLock;
// Paths are compared as written, so a file must be loaded and saved under the same spelling for
// this to hold. Access goes through the two functions below, which take the lock.
std::set<std::filesystem::path> gUnreadable;

void keepUnreadable(const std::filesystem::path& path, bool unreadable) {
    std::lock_guard lock(gUnreadableLock);
    if (unreadable)
        gUnreadable.insert(path);
    else
        gUnreadable.erase(path);
}

bool isKeptUnreadable(const std::filesystem::path& path) {
    std::lock_guard lock(gUnreadableLock);
    return gUnreadable.count(path) > 0;
}
} // namespace

namespace {

// The bytes a save of the record writes, or none (logged) when it may not be written.
std::optional<std::vector<std::uint8_t>> bytesToSave(const std::filesystem::path& path,
                                                     const KeyedValue& record, std::string_view kind,
                                                     const KeyedBinary::Limits& limits) {
    std::string why;
    auto bytes = KeyedBinary::encode(record, kind, &why, limits);
    if (!bytes) {
        Log::error("KeyedBinary: cannot save " + path.string() + ": " + why);
        return std::nullopt;
    }
    // Holds until a later load() gets an answer about the file other than unreadable.
    if (isKeptUnreadable(path)) {
        Log::error("KeyedBinary: not saving over " + path.string() +
                   ", which could not be read this run: it may hold the player's data");
        return std::nullopt;
    }
    return bytes;
}

} // namespace

bool KeyedBinary::save(const std::filesystem::path& path, const KeyedValue& record, std::string_view kind,
                       const Limits& limits) {
    auto bytes = bytesToSave(path, record, kind, limits);
    // False covers both a record that may not be written and a failed write.
    return bytes && AtomicFile::write(path, *bytes);
}

bool KeyedBinary::saveLater(const std::filesystem::path& path, const KeyedValue& record,
                            std::string_view kind, const Limits& limits,
                            std::function<void(bool written)> done) {
    // The record is encoded before this returns, so the caller may change it while the write is
    // queued. When no bytes come back, `done` is not called and the false result is the one sign
    // of failure.
    auto bytes = bytesToSave(path, record, kind, limits);
    return bytes && SaveWriter::write(path, std::move(*bytes), std::move(done));
}

KeyedBinary::LoadResult KeyedBinary::load(const std::filesystem::path& path, std::string_view kind,
                                          const Limits& limits) {
    LoadResult result;
    std::error_code ec;
    // A queued save may not be on disk yet, so a pending path goes on to the read even when no
    // file is there. The link status makes a link with a missing target count as present.
    if (!SaveWriter::isPending(path) && !std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
        return result;
    AtomicFile::ReadStatus status = AtomicFile::ReadStatus::Ok;
    auto bytes = AtomicFile::read(path, limits.maxBytes, &status);
    std::string why;
    // TooLarge is left out because it does say something about the file: it goes on to the Invalid
    // result below.
    if (!bytes && status != AtomicFile::ReadStatus::TooLarge) {
        // Nothing was read, so nothing says the save is bad: it stays where it is for the next start.
        result.status = status == AtomicFile::ReadStatus::Missing ? LoadResult::Status::Missing
                                                                  : LoadResult::Status::Unreadable;
        if (result.status == LoadResult::Status::Unreadable) {
            result.error =
                status == AtomicFile::ReadStatus::NotAFile ? "not a regular file" : "cannot be read";
            Log::error("KeyedBinary: cannot read " + path.string() + ": " + result.error +
                       "; left in place, and not replaced by saves of this run");
            keepUnreadable(path, true);
        } else {
            keepUnreadable(path, false);
        }
        return result;
    }
    // From here the file is either good or about to be moved aside, so later saves may write to
    // this path again.
    keepUnreadable(path, false);
    if (!bytes) {
        why = "larger than " + std::to_string(limits.maxBytes) + " bytes";
    } else if (auto record = decode(*bytes, kind, &why, limits)) {
        result.status = LoadResult::Status::Ok;
        result.record = std::move(*record);
        return result;
    }
    result.status = LoadResult::Status::Invalid;
    result.error = why;
    Log::error("KeyedBinary: cannot read " + path.string() + ": " + why);
    // The bad file is moved and not deleted, which keeps its bytes while the game can write a new
    // save under the old name.
    AtomicFile::moveAside(path);
    return result;
}

} // namespace engine
