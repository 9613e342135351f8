#pragma once
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Document.h"

namespace engine {

struct JsonWriteOptions {
    // Spaces per level; negative writes everything on one line.
    int indent = -1;
    // Member names and map keys written in lower camel case (see Json::toCamelCase).
    bool camelCase = false;
    // Members whose value is null are left out, at every level; null items of arrays stay.
    bool skipNulls = false;
};

// JSON reading and writing for level files, generator files, documents and service files, with the
// writer options the game asks for. Parsing never throws: bad text gives an error message.
class Json {
public:
    using WriteOptions = JsonWriteOptions;
    static WriteOptions indented(int spaces = 2) { return {spaces, false, false}; }

    // Invalid UTF-8 in texts is written as U+FFFD instead of failing.
    static std::string write(const nlohmann::json& value, const WriteOptions& options = {});

    // Documents nested deeper than this are refused before they reach the (recursive) helpers.
    static constexpr int kMaxDepth = kMaxDocumentDepth;
    static std::optional<nlohmann::json> parse(std::string_view text, std::string* error = nullptr);

    // Whole files: read and parse (none, with the reason, for a missing or bad file), or write
    // atomically (a failure is logged).
    static std::optional<nlohmann::json> load(const std::filesystem::path& path,
                                              std::string* error = nullptr);
    static bool save(const std::filesystem::path& path, const nlohmann::json& value,
                     const WriteOptions& options = {});

    // "PascalCase" -> "pascalCase", "URLValue" -> "urlValue", "ID" -> "id", "snake_case" -> "snakeCase";
    // leading and trailing underscores are kept.
    static std::string toCamelCase(std::string_view name);
    static nlohmann::json camelCaseKeys(const nlohmann::json& value);
    static nlohmann::json withoutNulls(const nlohmann::json& value);

    // The member `key` of an object, or null when the value is not an object, the member is missing
    // or it is null.
    static const nlohmann::json* find(const nlohmann::json& object, std::string_view key);

    // Typed reads of a member with a default for missing, null, mistyped or out-of-range values
    // (a number too large for a float reads as the default).
    // A whole number written with a fraction part (3.0) reads as an integer; 3.5 does not.
    static bool getBool(const nlohmann::json& object, std::string_view key, bool def = false);
    static int getInt(const nlohmann::json& object, std::string_view key, int def = 0);
    static std::int64_t getInt64(const nlohmann::json& object, std::string_view key, std::int64_t def = 0);
    static float getFloat(const nlohmann::json& object, std::string_view key, float def = 0.0f);
    static double getDouble(const nlohmann::json& object, std::string_view key, double def = 0.0);
    static std::string getString(const nlohmann::json& object, std::string_view key,
                                 std::string_view def = {});

    // The same rules for a value itself (array items).
    static bool asBool(const nlohmann::json& value, bool def = false);
    static int asInt(const nlohmann::json& value, int def = 0);
    static std::int64_t asInt64(const nlohmann::json& value, std::int64_t def = 0);
    static float asFloat(const nlohmann::json& value, float def = 0.0f);
    static double asDouble(const nlohmann::json& value, double def = 0.0);
    static std::string asString(const nlohmann::json& value, std::string_view def = {});
};

} // namespace engine
