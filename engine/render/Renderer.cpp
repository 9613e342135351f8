/*
 * Keeps a renderer in the registry's lists while it is enabled and tells its object's components
 * when its visibility changes. Both disabling and destruction take it off the lists; the second
 * removal does nothing, as the slot is already -1.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Log.h"
#include "engine/render/Registry.h"
#include "engine/render/SortingLayer.h"

namespace engine {

int Renderer::sortingLayerValue() const {
    // A new version means layer values may have changed, so the name is looked up again.
    if (mLayerVersion != SortingLayer::version() || mLayerCachedName != sortingLayerName) {
        mLayerValue = SortingLayer::value(sortingLayerName);
        mLayerCachedName = sortingLayerName;
        mLayerVersion = SortingLayer::version();
    }
    return mLayerValue;
}

void Renderer::setVisible(bool visible) {
    if (visible == mVisible)
        return;
    mVisible = visible;
    // A callback may destroy the object; this reference then turns null and ends the loop.
    Ref<GameObject> go = gameObject();
    for (Component* c : gameObject()->getComponents<Component>()) {
        Ref<Component> keep = c;
        try {
            if (visible)
                c->onBecameVisible();
            else
                c->onBecameInvisible();
        } catch (const std::exception& e) {
            Log::exception(gameObject()->path() + ": " + e.what());
        }
        if (!go)
            return;
    }
}

Renderer::~Renderer() {
    // The lists hold where the slots are; a renderer must never leave one behind.
    registry::renderers().remove(mRendererSlot);
    registry::preparers().remove(mPreparerSlot);
}

void Renderer::onEngineEnable() {
    registry::renderers().add(this, mRendererSlot);
    if (mPreparesFrames)
        registry::preparers().add(this, mPreparerSlot);
    registry::ensureRenderSystem();
}

// Leaves the lists first, so callbacks run with the renderer already out.
void Renderer::onEngineDisable() {
    registry::renderers().remove(mRendererSlot);
    registry::preparers().remove(mPreparerSlot);
    setVisible(false);
}

} // namespace engine
