#include "engine/ui/LayoutPass.h"

#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

struct PassState {
    // Each marked rectangle once, in the order marked; true where its subtree is to be laid out too.
    std::unordered_map<const RectTransform*, bool> marked;
    std::vector<Ref<RectTransform>> order;
    uint64_t count = 0;
};

PassState& state() {
    static PassState s;
    return s;
}

} // namespace

void LayoutPass::mark(RectTransform* rect, bool subtree) {
    PassState& s = state();
    auto [it, added] = s.marked.try_emplace(rect, subtree);
    if (added)
        s.order.emplace_back(rect);
    else
        it->second = it->second || subtree;
}

void LayoutPass::laidOut(RectTransform* rect, bool subtree) {
    PassState& s = state();
    if (!subtree)
        ++s.count;
    if (s.marked.empty())
        return;
    auto it = s.marked.find(rect);
    if (it != s.marked.end() && (subtree || !it->second))
        s.marked.erase(it);
}

void LayoutPass::forget(RectTransform* rect) {
    state().marked.erase(rect);
}

void LayoutPass::run() {
    PassState& s = state();
    // Laying out may mark more (a layout that moves an element from outside): that waits for the next pass.
    std::vector<Ref<RectTransform>> order;
    order.swap(s.order);
    for (const Ref<RectTransform>& r : order) {
        RectTransform* rt = r.get();
        auto it = rt ? s.marked.find(rt) : s.marked.end();
        if (it == s.marked.end())
            continue; // laid out since it was marked, or gone
        if (it->second)
            rt->layoutSubtree();
        else
            rt->layoutSelf();
    }
}

void LayoutPass::reset() {
    PassState& s = state();
    s.marked.clear();
    s.order.clear();
    s.count = 0;
}

uint64_t LayoutPass::layoutCount() {
    return state().count;
}

} // namespace engine
