#include "engine/ui/CanvasGroup.h"

#include <algorithm>
#include <vector>

#include "engine/core/ComponentRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(CanvasGroup);

CanvasGroup::State CanvasGroup::apply(const GameObject* go, State above, bool& stopsChain) {
    stopsChain = false;
    State s = above;
    for (auto& c : go->components()) {
        auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || !g->isActiveAndEnabled())
            continue;
        if (g->ignoreParentGroups)
            stopsChain = true;
    }
    if (stopsChain)
        s = State{};
    for (auto& c : go->components()) {
        auto* g = dynamic_cast<const CanvasGroup*>(c.get());
        if (!g || !g->isActiveAndEnabled())
            continue;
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
