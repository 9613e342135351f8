#pragma once
#include <cstdint>

#include "engine/math/Rect.h"
#include "engine/ui/EventData.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UIEvent.h"

namespace engine {

// A scroll view: drags and the wheel move the content rectangle (a child of the viewport) inside the
// viewport; released with speed it glides on, slowing by the deceleration rate per second; pulled past an
// end it gives elastically and springs back, or stops at the end when clamped. Its normalised position is
// 0 to 1 on each axis (vertically 1 is the top).
class ScrollRect : public UIBehaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    // The visible window; the scroll view's own rectangle when none is set.
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    // Seconds the content takes to spring back from past an end.
    float elasticity = 0.1f;
    bool inertia = true;
    // Share of the speed kept after one second of gliding.
    float decelerationRate = 0.135f;
    // How far one notch of the wheel moves the content: about a row of a list, so that a notch shows.
    float scrollSensitivity = 160.0f;
    UIEvent<Vec2> onValueChanged;

    template <class F> static void fields(F& f) {
        f("content", &ScrollRect::content);
        f("viewport", &ScrollRect::viewport);
        f("horizontal", &ScrollRect::horizontal);
        f("vertical", &ScrollRect::vertical);
        f("movementType", &ScrollRect::movementType);
        f("elasticity", &ScrollRect::elasticity);
        f("inertia", &ScrollRect::inertia);
        f("decelerationRate", &ScrollRect::decelerationRate);
        f("scrollSensitivity", &ScrollRect::scrollSensitivity);
        f("onValueChanged", &ScrollRect::onValueChanged);
    }

    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void setNormalizedPosition(Vec2 v);
    float horizontalNormalizedPosition() const;
    void setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
    float verticalNormalizedPosition() const;
    void setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }
    // Canvas units per second.
    Vec2 velocity() const { return mVelocity; }
    void setVelocity(Vec2 v) { mVelocity = v; }
    void stopMovement() { mVelocity = {}; }
    bool isDragging() const { return mDragging; }

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;
    void lateUpdate() override;
    void onEngineDisable() override;

private:
    RectTransform* viewRect() const;
    // Viewport and content extents in the viewport's space; content at least as large as the view.
    void updateBounds() const;
    // How far the content must move (after moving it by `delta`) to be back within its limits.
    Vec2 calculateOffset(Vec2 delta) const;
    void setContentAnchoredPosition(Vec2 position);
    void setNormalized(float value, int axis);
    float normalized(int axis) const;

    mutable Rect mViewBounds;
    mutable Rect mContentBounds;
    Rect mPrevViewBounds;
    Rect mPrevContentBounds;
    Vec2 mPrevPosition;
    bool mHavePrev = false;
    Vec2 mVelocity;
    bool mDragging = false;
    bool mScrolling = false;
    Vec2 mPointerStartLocal;
    Vec2 mContentStartPosition;
};

} // namespace engine
