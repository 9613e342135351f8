#pragma once
#include <memory>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Fields.h"

namespace engine {

// One key of a curve: the value at a time, and the slopes (value per second) arriving and leaving.
// An infinite tangent makes the segment it touches a step that holds the left key's value.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v, float in = 0.0f, float out = 0.0f)
        : time(t), value(v), inTangent(in), outTangent(out) {}
    bool operator==(const Keyframe&) const = default;
};

// What a curve answers outside its keys: the end key's value, a repeat, or a back-and-forth.
enum class WrapMode : int32_t { Clamp = 0, Loop = 1, PingPong = 2 };

// A designer-made keyframe curve (easing shapes, speed profiles) evaluated with cubic Hermite segments.
// A curve without keys answers 0 and counts as "no curve" where the game treats it so.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Straight line from (t0, v0) to (t1, v1); a zero-length span gives one key.
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    // Flat-tangent S curve from (t0, v0) to (t1, v1).
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);
    static AnimationCurve constant(float t0, float t1, float value);

    float evaluate(float time) const;

    const std::vector<Keyframe>& keys() const { return mKeys; }
    // Replaces the keys, sorted by time; keys with non-finite times or values are dropped.
    void setKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(mKeys.size()); }
    bool empty() const { return mKeys.empty(); }
    const Keyframe& operator[](int index) const { return mKeys[static_cast<size_t>(index)]; }
    // Inserts a key in time order and answers its index; -1 when a key already sits at that time.
    int addKey(Keyframe key);
    int addKey(float time, float value) { return addKey(Keyframe(time, value)); }
    // Replaces key `index` and answers its new index (keys stay sorted); -1 for a bad index or a clash.
    int moveKey(int index, Keyframe key);
    void removeKey(int index);
    // Time of the first and last key (0 without keys).
    float startTime() const { return mKeys.empty() ? 0.0f : mKeys.front().time; }
    float endTime() const { return mKeys.empty() ? 0.0f : mKeys.back().time; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

    bool operator==(const AnimationCurve&) const = default;

private:
    std::vector<Keyframe> mKeys;
};

// A curve kept as its own asset file, shared by templates: {"asset": "anim/curves/pop.json"}.
class AnimationCurveAsset : public Asset {
public:
    AnimationCurve curve;
};

// Fields of type AnimationCurve read null (no curve), a list of keys, an object
// {"keys": [...], "preWrapMode": "clamp", "postWrapMode": "loop"} or {"asset": "path"} to a curve file.
// A key is [time, value(, inTangent, outTangent)] or {"time", "value", "inTangent", "outTangent"}.
template <> struct FieldTraits<Keyframe> {
    static bool read(const Json& j, Keyframe& v, ReadContext& ctx);
    static Json write(const Keyframe& v);
    static void remap(Keyframe&, const RemapTable&) {}
};

template <> struct FieldTraits<WrapMode> {
    static bool read(const Json& j, WrapMode& v, ReadContext& ctx);
    static Json write(const WrapMode& v);
    static void remap(WrapMode&, const RemapTable&) {}
};

template <> struct FieldTraits<AnimationCurve> {
    static bool read(const Json& j, AnimationCurve& v, ReadContext& ctx);
    static Json write(const AnimationCurve& v);
    static void remap(AnimationCurve&, const RemapTable&) {}
};

} // namespace engine
