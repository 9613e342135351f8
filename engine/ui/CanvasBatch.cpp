#include "engine/ui/CanvasBatch.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/UINodes.h"

namespace engine {
namespace {

// The renderers with something to show that canvases draw this pass; almost always none, so the walk
// below looks for them only when there are some.
std::vector<Renderer*>& canvasRenderers() {
    static std::vector<Renderer*> list;
    return list;
}

void gatherCanvasRenderers() {
    auto& out = canvasRenderers();
    out.clear();
    for (Renderer* r : registry::renderers().live())
        if (r && r->hasContent() && r->isActiveAndEnabled() && RenderSystem::drawnByCanvas(*r))
            out.push_back(r);
}

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void visit(const GameObject* go, CanvasGroup::State state, bool clipped, Rect clip, bool top,
           CanvasBatch& out) {
    if (!go->activeInHierarchy())
        return;
    if (RectTransform* rt = RectTransform::cast(go->transform()))
        rt->layoutSelf();
    if (const UINode* node = UINodes::find(go)) {
        // A disabled canvas hides what is under it; one that sorts itself is a batch of its own.
        if (!top)
            for (const Canvas* canvas : node->canvases)
                if (!canvas->enabled() || canvas->overrideSorting)
                    return;
        bool stops = false;
        state = CanvasGroup::apply(go, state, stops);
        for (const RectMask2D* mask : node->masks) {
            Rect r = mask->screenRect();
            clip = clipped ? intersect(clip, r) : r;
            clipped = true;
        }
        for (Graphic* g : node->graphics)
            out.elements.push_back({g, nullptr, state.alpha, state.blocksRaycasts, clipped, clip});
    }
    for (Renderer* r : canvasRenderers())
        if (r->gameObject() == go)
            out.elements.push_back({nullptr, r, state.alpha, false, clipped, clip});
    for (Transform* child : go->transform()->children())
        visit(child->gameObject(), state, clipped, clip, false, out);
}

// Where an object stands in the scenes' order: kept across loads or not, its root's place among its
// scene's roots, then the sibling index at each level down to it.
void placeInScenes(const GameObject* go, std::vector<int>& out) {
    out.clear();
    const Transform* t = go->transform();
    for (; t->parent(); t = t->parent())
        out.push_back(t->siblingIndex());
    const Scene* scene = t->gameObject()->scene();
    int root = 0;
    if (scene) {
        const auto& roots = scene->rootObjects();
        root = static_cast<int>(std::find(roots.begin(), roots.end(), t->gameObject()) - roots.begin());
    }
    out.push_back(root);
    out.push_back(scene == World::get().dontDestroyScene() ? 1 : 0);
    std::reverse(out.begin(), out.end());
}

} // namespace

void CanvasBatch::collect(std::vector<CanvasBatch>& out) {
    // The batches' element lists are kept between calls: a raycast per pointer event allocates nothing.
    size_t used = 0;
    // A canvas's callbacks may change the list; work on a copy.
    static thread_local std::vector<Canvas*> canvases;
    canvases = Canvas::liveCanvases();
    // Root canvases take the screen's size; every rectangle is laid out as the walk reaches it.
    for (Canvas* c : canvases)
        if (c->isRootCanvas())
            c->fitScreen();
    // Layouts changed since the last pass are rebuilt once, before anything is drawn or hit.
    LayoutRebuilder::rebuildPending();
    gatherCanvasRenderers();
    for (Canvas* c : canvases) {
        bool root = c->isRootCanvas();
        if ((!root && !c->overrideSorting) || c->isHidden())
            continue;
        if (used == out.size())
            out.emplace_back();
        CanvasBatch& batch = out[used++];
        batch.canvas = c;
        batch.sortingOrder = c->sortingOrder;
        batch.elements.clear();
        placeInScenes(c->gameObject(), batch.sceneOrder);
        Transform* parent = c->transform()->parent();
        CanvasGroup::State above;
        if (!root && parent) {
            above = CanvasGroup::stateAt(parent);
            if (RectTransform* rt = c->rectTransform())
                rt->ensureLayout();
        }
        visit(c->gameObject(), above, false, Rect{}, true, batch);
    }
    for (size_t k = used; k < out.size(); ++k)
        out[k].elements.clear();
    std::sort(out.begin(), out.begin() + static_cast<long>(used),
              [](const CanvasBatch& a, const CanvasBatch& b) {
                  if (a.sortingOrder != b.sortingOrder)
                      return a.sortingOrder < b.sortingOrder;
                  return a.sceneOrder < b.sceneOrder;
              });
    out.resize(used);
}

} // namespace engine
