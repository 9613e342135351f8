/*
 * Moves the camera rig once per managed late update with the tracker that trackingStyle picks, and
 * answers questions about the view. The smoothing trackers set smoothTarget and ease the transform
 * towards it, with smoothVelocity carrying the speed between updates; placeRig() jumps and resets
 * both. Framing turns a wanted width or height into a depth, the rig standing at negative z before
 * the plane z = 0. Boundary and kill colliders are placed from the view's corners, on request or
 * while updateBoundaryFrames counts down. Shaking offsets the camera's own transform beneath the
 * rig, so it does not disturb tracking.
 */
#include "stage/PrismhopCamera.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Plane.h"
#include "engine/physics/BoxCollider2D.h"
#include "framework/Colors.h"
#include "framework/Extensions.h"
#include "framework/LayerModel.h"
#include "framework/RandomModel.h"
#include "framework/SmartCanvas.h"
#include "framework/SmoothDamp.h"
#include "framework/TimeModel.h"
#include "stage/CameraColliderAligner.h"

ENGINE_REGISTER_COMPONENT(PrismhopCamera);

using engine::Vec2;
using engine::Vec3;

namespace {

float& axis(Vec3& v, bool x) {
    return x ? v.x : v.y;
}
float axis(const Vec3& v, bool x) {
    return x ? v.x : v.y;
}

// A bound of 0 is no bound unless the low one is set explicitly; a clamp writes the bound into both the
// candidate and the smooth target.
void clampAxis(Vec3& candidate, Vec3& target, bool x, Vec2 range, bool lowSet = false) {
    // With the range (0, 50), a candidate of -3 stays when lowSet is false and becomes 0 when it
    // is true; 60 becomes 50 either way.
    if ((lowSet || range.x != 0.0f) && axis(candidate, x) < range.x)
        axis(candidate, x) = axis(target, x) = range.x;
    if (range.y != 0.0f && axis(candidate, x) > range.y)
        axis(candidate, x) = axis(target, x) = range.y;
}

} // namespace

void PrismhopCamera::awake() {
    // The rig that woke last is the shared one, which getBackgroundColor() and DisableOffscreen
    // use.
    instance = this;
    if (!mCam)
        mCam = getComponentInChildren<engine::Camera>(true);
    // A rig without a camera can neither frame nor convert; it logs once and keeps still.
    if (!mCam)
        engine::Log::error(gameObject()->path() + ": camera rig without a camera");
}

void PrismhopCamera::onEnable() {
    ManagedUpdateController::RegisterLateUpdate(this);
}

void PrismhopCamera::onDisable() {
    ManagedUpdateController::UnregisterLateUpdate(this);
}

float PrismhopCamera::levelDelta() const {
    // Tracking and shaking both run on the Level channel's clock, so they slow down or pause with
    // it.
    return TimeModel::Instance().deltaTime(TimeModel::Channel::Level);
}

void PrismhopCamera::ManagedLateUpdate() {
    switch (trackingStyle) {
    case TrackingStyle::AlongVector:
        // The styles that read the focus unchecked are guarded here; trackAbsolute() and
        // trackFixed() cope with a missing one themselves.
        if (focusObj)
            trackAlongVector();
        break;
    case TrackingStyle::Absolute:
        trackAbsolute();
        break;
    case TrackingStyle::Fixed:
        trackFixed();
        break;
    case TrackingStyle::AlongRay:
        if (focusObj)
            trackAlongRay();
        break;
    case TrackingStyle::Tower:
        if (focusObj)
            trackTower();
        break;
    case TrackingStyle::Platformer:
        if (focusObj)
            trackPlatformer();
        break;
    }
    // Runs after the tracker, so the colliders match the position the rig has just taken.
    if (updateBoundaryFrames > 0) {
        --updateBoundaryFrames;
        updateBoundaries();
    }
}

// ---- framing ----

