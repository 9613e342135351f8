#pragma once
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/math/Rect.h"
#include "engine/math/Vec2.h"

namespace engine {

// The transform of interface elements: a rectangle placed by anchors in its parent's rectangle.
//
// The rectangle's corners sit at the parent's anchor points (anchorMin, anchorMax, fractions of the
// parent's rectangle) plus offsets; `sizeDelta` is how much larger it is than the anchors' span and
// `anchoredPosition` is the offset of its pivot from the anchors' reference point. The local position
// (x, y) follows from those and is kept in step: setting the local position directly (tweens, game code)
// moves the anchored position with it, and a parent that changes size moves its children by their
// anchors. World coordinates under a screen-space canvas are screen pixels, origin at the bottom left.
//
// Documents select it with "transformType": "RectTransform" and give its fields under "transform";
// "anchoredPosition" is the placement to use there ("position" adds the depth, and gives x and y relative
// to the anchors only where no anchored position is given).
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    Vec2 anchorMin() const { return mAnchorMin; }
    void setAnchorMin(Vec2 v);
    Vec2 anchorMax() const { return mAnchorMax; }
    void setAnchorMax(Vec2 v);
    // Both anchors at once (one layout pass).
    void setAnchors(Vec2 min, Vec2 max);
    Vec2 pivot() const { return mPivot; }
    void setPivot(Vec2 v);
    Vec2 sizeDelta() const { return mSizeDelta; }
    void setSizeDelta(Vec2 v);
    Vec2 anchoredPosition() const;
    void setAnchoredPosition(Vec2 v);
    // Offsets of the lower-left and upper-right corners from their anchors.
    Vec2 offsetMin() const;
    void setOffsetMin(Vec2 v);
    Vec2 offsetMax() const;
    void setOffsetMax(Vec2 v);

    // The rectangle in local space, around the pivot.
    Rect rect() const;
    // Corners in local and world space: bottom left, top left, top right, bottom right.
    void getLocalCorners(Vec3 corners[4]) const;
    void getWorldCorners(Vec3 corners[4]) const;
    // Sets the size along one axis, keeping the anchors.
    void setSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of the parent, `inset` from it and `size` across.
    void setInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // A screen point (pixels, origin bottom left) in this rectangle's local space: the point where the
    // view ray through it meets the rectangle's plane. False when the plane is edge-on.
    bool screenPointToLocalPoint(Vec2 screenPoint, Vec2& local) const;
    bool containsScreenPoint(Vec2 screenPoint) const;
    // The same test on the rectangle as last laid out (the interface's passes lay everything out first).
    bool hitTest(Vec2 screenPoint) const;

    // Brings the local position of this node and every rectangle beneath it in line with the anchors.
    void layoutSubtree();
    // The same for this node alone (a walk that visits parents first).
    void layoutSelf() { applyLayout(); }

    // Brings this node's ancestors and itself in line, so world-space answers are current.
    void ensureLayout() const;

    // The rectangle of the parent in the parent's local space (empty at the origin under a plain transform).
    Rect parentRect() const;

    void onEngineEnable() override;
    void onEngineDisable() override;

    template <class F> static void fields(F& f) {
        f.template property<Vec3>("position", &Transform::localPosition, &RectTransform::setFieldPosition);
        f.template property<Quat>("rotation", &Transform::localRotation, &Transform::setLocalRotation);
        f.template property<Vec3>("scale", &Transform::localScale, &Transform::setLocalScale);
        f.template property<Vec2>("anchorMin", &RectTransform::anchorMin, &RectTransform::setAnchorMin);
        f.template property<Vec2>("anchorMax", &RectTransform::anchorMax, &RectTransform::setAnchorMax);
        f.template property<Vec2>("pivot", &RectTransform::pivot, &RectTransform::setPivot);
        f.template property<Vec2>("sizeDelta", &RectTransform::sizeDelta, &RectTransform::setSizeDelta);
        f.template property<Vec2>("anchoredPosition", &RectTransform::anchoredPosition,
                                  &RectTransform::setFieldAnchoredPosition);
    }

    // The rectangle transform of a component's object, swapping one in for a plain transform (interface
    // components call this when they wake, so code that builds objects by hand needs no extra step).
    static RectTransform* require(Component* component);
    // The transform as a rectangle, or null: a quick test that the interface's passes make per node.
    static RectTransform* cast(Transform* t);
    static const RectTransform* cast(const Transform* t) { return cast(const_cast<Transform*>(t)); }

    RectTransform();
    ~RectTransform() override;

private:
    // Field setters: once a document or copy gave the anchored position, "position" adds only the depth
    // (documents list their keys in any order).
    void setFieldPosition(Vec3 p);
    void setFieldAnchoredPosition(Vec2 v);
    // Where the pivot sits when the anchored position is zero, in the parent's local space.
    Vec2 anchorReference() const;
    // Takes over a local position that was set from outside.
    void syncFromLocal() const;
    // Writes the local position the anchors ask for; true when it moved.
    void applyLayout();
    void layoutChildren();
    static void touchShape();
    // A change of size: cached rectangles go stale and the layout around this one is marked.
    void resized();
    void onChildrenChanged() override;
    // This rectangle and its parent's, kept until a shape changes anywhere or this node's pose does.
    void refreshCache() const;

    Vec2 mAnchorMin{0.5f, 0.5f};
    Vec2 mAnchorMax{0.5f, 0.5f};
    Vec2 mPivot{0.5f, 0.5f};
    Vec2 mSizeDelta{100.0f, 100.0f};
    mutable Vec2 mAnchoredPosition;
    // The local (x, y) last written or taken over; a different local position was set from outside.
    mutable Vec2 mSyncedLocal;
    mutable bool mSynced = false;
    bool mAnchoredFromField = false;
    mutable Rect mRect;
    mutable Rect mParentRect;
    mutable uint64_t mCacheStamp = 0;
    mutable uint32_t mCacheVersion = 0;
};

} // namespace engine
