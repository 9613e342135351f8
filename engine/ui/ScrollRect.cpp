/*
 * Moves a content rectangle behind a view in response to drags, the wheel and normalized
 * positions, and lets it coast or spring back each frame. Most steps work from view and content
 * bounds in the view's local space, so updateBounds runs before they are compared. Drag handlers
 * place the content directly, while lateUpdate measures the drag's velocity, continues the motion
 * after release and reports changes. Both calculateOffset and the movement type decide how the
 * ends hold.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ScrollRect);

namespace {
// How far one notch of the wheel moves the content at sensitivity 1: about a row of a list, so a
// notch shows a visible move.
constexpr float kWheelNotch = 160.0f;

float& comp(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float value(Vec2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// How far a drag past the end actually moves the content: less and less the further it is pulled.
float rubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f)
        return 0.0f;
    // The result grows towards the view's size without reaching it. With a view of 550, a pull of
    // 1000 past the end gives (1 - 1 / (1 + 1)) * 550 = 275.
    return (1.0f - 1.0f / (std::fabs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
           Mathf::sign(overStretching);
}
} // namespace

RectTransform* ScrollRect::viewRect() const {
    return viewport ? viewport.get() : rectTransform();
}

// Without a view or content the old bounds stay in place. The content's corners go through world
// space because it need not be a direct child of the view and may be scaled or rotated against it.
void ScrollRect::updateBounds() const {
    RectTransform* view = viewRect();
    if (!view || !content)
        return;
    mViewBounds = view->rect();
    Vec3 corners[4];
    content->getWorldCorners(corners);
    const Mat4 toView = view->worldToLocalMatrix();
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi = lo * -1.0f;
    for (const Vec3& c : corners) {
        Vec3 p = toView.multiplyPoint3x4(c);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Content smaller than the view is treated as filling it, placed by its pivot.
    Vec2 size = hi - lo, centre = (lo + hi) * 0.5f;
    Vec2 pivot = content->pivot();
    for (int a = 0; a < 2; ++a) {
        float excess = value(mViewBounds.size(), a) - value(size, a);
        if (excess > 0.0f) {
            // For a view from -50 to 50 and content from -10 to 50 with pivot 1, the excess is 40
            // and the centre moves from 20 to 0. The widened bounds then match the view, so
            // content resting at the top counts as in place.
            comp(centre, a) -= excess * (value(pivot, a) - 0.5f);
            comp(size, a) = value(mViewBounds.size(), a);
        }
    }
    mContentBounds = {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

// Returns the correction that brings the content back over the view after a move by delta, or zero
// while it still covers it. With a view from 0 to 100 and content from 0 to 300, a move of +20
// opens a gap at the left and gives -20. Since updateBounds makes the content at least as large as
// the view, both sides of an axis cannot have a real gap at once.
Vec2 ScrollRect::calculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted)
        return offset;
    Vec2 lo = mContentBounds.min(), hi = mContentBounds.max();
    if (horizontal) {
        lo.x += delta.x;
        hi.x += delta.x;
        float maxOffset = mViewBounds.xMax() - hi.x;
        float minOffset = mViewBounds.xMin() - lo.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        lo.y += delta.y;
        hi.y += delta.y;
        float maxOffset = mViewBounds.yMax() - hi.y;
        float minOffset = mViewBounds.yMin() - lo.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// The content must not be null. A locked axis keeps its current value, and the bounds are
// refreshed so that later steps in the same call see the move.
void ScrollRect::setContentAnchoredPosition(Vec2 position) {
    Vec2 current = content->anchoredPosition();
    if (!horizontal)
        position.x = current.x;
    if (!vertical)
        position.y = current.y;
    if (position != current) {
        content->setAnchoredPosition(position);
        updateBounds();
    }
}

float ScrollRect::normalized(int axis) const {
    updateBounds();
    float contentSize = value(mContentBounds.size(), axis), viewSize = value(mViewBounds.size(), axis);
    float viewMin = value(mViewBounds.min(), axis), contentMin = value(mContentBounds.min(), axis);
    // Content that fits has no hidden part to divide by, so the answer is just one end or the
    // other.
    if (contentSize <= viewSize || Mathf::approximately(contentSize, viewSize))
        return viewMin > contentMin ? 1.0f : 0.0f;
    // 0 is the left or bottom end and 1 the right or top. A view from 0 to 100 over content from
    // -50 to 250 gives 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::horizontalNormalizedPosition() const {
    return content ? normalized(0) : 0.0f;
}
float ScrollRect::verticalNormalizedPosition() const {
    return content ? normalized(1) : 0.0f;
}

void ScrollRect::setNormalizedPosition(Vec2 v) {
    setNormalized(v.x, 0);
    setNormalized(v.y, 1);
}

void ScrollRect::setNormalized(float v, int axis) {
    if (!content || !std::isfinite(v))
        return;
    updateBounds();
    float hidden = value(mContentBounds.size(), axis) - value(mViewBounds.size(), axis);
    // The inverse of normalized: with 200 hidden and the view starting at 0, a value of 0.25 puts
    // the content's start at -50. The value is not clamped, and the position is written directly,
    // so this also moves an axis locked to the player.
    float contentMin = value(mViewBounds.min(), axis) - v * hidden;
    Vec2 pos = content->anchoredPosition();
    float want = value(pos, axis) + contentMin - value(mContentBounds.min(), axis);
    if (std::fabs(value(pos, axis) - want) > 0.01f) {
        comp(pos, axis) = want;
        content->setAnchoredPosition(pos);
        // Stops leftover speed from carrying the content off the requested place.
        comp(mVelocity, axis) = 0.0f;
        updateBounds();
    }
}

// A press halts coasting content even if no drag follows.
void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left)
        mVelocity = {};
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content)
        return;
    updateBounds();
    // The start point is kept in the view's space, which does not move with the content; measured
    // in the content's own space it would shift under the pointer.
    if (!viewRect()->screenPointToLocalPoint(e.position, mPointerStartLocal))
        return;
    mContentStartPosition = content->anchoredPosition();
    mDragging = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    if (!mDragging || e.button != PointerEventData::InputButton::Left || !isActiveAndEnabled() || !content)
        return;
    Vec2 local;
    if (!viewRect()->screenPointToLocalPoint(e.position, local))
        return;
    updateBounds();
    // Measured from the start of the drag instead of the last event, so rounding does not build up
    // and the content returns in step with the pointer after being pulled past an end.
    Vec2 position = mContentStartPosition + (local - mPointerStartLocal);
    Vec2 offset = calculateOffset(position - content->anchoredPosition());
    // The full correction puts the content at its end, which is the result for clamped movement.
    // The elastic case then gives back part of the pull: the offset points against the drag, so
    // subtracting its damped value moves the content past the end again.
    position += offset;
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0.0f)
            position.x -= rubberDelta(offset.x, mViewBounds.width);
        if (offset.y != 0.0f)
            position.y -= rubberDelta(offset.y, mViewBounds.height);
    }
    setContentAnchoredPosition(position);
}

void ScrollRect::onEndDrag(PointerEventData& e) {
    if (e.button == PointerEventData::InputButton::Left)
        mDragging = false;
}

void ScrollRect::onScroll(PointerEventData& e) {
    if (!isActiveAndEnabled() || !content)
        return;
    updateBounds();
    // The wheel turned away from the player shows what is above: the content moves down.
    Vec2 delta{e.scrollDelta.x, -e.scrollDelta.y};
    if (vertical && !horizontal) {
        // With one scrolling axis the stronger wheel direction drives it, so a sideways wheel can
        // still scroll a vertical list.
        if (std::fabs(delta.x) > std::fabs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vec2 position = content->anchoredPosition() + delta * kWheelNotch * scrollSensitivity;
    // Elastic content may pass its end here; lateUpdate pulls it back.
    if (movementType == MovementType::Clamped)
        position += calculateOffset(position - content->anchoredPosition());
    setContentAnchoredPosition(position);
    mScrolling = true;
}

void ScrollRect::lateUpdate() {
    if (!content)
        return;
    updateBounds();
    // Unscaled time keeps the list moving while the game's time is slowed or stopped. A zero step
    // skips the motion below, which divides by it.
    float dt = Time::unscaledDeltaTime();
    Vec2 offset = calculateOffset({});
    if (dt > 0.0f) {
        if (!mDragging && (offset != Vec2{} || mVelocity != Vec2{})) {
            Vec2 position = content->anchoredPosition();
            for (int a = 0; a < 2; ++a) {
                float& v = comp(mVelocity, a);
                if (movementType == MovementType::Elastic && value(offset, a) != 0.0f) {
                    // A wheel move since the last update makes the spring three times slower for
                    // this frame, so it does not fight the wheel. The spring shares mVelocity with
                    // coasting, so a fling runs into it without a jump.
                    float smoothTime = std::max(0.001f, elasticity) * (mScrolling ? 3.0f : 1.0f);
                    float p = value(position, a);
                    comp(position, a) =
                        Mathf::smoothDamp(p, p + value(offset, a), v, smoothTime, Mathf::Infinity, dt);
                    if (std::fabs(v) < 1.0f)
                        v = 0.0f;
                } else if (inertia) {
                    // The rate is the share of speed left after one second, so the result does not
                    // depend on the frame rate: at 0.25, two steps of half a second each halve it.
                    v *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
                    if (std::fabs(v) < 1.0f)
                        v = 0.0f;
                    comp(position, a) += v * dt;
                } else {
                    v = 0.0f;
                }
            }
            if (movementType == MovementType::Clamped)
                position += calculateOffset(position - content->anchoredPosition());
            setContentAnchoredPosition(position);
        }
        if (mDragging && inertia) {
            // The previous position is the one stored at the end of an earlier update, so this
            // covers all drag events since. Blending by dt * 10, or 20 percent at 0.02 seconds,
            // evens out jerky input before release.
            Vec2 newVelocity = (content->anchoredPosition() - mPrevPosition) / dt;
            mVelocity = Vec2::lerp(mVelocity, newVelocity, dt * 10.0f);
        }
        if (!std::isfinite(mVelocity.x) || !std::isfinite(mVelocity.y))
            mVelocity = {};
    }
    Vec2 position = content->anchoredPosition();
    if (!mHavePrev || mViewBounds != mPrevViewBounds || mContentBounds != mPrevContentBounds ||
        position != mPrevPosition) {
        // The first pass just records a starting state, so listeners are not told of a change that
        // did not happen.
        if (mHavePrev)
            onValueChanged.invokeFrom(this, normalizedPosition());
        mPrevViewBounds = mViewBounds;
        mPrevContentBounds = mContentBounds;
        // A listener may have moved or cleared the content, so it is checked and read again.
        mPrevPosition = content ? content->anchoredPosition() : position;
        mHavePrev = true;
    }
    mScrolling = false;
}

// Ends any drag here, since onDrag ignores events while disabled and a stale flag would hold back
// coasting and springing once enabled again.
void ScrollRect::onEngineDisable() {
    mDragging = false;
    mScrolling = false;
    mVelocity = {};
}

} // namespace engine
