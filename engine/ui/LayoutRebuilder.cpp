/*
 * Collects layouts that need rebuilding and rebuilds each from its root. A mark climbs to the
 * outermost group of an unbroken chain and is queued there; rebuildPending later drains the queue.
 * A rebuild handles the horizontal axis completely before the vertical one, and on each axis
 * measures from the children up, then places from the root down. While it runs, a shared flag
 * makes new marks and further rebuild requests return at once.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/LayoutController.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UINodes.h"

namespace engine {
namespace {

struct RebuildState {
    std::vector<Ref<RectTransform>> pending;
    // Plain pointers, so a controller has to be untracked before it is destroyed.
    std::vector<LayoutController*> tracked;
    bool rebuilding = false;
    int count = 0;
};

RebuildState& state() {
    static RebuildState s;
    return s;
}

bool hasGroup(const UINode* n) {
    if (n)
        for (const LayoutController* c : n->layoutControllers)
            if (c->isLayoutGroup())
                return true;
    return false;
}

// Measures children before their group, and descends only through groups. Layouts beneath an
// object without a group are left for control to measure when it gets there.
void calculate(RectTransform* rt, int axis) {
    const UINode* n = UINodes::find(rt->gameObject());
    if (!n || n->layoutElements.empty())
        return;
    // A group's sizes follow its children's.
    if (hasGroup(n))
        for (Transform* child : rt->children())
            if (auto* c = RectTransform::cast(child); c && c->gameObject()->activeInHierarchy())
                calculate(c, axis);
    // Looked up again because measuring the children has run other elements' code since the first
    // lookup.
    n = UINodes::find(rt->gameObject());
    for (size_t i = 0; n && i < n->layoutElements.size(); ++i) {
        ILayoutElement* e = n->layoutElements[i];
        if (axis == 0)
            e->calculateLayoutInputHorizontal();
        else
            e->calculateLayoutInputVertical();
    }
}

// Works from the parent down, since a child can only divide a size that its parent has already
// settled. `calculated` says that the group above has measured this object for the axis, which
// saves doing it again.
void control(RectTransform* rt, int axis, bool calculated) {
    if (!rt->gameObject()->activeInHierarchy())
        return;
    const UINode* n = UINodes::find(rt->gameObject());
    bool group = hasGroup(n);
    if (n && !n->layoutControllers.empty()) {
        // Sizes no group above asked for yet: a nested group's or a fitted text's.
        if (!calculated)
            calculate(rt, axis);
        std::vector<LayoutController*> controllers = n->layoutControllers;
        // Controllers that size their own object go first, so a group beside them divides the
        // final size. The list is a copy, which leaves the registered order alone.
        std::stable_partition(controllers.begin(), controllers.end(),
                              [](const LayoutController* c) { return c->controlsSelf(); });
        for (LayoutController* c : controllers) {
            if (axis == 0)
                c->setLayoutHorizontal();
            else
                c->setLayoutVertical();
        }
        // Only after the vertical axis are both dimensions final.
        if (axis == 1)
            for (LayoutController* c : controllers)
                c->noteLaidOut();
    }
    for (Transform* child : rt->children())
        if (auto* c = RectTransform::cast(child))
            control(c, axis, group);
}

void rebuild(RectTransform* root) {
    RebuildState& s = state();
    bool was = s.rebuilding;
    s.rebuilding = true;
    ++s.count;
    // Widths are placed before any height is measured, so a height may depend on the width, as
    // with wrapped text.
    for (int axis = 0; axis < 2; ++axis) {
        calculate(root, axis);
        control(root, axis, true);
    }
    s.rebuilding = was;
}

} // namespace

bool LayoutRebuilder::isRebuilding() {
    return state().rebuilding;
}

int LayoutRebuilder::rebuildCount() {
    return state().count;
}

void LayoutRebuilder::markLayoutForRebuild(RectTransform* rect) {
    RebuildState& s = state();
    if (!rect || s.rebuilding)
        return;
    // The outermost of the groups the element sits in, one above the other.
    RectTransform* root = rect;
    // A label in a row in a column under a plain panel marks the column. The climb ends at the
    // first parent without a group, even if another group sits higher up.
    while (RectTransform* parent = RectTransform::cast(root->parent())) {
        if (!hasGroup(UINodes::find(parent->gameObject())))
            break;
        root = parent;
    }
    // No group above: the mark matters only if the element has controllers of its own.
    if (root == rect) {
        const UINode* n = UINodes::find(rect->gameObject());
        if (!n || n->layoutControllers.empty())
            return;
    }
    for (const Ref<RectTransform>& r : s.pending)
        if (r.get() == root)
            return;
    s.pending.emplace_back(root);
}

void LayoutRebuilder::rebuildPending() {
    RebuildState& s = state();
    if (s.rebuilding)
        return;
    // A rebuild may resize layouts outside its own tree (a stretched child of a fitted panel): look
    // again, a few times at most.
    for (int round = 0; round < 4; ++round) {
        for (LayoutController* c : s.tracked) {
            if (c->resizedSinceLayout())
                markLayoutForRebuild(c->rectTransform());
        }
        if (s.pending.empty())
            return;
        std::vector<Ref<RectTransform>> roots;
        // Takes the queue away, so the next round sees only new marks. Roots that are gone or
        // inactive are dropped, not kept for later.
        roots.swap(s.pending);
        // Outer layouts first, so an inner one marked on its own is not laid out twice.
        std::vector<RectTransform*> live;
        for (const Ref<RectTransform>& r : roots)
            if (RectTransform* rt = r.get(); rt && rt->gameObject()->activeInHierarchy())
                live.push_back(rt);
        for (RectTransform* rt : live) {
            // A root beneath another live root is skipped, as the outer rebuild reaches it.
            bool inside = std::any_of(live.begin(), live.end(), [rt](RectTransform* other) {
                return other != rt && rt->isChildOf(other);
            });
            if (!inside)
                rebuild(rt);
        }
    }
}

// Leaves the queue alone, so a layout already marked is still rebuilt at the next pass.
void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform* rect) {
    if (rect && !state().rebuilding)
        rebuild(rect);
}

void LayoutRebuilder::track(LayoutController* controller) {
    auto& v = state().tracked;
    if (std::find(v.begin(), v.end(), controller) == v.end())
        v.push_back(controller);
}

void LayoutRebuilder::untrack(LayoutController* controller) {
    std::erase(state().tracked, controller);
}

void LayoutRebuilder::reset() {
    RebuildState& s = state();
    s.pending.clear();
    s.tracked.clear();
    s.rebuilding = false;
    s.count = 0;
}

} // namespace engine
