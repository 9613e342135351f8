#include "engine/ui/UINodes.h"

#include <unordered_map>

namespace engine {
namespace {
std::unordered_map<const GameObject*, UINode>& nodes() {
    // Never freed: parts may still leave after static destruction has begun.
    static auto* m = new std::unordered_map<const GameObject*, UINode>();
    return *m;
}

} // namespace

const UINode* UINodes::find(const GameObject* go) {
    auto& m = nodes();
    auto it = m.find(go);
    return it == m.end() ? nullptr : &it->second;
}

UINode& UINodes::node(const GameObject* go) {
    return nodes()[go];
}

void UINodes::drop(const GameObject* go) {
    nodes().erase(go);
}

} // namespace engine
