/*
 * Combines the enabled groups on each object into one state of alpha, interaction and pointer
 * blocking. Groups register in UINodes while enabled, so a disabled one simply isn't found.
 */
#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UINodes.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup);

void CanvasGroup::onEngineEnable() {
    UINodes::add(gameObject(), this, &UINode::groups);
}

void CanvasGroup::onEngineDisable() {
    UINodes::remove(gameObject(), this, &UINode::groups);
}

CanvasGroup::State CanvasGroup::apply(const GameObject* go, State above, bool& stopsChain) {
    stopsChain = false;
    const UINode* node = UINodes::find(go);
    if (!node || node->groups.empty())
        return above;
    for (const CanvasGroup* g : node->groups)
        stopsChain = stopsChain || g->ignoreParentGroups;
    // One ignoring group drops the parents' state for the whole object: under 0.5, a group of 0.8
    // gives 0.4, or 0.8 when it ignores parents.
    State s = stopsChain ? State{} : above;
    for (const CanvasGroup* g : node->groups) {
        s.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        s.interactable = s.interactable && g->interactable;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
    }
    return s;
}

CanvasGroup::State CanvasGroup::stateAt(const Transform* t) {
    std::vector<const GameObject*> chain;
    for (; t; t = t->parent()) {
        chain.push_back(t->gameObject());
        bool stops = false;
        // Called only for its stop flag; states are combined afterwards, from the topmost object
        // down.
        apply(t->gameObject(), State{}, stops);
        if (stops)
            break;
    }
    State s;
    bool stops = false;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        s = apply(*it, s, stops);
    return s;
}

} // namespace engine
