#pragma once
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimatorController.h"
#include "engine/anim/ColorTarget.h"
#include "engine/core/GameObject.h"

namespace engine {

// What an animator is playing.
struct AnimatorStateInfo {
    std::string name;
    // Seconds of the state divided by its clip's length: 0 at the start, 1 at the end of the first
    // play, growing past 1 while a looping clip repeats (and while a finished clip holds its end).
    float normalizedTime = 0.0f;
    float length = 0.0f;
    bool loop = false;
    bool isName(const std::string& n) const { return name == n; }
};

// Plays designer clips on its object's tree by state name (chests opening, propellers, splash intros).
// Advances in the animate phase on the scaled frame delta (or unscaled with `unscaledTime`), after the
// tweens; the first step after play() is one delta in. A state asked for while the animator is not
// active is where it starts when it becomes active; otherwise becoming active, or getting a new
// controller, starts the default state.
class Animator : public Behaviour {
public:
    std::shared_ptr<AnimatorController> controller;
    float speed = 1.0f;
    bool unscaledTime = false;
    // A state the game plays puts back what earlier states animated and its clip does not (as it was
    // before the animator first moved it), so no pose is left over from the state before: a chest that
    // wobbles while idle opens upright. A state reached by its predecessor's "next" goes on from the
    // pose handed over. Off, a played clip too keeps the last state's values where it has no track.
    bool writeDefaults = true;

    template <class F> static void fields(F& f) {
        f("controller", &Animator::controller);
        f("speed", &Animator::speed);
        f("unscaledTime", &Animator::unscaledTime);
        f("writeDefaults", &Animator::writeDefaults);
    }

    // Plays a state. Without a time it keeps playing a state that already runs, else starts it from 0.
    // The layer is accepted for the callers' sake: an animator has one layer. An unknown state is
    // reported once and changes nothing.
    void play(const std::string& state, int layer = -1, std::optional<float> normalizedTime = std::nullopt);
    bool hasState(const std::string& state) const;
    AnimatorStateInfo currentStateInfo(int layer = 0) const;
    const std::string& currentStateName() const;
    float normalizedTime() const { return currentStateInfo().normalizedTime; }

    void setFloat(const std::string& name, float value) { mFloats[name] = value; }
    float getFloat(const std::string& name) const;

    // Moves the state on by `dt` seconds (times the speeds) and writes the pose; advance(0) writes the
    // pose of the present time.
    void advance(float dt);

    void onEngineEnable() override;
    void onEngineDisable() override;

private:
    struct Binding {
        Ref<GameObject> object;
        Ref<IColorTarget> color;
        Ref<IGroupAlpha> group;
    };
    // One animated property of one object as it was before the animator first wrote it.
    struct Default {
        Ref<GameObject> object;
        TrackProperty property = TrackProperty::Position;
        Vec3 vector;
        Color color;
        float alpha = 1.0f;
        bool active = true;
    };
    // A controller set or swapped since the state was chosen starts over at its default state.
    void syncController() const;
    const AnimatorState* current() const;
    void enter(const AnimatorState* state, float seconds) const;
    void bind();
    void writePose();
    // Writes the current clip at `time` seconds (clamped or wrapped to the clip).
    void writePoseAt(float time);
    void rememberDefaults();
    void restoreDefaults();
    float clipLength() const;
    void warnOnce(const std::string& key, const std::string& message);

    mutable std::string mState;
    mutable float mTime = 0.0f; // seconds into the state
    // The state was entered through play(), not by a chain or at the start.
    mutable bool mEnteredByPlay = false;
    mutable std::shared_ptr<AnimatorController> mStateController;
    bool mRequestedWhileInactive = false;
    std::map<std::string, float> mFloats;
    std::vector<Binding> mBindings;
    std::vector<Default> mDefaults;
    std::shared_ptr<AnimationClip> mBoundClip;
    std::set<std::string> mWarned;
};

} // namespace engine
