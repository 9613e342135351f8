#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Registry.h"
#include "engine/render/SortingLayer.h"

namespace engine {

int Renderer::sortingLayerValue() const {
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

void Renderer::onEngineEnable() {
    auto& list = registry::renderers();
    if (std::find(list.begin(), list.end(), this) == list.end())
        list.push_back(this);
    auto& prep = registry::preparers();
    if (mPreparesFrames && std::find(prep.begin(), prep.end(), this) == prep.end())
        prep.push_back(this);
    registry::ensureRenderSystem();
}

void Renderer::onEngineDisable() {
    auto& list = registry::renderers();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    auto& prep = registry::preparers();
    prep.erase(std::remove(prep.begin(), prep.end(), this), prep.end());
    setVisible(false);
}

} // namespace engine
