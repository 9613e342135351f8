/*
 * Evaluates keyframe curves and converts them to and from JSON. Keys enter through setKeys, addKey
 * or moveKey, which keep the list sorted by time, with finite times and values and no two keys at
 * one time; evaluate relies on this for its binary search and for dividing by a segment's length.
 * Reading works down from the curve to its key list, the keys and their tangents, reports problems
 * to the ReadContext and hands the gathered keys to setKeys. A curve that names an asset is copied
 * out of the loaded asset, whose file goes through the same reader.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/JsonAsset.h"
#include "engine/math/Mathf.h"

namespace engine {

namespace {
bool byTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

// Tangents are not tested, since an infinite one is legal and marks a step.
bool finiteKey(const Keyframe& k) {
    return std::isfinite(k.time) && std::isfinite(k.value);
}

// Brings a time from outside the keys back into start..start + length. With keys from 1 to 3, time
// 3.5 becomes 1.5 for Loop, 2.5 for PingPong and 3 for Clamp.
float wrapTime(float t, float start, float length, WrapMode mode) {
    switch (mode) {
    case WrapMode::Loop:
        return start + Mathf::repeat(t - start, length);
    case WrapMode::PingPong:
        return start + Mathf::pingPong(t - start, length);
    case WrapMode::Clamp:
        break;
    }
    return Mathf::clamp(t, start, start + length);
}
} // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    setKeys(std::move(keys));
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1)
        return AnimationCurve({Keyframe(t0, v1)});
    // With both inner tangents equal to the slope, the Hermite segment becomes a straight line:
    // (0, 0) to (2, 6) gives 3. The outer tangents stay 0 because no segment uses them.
    float slope = (v1 - v0) / (t1 - t0);
    return AnimationCurve({Keyframe(t0, v0, 0.0f, slope), Keyframe(t1, v1, slope, 0.0f)});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1)
        return AnimationCurve({Keyframe(t0, v1)});
    // The default tangents of 0 make the curve leave and arrive flat; halfway through it stands
    // midway between v0 and v1.
    return AnimationCurve({Keyframe(t0, v0), Keyframe(t1, v1)});
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    if (t0 == t1)
        return AnimationCurve({Keyframe(t0, value)});
    return AnimationCurve({Keyframe(t0, value), Keyframe(t1, value)});
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    // Must come before the sort: a NaN time compares false with everything and would break the
    // ordering that sorting needs.
    keys.erase(std::remove_if(keys.begin(), keys.end(), [](const Keyframe& k) { return !finiteKey(k); }),
               keys.end());
    // Stable, so that among keys at one time the one given first is also the one std::unique
    // keeps; std::unique compares only neighbours and needs the sorted list.
    std::stable_sort(keys.begin(), keys.end(), byTime);
    // Two keys at one time would make a zero-length segment: the first one stays.
    keys.erase(std::unique(keys.begin(), keys.end(),
                           [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
               keys.end());
    mKeys = std::move(keys);
}

int AnimationCurve::addKey(Keyframe key) {
    if (!finiteKey(key))
        return -1;
    // The first key not earlier than the new one is both the only possible clash and the place to
    // insert.
    auto it = std::lower_bound(mKeys.begin(), mKeys.end(), key, byTime);
    if (it != mKeys.end() && it->time == key.time)
        return -1;
    it = mKeys.insert(it, key);
    return static_cast<int>(it - mKeys.begin());
}

// Takes the key out before adding the new one, so a key can keep its own time and change only its
// value. With keys at 0, 1 and 2, moving index 0 to time 1.5 answers 1.
int AnimationCurve::moveKey(int index, Keyframe key) {
    if (index < 0 || index >= length() || !finiteKey(key))
        return -1;
    Keyframe old = mKeys[static_cast<size_t>(index)];
    mKeys.erase(mKeys.begin() + index);
    int at = addKey(key);
    // addKey changed nothing when it refused, so `index` is still the old key's place and the list
    // ends up as it was.
    if (at < 0)
        mKeys.insert(mKeys.begin() + index, old);
    return at;
}

void AnimationCurve::removeKey(int index) {
    if (index < 0 || index >= length())
        return;
    mKeys.erase(mKeys.begin() + index);
}

float AnimationCurve::evaluate(float time) const {
    if (mKeys.empty())
        return 0.0f;
    // A single key has no length to wrap over, and a non-finite time has no place among the keys.
    if (mKeys.size() == 1 || !std::isfinite(time))
        return mKeys.front().value;
    const float start = mKeys.front().time;
    const float length = mKeys.back().time - start;
    // Only times strictly outside are wrapped, so a looping curve asked at exactly its last key
    // answers that key, not the first.
    if (time < start)
        time = wrapTime(time, start, length, preWrapMode);
    else if (time > start + length)
        time = wrapTime(time, start, length, postWrapMode);

    // Finds the first key strictly later than the time, so a time exactly on a key belongs to the
    // segment that starts there, and a step changes its value right at the key. The two checks
    // below keep both next - 1 and next valid.
    auto next = std::upper_bound(mKeys.begin(), mKeys.end(), Keyframe(time, 0.0f), byTime);
    if (next == mKeys.begin())
        return mKeys.front().value;
    if (next == mKeys.end())
        return mKeys.back().value;
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    // An infinite tangent on either inner side makes a step; put into the formula below it would
    // give infinity or NaN.
    if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent))
        return a.value;
    // Never zero, as no two keys share a time. Example: flat keys (0, 0) and (2, 4) at time 0.5
    // give s = 0.25, a weight of 0.15625 for b and a result of 0.625.
    const float dt = b.time - a.time;
    const float s = (time - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite basis; tangents are per second, so they scale with the segment's length.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * a.outTangent * dt +
           (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * b.inTangent * dt;
}

// ---- reading and writing ----

namespace {
// Infinity is spelled as a string because JSON has no number for it. On failure `out` keeps its
// value.
bool readTangent(const Json& j, float& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "inf" || s == "+inf" || s == "infinity") {
            out = Mathf::Infinity;
            return true;
        }
        if (s == "-inf" || s == "-infinity") {
            out = -Mathf::Infinity;
            return true;
        }
        ctx.error("expects a tangent as a number, \"inf\" or \"-inf\"");
        return false;
    }
    double d;
    if (!readNumber(j, d, ctx))
        return false;
    out = static_cast<float>(d);
    return true;
}

Json writeTangent(float v) {
    if (std::isfinite(v))
        return v;
    return v > 0 ? "inf" : "-inf";
}
} // namespace

// Fills a local key and assigns it only at the end, so a failed read leaves `v` as it was. In the
// object form an unknown field is reported but does not reject the key.
bool FieldTraits<Keyframe>::read(const Json& j, Keyframe& v, ReadContext& ctx) {
    Keyframe k;
    double d;
    if (j.is_array()) {
        if (j.size() != 2 && j.size() != 4) {
            ctx.error("expects a key [time, value] or [time, value, inTangent, outTangent]");
            return false;
        }
        if (!readNumber(j[0], d, ctx))
            return false;
        k.time = static_cast<float>(d);
        if (!readNumber(j[1], d, ctx))
            return false;
        k.value = static_cast<float>(d);
        if (j.size() == 4 && (!readTangent(j[2], k.inTangent, ctx) || !readTangent(j[3], k.outTangent, ctx)))
            return false;
        v = k;
        return true;
    }
    if (!j.is_object() || !j.contains("time") || !j.contains("value")) {
        ctx.error("expects a key {\"time\": t, \"value\": v}");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "time" || key == "value") {
            if (!readNumber(it.value(), d, ctx))
                return false;
            (key == "time" ? k.time : k.value) = static_cast<float>(d);
        } else if (key == "inTangent" || key == "outTangent") {
            if (!readTangent(it.value(), key == "inTangent" ? k.inTangent : k.outTangent, ctx))
                return false;
        } else {
            ctx.error("unknown key field \"" + key + "\"");
        }
    }
    v = k;
    return true;
}

Json FieldTraits<Keyframe>::write(const Keyframe& v) {
    return Json::array({v.time, v.value, writeTangent(v.inTangent), writeTangent(v.outTangent)});
}

bool FieldTraits<WrapMode>::read(const Json& j, WrapMode& v, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if (s == "clamp")
            v = WrapMode::Clamp;
        else if (s == "loop")
            v = WrapMode::Loop;
        else if (s == "pingPong")
            v = WrapMode::PingPong;
        else {
            ctx.error("expects \"clamp\", \"loop\" or \"pingPong\", got \"" + s + "\"");
            return false;
        }
        return true;
    }
    // The integers 0 to 2 are the enum's own values; other numbers fall through to the error and
    // leave `v` unchanged.
    if (j.is_number_integer()) {
        int64_t i = j.get<int64_t>();
        if (i >= 0 && i <= 2) {
            v = static_cast<WrapMode>(i);
            return true;
        }
    }
    ctx.error("expects a wrap mode \"clamp\", \"loop\" or \"pingPong\"");
    return false;
}

Json FieldTraits<WrapMode>::write(const WrapMode& v) {
    switch (v) {
    case WrapMode::Loop:
        return "loop";
    case WrapMode::PingPong:
        return "pingPong";
    case WrapMode::Clamp:
        break;
    }
    return "clamp";
}

namespace {
// Fails only when the value is not a list. [[0, 1], [0, 2], [1, 3]] reports one clash and keeps
// the keys (0, 1) and (1, 3).
bool readKeys(const Json& j, AnimationCurve& curve, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.error("expects a list of keys");
        return false;
    }
    std::vector<Keyframe> keys;
    for (const Json& item : j) {
        Keyframe k;
        // A bad key is reported and left out; the rest of the curve stays usable.
        if (!FieldTraits<Keyframe>::read(item, k, ctx))
            continue;
        // setKeys would drop the later key as well, but silently; testing here lets the clash be
        // reported.
        bool clash =
            std::any_of(keys.begin(), keys.end(), [&](const Keyframe& o) { return o.time == k.time; });
        if (clash) {
            ctx.error("two keys at time " + std::to_string(k.time) + "; the later one is left out");
            continue;
        }
        keys.push_back(k);
    }
    curve.setKeys(std::move(keys));
    return true;
}
} // namespace

bool FieldTraits<AnimationCurve>::read(const Json& j, AnimationCurve& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = AnimationCurve();
        return true;
    }
    if (auto path = assetPathOf(j)) {
        auto asset = Assets::load<AnimationCurveAsset>(*path);
        if (!asset) {
            ctx.error("curve asset \"" + *path + "\" could not be loaded");
            return false;
        }
        // This is a copy, so changing the field's curve later does not touch the shared asset.
        v = asset->curve;
        return true;
    }
    // Built aside, so that a failure further down leaves `v` untouched.
    AnimationCurve c;
    if (j.is_array()) {
        if (!readKeys(j, c, ctx))
            return false;
        v = std::move(c);
        return true;
    }
    if (!j.is_object()) {
        ctx.error("expects a curve: a list of keys or {\"keys\": [...]}");
        return false;
    }
    // An object without "keys" gives a curve with no keys.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "keys") {
            if (!readKeys(it.value(), c, ctx))
                return false;
        } else if (key == "preWrapMode") {
            // The result is ignored on purpose: a bad wrap mode is reported and stays Clamp, while
            // the keys still load.
            FieldTraits<WrapMode>::read(it.value(), c.preWrapMode, ctx);
        } else if (key == "postWrapMode") {
            FieldTraits<WrapMode>::read(it.value(), c.postWrapMode, ctx);
        } else {
            ctx.error("unknown curve field \"" + key + "\"");
        }
    }
    v = std::move(c);
    return true;
}

// Writes the keys inline even for a curve read from an asset, since the curve does not remember
// the path.
Json FieldTraits<AnimationCurve>::write(const AnimationCurve& v) {
    Json keys = Json::array();
    for (const Keyframe& k : v.keys())
        keys.push_back(FieldTraits<Keyframe>::write(k));
    return Json{{"keys", keys},
                {"preWrapMode", FieldTraits<WrapMode>::write(v.preWrapMode)},
                {"postWrapMode", FieldTraits<WrapMode>::write(v.postWrapMode)}};
}

namespace {
// The constant exists for its initializer, which registers the loader during static
// initialization.
const bool curveLoaderRegistered = registerJsonAssetLoader<AnimationCurveAsset>(
    [](const Json& j, AnimationCurveAsset& asset, ReadContext& ctx) {
        // A curve file holds the curve itself; a file that names another asset would loop.
        if (assetPathOf(j)) {
            ctx.error("a curve file cannot point at another asset");
            return false;
        }
        return FieldTraits<AnimationCurve>::read(j, asset.curve, ctx);
    });
} // namespace

} // namespace engine
