/*
 * Computes rectangles from anchors, pivot and size, and keeps the local position and the anchored
 * position in step. Sizes flow down from the parent through a cache checked against one global
 * stamp, while positions are written by applyLayout. Before anything uses or replaces the anchored
 * position, syncFromLocal takes over a local position set from outside. Setters that change the
 * shape therefore sync first, store the new values, call resized to make caches stale, and then
 * lay out this node and its children.
 */
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/TransformWatch.h"
#include "engine/ui/LayoutPass.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(RectTransform);

namespace {
// Set while a layout writes a local position, which is no change from outside.
bool sApplying = false;

// The cast is unchecked, so this hook must be called for rectangles only. Writes made by
// applyLayout are ignored here, or every layout would mark its own result as needing another.
void positionSet(Transform* t) {
    if (!sApplying)
        LayoutPass::mark(static_cast<RectTransform*>(t), false);
}

// Its anchors now measure against another rectangle, and so may its children's.
void parentChanged(Transform* t) {
    LayoutPass::mark(static_cast<RectTransform*>(t), true);
}
} // namespace

RectTransform::RectTransform() {
    mIsRect = true;
    // The static initialiser runs once, when the first rectangle is constructed, and installs both
    // hooks for all of them.
    static const bool watching = [] {
        detail::rectTransformWatch() = {&positionSet, &parentChanged};
        return true;
    }();
    (void)watching;
}

RectTransform::~RectTransform() {
    LayoutPass::forget(this);
}

RectTransform* RectTransform::cast(Transform* t) {
    return t && t->mIsRect ? static_cast<RectTransform*>(t) : nullptr;
}

namespace {
// Grows whenever any rectangle's anchors, pivot or size change: cached rectangles compare it.
uint64_t sShapeStamp = 1;
} // namespace

// One counter serves all rectangles: a change anywhere makes every cache stale, which spares a
// walk over the children but costs each rectangle a recomputation at its next read.
void RectTransform::touchShape() {
    ++sShapeStamp;
}

void RectTransform::resized() {
    touchShape();
    LayoutRebuilder::markLayoutForRebuild(this);
}

void RectTransform::onChildrenChanged() {
    LayoutRebuilder::markLayoutForRebuild(this);
    LayoutPass::mark(this, true);
}

// Asking the parent for its rect refreshes the parent's cache in turn, so a stale chain is
// recomputed from the top down. The stamp starts at 1 and a new cache at 0, so the first read
// computes.
void RectTransform::refreshCache() const {
    // A reparenting anywhere above changes this node's version, a change of shape the stamp.
    if (mCacheStamp == sShapeStamp && mCacheVersion == version())
        return;
    const RectTransform* p = cast(parent());
    mParentRect = p ? p->rect() : Rect{};
    // With a parent 400 wide, anchors 0 to 1 and a size delta of -20, the width is 400 - 20 = 380,
    // and a pivot of 0.5 puts the left side at -190. Under a plain transform the parent's size is
    // zero, leaving the size delta as the size.
    Vec2 size = Vec2::scale(mParentRect.size(), mAnchorMax - mAnchorMin) + mSizeDelta;
    mRect = {-mPivot.x * size.x, -mPivot.y * size.y, size.x, size.y};
    mCacheStamp = sShapeStamp;
    mCacheVersion = version();
}

Rect RectTransform::parentRect() const {
    refreshCache();
    return mParentRect;
}

Rect RectTransform::rect() const {
    refreshCache();
    return mRect;
}

// The pivot picks a point between the two anchors. For a parent spanning -200 to 200, anchors 0
// and 0.5 and pivot 0.5 give the fraction 0.25, so the reference is -200 + 400 * 0.25 = -100.
Vec2 RectTransform::anchorReference() const {
    Rect pr = parentRect();
    Vec2 at = mAnchorMin + Vec2::scale(mAnchorMax - mAnchorMin, mPivot);
    return pr.min() + Vec2::scale(pr.size(), at);
}

void RectTransform::syncFromLocal() const {
    Vec2 local = localPosition().xy();
    // The comparison is exact: any difference from the last synced value counts as a move from
    // outside. When only the parent's size changed, the local position still matches, so the
    // anchored position survives and applyLayout moves the node instead.
    if (mSynced && local == mSyncedLocal)
        return;
    mAnchoredPosition = local - anchorReference();
    mSyncedLocal = local;
    mSynced = true;
}

void RectTransform::applyLayout() {
    LayoutPass::laidOut(this, false);
    // Syncing has to come before the target is computed, or a position set by a tween would be
    // overwritten with the old anchored one.
    syncFromLocal();
    Vec2 want = anchorReference() + mAnchoredPosition;
    Vec3 local = localPosition();
    if (local.x != want.x || local.y != want.y) {
        sApplying = true;
        setLocalPosition({want.x, want.y, local.z});
        sApplying = false;
    }
    // Recording what was written keeps the next sync from mistaking it for an outside move.
    mSyncedLocal = localPosition().xy();
}

