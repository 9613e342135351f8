#pragma once
#include <algorithm>
#include <vector>

namespace engine {

class GameObject;
class Canvas;
class CanvasGroup;
class Graphic;
class Outline;
class RectMask2D;
class ILayoutElement;
class LayoutController;

// The interface parts on one object, kept by the parts themselves as they come and go, so the passes
// that walk the interface every event and frame find them without testing every component's type.
// Canvases are listed from their first wake to their end (a disabled canvas hides what is under it);
// groups, masks and graphics while they are live.
struct UINode {
    std::vector<Canvas*> canvases;
    std::vector<CanvasGroup*> groups;
    std::vector<RectMask2D*> masks;
    std::vector<Graphic*> graphics;
    std::vector<Outline*> outlines;
    // What sizes the object in a layout (groups, layout elements, texts) and what lays it out (groups,
    // fitters), while live.
    std::vector<ILayoutElement*> layoutElements;
    std::vector<LayoutController*> layoutControllers;

    bool empty() const {
        return canvases.empty() && groups.empty() && masks.empty() && graphics.empty() && outlines.empty() &&
               layoutElements.empty() && layoutControllers.empty();
    }
};

class UINodes {
public:
    static const UINode* find(const GameObject* go);

    template <class T> static void add(const GameObject* go, T* part, std::vector<T*> UINode::*list) {
        auto& v = node(go).*list;
        if (std::find(v.begin(), v.end(), part) == v.end())
            v.push_back(part);
    }
    template <class T> static void remove(const GameObject* go, T* part, std::vector<T*> UINode::*list) {
        UINode& n = node(go);
        std::erase(n.*list, part);
        if (n.empty())
            drop(go);
    }

private:
    static UINode& node(const GameObject* go);
    static void drop(const GameObject* go);
};

} // namespace engine
