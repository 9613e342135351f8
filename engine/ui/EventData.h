#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Vec2.h"

namespace engine {

class Graphic;

// One hit of an interface raycast: the graphic under the point and its place in the drawing order.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Vec2 screenPosition;
    int sortingOrder = 0;
    // Position in the drawing order within its canvas (higher is drawn later, on top).
    int depth = 0;
    bool isValid() const { return static_cast<bool>(gameObject); }
};

// The state of one pointer (the mouse, or one finger) as the event system tracks it, handed to every
// pointer handler.
class PointerEventData {
public:
    enum class InputButton : int32_t { Left = 0, Right = 1, Middle = 2 };

    int pointerId = 0;
    InputButton button = InputButton::Left;
    Vec2 position;
    Vec2 delta;
    Vec2 pressPosition;
    // Wheel movement of a scroll event (y positive away from the user).
    Vec2 scrollDelta;
    // The object under the pointer that last received an enter, and every object entered above it.
    Ref<GameObject> pointerEnter;
    std::vector<Ref<GameObject>> hovered;
    // The object that took the press, the object hit by it, and the object being dragged.
    Ref<GameObject> pointerPress;
    Ref<GameObject> rawPointerPress;
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    // A drag begins only after the pointer moved the event system's threshold; handlers may turn it off
    // when they are told a drag may start (sliders follow the finger at once).
    bool useDragThreshold = true;
    int clickCount = 0;
    float clickTime = 0.0f;
    bool pressed = false;

    bool used() const { return mUsed; }
    void use() { mUsed = true; }
    void reset() { mUsed = false; }

private:
    bool mUsed = false;
};

// Pointer and selection handlers. A component receives an event when it implements the interface and is
// live; events go to the object hit or, for presses, clicks, drags and scrolls, to the nearest object
// above it that handles them.
class IPointerEnterHandler {
public:
    virtual ~IPointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
public:
    virtual ~IPointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void onDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void onScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void onSelect() = 0;
};
class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void onDeselect() = 0;
};

// Keys the interface edits text with; the input module maps the platform's keys onto them.
enum class UIKey : int32_t { Backspace = 0, Delete, Left, Right, Home, End, Return, Escape };

// Receives typed text and editing keys while its object is selected (input fields).
class ITextInputHandler {
public:
    virtual ~ITextInputHandler() = default;
    virtual bool onTextInput(const std::string& utf8) = 0;
    virtual bool onKey(UIKey key) = 0;
    // Whether typed text is wanted now (an input field being edited, not a read-only one).
    virtual bool wantsTextInput() const = 0;
};

} // namespace engine