// The walk stops at a plain transform. Rectangles under one measure against an empty parent
// rectangle, so a change of size above does not alter their anchored placement.
void RectTransform::layoutChildren() {
    for (Transform* c : children())
        if (auto* rt = cast(c))
            rt->layoutSubtree();
}

void RectTransform::layoutSubtree() {
    LayoutPass::laidOut(this, true);
    applyLayout();
    layoutChildren();
}

// Lays out the path from the topmost ancestor down to this node, skipping plain transforms;
// siblings and children are left as they are.
void RectTransform::ensureLayout() const {
    std::vector<RectTransform*> chain;
    for (Transform* t = const_cast<RectTransform*>(this); t; t = t->parent())
        if (auto* rt = cast(t))
            chain.push_back(rt);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        (*it)->applyLayout();
}

void RectTransform::onEngineEnable() {
    layoutSubtree();
    LayoutRebuilder::markLayoutForRebuild(this);
}

void RectTransform::onEngineDisable() {
    LayoutRebuilder::markLayoutForRebuild(this);
}

void RectTransform::setAnchorMin(Vec2 v) {
    setAnchors(v, mAnchorMax);
}
void RectTransform::setAnchorMax(Vec2 v) {
    setAnchors(mAnchorMin, v);
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
    if (min == mAnchorMin && max == mAnchorMax)
        return;
    // The anchored position must be taken over while the old anchors are in place, since the
    // reference point is computed from them. setPivot syncs early for the same reason.
    syncFromLocal();
    mAnchorMin = min;
    mAnchorMax = max;
    resized();
    layoutSubtree();
}

void RectTransform::setPivot(Vec2 v) {
    if (v == mPivot)
        return;
    syncFromLocal();
    mPivot = v;
    resized();
    layoutSubtree();
}

void RectTransform::setSizeDelta(Vec2 v) {
    if (v == mSizeDelta)
        return;
    syncFromLocal();
    mSizeDelta = v;
    resized();
    layoutSubtree();
}

Vec2 RectTransform::anchoredPosition() const {
    syncFromLocal();
    return mAnchoredPosition;
}

void RectTransform::setAnchoredPosition(Vec2 v) {
    syncFromLocal();
    mAnchoredPosition = v;
    applyLayout();
}

// Whichever of the two fields is read first, the anchored position decides x and y: read later it
// overwrites them, read earlier it sets the flag that keeps them.
void RectTransform::setFieldPosition(Vec3 p) {
    if (mAnchoredFromField)
        p = {localPosition().x, localPosition().y, p.z};
    setLocalPosition(p);
}

void RectTransform::setFieldAnchoredPosition(Vec2 v) {
    mAnchoredFromField = true;
    setAnchoredPosition(v);
}

// A stretched rectangle with size delta -20, pivot 0.5 and anchored position 0 has a lower offset
// of 10 and an upper one of -10, a margin of 10 on both sides.
Vec2 RectTransform::offsetMin() const {
    return anchoredPosition() - Vec2::scale(mSizeDelta, mPivot);
}

Vec2 RectTransform::offsetMax() const {
    return anchoredPosition() + Vec2::scale(mSizeDelta, Vec2::one() - mPivot);
}

void RectTransform::setOffsetMin(Vec2 v) {
    Vec2 d = v - offsetMin();
    // The opposite corner stays put. With size delta 100, pivot 0.5 and anchored position 0,
    // moving the lower offset from -50 to -30 gives d = 20, size delta 80 and anchored position
    // 10, so the upper offset is still 10 + 40 = 50. It is worked out before the size delta
    // changes because both getters depend on the current state.
    Vec2 anchored = anchoredPosition() + Vec2::scale(d, Vec2::one() - mPivot);
    mSizeDelta -= d;
    resized();
    setAnchoredPosition(anchored);
    // setAnchoredPosition places this node alone, so the children need their own pass after the
    // change of size.
    layoutChildren();
}

void RectTransform::setOffsetMax(Vec2 v) {
    Vec2 d = v - offsetMax();
    Vec2 anchored = anchoredPosition() + Vec2::scale(d, mPivot);
    mSizeDelta += d;
    resized();
    setAnchoredPosition(anchored);
    layoutChildren();
}

void RectTransform::setSizeWithCurrentAnchors(Axis axis, float size) {
    int i = static_cast<int>(axis);
    // The size delta is what the anchors' span does not supply: a size of 300 across a span of 400
    // needs -100.
    Vec2 span = Vec2::scale(parentRect().size(), mAnchorMax - mAnchorMin);
    Vec2 sd = mSizeDelta;
    (i == 0 ? sd.x : sd.y) = size - (i == 0 ? span.x : span.y);
    setSizeDelta(sd);
}

