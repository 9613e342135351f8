#pragma once
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

// A value of a save record: null, bool, integer, number, text, bytes, list, or map with text keys.
// Save files and cloud blobs of player data are trees of these (KeyedBinary encodes them). The typed
// getters answer the caller's default when the value is missing or of another type, so a save of an
// older or damaged layout reads as defaults instead of failing.
class KeyedValue {
public:
    enum class Type { Null, Bool, Int, Double, String, Bytes, List, Map };
    using Bytes = std::vector<std::uint8_t>;
    using List = std::vector<KeyedValue>;
    using Map = std::map<std::string, KeyedValue, std::less<>>;

    KeyedValue() = default;
    KeyedValue(std::nullptr_t) {}
    KeyedValue(bool v) : mData(v) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) KeyedValue(T v) : mData(static_cast<std::int64_t>(v)) {}
    KeyedValue(float v) : mData(static_cast<double>(v)) {}
    KeyedValue(double v) : mData(v) {}
    KeyedValue(const char* v) : mData(std::string(v)) {}
    KeyedValue(std::string v) : mData(std::move(v)) {}
    KeyedValue(std::string_view v) : mData(std::string(v)) {}
    KeyedValue(Bytes v) : mData(std::move(v)) {}
    KeyedValue(List v);
    KeyedValue(Map v);

    KeyedValue(const KeyedValue& other);
    KeyedValue(KeyedValue&&) noexcept = default;
    KeyedValue& operator=(const KeyedValue& other);
    KeyedValue& operator=(KeyedValue&&) noexcept = default;
    ~KeyedValue();

    static KeyedValue list() { return KeyedValue(List{}); }
    static KeyedValue map() { return KeyedValue(Map{}); }

    Type type() const { return static_cast<Type>(mData.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isMap() const { return type() == Type::Map; }
    bool isList() const { return type() == Type::List; }

    bool asBool(bool def = false) const;
    std::int64_t asInt64(std::int64_t def = 0) const;
    // The default also when the stored integer does not fit an int.
    int asInt(int def = 0) const;
    // Integers read as numbers too; a number never reads as an integer.
    double asDouble(double def = 0.0) const;
    // The default also for a number beyond float's range.
    float asFloat(float def = 0.0f) const;
    std::string asString(std::string_view def = {}) const;
    // Empty when of another type.
    const Bytes& asBytes() const;
    const List& asList() const;
    const Map& asMap() const;

    // Mutable access; a value of another type is replaced by an empty one first.
    List& makeList();
    Map& makeMap();

    // Keyed access on maps. On a value that is not a map, or a missing key, get() gives a null value.
    const KeyedValue& get(std::string_view key) const;
    bool has(std::string_view key) const;
    void set(std::string_view key, KeyedValue value);
    bool erase(std::string_view key);
    // Inserts a null value when missing; turns a non-map into an empty map first.
    KeyedValue& operator[](std::string_view key);

    bool getBool(std::string_view key, bool def = false) const { return get(key).asBool(def); }
    int getInt(std::string_view key, int def = 0) const { return get(key).asInt(def); }
    std::int64_t getInt64(std::string_view key, std::int64_t def = 0) const { return get(key).asInt64(def); }
    float getFloat(std::string_view key, float def = 0.0f) const { return get(key).asFloat(def); }
    double getDouble(std::string_view key, double def = 0.0) const { return get(key).asDouble(def); }
    std::string getString(std::string_view key, std::string_view def = {}) const {
        return get(key).asString(def);
    }

    bool operator==(const KeyedValue& other) const;

private:
    // Lists and maps are boxed: a map of an incomplete value type is not portable.
    using Data = std::variant<std::monostate, bool, std::int64_t, double, std::string, Bytes,
                              std::unique_ptr<List>, std::unique_ptr<Map>>;
    Data mData;
};

} // namespace engine
