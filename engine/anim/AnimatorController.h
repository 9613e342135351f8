#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Assets.h"
#include "engine/core/FieldTraits.h"

namespace engine {

// A named state of an animator: the clip it plays and how fast.
struct AnimatorState {
    std::string name;
    std::shared_ptr<AnimationClip> clip; // none: the state holds the pose as it is
    float speed = 1.0f;
    // A float parameter of the animator that multiplies the speed ("PropSpeed"); empty for none.
    std::string speedParameter;
    // The state a clip that does not loop goes on to when it ends; empty to hold the last pose.
    std::string next;
};

// The states an Animator plays by name, as a JSON asset:
//   {"defaultState": "Idle", "states": [
//     {"name": "Idle", "clip": "anim/chest-idle.json"},
//     {"name": "Open", "clip": {"length": 0.5, "tracks": [...]}, "speed": 1.5, "next": "Opened"}]}
// The default state is the first one unless named.
class AnimatorController : public Asset {
public:
    std::vector<AnimatorState> states;
    std::string defaultState;

    const AnimatorState* find(const std::string& name) const;
    const AnimatorState* defaultStateInfo() const;

    // Reads a controller document; bad states are reported and left out.
    static bool read(const Json& j, AnimatorController& controller, ReadContext& ctx);
    Json source;
};

// Fields naming a controller: "anim/chest.json", {"asset": ...} or the controller document itself.
template <>
struct FieldTraits<std::shared_ptr<AnimatorController>> : InlineJsonAssetTraits<AnimatorController> {
    static bool read(const Json& j, std::shared_ptr<AnimatorController>& v, ReadContext& ctx) {
        return InlineJsonAssetTraits<AnimatorController>::read(j, v, ctx, "animator controller");
    }
};

} // namespace engine