void RectTransform::setInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    bool vertical = edge == Edge::Top || edge == Edge::Bottom;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float anchor = fromEnd ? 1.0f : 0.0f;
    Vec2 amin = mAnchorMin, amax = mAnchorMax, sd = mSizeDelta, pos = anchoredPosition();
    float& minA = vertical ? amin.y : amin.x;
    float& maxA = vertical ? amax.y : amax.x;
    // Both anchors on this axis collapse onto the chosen edge, so the size delta becomes the size
    // itself; the other axis keeps its values. For the right edge, inset 10, size 100 and pivot
    // 0.5 give -10 - 50 = -60, so the rectangle runs from 110 to 10 left of that edge.
    minA = maxA = anchor;
    (vertical ? sd.y : sd.x) = size;
    float pivot = vertical ? mPivot.y : mPivot.x;
    (vertical ? pos.y : pos.x) = fromEnd ? -inset - size * (1.0f - pivot) : inset + size * pivot;
    mAnchorMin = amin;
    mAnchorMax = amax;
    mSizeDelta = sd;
    resized();
    setAnchoredPosition(pos);
    layoutChildren();
}

void RectTransform::getLocalCorners(Vec3 corners[4]) const {
    Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0.0f};
    corners[1] = {r.xMin(), r.yMax(), 0.0f};
    corners[2] = {r.xMax(), r.yMax(), 0.0f};
    corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::getWorldCorners(Vec3 corners[4]) const {
    ensureLayout();
    getLocalCorners(corners);
    const Mat4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i)
        corners[i] = m.multiplyPoint3x4(corners[i]);
}

bool RectTransform::screenPointToLocalPoint(Vec2 screenPoint, Vec2& local) const {
    ensureLayout();
    // Screen-space canvases put screen pixels in world x and y; the view looks along +z.
    Vec3 normal = rotation() * Vec3::forward();
    if (std::fabs(normal.z) < 1e-6f)
        return false;
    Vec3 origin{screenPoint.x, screenPoint.y, 0.0f};
    // The ray's direction is +z, so its dot product with the normal is normal.z, which the test
    // above keeps away from zero.
    float t = Vec3::dot(position() - origin, normal) / normal.z;
    Vec3 hit = origin + Vec3::forward() * t;
    local = inverseTransformPoint(hit).xy();
    // A collapsed scale can make the inverse give infinities or NaN. In that case the output has
    // been written but must not be used.
    return std::isfinite(local.x) && std::isfinite(local.y);
}

bool RectTransform::containsScreenPoint(Vec2 screenPoint) const {
    ensureLayout();
    return hitTest(screenPoint);
}

bool RectTransform::hitTest(Vec2 screenPoint) const {
    // The view ray runs along z, so the point is on the rectangle exactly when it lies inside the
    // rectangle's outline projected onto the screen (a parallelogram), which needs no inverse.
    Rect r = rect();
    const Mat4& m = localToWorldMatrix();
    const Vec2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMax(), r.yMin()}, {r.xMax(), r.yMax()}, {r.xMin(), r.yMax()}};
    Vec2 c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = m.multiplyPoint3x4(Vec3(local[i])).xy();
    float area = Vec2::cross(c[1] - c[0], c[3] - c[0]);
    // Written as a negated comparison so that a NaN area fails too, along with a rectangle seen
    // edge-on or without size.
    if (!(std::fabs(area) > 1e-6f))
        return false;
    // Half-open like Rect::contains: the right and top edges belong to the neighbour beyond them.
    for (int i = 0; i < 4; ++i) {
        // Multiplying by the area makes inside positive whichever way the corners wind, so
        // mirrored rectangles work. Edge 1 is the local right side and edge 2 the top: for an
        // unrotated rectangle from 0 to 100, x = 0 hits and x = 100 misses.
        float side = Vec2::cross(c[(i + 1) % 4] - c[i], screenPoint - c[i]) * area;
        bool exclusive = i == 1 || i == 2;
        if (side < 0.0f || (exclusive && side == 0.0f))
            return false;
    }
    return true;
}

// Returns null for a null component or one without an object. An existing rectangle is returned as
// it is, so repeated calls do not replace it.
RectTransform* RectTransform::require(Component* component) {
    GameObject* go = component ? component->gameObject() : nullptr;
    if (!go)
        return nullptr;
    if (auto* rt = cast(go->transform()))

        return rt;
    return static_cast<RectTransform*>(go->replaceTransform(std::make_unique<RectTransform>()));
}

} // namespace engine
