/*
 * Turns JSON values into C++ fields and back, and carries the state a read needs: where it is, for
 * error lines, and which fix-ups must wait. readFieldsObject matches each key to a FieldInfo,
 * whose read function leads to the FieldTraits for that type. A reader that refuses a value logs
 * it, returns false and leaves the target as it was, so one bad value costs only its own field.
 * Fix-ups gathered by defer run later, once their owner takes them.
 */
#include "engine/core/Fields.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace engine {

// Builds lines such as: ring-4.json: ring-4/part1: field "speed": expects a number, got string.
// Empty parts are left out.
void ReadContext::error(const std::string& message) const {
    std::string where = document;
    if (!objectPath.empty())
        where += ": " + objectPath;
    if (!field.empty())
        where += ": field \"" + field + "\"";
    Log::error(where + ": " + message);
}

// Without a resolver the id counts as not found; the reference's fix-up then logs it as dangling.
Object* ReadContext::resolveRef(const std::string& id) const {
    return refResolver ? refResolver(id) : nullptr;
}

Object* ReadContext::resolveTemplate(const Json& value) {
    if (!templateResolver) {
        // Logged here because the reference reader returns false on null without a message of its
        // own.
        error("template references are not available here");
        return nullptr;
    }
    return templateResolver(value);
}

bool readNumber(const Json& j, double& out, ReadContext& ctx) {
    if (!j.is_number()) {
        ctx.error("expects a number, got " + std::string(j.type_name()));
        return false;
    }
    double d = j.get<double>();
    if (!std::isfinite(d)) {
        ctx.error("expects a finite number");
        return false;
    }
    out = d;
    return true;
}

Json FieldTraits<bool>::write(const bool& v) {
    return v;
}

Json FieldTraits<std::string>::write(const std::string& v) {
    return v;
}

bool readNumberIn(const Json& j, double& out, double lowest, double highest, ReadContext& ctx) {
    double d;
    if (!readNumber(j, d, ctx))
        return false;
    // Fractions pass if they lie within the limits: for an 8-bit unsigned field 255.5 is refused,
    // while 2.7 is accepted and later cut to 2 by the cast.
    if (d < lowest || d > highest) {
        ctx.error("the number " + j.dump() + " is out of the field's range; the default stays");
        return false;
    }
    out = d;
    return true;
}

void ReadContext::defer(std::function<void()> fixup) {
    if (mOpenLists.empty()) {
        mFixups.push_back(std::move(fixup));
        return;
    }
    // The flags are copied into the fix-up, so it still knows its lists after leaveList has popped
    // them.
    mFixups.push_back([lists = mOpenLists, fixup = std::move(fixup)]() {
        // Every enclosing list is checked, not just the innermost: reading an outer list again
        // frees the inner ones, though their own flags may still be true.
        for (const auto& live : lists)
            if (!*live)
                return;
        fixup();
    });
}

// Reading a list twice at one address clears the first read's flag and makes a new one. Fix-ups
// from the first read then do nothing, while those from the second write into the new elements.
// Each call needs a matching leaveList.
void ReadContext::enterList(const void* list) {
    std::shared_ptr<bool>& live = mListsRead[list];
    if (live)
        *live = false; // the elements an earlier read made are about to be freed
    live = std::make_shared<bool>(true);
    mOpenLists.push_back(live);
}

bool FieldTraits<bool>::read(const Json& j, bool& v, ReadContext& ctx) {
    if (j.is_boolean()) {
        v = j.get<bool>();
        return true;
    }
    // Whole numbers count as flags, 0 as false and others as true; 1.0 is a floating-point number
    // and is refused.
    if (j.is_number_integer()) {
        v = j.get<int64_t>() != 0;
        return true;
    }
    ctx.error("expects true or false, got " + std::string(j.type_name()));
    return false;
}

bool FieldTraits<std::string>::read(const Json& j, std::string& v, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.error("expects text, got " + std::string(j.type_name()));
        return false;
    }
    v = j.get<std::string>();
    return true;
}

namespace {
// Compared as a double before narrowing, because a value beyond float's range can't be converted
// safely; 1e39 is refused.
bool fitsFloat(const Json& v) {
    return v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max();
}

// Reads n numbers from [a, b, ...] or {"x": .., "y": ..}; missing trailing entries keep their value.
bool readFloats(const Json& j, float* out, int n, const char* const* names, int required, ReadContext& ctx) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) < required || static_cast<int>(j.size()) > n) {
            ctx.error("expects a list of " + std::to_string(required) + " to " + std::to_string(n) +
                      " numbers");
            return false;
        }
        // Values are gathered here and copied out only when all are good, so [1, "a"] changes
        // nothing. The array's size limits n to 4.
        float tmp[4];
        // Starting from the current values is what keeps missing entries: [1, 2] read into (5, 6,
        // 7) gives (1, 2, 7).
        for (int i = 0; i < n; ++i)
            tmp[i] = out[i];
        for (size_t i = 0; i < j.size(); ++i) {
            if (!fitsFloat(j[i])) {
                ctx.error("expects numbers in the list");
                return false;
            }
            tmp[i] = j[i].get<float>();
        }
        for (int i = 0; i < n; ++i)
            out[i] = tmp[i];
        return true;
    }
    // The object form may name any subset, as required applies to lists only: {"y": 3} changes y
    // alone. Other keys are ignored without a message.
    if (j.is_object()) {
        float tmp[4];
        for (int i = 0; i < n; ++i) {
            tmp[i] = out[i];
            if (j.contains(names[i])) {
                const Json& v = j[names[i]];
                if (!fitsFloat(v)) {
                    ctx.error(std::string("expects a number for \"") + names[i] + "\"");
                    return false;
                }
                tmp[i] = v.get<float>();
            }
        }
        for (int i = 0; i < n; ++i)
            out[i] = tmp[i];
        return true;
    }
    ctx.error("expects a list of numbers, got " + std::string(j.type_name()));
    return false;
}
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};
const char* const kRect[] = {"x", "y", "width", "height"};
} // namespace

