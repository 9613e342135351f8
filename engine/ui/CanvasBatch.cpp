#include "engine/ui/CanvasBatch.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"

namespace engine {
namespace {

Rect intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return Rect::minMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

void visit(const GameObject* go, CanvasGroup::State state, bool clipped, Rect clip, bool top,
           CanvasBatch& out) {
    if (!go->activeInHierarchy())
        return;
    for (auto& c : go->components()) {
        auto* canvas = dynamic_cast<const Canvas*>(c.get());
        if (!canvas || top)
            continue;
        // A disabled canvas hides what is under it; one that sorts itself is a batch of its own.
        if (!canvas->enabled() || canvas->overrideSorting)
            return;
    }
    bool stops = false;
    state = CanvasGroup::apply(go, state, stops);
    for (auto& c : go->components())
        if (auto* mask = dynamic_cast<const RectMask2D*>(c.get()); mask && mask->isActiveAndEnabled()) {
            Rect r = mask->screenRect();
            clip = clipped ? intersect(clip, r) : r;
            clipped = true;
        }
    for (auto& c : go->components())
        if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
            out.elements.push_back({g, state.alpha, state.blocksRaycasts, clipped, clip});
    for (Transform* child : go->transform()->children())
        visit(child->gameObject(), state, clipped, clip, false, out);
}

} // namespace

void CanvasBatch::collect(std::vector<CanvasBatch>& out) {
    out.clear();
    // A canvas's callbacks may change the list; work on a copy.
    std::vector<Canvas*> canvases = Canvas::liveCanvases();
    for (Canvas* c : canvases)
        if (c->isRootCanvas())
            c->updateLayout();
    for (Canvas* c : canvases) {
        bool root = c->isRootCanvas();
        if (!root && !c->overrideSorting)
            continue;
        CanvasBatch batch;
        batch.canvas = c;
        batch.sortingOrder = c->sortingOrder;
        Transform* parent = c->transform()->parent();
        CanvasGroup::State above = root || !parent ? CanvasGroup::State{} : CanvasGroup::stateAt(parent);
        visit(c->gameObject(), above, false, Rect{}, true, batch);
        out.push_back(std::move(batch));
    }
    std::stable_sort(out.begin(), out.end(), [](const CanvasBatch& a, const CanvasBatch& b) {
        return a.sortingOrder < b.sortingOrder;
    });
}

} // namespace engine
