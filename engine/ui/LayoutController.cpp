/*
 * Registers a layout controller with its object's node and the rebuilder while it is enabled, and
 * remembers the sizes of its last layout so that a later resize from outside can be noticed.
 */
#include "engine/ui/LayoutController.h"

#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UINodes.h"

namespace engine {

void LayoutController::setDirty() {
    LayoutRebuilder::markLayoutForRebuild(rectTransform());
}

void LayoutController::noteLaidOut() {
    if (RectTransform* rt = rectTransform()) {
        mLaidOutSize = rt->rect().size();
        mLaidOutParentSize = rt->parentRect().size();
    }
}

bool LayoutController::resizedSinceLayout() const {
    RectTransform* rt = rectTransform();
    return rt && (rt->rect().size() != mLaidOutSize || rt->parentRect().size() != mLaidOutParentSize);
}

void LayoutController::onEngineEnable() {
    UIBehaviour::onEngineEnable();
    UINodes::add(gameObject(), this, &UINode::layoutControllers);
    LayoutRebuilder::track(this);
    setDirty();
}

void LayoutController::onEngineDisable() {
    UINodes::remove(gameObject(), this, &UINode::layoutControllers);
    LayoutRebuilder::untrack(this);
    // Ordinary sizes never equal -1, so after enabling again resizedSinceLayout reports a change
    // until noteLaidOut runs.
    mLaidOutSize = mLaidOutParentSize = {-1.0f, -1.0f};
    setDirty();
}

} // namespace engine
