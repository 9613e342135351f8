#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/ui/EventData.h"

namespace engine {

// Routes pointers to the interface: raycasts into the canvases, tells the elements under a pointer that
// it entered, left, pressed, released, clicked, dragged or scrolled them, keeps the selected element
// (the input field being edited) and answers whether a pointer is over the interface, so play ignores
// taps meant for a button.
//
// The input module feeds it: pointerDown / pointerMove / pointerUp with a pointer id (the mouse is
// kMousePointer, fingers their own ids) and a screen point in pixels from the bottom left, scroll for
// the wheel, textInput and key for the selected input field. One event system serves every scene.
class EventSystem {
public:
    static constexpr int kMousePointer = -1;

    static EventSystem& current();

    // Pixels a pointer must move from its press before it counts as a drag.
    int pixelDragThreshold = 10;

    void pointerDown(int pointerId, Vec2 screenPoint);
    void pointerMove(int pointerId, Vec2 screenPoint);
    void pointerUp(int pointerId, Vec2 screenPoint);
    // The platform took the pointer away (a cancelled touch): released without a click.
    void pointerCancel(int pointerId);
    void scroll(Vec2 screenPoint, Vec2 delta);
    // Typed text and editing keys for the selected element; true when it used them.
    bool textInput(const std::string& utf8);
    bool key(UIKey key);
    // True while an element that takes typed text is selected (the platform's text input should be on).
    bool wantsTextInput() const;

    // Every graphic at the point that takes pointers, topmost first.
    void raycastAll(Vec2 screenPoint, std::vector<RaycastResult>& results) const;
    std::vector<RaycastResult> raycastAll(Vec2 screenPoint) const;

    // Whether the mouse, or the pointer with this id, is over an interface element.
    bool isPointerOverGameObject() const { return isPointerOverGameObject(kMousePointer); }
    bool isPointerOverGameObject(int pointerId) const;
    // The pointer's tracked state, or null when it is not known (a finger not touching).
    const PointerEventData* pointer(int pointerId) const;

    GameObject* currentSelectedGameObject() const { return mSelected.get(); }
    void setSelectedGameObject(GameObject* go);

    // Re-checks what each known pointer is over (elements move under a still pointer); once a frame.
    void update();
    // Forgets every pointer and the selection.
    void reset();

private:
    PointerEventData& data(int pointerId);
    void refreshHover(PointerEventData& e);
    void enterAndExit(PointerEventData& e, GameObject* target);
    void processDrag(PointerEventData& e);
    void release(PointerEventData& e, bool allowClick);

    std::map<int, PointerEventData> mPointers;
    Ref<GameObject> mSelected;
    bool mSelecting = false;
};

} // namespace engine
