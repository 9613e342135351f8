#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/JsonAsset.h"
#include "engine/core/Assets.h"
#include "engine/core/FieldTraits.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;
class IColorTarget;
class IGroupAlpha;

// What one track of a clip writes on its object.
enum class TrackProperty : int32_t {
    Position, // local position x, y, z
    Rotation, // local Euler angles x, y, z in degrees
    Scale,    // local scale x, y, z
    Color,    // r, g, b, a of the object's colour target
    Alpha,    // group alpha, else the colour target's alpha
    Active,   // the object's activation: on while the value is above 0.5
};

// One animated property of one object of the tree, as a curve per component (x, y, z / r, g, b, a);
// components without a curve keep their value.
struct AnimationTrack {
    std::string path; // from the animator's object, "Lid/Glow"; empty for the object itself
    TrackProperty property = TrackProperty::Position;
    std::array<AnimationCurve, 4> curves;
    std::array<bool, 4> animated{};
};

// A designer-made clip: keyed tracks over `length` seconds, played once or looped by an Animator.
// Stored as a JSON asset:
//   {"length": 1, "loop": true, "tracks": [
//     {"path": "Lid", "property": "rotation", "interpolation": "smooth",
//      "keys": [[0, [0, 0, 0]], [0.5, [0, 0, 80]]]},
//     {"path": "Glow", "property": "color", "keys": [[0, "#FFFFFF00"], [1, "#FFFFFFFF"]]},
//     {"path": "Spark", "property": "active", "keys": [[0, false], [0.4, true]]},
//     {"path": "", "property": "position", "curves": {"y": {"keys": [[0, 0, 0, 4], [1, 1, 0, 0]]}}}]}
// Key values give the animated components: [x, y] animates x and y only, "#RRGGBB" the colour without
// its alpha. Interpolation between keys: "linear" (default), "smooth", "flat" or "step"; activation
// always steps. `length` defaults to the last key's time.
class AnimationClip : public Asset {
public:
    float length = 0.0f;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Reads a clip document; bad tracks and keys are reported and left out.
    static bool read(const Json& j, AnimationClip& clip, ReadContext& ctx);
    Json source; // the document it was read from (inline clips are written back as it)
};

// Fields naming a clip: "anim/x.json", {"asset": "anim/x.json"} or the clip document itself.
template <> struct FieldTraits<std::shared_ptr<AnimationClip>> : InlineJsonAssetTraits<AnimationClip> {
    static bool read(const Json& j, std::shared_ptr<AnimationClip>& v, ReadContext& ctx) {
        return InlineJsonAssetTraits<AnimationClip>::read(j, v, ctx, "clip");
    }
};

} // namespace engine