float PrismhopCamera::depthForWidth(float width) const {
    if (!mCam)
        return 0.0f;
    const float t = std::tan(mCam->fieldOfView * 0.017453292f * 0.5f);
    // Half the width over the aspect is half the height, and that over the tangent of half the
    // vertical field of view is the distance. A 60 degree view with aspect 0.5 needs 5 / 0.5 /
    // 0.577 = 17.3 for a width of 10.
    return (width * 0.5f) / mCam->aspect() / t;
}

float PrismhopCamera::depthForHeight(float height) const {
    if (!mCam)
        return 0.0f;
    const float t = std::tan(mCam->fieldOfView * 0.017453292f * 0.5f);
    // No aspect here, as the field of view is vertical already: a height of 10 at 60 degrees needs
    // 5 / 0.577 = 8.7.
    return (height * 0.5f) / t;
}

// A custom height wins in both branches. Without it, a custom width or a quite tall screen frames
// by targetWidth; with none of these the rig keeps its z. Computed depths are negated because the
// rig stands on the negative side of z = 0.
float PrismhopCamera::framingDepth() const {
    if (!mCam)
        return transform()->position().z;
    if (useCustomWidth || SmartCanvas::isQuiteTall())
        return -(useCustomHeight ? depthForHeight(targetHeight) : depthForWidth(targetWidth));
    if (useCustomHeight)
        return -depthForHeight(targetHeight);
    return transform()->position().z;
}

// Jumps without easing. The target and the velocity have to be reset too, or the next smoothing
// step would pull the rig back towards the old target and carry on at the old speed.
void PrismhopCamera::placeRig(Vec3 position) {
    transform()->setPosition(position);
    smoothTarget = position;
    smoothVelocity = Vec3::zero();
}

void PrismhopCamera::setTrackingStyle(TrackingStyle style) {
    trackingStyle = style;
    // trackFixed() places the rig once per request, so switching to it has to make one; the other
    // styles ignore the flag.
    fixedPositionNeedsUpdate = true;
}

// Changes the focus without moving the rig, which reacts when a tracker next runs. A null object
// halts the styles that need a focus.
void PrismhopCamera::trackObject(engine::GameObject* object) {
    updateBoundaries();
    focusObj = object;
}

void PrismhopCamera::moveToStart(Vec3 point) {
    if (trackingStyle == TrackingStyle::Fixed) {
        fixedPositionNeedsUpdate = true;
        return;
    }
    if (!mCam)
        return;
    const engine::Ray ray = mCam->screenPointToRay(
        Vec3(SmartCanvas::width() * 0.5f, startPosScreenOffset * SmartCanvas::height(), 0.0f));
    // point.y is not used: the height is the y of the unit ray through the start offset times
    // point.z, so 0.2 and 10 give 2.
    const float y = ray.direction.normalized().y * point.z;
    placeRig(Vec3(point.x, y, framingDepth()));
}

void PrismhopCamera::snapToPosition(Vec3 point) {
    // Absolute averages the point with the secondary targets and keeps its depth, the way
    // trackAbsolute() does, so a snap to the focus is not eased away again. Fixed ignores the
    // point and only asks to be placed anew.
    switch (trackingStyle) {
    case TrackingStyle::Absolute: {
        Vec3 sum = point;
        for (auto& target : secondaryTargets)
            if (target)
                sum += target->position();
        const float count = static_cast<float>(secondaryTargets.size() + 1);
        placeRig(Vec3(sum.x / count, sum.y / count, transform()->position().z));
        break;
    }
    case TrackingStyle::Fixed:
        fixedPositionNeedsUpdate = true;
        break;
    default:
        placeRig(Vec3(point.x, point.y, framingDepth()));
        break;
    }
}

void PrismhopCamera::snapToPosition(const std::vector<Vec3>& points) {
    // An empty list has no mean and leaves the rig alone. Otherwise the mean goes on as one point,
    // so under Absolute the whole list weighs as much as a single secondary target.
    if (points.empty())
        return;
    Vec3 sum;
    for (const Vec3& p : points)
        sum += p;
    snapToPosition(sum / static_cast<float>(points.size()));
}

