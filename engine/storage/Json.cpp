/*
 * Wraps nlohmann::json with reading, writing and lookups that report trouble through return
 * values. Text passes a depth check before it is parsed, because the key and null helpers call
 * themselves once per level. On the way out a value may be reshaped into a copy before it is
 * printed. The getX() readers chain find(), which settles missing and null members, with asX(),
 * which settles wrong types and ranges, so both give the same default.
 */
#include "engine/storage/Json.h"

#include "engine/storage/AtomicFile.h"

#include "engine/core/Document.h"

#include <cmath>
#include <limits>

namespace engine {
using nlohmann::json;

namespace {

bool isUpper(char c) {
    return c >= 'A' && c <= 'Z';
}
char toLower(char c) {
    return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c;
}
char toUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Lowers the leading run of capitals, keeping the last one of a run that starts a new word:
// "URLValue" -> "urlValue".
void lowerLeadingCapitals(std::string& s) {
    // "ID" becomes "id", as its last capital has no letter after it. In "URLValue" the loop stops
    // at V, because the small "a" after it shows that V starts a word.
    if (s.empty() || !isUpper(s[0]))
        return;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A single capital, as in "Value", is done after its first letter.
        if (i == 1 && !isUpper(s[i]))
            break;
        bool hasNext = i + 1 < s.size();
        if (i > 0 && hasNext && !isUpper(s[i + 1])) {
            // A space ends the run without starting a word, so the last capital is lowered too:
            // "URL x" becomes "url x".
            if (s[i + 1] == ' ')
                s[i] = toLower(s[i]);
            break;
        }
        s[i] = toLower(s[i]);
    }
}

void setError(std::string* out, std::string message) {
    if (out)
        *out = std::move(message);
}

template <typename Int> std::optional<Int> wholeNumber(const json& v) {
    using Limits = std::numeric_limits<Int>;
    // is_number_integer() is true for unsigned values as well. They take their own branch, since
    // one above the int64 maximum would turn negative here.
    if (v.is_number_integer() && !v.is_number_unsigned()) {
        auto i = v.get<std::int64_t>();
        if (i >= static_cast<std::int64_t>(Limits::min()) && i <= static_cast<std::int64_t>(Limits::max())) {
            return static_cast<Int>(i);
        }
    } else if (v.is_number_unsigned()) {
        auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(Limits::max()))
            return static_cast<Int>(u);
    } else if (v.is_number_float()) {
        double d = v.get<double>();
        // The bounds are powers of two and exact as doubles: [-2^(n-1), 2^(n-1)).
        if (std::isfinite(d) && std::trunc(d) == d && d >= static_cast<double>(Limits::min()) &&
            d < -static_cast<double>(Limits::min())) {
            return static_cast<Int>(d);
        }
    }
    return std::nullopt;
}

} // namespace

std::string Json::toCamelCase(std::string_view name) {
    std::size_t begin = name.find_first_not_of('_');
    // A name of underscores alone has no core to change.
    if (begin == std::string_view::npos)
        return std::string(name);
    std::size_t end = name.find_last_not_of('_') + 1;
    std::string core;
    bool capitalise = false;
    // "_max_speed_" has the core "max_speed"; the inner underscore is dropped and the next letter
    // raised, giving "_maxSpeed_". Several inner underscores in a row act as one.
    for (char c : name.substr(begin, end - begin)) {
        if (c == '_') {
            capitalise = true;
            continue;
        }
        core += capitalise ? toUpper(c) : c;
        capitalise = false;
    }
    lowerLeadingCapitals(core);
    return std::string(name.substr(0, begin)) + core + std::string(name.substr(end));
}

// Two keys can meet in one name, as "MaxSpeed" and "max_speed" do; the one later in the object's
// order then stays.
json Json::camelCaseKeys(const json& value) {
    if (value.is_object()) {
        json out = json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[toCamelCase(it.key())] = camelCaseKeys(*it);
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& item : value)
            out.push_back(camelCaseKeys(item));
        return out;
    }
    return value;
}

