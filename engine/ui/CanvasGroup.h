#pragma once
#include "engine/anim/ColorTarget.h"
#include "engine/core/GameObject.h"

namespace engine {

// Fades, disables or lets pointers through a whole subtree of the interface at once: dialogs fade in
// with their group's alpha, the scene-change blocker takes touches only while it covers the screen.
// A disabled group has no effect; a group that ignores its parents starts the chain afresh.
class CanvasGroup : public Behaviour, public IGroupAlpha {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    template <class F> static void fields(F& f) {
        f("alpha", &CanvasGroup::alpha);
        f("interactable", &CanvasGroup::interactable);
        f("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        f("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    // Object fades and alpha animations go through these.
    float getAlpha() const override { return alpha; }
    void setAlpha(float a) override { alpha = a; }

    // The groups' verdict for an element at `t`: alpha multiplied down the chain, interaction and pointer
    // blocking allowed only when every group in the chain allows them.
    struct State {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static State stateAt(const Transform* t);
    void onEngineEnable() override;
    void onEngineDisable() override;

    // The state below this object's groups, given the state above it (walks down a tree in one pass).

    static State apply(const GameObject* go, State above, bool& stopsChain);
};

} // namespace engine