void PrismhopCamera::setTrackingRay(Vec3 origin, Vec3 dir) {
    // Has to be of unit length, since trackAlongRay() reads dot products with it as distances.
    trackingRay = {origin, dir.normalized()};
}

void PrismhopCamera::setCustomWidth(float w) {
    // Stored only; the depth changes at the next jump that asks framingDepth().
    targetWidth = w;
    useCustomWidth = true;
}

void PrismhopCamera::setCustomHeight(float h) {
    targetHeight = h;
    useCustomHeight = true;
}

// The first flag lets the rig go back against its direction of movement; the second keeps
// trackTower() from clearing the first by itself.
void PrismhopCamera::downwardTrackingManualOverride(bool down, bool manual) {
    adjustDownward = down;
    downwardAdjustManualOverride = manual;
}

void PrismhopCamera::moveToTarget() {
    if (trackingStyle == TrackingStyle::Fixed) {
        fixedPositionNeedsUpdate = true;
        return;
    }
    if (!focusObj)
        return;
    const Vec3 focus = focusObj->transform()->position();
    placeRig(Vec3(focus.x, focus.y, framingDepth()));
    // The rig now stands level with the focus instead of moveThreshold behind it; the flag lets a
    // tracker propose that spot further back.
    adjustDownward = true;
}

void PrismhopCamera::moveDownToTarget() {
    if (!focusObj)
        return;
    const Vec3 focus = focusObj->transform()->position();
    // Written directly because replaceSmoothTarget(), with useSmoothTarget on, would refuse a
    // target behind the old one. The rig itself does not jump but eases there, at its present
    // depth.
    smoothTarget = Vec3(focus.x, focus.y, transform()->position().z);
    adjustDownward = true;
}

float PrismhopCamera::getDynamicCameraSmoothingTime(float dist, float minDist, float maxDist, float minTime,
                                                    float maxTime) {
    // Goes from maxTime to minTime as the distance grows. maxDist is the length of the ramp beyond
    // minDist, not its end: with 2 and 10, a distance of 7 gives the midpoint and minTime is
    // reached at 12.
    return maxTime + (minTime - maxTime) * engine::Mathf::clamp((dist - minDist) / maxDist, 0.0f, 1.0f);
}

float PrismhopCamera::getWidthAtDepth() const {
    if (!mCam)
        return 0.0f;
    return transform()->position().z * 2.0f * std::tan(mCam->fieldOfView * 0.5f * engine::Mathf::Deg2Rad) *
           mCam->aspect();
}

// ---- tracking ----

void PrismhopCamera::replaceSmoothTarget(Vec3 candidate, Vec3 dir) {
    // With useSmoothTarget on, the target only advances along dir. For dir up and a target at y =
    // 5, a candidate at 7 gives -2 and is taken, while one at 4 gives 1 and is dropped.
    if (!useSmoothTarget || Vec3::dot(smoothTarget - candidate, dir) < 0.0f)
        smoothTarget = candidate;
}

void PrismhopCamera::smoothToTarget(float time) {
    transform()->setPosition(SmoothDamp::step(transform()->position(), smoothTarget, smoothVelocity, time,
                                              maxSpeed, levelDelta()));
}

void PrismhopCamera::followPastThreshold(Vec3 focus, bool releaseDownward) {
    const Vec3 pos = transform()->position();
    // How far the focus is ahead along moveDir, which must be of unit length. The candidate puts
    // the rig moveThreshold behind the focus: with a threshold of 2, d = 5 moves it 3 forward, and
    // d = 1 would move it 1 back. The backward move is allowed only while adjustDownward is set;
    // otherwise the candidate is the present position.
    const float d = Vec3::dot(focus - pos, moveDir);
    Vec3 candidate = pos + moveDir * (d - moveThreshold);
    float time = smoothTime;
    if (d > moveThreshold) {
        // Going forward again ends the permission to go back, unless the manual override of the
        // tower style keeps it.
        if (releaseDownward)
            adjustDownward = false;
    } else if (adjustDownward) {
        time = smoothTimeDown;
    } else {
        candidate = pos;
    }
    replaceSmoothTarget(candidate, moveDir);
    smoothToTarget(time);
}