// An object whose members were all null stays as an empty object. Array items keep their places,
// so indexes do not shift.
json Json::withoutNulls(const json& value) {
    if (value.is_object()) {
        json out = json::object();
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!it->is_null())
                out[it.key()] = withoutNulls(*it);
        }
        return out;
    }
    if (value.is_array()) {
        json out = json::array();
        for (const auto& item : value)
            out.push_back(withoutNulls(item));
        return out;
    }
    return value;
}

std::string Json::write(const json& value, const WriteOptions& options) {
    // With no reshaping asked for, the value is printed directly and not copied.
    if (!options.camelCase && !options.skipNulls) {
        return value.dump(options.indent, ' ', false, json::error_handler_t::replace);
    }
    // Nulls go before the renaming, so a null member cannot overwrite a real one whose key becomes
    // the same.
    json shaped = options.skipNulls ? withoutNulls(value) : value;
    if (options.camelCase)
        shaped = camelCaseKeys(shaped);
    return shaped.dump(options.indent, ' ', false, json::error_handler_t::replace);
}

std::optional<json> Json::parse(std::string_view text, std::string* error) {
    // Checked on the text, before a deeply nested value is built.
    if (documentDepth(text) > kMaxDepth) {
        setError(error, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        return std::nullopt;
    }
    try {
        return json::parse(text.data(), text.data() + text.size());
    } catch (const std::exception& e) {
        setError(error, e.what());
        return std::nullopt;
    }
}

std::optional<json> Json::load(const std::filesystem::path& path, std::string* error) {
    auto text = AtomicFile::readText(path);
    if (!text) {
        setError(error, "cannot read " + path.string());
        return std::nullopt;
    }
    std::string why;
    auto value = parse(*text, &why);
    if (!value)
        setError(error, path.string() + ": " + why);
    return value;
}

bool Json::save(const std::filesystem::path& path, const json& value, const WriteOptions& options) {
    return AtomicFile::writeText(path, write(value, options));
}

const json* Json::find(const json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null())
        return nullptr;
    // Points into the object, so it is valid only while that object lives and the member is not
    // removed.
    return &*it;
}

bool Json::asBool(const json& value, bool def) {
    // There is no conversion: 1 and "true" both give the default.
    return value.is_boolean() ? value.get<bool>() : def;
}
int Json::asInt(const json& value, int def) {
    return wholeNumber<int>(value).value_or(def);
}
std::int64_t Json::asInt64(const json& value, std::int64_t def) {
    return wholeNumber<std::int64_t>(value).value_or(def);
}
double Json::asDouble(const json& value, double def) {
    return value.is_number() ? value.get<double>() : def;
}
float Json::asFloat(const json& value, float def) {
    if (!value.is_number())
        return def;
    double d = value.get<double>();
    // The comparison is false for NaN, which therefore gives the default, as 1e39 does. The check
    // comes before the cast because a double outside float's range has no defined result.
    return std::fabs(d) <= std::numeric_limits<float>::max() ? static_cast<float>(d) : def;
}
std::string Json::asString(const json& value, std::string_view def) {
    return value.is_string() ? value.get<std::string>() : std::string(def);
}

bool Json::getBool(const json& object, std::string_view key, bool def) {
    auto* v = find(object, key);
    return v ? asBool(*v, def) : def;
}
int Json::getInt(const json& object, std::string_view key, int def) {
    auto* v = find(object, key);
    return v ? asInt(*v, def) : def;
}
std::int64_t Json::getInt64(const json& object, std::string_view key, std::int64_t def) {
    auto* v = find(object, key);
    return v ? asInt64(*v, def) : def;
}
float Json::getFloat(const json& object, std::string_view key, float def) {
    auto* v = find(object, key);
    return v ? asFloat(*v, def) : def;
}
double Json::getDouble(const json& object, std::string_view key, double def) {
    auto* v = find(object, key);
    return v ? asDouble(*v, def) : def;
}
std::string Json::getString(const json& object, std::string_view key, std::string_view def) {
    auto* v = find(object, key);
    return v ? asString(*v, def) : std::string(def);
}

} // namespace engine
