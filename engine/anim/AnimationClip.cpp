/*
 * Turns a JSON document into an AnimationClip. The clip reader walks the document's fields and
 * hands each track to readTrack, which looks its property up in a table and then either builds
 * curves from keys or takes finished curves as given. Errors go to the shared ReadContext, and a
 * false return makes the caller drop just that key or track, so one mistake does not cost the
 * whole clip. The clip's length is settled last, because it may depend on the tracks that were
 * kept. A static registration at the end connects the reader to the JSON asset loading.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/JsonAsset.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {

// Describes one property as documents spell it. A component's place in componentNames is also its
// index in KeyValue and in the track's curves. Unused names are null, so loops over them must stop
// at `components`.
struct PropertyInfo {
    const char* name;
    TrackProperty property;
    int components;
    const char* componentNames[4];
};

const PropertyInfo kProperties[] = {
    {"position", TrackProperty::Position, 3, {"x", "y", "z", nullptr}},
    {"rotation", TrackProperty::Rotation, 3, {"x", "y", "z", nullptr}},
    {"scale", TrackProperty::Scale, 3, {"x", "y", "z", nullptr}},
    {"color", TrackProperty::Color, 4, {"r", "g", "b", "a"}},
    {"alpha", TrackProperty::Alpha, 1, {"value", nullptr, nullptr, nullptr}},
    {"active", TrackProperty::Active, 1, {"value", nullptr, nullptr, nullptr}},
};

// The match is exact and case-sensitive; null means an unknown name, which the caller reports.
const PropertyInfo* findProperty(const std::string& name) {
    for (const auto& p : kProperties)
        if (name == p.name)
            return &p;
    return nullptr;
}

enum class Interpolation { Linear, Smooth, Flat, Step };

// One key while it is being read. `has` tells a component given as 0 from one not given at all, as
// both hold 0 in `v`.
struct KeyValue {
    float time = 0.0f;
    std::array<float, 4> v{};
    std::array<bool, 4> has{};
};

bool finite(double d) {
    return std::isfinite(d);
}

// A key's value: a number or bool (one component), a list of numbers, {"x": ..} with component names, or a
// colour text.
bool readValue(const Json& j, const PropertyInfo& p, KeyValue& out, ReadContext& ctx) {
    // Alpha and active take a bare value, not a list or an object. True becomes 1 and false 0,
    // either side of the 0.5 at which activation switches.
    if (p.components == 1) {
        if (j.is_boolean()) {
            out.v[0] = j.get<bool>() ? 1.0f : 0.0f;
        } else if (j.is_number() && finite(j.get<double>())) {
            out.v[0] = j.get<float>();
        } else {
            ctx.error(std::string("a ") + p.name + " key expects a number" +
                      (p.property == TrackProperty::Active ? " or true/false" : ""));
            return false;
        }
        out.has[0] = true;
        return true;
    }
    if (p.property == TrackProperty::Color && j.is_string()) {
        const std::string text = j.get<std::string>();
        Color c;
        if (!Color::parseHex(text, c)) {
            ctx.error("a colour key expects \"#RRGGBB\" or \"#RRGGBBAA\"");
            return false;
        }
        out.v = {c.r, c.g, c.b, c.a};
        // Alpha counts as given only with eight digits: "#FFFFFF00" has nine characters less the
        // sign, so alpha is animated, while "#FFFFFF" has six and leaves the object's alpha alone.
        const size_t digits = text.size() - (text.rfind('#', 0) == 0 ? 1 : 0);
        out.has = {true, true, true, digits == 8};
        return true;
    }
    if (j.is_array()) {
        // A list may be shorter than the property: [1, 2] for a position sets x and y and leaves z
        // out of the animation.
        if (j.empty() || static_cast<int>(j.size()) > p.components) {
            ctx.error(std::string("a ") + p.name + " key expects 1 to " + std::to_string(p.components) +
                      " numbers");
            return false;
        }
        for (size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number() || !finite(j[i].get<double>())) {
                ctx.error(std::string("a ") + p.name + " key expects numbers");
                return false;
            }
            out.v[i] = j[i].get<float>();
            out.has[i] = true;
        }
        return true;
    }
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            int index = -1;
            for (int i = 0; i < p.components; ++i)
                if (it.key() == p.componentNames[i])
                    index = i;
            if (index < 0 || !it.value().is_number() || !finite(it.value().get<double>())) {
                ctx.error(std::string("a ") + p.name + " key has a bad component \"" + it.key() + "\"");
                return false;
            }
            out.v[static_cast<size_t>(index)] = it.value().get<float>();
            out.has[static_cast<size_t>(index)] = true;
        }
        // An empty object passes the loop without an error, so it is caught here; such a key would
        // animate nothing.
        if (j.empty()) {
            ctx.error("a key value names no component");
            return false;
        }
        return true;
    }
    ctx.error(std::string("a ") + p.name + " key has a value of the wrong kind");
    return false;
}

// Reads either form of a key. The object form must have exactly the two fields, so a misspelt or
// extra one rejects the key.
bool readKey(const Json& j, const PropertyInfo& p, KeyValue& out, ReadContext& ctx) {
    const Json* t = nullptr;
    const Json* v = nullptr;
    if (j.is_array() && j.size() == 2) {
        t = &j[0];
        v = &j[1];
    } else if (j.is_object() && j.size() == 2 && j.contains("time") && j.contains("value")) {
        t = &j["time"];
        v = &j["value"];
    } else {
        ctx.error("expects a key [time, value] or {\"time\": t, \"value\": v}");
        return false;
    }
    double d;
    if (!readNumber(*t, d, ctx))
        return false;
    if (d < 0.0) {
        ctx.error("a key time must not be negative");
        return false;
    }
    // Times are kept as floats, so two that differ only in the document's doubles can become
    // equal; readTrack therefore looks for duplicates after this step.
    out.time = static_cast<float>(d);
    return readValue(*v, p, out, ctx);
}

// Builds the curve of one component from its keys with the tangents the interpolation asks for.
AnimationCurve buildCurve(const std::vector<KeyValue>& keys, size_t c, Interpolation interp) {
    const size_t n = keys.size();
    std::vector<Keyframe> out(n);
    for (size_t i = 0; i < n; ++i)
        out[i] = Keyframe(keys[i].time, keys[i].v[c]);
    // Divides by the time between two keys, which is never zero because readTrack drops duplicate
    // times and sorts the rest. From 0 at 0 s to 80 at 0.5 s gives 160 per second.
    auto slope = [&](size_t a, size_t b) {
        return (out[b].value - out[a].value) / (out[b].time - out[a].time);
    };
    for (size_t i = 0; i < n; ++i) {
        float in = 0.0f, outT = 0.0f;
        switch (interp) {
        // Infinite tangents mark a stepped curve: the value holds until the next key and then
        // jumps.
        case Interpolation::Step:
            in = outT = Mathf::Infinity;
            break;
        // Both tangents stay 0, so the curve eases out of and into each key.
        case Interpolation::Flat:
            break;
        // Each side takes the slope of its own segment, which makes a corner at the key. The first
        // key's in tangent and the last key's out tangent stay 0, as no segment lies there.
        case Interpolation::Linear:
            if (i > 0)
                in = slope(i - 1, i);
            if (i + 1 < n)
                outT = slope(i, i + 1);
            break;
        // With values 0, 4 and 2 at 0, 1 and 2 s, the middle key gets (2 - 0) / (2 - 0) = 1 on
        // both sides.
        case Interpolation::Smooth:
            // Catmull-Rom inside, flat at both ends.
            if (i > 0 && i + 1 < n)
                in = outT = slope(i - 1, i + 1);
            break;
        }
        out[i].inTangent = in;
        out[i].outTangent = outT;
    }
    return AnimationCurve(std::move(out));
}

// Fills one track. Faults that leave nothing to play return false and drop the track; smaller
// ones, such as an unknown field or one bad key, are reported and reading goes on.
bool readTrack(const Json& j, AnimationTrack& track, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("a track expects an object");
        return false;
    }
    if (!j.contains("property") || !j["property"].is_string()) {
        ctx.error("a track needs a \"property\": position, rotation, scale, color, alpha or active");
        return false;
    }
    const PropertyInfo* p = findProperty(j["property"].get<std::string>());
    if (!p) {
        ctx.error("unknown track property \"" + j["property"].get<std::string>() + "\"");
        return false;
    }
    track.property = p->property;
    // The property is known before the other fields are read, so the default, and the rule that
    // activation steps, do not depend on the order of fields.
    Interpolation interp = p->property == TrackProperty::Active ? Interpolation::Step : Interpolation::Linear;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        if (key == "path") {
            if (!val.is_string()) {
                ctx.error("a track path expects text");
                return false;
            }
            track.path = val.get<std::string>();
        } else if (key == "interpolation") {
            // Activation keeps its stepping whatever the document asks for, and no error is
            // reported.
            if (p->property == TrackProperty::Active)
                continue;
            // Any other value is reported and leaves the track linear.
            if (val == "linear")
                interp = Interpolation::Linear;
            else if (val == "smooth")
                interp = Interpolation::Smooth;
            else if (val == "flat")
                interp = Interpolation::Flat;
            else if (val == "step")
                interp = Interpolation::Step;
            else
                ctx.error("interpolation expects \"linear\", \"smooth\", \"flat\" or \"step\"");
        } else if (key != "property" && key != "keys" && key != "curves" && key != "curve") {
            ctx.error("unknown track field \"" + key + "\"");
        }
    }

    const bool hasKeys = j.contains("keys");
    const bool hasCurves = j.contains("curves") || j.contains("curve");
    // Equal flags mean that both forms were given or neither, and both cases are refused.
    if (hasKeys == hasCurves) {
        ctx.error("a track needs either \"keys\" or \"curves\"");
        return false;
    }
    if (hasKeys) {
        const Json& keys = j["keys"];
        if (!keys.is_array()) {
            ctx.error("\"keys\" expects a list");
            return false;
        }
        std::vector<KeyValue> values;
        for (const Json& k : keys) {
            KeyValue kv;
            if (!readKey(k, *p, kv, ctx))
                continue;
            // The first accepted key decides which components the track animates. If it gives [x,
            // y], a later [x, y, z] is dropped, since the curves below need a value from every
            // key.
            if (!values.empty() && kv.has != values.front().has) {
                ctx.error("every key of a track must give the same components; key left out");
                continue;
            }
            // Compared with the keys accepted so far, in document order and before sorting, so the
            // one written first wins.
            if (std::any_of(values.begin(), values.end(),
                            [&](const KeyValue& o) { return o.time == kv.time; })) {
                ctx.error("two keys at time " + std::to_string(kv.time) + "; the later one is left out");
                continue;
            }
            values.push_back(kv);
        }
        if (values.empty()) {
            ctx.error("a track without usable keys is left out");
            return false;
        }
        // Keys may be written in any order; buildCurve needs them with rising times, as it takes
        // slopes between neighbours.
        std::stable_sort(values.begin(), values.end(), [](auto& a, auto& b) { return a.time < b.time; });
        // Going through all four is fine for smaller properties, because readValue never sets
        // `has` beyond the property's own components.
        for (size_t c = 0; c < 4; ++c) {
            track.animated[c] = values.front().has[c];
            if (track.animated[c])
                track.curves[c] = buildCurve(values, c, interp);
        }
        return true;
    }
    // Curves given per component, with their own tangents.
    auto readCurve = [&](const Json& cj, size_t c) {
        AnimationCurve curve;
        // A curve that fails to read or is empty leaves its component unanimated without ending
        // the track. The interpolation setting plays no part here.
        if (FieldTraits<AnimationCurve>::read(cj, curve, ctx) && !curve.empty()) {
            track.curves[c] = std::move(curve);
            track.animated[c] = true;
        }
    };
    // A "curves" object gets past the earlier test but is refused here, as a property with one
    // component has no names to list.
    if (p->components == 1) {
        if (!j.contains("curve")) {
            ctx.error(std::string("a ") + p->name + " track takes one \"curve\"");
            return false;
        }
        readCurve(j["curve"], 0);
    } else {
        // If only "curve" was given, this is a null value and fails the object test below. The
        // reference keeps the temporary alive to the end of the block.
        const Json& curves = j.contains("curves") ? j["curves"] : Json();
        if (!curves.is_object()) {
            ctx.error("\"curves\" expects {\"x\": curve, ...}");
            return false;
        }
        for (auto it = curves.begin(); it != curves.end(); ++it) {
            int index = -1;
            for (int i = 0; i < p->components; ++i)
                if (it.key() == p->componentNames[i])
                    index = i;
            if (index < 0) {
                ctx.error(std::string("a ") + p->name + " track has no component \"" + it.key() + "\"");
                continue;
            }
            readCurve(it.value(), static_cast<size_t>(index));
        }
    }
    // Curves can fail one by one, so only here is it known whether any was usable.
    if (std::none_of(track.animated.begin(), track.animated.end(), [](bool b) { return b; })) {
        ctx.error("a track without usable curves is left out");
        return false;
    }
    return true;
}

} // namespace

// Returns false only if the document is not an object; a clip that lost tracks still counts as
// read. Tracks are added to those already in `clip`, so it should be passed in fresh.
bool AnimationClip::read(const Json& j, AnimationClip& clip, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("a clip expects an object {\"tracks\": [...]}");
        return false;
    }
    // The whole document is kept, including parts that are reported and left out below, so writing
    // an inline clip back loses nothing.
    clip.source = j;
    bool lengthGiven = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& val = it.value();
        if (key == "length") {
            double d;
            // A bad or negative length is reported and then treated as not given, so the length
            // comes from the tracks.
            if (readNumber(val, d, ctx)) {
                if (d < 0.0)
                    ctx.error("a clip length must not be negative");
                else {
                    clip.length = static_cast<float>(d);
                    lengthGiven = true;
                }
            }
        } else if (key == "loop") {
            FieldTraits<bool>::read(val, clip.loop, ctx);
        } else if (key == "tracks") {
            if (!val.is_array()) {
                ctx.error("\"tracks\" expects a list");
                continue;
            }
            for (const Json& tj : val) {
                AnimationTrack track;
                if (readTrack(tj, track, ctx))
                    clip.tracks.push_back(std::move(track));
            }
        } else {
            ctx.error("unknown clip field \"" + key + "\"");
        }
    }
    // The latest end among the animated curves becomes the length: tracks ending at 0.4 and 0.5 s
    // give 0.5. Without tracks it is 0. A length of 0 in the document counts as given and is kept.
    if (!lengthGiven) {
        float end = 0.0f;
        for (const auto& t : clip.tracks)
            for (size_t c = 0; c < 4; ++c)
                if (t.animated[c])
                    end = std::max(end, t.curves[c].endTime());
        clip.length = end;
    }
    return true;
}

namespace {
// The constant exists so that its initialiser runs the registration during static initialisation;
// nothing has to call it.
const bool clipLoaderRegistered = registerJsonAssetLoader<AnimationClip>(
    [](const Json& j, AnimationClip& clip, ReadContext& ctx) { return AnimationClip::read(j, clip, ctx); });
} // namespace

} // namespace engine