void PrismhopCamera::trackAlongVector() {
    followPastThreshold(focusObj->transform()->position(), true);
}

void PrismhopCamera::trackAbsolute() {
    const Vec3 pos = transform()->position();
    // The rig's own position stands in for a missing focus, so with no secondary targets either it
    // holds still.
    Vec3 sum = focusObj ? focusObj->transform()->position() : pos;
    for (auto& target : secondaryTargets)
        if (target)
            sum += target->position();
    const float count = static_cast<float>(secondaryTargets.size() + 1);
    smoothTarget = Vec3(sum.x / count, sum.y / count, pos.z);
    smoothToTarget(smoothTime);

    const float roll = transform()->eulerAngles().z;
    // Takes the shorter way round: from 350 to 10 this gives 20, and from 10 to 350 it gives 340,
    // which becomes -20.
    float delta = engine::Mathf::repeat(targetAngle - roll, 360.0f);
    if (delta > 180.0f)
        delta -= 360.0f;
    // Aims at roll + delta, not at targetAngle, so the damping never sees a difference above 180
    // degrees.
    const float newRoll =
        SmoothDamp::step(roll, roll + delta, smoothVelAng, smoothTimeAng, maxSpeedAng, levelDelta());
    transform()->setEulerAngles(Vec3(0.0f, 0.0f, newRoll));
}

void PrismhopCamera::trackFixed() {
    if (!fixedPositionNeedsUpdate || !mCam)
        return;
    // Cleared only when a camera is present, so a request made without one stays pending.
    fixedPositionNeedsUpdate = false;
    const float y = focusObj ? focusObj->transform()->position().y : 0.0f;
    // The larger depth fits both extents: if the width needs 12 and the height 15, the rig goes to
    // z = -15.
    const float depth = std::max(depthForWidth(fixedFrameWidth), depthForHeight(fixedFrameHeight));
    placeRig(Vec3(fixedOffset.x, y + fixedOffset.y, -depth));
}

void PrismhopCamera::trackAlongRay() {
    const Vec3 pos = transform()->position();
    const Vec3 r = trackingRay.direction;
    // The threshold rule of followPastThreshold(), measured along the ray and with rayOffsets
    // added to the focus.
    const float d = Vec3::dot(focusObj->transform()->position() + rayOffsets - pos, r);
    Vec3 candidate = pos;
    float time = smoothTime;
    if (d > moveThreshold) {
        adjustDownward = false;
        candidate = pos + r * (d - moveThreshold);
    } else if (adjustDownward) {
        candidate = pos + r * (d - moveThreshold);
        time = smoothTimeDown;
    }
    replaceSmoothTarget(candidate, r);
    // Each pass removes 30% of the target's sideways distance from the ray line.
    const Vec3 g(trackingRay.origin.x - smoothTarget.x, trackingRay.origin.y - smoothTarget.y, 0.0f);
    // The part of the gap that runs along the ray. Taking it out leaves a purely sideways pull, so
    // progress along the ray is unchanged: for a ray straight up and a gap of (10, -50), e is -50
    // and the target moves by (3, 0).
    const float e = Vec3::dot(g, r);
    smoothTarget += (g - r * e) * 0.3f;
    smoothToTarget(time);
    // Done after the easing, since it corrects the position the rig has actually taken.
    if (focusSideMargin > 0.0f)
        holdFocusInsideSides();
}

