#pragma once
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"
#include "engine/ui/EventData.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"
#include "framework/ManagedUpdateController.h"

// A vertical scroll view of the game's own: finger drags and wheel steps move the content inside the
// viewport at once, the last steps of a drag are averaged into a fling, and the fling loses a fixed
// share of its speed every frame. The content's offset stays between 0 (top) and how much taller
// than the viewport it is.
//
// The press of a gesture usually lands on a button in the list, which must keep the press and release
// to itself to be clicked; so the scroll takes the gesture's start from the press every drag handler
// is offered and its end from the end of the drag.
class Scroll : public engine::UIBehaviour,
               public engine::IInitializePotentialDragHandler,
               public engine::IDragHandler,
               public engine::IEndDragHandler,
               public engine::IScrollHandler,
               public IManagedLateUpdate {
public:
    using OnValueChanged = engine::UIEvent<>;

    engine::Ref<engine::RectTransform> canvasRect;
    engine::Ref<engine::RectTransform> viewport;
    engine::Ref<engine::RectTransform> content;
    engine::Rect viewportOld;
    engine::Rect contentOld;
    std::vector<engine::Vec2> dragCoordinates;
    std::vector<float> offsets;
    int offsetsAveraged = 4;
    float offset = 0.0f;
    float velocity = 0.0f;
    bool changesMade = false;
    float decelration = 0.135f;
    float scrollSensitivity = 1.0f;
    // Canvas units one notch of a mouse wheel moves the list.
    static constexpr float wheelNotch = 160.0f;
    OnValueChanged onValueChanged;

    template <class F> static void fields(F& f) {
        f("viewport", &Scroll::viewport);
        f("content", &Scroll::content);
        f("offsetsAveraged", &Scroll::offsetsAveraged);
        f("decelration", &Scroll::decelration);
        f("scrollSensitivity", &Scroll::scrollSensitivity);
        f("onValueChanged", &Scroll::onValueChanged);
    }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // 1 at the top, 0 at the bottom; 0 when the content fits.
    float verticalNormalizedPosition() const;
    void verticalNormalizedPosition(float value);
    // Content height beyond the viewport's, never negative.
    float CaculateDeltaSize() const;
    void OffsetContent(float step);

    // Screen pixels to canvas units.
    engine::Vec2 toCanvas(engine::Vec2 screen) const;

    // Gesture steps, in screen pixels.
    void pointerDown(engine::Vec2 screen);
    void drag(engine::Vec2 screen);
    void pointerUp(engine::Vec2 screen);
    void wheel(engine::Vec2 step);

    void onInitializePotentialDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onScroll(engine::PointerEventData& e) override;
    void ManagedLateUpdate() override;

private:
    void pushOffset(float step);
    float contentPosition() const;
    // A gesture is under way: its start has been recorded and its end not yet.
    bool mInGesture = false;
};