bool FieldTraits<Vec2>::read(const Json& j, Vec2& v, ReadContext& ctx) {
    float f[2] = {v.x, v.y};
    if (!readFloats(j, f, 2, kXyzw, 2, ctx))
        return false;
    v = {f[0], f[1]};
    return true;
}
Json FieldTraits<Vec2>::write(const Vec2& v) {
    return Json::array({v.x, v.y});
}

bool FieldTraits<Vec3>::read(const Json& j, Vec3& v, ReadContext& ctx) {
    float f[3] = {v.x, v.y, v.z};
    // Two numbers are enough, so [x, y] sets a position and keeps z.
    if (!readFloats(j, f, 3, kXyzw, 2, ctx))
        return false;
    v = {f[0], f[1], f[2]};
    return true;
}
Json FieldTraits<Vec3>::write(const Vec3& v) {
    return Json::array({v.x, v.y, v.z});
}

bool FieldTraits<Vec4>::read(const Json& j, Vec4& v, ReadContext& ctx) {
    float f[4] = {v.x, v.y, v.z, v.w};
    if (!readFloats(j, f, 4, kXyzw, 4, ctx))
        return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
Json FieldTraits<Vec4>::write(const Vec4& v) {
    return Json::array({v.x, v.y, v.z, v.w});
}

bool FieldTraits<Quat>::read(const Json& j, Quat& v, ReadContext& ctx) {
    if (j.is_number()) { // a turn about z, the common case in 2D
        double d;
        if (!readNumber(j, d, ctx))
            return false;
        v = Quat::euler(0, 0, static_cast<float>(d));
        return true;
    }
    // The "w" key alone tells a quaternion from Euler angles in object form; parts left out come
    // from the identity rotation.
    if (j.is_object() && j.contains("w")) {
        float f[4] = {0, 0, 0, 1};
        if (!readFloats(j, f, 4, kXyzw, 4, ctx))
            return false;
        v = Quat{f[0], f[1], f[2], f[3]}.normalized();
        return true;
    }
    // Starts from zero, not from the current rotation: {"z": 90} also resets the turns about x and
    // y. A list must have all three angles.
    float e[3] = {0, 0, 0};
    if (!readFloats(j, e, 3, kXyzw, 3, ctx))
        return false;
    v = Quat::euler(e[0], e[1], e[2]);
    return true;
}
// Written as three angles, the list form that read takes back as Euler angles.
Json FieldTraits<Quat>::write(const Quat& v) {
    Vec3 e = v.eulerAngles();
    return Json::array({e.x, e.y, e.z});
}

bool FieldTraits<Color>::read(const Json& j, Color& v, ReadContext& ctx) {
    if (j.is_string()) {
        Color c;
        if (!Color::parseHex(j.get<std::string>(), c)) {
            ctx.error("expects a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        v = c;
        return true;
    }
    // Alpha starts at 1 rather than at its current value, so [1, 0, 0] makes a translucent colour
    // opaque.
    float f[4] = {v.r, v.g, v.b, 1.0f};
    if (!readFloats(j, f, 4, kRgba, 3, ctx))
        return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
// The alpha digits are added only for a colour that isn't fully opaque.
Json FieldTraits<Color>::write(const Color& v) {
    return v.toHex(v.a < 1.0f);
}

bool FieldTraits<Rect>::read(const Json& j, Rect& v, ReadContext& ctx) {
    float f[4] = {v.x, v.y, v.width, v.height};
    if (!readFloats(j, f, 4, kRect, 4, ctx))
        return false;
    v = {f[0], f[1], f[2], f[3]};
    return true;
}
Json FieldTraits<Rect>::write(const Rect& v) {
    return Json::array({v.x, v.y, v.width, v.height});
}

// Returns true even when single fields were refused or unknown, since those are only logged. Keys
// arrive in the JSON object's sorted order, not in the order of the text or of the field list.
bool readFieldsObject(const Json& j, void* object, const std::vector<FieldInfo>& fields, ReadContext& ctx,
                      const std::vector<std::string>& reservedKeys) {
    std::string outerField = ctx.field;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end())
            continue;
        auto f =
            std::find_if(fields.begin(), fields.end(), [&](const FieldInfo& fi) { return fi.name == key; });
        if (f == fields.end()) {
            // Put back first, so the message names the enclosing field and not the key read just
            // before.
            ctx.field = outerField;
            ctx.error("unknown field \"" + key + "\"");
            continue;
        }
        // Nested structs build a dotted path: key "x" inside field "offset" is reported as
        // "offset.x".
        ctx.field = outerField.empty() ? key : outerField + "." + key;
        // A value of the wrong type leaves the field at its default.
        f->read(it.value(), object, ctx);
    }
    ctx.field = outerField;
    return true;
}

// Writes every field in the list, including those still at their default.
Json writeFieldsObject(const void* object, const std::vector<FieldInfo>& fields) {
    Json out = Json::object();
    for (auto& f : fields)
        out[f.name] = f.write(object);
    return out;
}

} // namespace engine