void PrismhopCamera::holdFocusInsideSides() {
    const Vec2 h = getVisibleBoundsHorizontal();
    // How far the focus may stray from the centre. A view from -5 to 5 with a margin of 1 leaves
    // 4, so a focus at x = 6 shifts the rig by 2. A margin of half the width or more leaves no
    // room and turns the hold off.
    const float room = (h.y - h.x) * 0.5f - focusSideMargin;
    if (room <= 0.0f)
        return;
    Vec3 pos = transform()->position();
    const float x = focusObj->transform()->position().x;
    const float centre = (h.x + h.y) * 0.5f;
    float shift = 0.0f;
    if (x < centre - room)
        shift = x - (centre - room);
    else if (x > centre + room)
        shift = x - (centre + room);
    if (shift == 0.0f)
        return;
    // Held at once rather than eased: the smoothing would let the focus reach the edge first.
    pos.x += shift;
    // The target shifts as well, or the next step would ease the rig back towards the old one.
    smoothTarget.x += shift;
    transform()->setPosition(pos);
}

void PrismhopCamera::trackTower() {
    Vec3 focus = focusObj->transform()->position();
    if (!secondaryTargets.empty()) {
        // The mean is over the targets still there: a destroyed one must not pull it toward the origin.
        Vec3 sum;
        int count = 0;
        for (auto& target : secondaryTargets)
            if (target) {
                sum += target->position() + towerCameraOffset;
                ++count;
            }
        if (count > 0) {
            const Vec3 mean = sum / static_cast<float>(count);
            // The mean acts as a floor: a focus that drops below the group is replaced by the
            // group's mean, while a higher one is followed itself.
            if (focus.y < mean.y)
                focus = mean;
        }
    }
    followPastThreshold(focus, !downwardAdjustManualOverride);
}

void PrismhopCamera::trackPlatformer() {
    // The rig moves along x when moveDir has no y part and along y otherwise; the jump axis is the
    // other of the two.
    const bool moveOnX = moveDir.y == 0.0f;
    const bool jumpOnX = !moveOnX;
    const Vec3 jumpDir = moveOnX ? Vec3::up() : Vec3::right();
    const Vec3 pos = transform()->position();
    const Vec3 focus = focusObj->transform()->position();
    const Vec3 offset(focus.x + platformerOffsets.x - pos.x, focus.y + platformerOffsets.y - pos.y, 0.0f);
    Vec3 candidate = pos;

    const float m = axis(offset, moveOnX);
    // Whichever side the focus is on, the rig aims to end moveThreshold behind it. With moveDir
    // (1, 0) and a threshold of 2, m = 5 moves the candidate by 3 and m = -3 by -5.
    if (std::fabs(m) > moveThreshold) {
        adjustDownward = false;
        candidate += moveDir * (m - moveThreshold);
    }

    const float j = axis(offset, jumpOnX);
    // How far the focus may stray either way on the jump axis before the rig reacts; the y
    // component serves below as the length of a ramp.
    const float box = boundingBoxMinMax.x;
    bool inside = true;
    if (std::fabs(j) > box) {
        adjustDownward = false;
        candidate += jumpDir * (j - box);
        // A small change of the jump-axis target counts as staying inside the box.
        inside = std::fabs(axis(candidate, jumpOnX) - axis(smoothTarget, jumpOnX)) < box * 0.5f;
    }
    // Keeps the earlier target on the jump axis, so small hops do not change it. Leaving the rig's
    // present position there would cut short an easing still under way.
    if (inside)
        axis(candidate, jumpOnX) = axis(smoothTarget, jumpOnX);
    smoothTarget = candidate;

    // Must follow the assignment above, as the clamp corrects the target too; the clamped
    // candidate then feeds the ramp below.
    clampAxis(candidate, smoothTarget, moveOnX, cameraMinMaxMoveAxisPos);
    clampAxis(candidate, smoothTarget, jumpOnX, cameraMinMaxJumpAxisPos, jumpAxisFloorSet);

    // With a box of 2 and a ramp of 4, a candidate 4 ahead gives k = 0.5, halfway from the y time
    // to the x time. The distance is signed, so a candidate on the negative side gives 0 and the
    // full y time.
    const float k =
        engine::Mathf::clamp((axis(candidate - pos, jumpOnX) - box) / boundingBoxMinMax.y, 0.0f, 1.0f);
    const float jumpTime =
        smoothTimeOnJumpAxisRange.y + (smoothTimeOnJumpAxisRange.x - smoothTimeOnJumpAxisRange.y) * k;

    const float dt = levelDelta();
    Vec3 next = pos;
    // Each axis is eased separately because the jump axis has its own time; each keeps its speed
    // in its own component of smoothVelocity.
    axis(next, jumpOnX) = SmoothDamp::step(axis(pos, jumpOnX), axis(smoothTarget, jumpOnX),
                                           axis(smoothVelocity, jumpOnX), jumpTime, maxSpeed, dt);
    axis(next, moveOnX) = SmoothDamp::step(axis(pos, moveOnX), axis(smoothTarget, moveOnX),
                                           axis(smoothVelocity, moveOnX), smoothTime, maxSpeed, dt);
    next.z = SmoothDamp::step(pos.z, smoothTarget.z, smoothVelocity.z, smoothTime, maxSpeed, dt);
    transform()->setPosition(next);
}

