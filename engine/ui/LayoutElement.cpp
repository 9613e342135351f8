/*
 * Supplies the sizes that layouts read from interface elements. An enabled LayoutElement lists
 * itself in its object's node, and LayoutUtility reads all the parts listed there through pick,
 * which settles on one value by priority. Changes made through the setters mark the layout for a
 * rebuild, but only when the value differs.
 */
#include "engine/ui/LayoutElement.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UINodes.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(LayoutElement);

void LayoutElement::onEngineEnable() {
    UIBehaviour::onEngineEnable();
    // The node's list holds ILayoutElement pointers, so adding and removing both convert to that
    // base.
    UINodes::add(gameObject(), static_cast<ILayoutElement*>(this), &UINode::layoutElements);
    setDirty();
}

void LayoutElement::onEngineDisable() {
    UINodes::remove(gameObject(), static_cast<ILayoutElement*>(this), &UINode::layoutElements);
    setDirty();
}

void LayoutElement::setDirty() {
    LayoutRebuilder::markLayoutForRebuild(rectTransform());
}

void LayoutElement::setIgnoreLayout(bool v) {
    if (v == ignoreLayout)
        return;
    ignoreLayout = v;
    setDirty();
}

void LayoutElement::set(float& field, float v) {
    if (v == field)
        return;
    field = v;
    setDirty();
}

namespace {
// The value of the highest-priority parts that give one (the largest of those), else `none`.
template <class Get> float pick(const RectTransform* rect, float none, Get get) {
    const UINode* n = rect ? UINodes::find(rect->gameObject()) : nullptr;
    if (!n)
        return none;
    float best = none;
    int priority = -1;
    for (const ILayoutElement* e : n->layoutElements) {
        float v = get(*e);
        // Nonsense from a document counts as no value.
        if (!(v >= 0.0f) || !std::isfinite(v))
            continue;
        int p = e->layoutPriority();
        // Parts of priority 0 giving 40 and 60 yield 60, but one of priority 1 giving 30 replaces
        // both. An unset size of -1 was skipped above, so it doesn't block lower priorities.
        if (p > priority) {
            priority = p;
            best = v;
        } else if (p == priority && v > best) {
            best = v;
        }
    }
    return best;
}
} // namespace

float LayoutUtility::minSize(const RectTransform* rect, int axis) {
    return pick(rect, 0.0f, [axis](const ILayoutElement& e) { return e.layoutMin(axis); });
}

float LayoutUtility::preferredSize(const RectTransform* rect, int axis) {
    float pref = pick(rect, 0.0f, [axis](const ILayoutElement& e) { return e.layoutPreferred(axis); });
    // A minimum of 50 with a preferred size of 30 gives 50.
    return std::max(minSize(rect, axis), pref);
}

float LayoutUtility::flexibleSize(const RectTransform* rect, int axis) {
    return pick(rect, 0.0f, [axis](const ILayoutElement& e) { return e.layoutFlexible(axis); });
}

bool LayoutUtility::ignoresLayout(const RectTransform* rect) {
    const UINode* n = rect ? UINodes::find(rect->gameObject()) : nullptr;
    if (!n)
        return false;
    for (const ILayoutElement* e : n->layoutElements)
        if (e->ignoresLayout())
            return true;
    return false;
}

} // namespace engine
