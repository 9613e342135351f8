/*
 * Implements the value tree as a variant whose lists and maps live behind unique_ptr, which is why
 * copying and comparing treat those two kinds apart from the rest. The const getters leave the
 * value as it is and answer a default, a shared empty container or a shared null when the type
 * does not match. Changes inside a container go through makeList() and makeMap(), which drop
 * content of another type; operator[] builds on makeMap(), and set() on operator[].
 */
#include "engine/storage/KeyedValue.h"

#include <cmath>
#include <limits>

namespace engine {

KeyedValue::KeyedValue(List v) : mData(std::make_unique<List>(std::move(v))) {}
KeyedValue::KeyedValue(Map v) : mData(std::make_unique<Map>(std::move(v))) {}
KeyedValue::~KeyedValue() = default;

KeyedValue::KeyedValue(const KeyedValue& other) {
    *this = other;
}

KeyedValue& KeyedValue::operator=(const KeyedValue& other) {
    if (this == &other)
        return *this;
    switch (other.type()) {
    case Type::List:
        // Copying the vector copies its elements through the copy constructor and so through this
        // operator again, which makes the copy deep at any nesting.
        mData = std::make_unique<List>(other.asList());
        break;
    case Type::Map:
        mData = std::make_unique<Map>(other.asMap());
        break;
    default:
        std::visit(
            [this](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // unique_ptr cannot be copied, so the assignment must not be compiled for the two
                // boxed kinds; at run time the cases above have already handled them.
                if constexpr (std::is_copy_constructible_v<T>)
                    mData = v;
            },
            other.mData);
    }
    return *this;
}

bool KeyedValue::asBool(bool def) const {
    auto* v = std::get_if<bool>(&mData);
    return v ? *v : def;
}

std::int64_t KeyedValue::asInt64(std::int64_t def) const {
    auto* v = std::get_if<std::int64_t>(&mData);
    return v ? *v : def;
}

int KeyedValue::asInt(int def) const {
    auto* v = std::get_if<std::int64_t>(&mData);
    // The range is checked before the cast: a stored 3000000000 gives def, not a wrapped number.
    if (!v || *v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max())
        return def;
    return static_cast<int>(*v);
}

double KeyedValue::asDouble(double def) const {
    if (auto* d = std::get_if<double>(&mData))
        return *d;
    // Integers beyond 2^53 may be rounded: 9007199254740993 reads as 9007199254740992.
    if (auto* i = std::get_if<std::int64_t>(&mData))
        return static_cast<double>(*i);
    return def;
}

float KeyedValue::asFloat(float def) const {
    // NaN and the infinities pass on to the cast, while a stored 1e39 gives def.
    double d = asDouble(def);
    // A finite number beyond float's range has no float value.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        return def;
    return static_cast<float>(d);
}

std::string KeyedValue::asString(std::string_view def) const {
    auto* v = std::get_if<std::string>(&mData);
    return v ? *v : std::string(def);
}

const KeyedValue::Bytes& KeyedValue::asBytes() const {
    // Static, because the caller gets a reference that must outlive the call.
    static const Bytes empty;
    auto* v = std::get_if<Bytes>(&mData);
    return v ? *v : empty;
}

const KeyedValue::List& KeyedValue::asList() const {
    static const List empty;
    auto* v = std::get_if<std::unique_ptr<List>>(&mData);
    return v ? **v : empty;
}

const KeyedValue::Map& KeyedValue::asMap() const {
    static const Map empty;
    auto* v = std::get_if<std::unique_ptr<Map>>(&mData);
    return v ? **v : empty;
}

KeyedValue::List& KeyedValue::makeList() {
    if (!isList())
        mData = std::make_unique<List>();
    return *std::get<std::unique_ptr<List>>(mData);
}

KeyedValue::Map& KeyedValue::makeMap() {
    if (!isMap())
        mData = std::make_unique<Map>();
    return *std::get<std::unique_ptr<Map>>(mData);
}

const KeyedValue& KeyedValue::get(std::string_view key) const {
    // One null for a missing key and for a non-map lets lookups be chained: get("a").get("b") is
    // null when "a" is absent.
    static const KeyedValue none;
    const Map& m = asMap();
    auto it = m.find(key);
    return it == m.end() ? none : it->second;
}

bool KeyedValue::has(std::string_view key) const {
    const Map& m = asMap();
    // A key that holds null counts as present, which get() alone cannot tell from a missing one.
    return m.find(key) != m.end();
}

void KeyedValue::set(std::string_view key, KeyedValue value) {
    (*this)[key] = std::move(value);
}

bool KeyedValue::erase(std::string_view key) {
    // Without this test makeMap() would replace a list or a text by an empty map just to find
    // nothing in it.
    if (!isMap())
        return false;
    Map& m = makeMap();
    auto it = m.find(key);
    if (it == m.end())
        return false;
    m.erase(it);
    return true;
}

KeyedValue& KeyedValue::operator[](std::string_view key) {
    Map& m = makeMap();
    auto it = m.find(key);
    if (it == m.end())
        it = m.emplace(std::string(key), KeyedValue()).first;
    return it->second;
}

bool KeyedValue::operator==(const KeyedValue& other) const {
    // The stored kind counts, not the numeric value: integer 1 and number 1.0 differ, though
    // asDouble() reads both as 1.0.
    if (type() != other.type())
        return false;
    switch (type()) {
    case Type::List:
        // Compared by content; comparing mData would compare the addresses in the unique_ptrs, and
        // equal lists of two trees would differ.
        return asList() == other.asList();
    case Type::Map:
        return asMap() == other.asMap();
    default:
        return mData == other.mData;
    }
}

} // namespace engine