// ---- colliders ----

void PrismhopCamera::updateBoundaries() {
    if (!mCam)
        return;
    const float distance = -transform()->position().z;
    const Vec3 lowWorld = mCam->viewportToWorldPoint(Vec3(0.0f, 0.0f, distance));
    const Vec3 highWorld = mCam->viewportToWorldPoint(Vec3(1.0f, 1.0f, distance));
    auto kill = [this](size_t i) -> engine::Transform* {
        return i < killBoundaries.size() ? killBoundaries[i].get() : nullptr;
    };

    if (!boundaryEnabled) {
        if (!killEnabled)
            return;
        // These are world positions, without the margins and the roll that the placing further
        // down takes into account.
        const Vec3 mid = (lowWorld + highWorld) * 0.5f;
        if (auto* left = kill(0))
            left->setPosition(Vec3(lowWorld.x, mid.y, mid.z));
        if (auto* right = kill(1))
            right->setPosition(Vec3(highWorld.x, mid.y, mid.z));
        // Without boundaries only the sides kill: the top and bottom colliders have no place beyond a
        // view that keeps no edges, and left where they are they would lie across the view.
        for (size_t i : {size_t{2}, size_t{3}})
            if (auto* edge = kill(i))
                Extensions::Deactivate(edge->gameObject());
        return;
    }

    // Placed in the rig's own frame, so the colliders turn with a rolled rig.
    const Vec3 low = transform()->inverseTransformPoint(lowWorld);
    const Vec3 high = transform()->inverseTransformPoint(highWorld);
    const Vec3 mid = (low + high) * 0.5f;
    // Positive margins push the colliders outward, away from the view.
    const float mx = extraBoundaryMargins.x;
    const float my = extraBoundaryMargins.y;
    auto place = [this](engine::Transform* t, Vec3 rigLocal) {
        if (t)
            t->setPosition(transform()->transformPoint(rigLocal));
    };
    auto boundary = [this](size_t i) -> engine::Transform* {
        return i < boundaries.size() ? boundaries[i].get() : nullptr;
    };
    // Side boundaries and side kill colliders share these two places; only the top and bottom ones
    // differ.
    const Vec3 leftPos(low.x - mx, mid.y, mid.z);
    const Vec3 rightPos(high.x + mx, mid.y, mid.z);
    place(boundary(0), leftPos);
    place(boundary(1), rightPos);
    place(boundary(2), Vec3(mid.x, high.y + my, mid.z));
    place(boundary(3), Vec3(mid.x, low.y - my, mid.z));
    place(kill(0), leftPos);
    place(kill(1), rightPos);
    // The top and bottom kill colliders lie wholly beyond the view, by their own height: a ball
    // touching the edge is still in sight.
    auto placeBeyond = [&](engine::Transform* t, bool on, float edgeY, float outward) {
        if (!t)
            return;
        // Brings back an edge that the branch without boundaries switched off. When `on` is false
        // the collider is still placed, but its activation is left alone.
        if (on)
            Extensions::Activate(t->gameObject());
        float h = 0.0f;
        if (auto* box = t->gameObject()->getComponentInChildren<engine::BoxCollider2D>(true))
            h = box->size().y;
        // For a box centred on its transform, an edge at 10, a height of 2 and no margin put the
        // centre at 12, so it spans 11 to 13. Without a box only the margin counts.
        place(t, Vec3(mid.x, edgeY + outward * (h + my), mid.z));
    };
    placeBeyond(kill(2), killEnabled, high.y, 1.0f);
    placeBeyond(kill(3), killEnabled && killBelowEnabled, low.y, -1.0f);
    if (auto* fifth = boundary(4)) {
        const Vec3 rig = transform()->position();
        fifth->setLocalPosition(Vec3(rig.x, rig.y, fifth->position().z));
    }
}

