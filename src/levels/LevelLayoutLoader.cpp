/*
 * Turns the JSON text of a level file into obstacle entries and writes entries back as JSON.
 * loadObstacles refuses a whole file when it is unreadable, not an array, empty, too long or
 * without one usable entry. Otherwise each entry stands alone: readEntry checks its members,
 * clampToLevel bounds its placement, and a faulty entry is blanked without stopping the rest.
 * Absent members stay empty optionals, which fromEntry copies and writeObstacles writes as null or
 * leaves out.
 */
#include "levels/LevelLayoutLoader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/RunScoped.h"
#include "engine/storage/Json.h"

namespace {

using nlohmann::json;
using Entry = LevelLayoutLoader::ObstacleEntry;

// What went wrong with one member, for the log line.
struct EntryFault {
    // Empty when the fault lies with the entry as a whole, not with one member.
    std::string member;
    std::string reason;
};

bool readFloat(const json& v, float& out) {
    if (!v.is_number())
        return false;
    const double d = v.get<double>();
    // The bound is checked on the double, before narrowing, and out keeps its old value on
    // failure.
    if (!std::isfinite(d) || std::fabs(d) > LevelLayoutLoader::kMaxMagnitude)
        return false;
    out = static_cast<float>(d);
    return true;
}

// A whole number within 32 bits (2.0 counts; 2.5 does not).
bool readInt(const json& v, int32_t& out) {
    if (!v.is_number())
        return false;
    const double d = v.get<double>();
    // A double holds every 32-bit integer exactly, so these limits are exact; 2147483648 is
    // refused. The cast comes after the check because casting a double that is out of range is
    // undefined.
    if (!std::isfinite(d) || std::trunc(d) != d || d < std::numeric_limits<int32_t>::min() ||
        d > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(d);
    return true;
}

// A vector object; missing or null members read as 0, other members are ignored.
template <size_t N> bool readVector(const json& v, const char* const (&names)[N], float (&out)[N]) {
    if (!v.is_object())
        return false;
    for (size_t i = 0; i < N; ++i) {
        // Zero is written first, so a missing or null member keeps it: {"y": 3} gives (0, 3, 0). A
        // failure can leave out half filled, which is why readVec3 and readVec4 read into a local
        // array and copy it on success.
        out[i] = 0.0f;
        auto it = v.find(names[i]);
        if (it != v.end() && !it->is_null() && !readFloat(*it, out[i]))
            return false;
    }
    return true;
}

bool readVec3(const json& v, engine::Vec3& out) {
    static const char* const names[3] = {"x", "y", "z"};
    float f[3];
    if (!readVector(v, names, f))
        return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool readVec4(const json& v, engine::Vec4& out) {
    static const char* const names[4] = {"x", "y", "z", "w"};
    float f[4];
    if (!readVector(v, names, f))
        return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Values are texts; plain numbers and flags are taken as their text, as designers sometimes write them.
bool readParams(const json& v, std::map<std::string, std::string>& out) {
    if (!v.is_object())
        return false;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const json& value = it.value();
        // A null value leaves its key out of the map, while an object or array fails the whole
        // entry. Numbers go through dump, so 2.50 becomes the text 2.5.
        if (value.is_null())
            continue;
        if (value.is_string())
            out[it.key()] = value.get<std::string>();
        else if (value.is_boolean())
            out[it.key()] = value.get<bool>() ? "true" : "false";
        else if (value.is_number())
            out[it.key()] = value.dump();
        else
            return false;
    }
    return true;
}

// The message in readEntry spells the upper bound as 14 by hand, so it must change together with
// this preset.
constexpr int32_t kLastPreset = static_cast<int32_t>(ColorModel::Preset::RandomPinkPurple);

// Members are optional except name, and null counts as absent. The first fault ends the reading,
// and out may then hold the members read before it, so the caller has to discard it, as
// loadObstacles does.
std::optional<EntryFault> readEntry(const json& e, Entry& out) {
    if (!e.is_object())
        return EntryFault{"", "is not an object"};
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        if (v.is_null())
            continue;
        // An unknown member matches no branch, so ok stays true and it is ignored.
        bool ok = true;
        const char* want = "a number";
        if (key == "name") {
            want = "a text";
            if ((ok = v.is_string()))
                out.name = v.get<std::string>();
        } else if (key == "speed" || key == "size" || key == "customDiff") {
            float f = 0.0f;
            if ((ok = readFloat(v, f)))
                (key == "speed" ? out.speed : key == "size" ? out.size : out.customDiff) = f;
        } else if (key == "difficulty" || key == "levelChannels") {
            want = "a whole number";
            int32_t i = 0;
            if ((ok = readInt(v, i)))
                (key == "difficulty" ? out.difficulty : out.levelChannels) = i;
        } else if (key == "forceColor") {
            want = "a colour number from 0 to 14";
            int32_t i = 0;
            // i is tested only after readInt has filled it, and the range check comes before the
            // cast, so that no number outside the presets becomes a Preset.
            if ((ok = readInt(v, i) && i >= 0 && i <= kLastPreset))
                out.forceColor = static_cast<ColorModel::Preset>(i);
        } else if (key == "pos" || key == "rot" || key == "scale") {
            want = "an object of numbers x, y, z";
            engine::Vec3 p;
            if ((ok = readVec3(v, p)))
                (key == "pos" ? out.pos : key == "rot" ? out.rot : out.scale) = p;
        } else if (key == "forcePowerup") {
            want = "true or false";
            if ((ok = v.is_boolean()))
                out.forcePowerup = v.get<bool>();
        } else if (key == "powerupArray") {
            want = "an object of numbers w, x, y, z";
            engine::Vec4 p;
            if ((ok = readVec4(v, p)))
                out.powerupArray = p;
        } else if (key == "customParams") {
            want = "an object of texts";
            std::map<std::string, std::string> params;
            if ((ok = readParams(v, params)))
                out.customParams = std::move(params);
        }
        if (!ok)
            return EntryFault{key, std::string("should be ") + want + ", not " + v.dump()};
    }
    // Without a name the entry places nothing; a misspelt "Name" is the usual cause.
    if (!out.name)
        return EntryFault{"", "has no \"name\""};
    return std::nullopt;
}

// Holds an entry's placement within what a level can use; answers the members that were held.
std::string clampToLevel(Entry& e) {
    std::string held;
    auto note = [&held](const char* member) { held += (held.empty() ? "" : ", ") + std::string(member); };
    auto clampVec = [](engine::Vec3& v, float limit) {
        const engine::Vec3 before = v;
        v = {std::clamp(v.x, -limit, limit), std::clamp(v.y, -limit, limit), std::clamp(v.z, -limit, limit)};
        // The comparison tells whether anything was cut: for a limit of 100, (250, -3, 0) becomes
        // (100, -3, 0) and answers true.
        return !(v == before);
    };
    if (e.pos && clampVec(*e.pos, LevelLayoutLoader::kMaxPosition))
        note("pos");
    if (e.scale && clampVec(*e.scale, LevelLayoutLoader::kMaxScale))
        note("scale");
    // Both ends are bounded and the sign survives, as the multipath stack places negative sizes in
    // a way of its own.
    if (e.size && std::fabs(*e.size) > LevelLayoutLoader::kMaxSize) {
        e.size = std::clamp(*e.size, -LevelLayoutLoader::kMaxSize, LevelLayoutLoader::kMaxSize);
        note("size");
    }
    return held;
}

} // namespace

LevelLayoutLoader& LevelLayoutLoader::Instance() {
    static engine::RunScoped<LevelLayoutLoader> instance;
    return instance.get();
}

std::optional<std::vector<LevelLayoutLoader::ObstacleEntry>>
LevelLayoutLoader::loadObstacles(const std::string* text, const std::string& fileName,
                                 LoadFaults* faults) const {
    // A null text gives no result and, unlike the refusals below, no log line.
    if (!text)
        return std::nullopt;
    std::string error;
    std::optional<json> doc = engine::Json::parse(*text, &error);
    if (!doc) {
        engine::Log::error("Level file " + fileName + " does not parse: " + error);
        return std::nullopt;
    }
    if (!doc->is_array()) {
        engine::Log::error("Level file " + fileName + " is not a JSON array of entries");
        return std::nullopt;
    }
    if (doc->size() > kMaxEntries) {
        engine::Log::error("Level file " + fileName + " has " + std::to_string(doc->size()) +
                           " entries; a level holds at most " + std::to_string(kMaxEntries) +
                           ", so it is not played");
        return std::nullopt;
    }
    // An empty level would only let the ball fall (into the lava, in Lava): such a file is refused.
    if (doc->empty()) {
        engine::Log::error("Level file " + fileName + " holds no entries, so it is not played");
        return std::nullopt;
    }
    // One slot per file entry, faulty ones included, so an index in the result, the log and the
    // faults means the same place in the file. If entry 1 of 3 is faulty, the result still has 3
    // slots, slot 1 is blank and skippedEntries gets 1.
    std::vector<ObstacleEntry> entries(doc->size());
    size_t skipped = 0;
    for (size_t i = 0; i < doc->size(); ++i) {
        if (auto fault = readEntry((*doc)[i], entries[i])) {
            // Clears what readEntry stored before it met the fault; the blank entry has no name
            // and so places nothing.
            entries[i] = ObstacleEntry{};
            std::string what = fault->member.empty() ? "" : " member \"" + fault->member + "\"";
            engine::Log::error("Level file " + fileName + ": entry " + std::to_string(i) + what + " " +
                               fault->reason + "; the entry is skipped");
            ++skipped;
            if (faults)
                faults->skippedEntries.push_back(i);
        } else if (const std::string held = clampToLevel(entries[i]); !held.empty()) {
            engine::Log::warning("Level file " + fileName + ": entry " + std::to_string(i) + " " + held +
                                 " held to the bounds a level can use");
            if (faults)
                faults->heldEntries.push_back(i);
        }
    }
    // The fault lists are already filled when the file is refused here. For three faulty entries
    // the message says that entries 0 to 2 were skipped.
    if (skipped == entries.size()) {
        const std::string which = entries.size() == 1
                                      ? "entry 0 was"
                                      : "entries 0 to " + std::to_string(entries.size() - 1) + " were";
        engine::Log::error("Level file " + fileName + ": none of its entries places an item (" + which +
                           " skipped), so it is not played");
        return std::nullopt;
    }
    return entries;
}

LevelLayoutLoader::CustomObstacleEntry
LevelLayoutLoader::CustomObstacleEntry::fromEntry(const ObstacleEntry& e) {
    auto v3 = [](const std::optional<engine::Vec3>& v) -> std::optional<CustomVector3> {
        if (!v)
            return std::nullopt;
        return CustomVector3{v->x, v->y, v->z};
    };
    CustomObstacleEntry out;
    out.name = e.name;
    out.speed = e.speed;
    out.size = e.size;
    out.difficulty = e.difficulty;
    out.customDiff = e.customDiff;
    out.pos = v3(e.pos);
    out.rot = v3(e.rot);
    out.scale = v3(e.scale);
    // The preset goes out as its number, the form readEntry accepts for forceColor.
    if (e.forceColor)
        out.forceColor = static_cast<int32_t>(*e.forceColor);
    out.levelChannels = e.levelChannels;
    out.forcePowerup = e.forcePowerup;
    // CustomVector4 is filled with w first, while readVec4 fills engine::Vec4 with w last, so the
    // order here matters.
    if (e.powerupArray)
        out.powerupArray =
            CustomVector4{e.powerupArray->w, e.powerupArray->x, e.powerupArray->y, e.powerupArray->z};
    out.customParams = e.customParams;
    return out;
}

std::string LevelLayoutLoader::writeObstacles(const std::vector<CustomObstacleEntry>& entries) {
    return writeObstacles(entries, WriteRules{});
}

std::string LevelLayoutLoader::writeObstacles(const std::vector<CustomObstacleEntry>& entries,
                                              const WriteRules& options) {
    using ordered = nlohmann::ordered_json;
    auto key = [&](const std::string& name) {
        return options.camelCase ? engine::Json::toCamelCase(name) : name;
    };
    // Absent members are null unless the options leave them out.
    auto put = [&](ordered& o, const char* name, const auto& value, auto&& convert) {
        if (value)
            o[key(name)] = convert(*value);
        else if (!options.skipNulls)
            o[key(name)] = nullptr;
    };
    // Floats as their shortest text (0.1, not 0.100000001490116), which reads back as the same float.
    auto number = [](float f) {
        char buf[32];
        // to_chars writes no terminator, so the text is cut at end and copied into a string for
        // strtod.
        auto end = std::to_chars(buf, buf + sizeof buf, f).ptr;
        return ordered(std::strtod(std::string(buf, end).c_str(), nullptr));
    };
    auto same = [&](const auto& v) {
        // Floats need the shortest form that number gives; texts, flags and whole numbers go in as
        // they are.
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
            return number(v);
        else
            return ordered(v);
    };
    auto vec3 = [&](const CustomVector3& v) {
        ordered o;
        o[key("x")] = number(v.x);
        o[key("y")] = number(v.y);
        o[key("z")] = number(v.z);
        return o;
    };
    auto vec4 = [&](const CustomVector4& v) {
        ordered o;
        o[key("w")] = number(v.w);
        o[key("x")] = number(v.x);
        o[key("y")] = number(v.y);
        o[key("z")] = number(v.z);
        return o;
    };
    auto params = [&](const std::map<std::string, std::string>& m) {
        // An explicit object, since an empty map assigns no key and would otherwise be written as
        // null. Parameter names follow the camelCase option too.
        ordered o = ordered::object();
        for (const auto& [k, v] : m)
            o[key(k)] = v;
        return o;
    };
    ordered doc = ordered::array();
    for (const CustomObstacleEntry& e : entries) {
        // ordered_json keeps insertion order, so the put calls below fix the member order in the
        // text.
        ordered o = ordered::object();
        put(o, "name", e.name, same);
        put(o, "speed", e.speed, same);
        put(o, "size", e.size, same);
        put(o, "difficulty", e.difficulty, same);
        put(o, "customDiff", e.customDiff, same);
        put(o, "pos", e.pos, vec3);
        put(o, "rot", e.rot, vec3);
        put(o, "scale", e.scale, vec3);
        put(o, "forceColor", e.forceColor, same);
        put(o, "levelChannels", e.levelChannels, same);
        put(o, "forcePowerup", e.forcePowerup, same);
        put(o, "powerupArray", e.powerupArray, vec4);
        put(o, "customParams", e.customParams, params);
        doc.push_back(std::move(o));
    }
    // Bytes that are not valid UTF-8 are replaced, where the default handler would throw; other
    // non-ASCII text is written unescaped. A negative indent gives one line.
    return doc.dump(options.indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}