void PrismhopCamera::enableBoundary(bool collideAll) {
    boundaryEnabled = true;
    CameraColliderAligner::setBoundariesActive(boundaries, true, collideAll);
}

void PrismhopCamera::disableBoundary() {
    boundaryEnabled = false;
    CameraColliderAligner::setBoundariesActive(boundaries, false);
    // The kill colliders go off too, so a caller that wants them without boundaries has to call
    // enableKill() after this.
    for (auto& k : killBoundaries)
        if (k)
            Extensions::Deactivate(k->gameObject());
}

void PrismhopCamera::enableKill(bool below) {
    killEnabled = true;
    killBelowEnabled = below;
    for (size_t i = 0; i < killBoundaries.size(); ++i)
        if (auto& k = killBoundaries[i]) {
            // Slots 0 to 2 are left, right and top; from slot 3, the bottom, `below` decides.
            if (i < 3 || below)
                Extensions::Activate(k->gameObject());
            else
                Extensions::Deactivate(k->gameObject());
        }
    // Placed at the view's edges now: a kill collider left where the template put it (the view's
    // middle) would end the run of a ball in plain sight.
    updateBoundaries();
}

void PrismhopCamera::disableKill() {
    killEnabled = false;
    killBelowEnabled = false;
    for (auto& k : killBoundaries)
        if (k)
            Extensions::Deactivate(k->gameObject());
}

// ---- shake ----

void PrismhopCamera::startShake(bool isLarge) {
    // The shake overwrites the local position and ends by zeroing it, which on the rig's own
    // transform would undo the tracking.
    if (camTransform() == transform()) {
        engine::Log::error("Error, can't shake when camera is on same transform as PrismhopCamera");
        return;
    }
    // In each pair x belongs to the small shake and y to the large one.
    shakeTime = isLarge ? shakeTimeRange.y : shakeTimeRange.x;
    currentShakeSmoothSpeed = isLarge ? shakeSmoothSpeed.y : shakeSmoothSpeed.x;
    currentShakeDelay = isLarge ? shakeDelay.y : shakeDelay.x;
    currentShakeRange = isLarge ? shakeRange.y : shakeRange.x;
    startRoutine(shakeRoutine());
}

engine::Routine PrismhopCamera::shakeRoutine() {
    float hold = 0.0f;
    Vec2 point;
    Vec2 velocity;
    while (true) {
        // The offset returns to zero at the end, so the camera sits exactly on the rig again.
        if (shakeTime <= 0.0f) {
            if (engine::Transform* shaken = camTransform())
                shaken->setLocalPosition(Vec3::zero());
            co_return;
        }
        const float dt = levelDelta();
        shakeTime -= dt;
        if (hold <= 0.0f) {
            // A draw of zero or less has a new point picked in the next frame; a positive one
            // keeps the point until it has run down.
            hold = RandomModel::Range(-currentShakeDelay, currentShakeDelay);
            point.x = RandomModel::Range(-currentShakeRange, currentShakeRange);
            point.y = RandomModel::Range(-currentShakeRange, currentShakeRange);
        } else {
            hold -= dt;
        }
        // From the drawn point toward the previous offset, so the result lands close to the point.
        shakeNow =
            SmoothDamp::step(point, shakeNow, velocity, currentShakeSmoothSpeed, engine::Mathf::Infinity, dt);
        // Looked up again in each frame, since the camera may have gone during the wait.
        if (engine::Transform* shaken = camTransform())
            shaken->setLocalPosition(Vec3(shakeNow.x, shakeNow.y, 0.0f));
        co_await engine::nextFrame();
    }
}

void PrismhopCamera::enableSpriteLighting(bool on) {
    if (spriteLighting)
        spriteLighting->setEnabled(on);
}

// ---- view queries ----

engine::Color PrismhopCamera::getBackgroundColor() {
    // Goes through the shared instance, so it also answers, with the fallback colour, before a rig
    // has woken.
    PrismhopCamera* rig = instance;
    if (!rig || !rig->mCam)
        return Colors::hopGray();
    return rig->mCam->backgroundColor;
}

Vec3 PrismhopCamera::ViewportToWorldPoint(Vec3 p) const {
    if (!mCam)
        return p;
    return mCam->viewportToWorldPoint(p);
}

Vec3 PrismhopCamera::WorldToScreen(Vec3 p) const {
    if (!mCam)
        return p;
    return mCam->worldToScreenPoint(p);
}

Vec3 PrismhopCamera::worldPos(Vec2 screenPoint) const {
    // Without a camera the screen values come back unconverted, in pixels and not world units.
    if (!mCam)
        return Vec3(screenPoint.x, screenPoint.y, 0.0f);
    const engine::Ray ray = mCam->screenPointToRay(Vec3(screenPoint.x, screenPoint.y, 0.0f));
    float distance = 0.0f;
    // Finds where the ray meets the plane z = 0. If it reports no hit, the point 100 units along
    // the ray is returned, so the caller still gets a position.
    if (!engine::Plane(Vec3::back(), Vec3::zero()).raycast(ray, distance)) {
        engine::Log::warning("Camera not pointed to origin from input (" + std::to_string(screenPoint.x) +
                             ", " + std::to_string(screenPoint.y) + ")");
        distance = 100.0f;
    }
    return ray.origin + ray.direction * distance;
}

Vec2 PrismhopCamera::getVisibleBounds() const {
    if (!mCam)
        return {};
    const float z = transform()->position().z;
    const Vec3 a = mCam->viewportToWorldPoint(Vec3(0.0f, 0.0f, z));
    const Vec3 b = mCam->viewportToWorldPoint(Vec3(1.0f, 1.0f, z));
    // The distance passed above is z itself, not its negative as in updateBoundaries(), so the
    // corners can come back swapped; min and max put them in order as (bottom, top).
    return {std::min(a.y, b.y), std::max(a.y, b.y)};
}

Vec2 PrismhopCamera::getVisibleBoundsHorizontal() const {
    if (!mCam)
        return {};
    const float z = transform()->position().z;
    const Vec3 a = mCam->viewportToWorldPoint(Vec3(0.0f, 0.5f, z));
    const Vec3 b = mCam->viewportToWorldPoint(Vec3(1.0f, 0.5f, z));
    // Ordered as (left, right) for the same reason; holdFocusInsideSides() relies on it for a
    // positive width.
    return {std::min(a.x, b.x), std::max(a.x, b.x)};
}

float PrismhopCamera::getVisibleRadius() const {
    if (!mCam)
        return 0.0f;
    const float z = transform()->position().z;
    const Vec3 a = mCam->viewportToWorldPoint(Vec3(0.0f, 0.0f, z));
    const Vec3 b = mCam->viewportToWorldPoint(Vec3(1.0f, 1.0f, z));
    // Half the diagonal, the radius of the circle through the view's corners: a view of 6 by 8
    // gives 5. The order of the corners does not matter here.
    return Vec3::distance(a, b) * 0.5f;
}

std::array<engine::Plane, 6> PrismhopCamera::getFrustumPlanes() const {
    // Without a camera the caller gets six default-constructed planes, which describe no view.
    return mCam ? mCam->frustumPlanes() : std::array<engine::Plane, 6>{};
}
