#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "engine/render/Camera.h"
#include "framework/ManagedUpdateController.h"

// The camera rig of every game scene: follows a focus object in one of six tracking styles, frames the
// play area at the start of a run, keeps boundary and kill colliders at the view's edges, shakes its
// inner camera and answers questions about the view.
class PrismhopCamera : public engine::Behaviour, public IManagedLateUpdate {
public:
    enum class TrackingStyle : int32_t {
        AlongVector = 0,
        Absolute = 1,
        Fixed = 2,
        AlongRay = 3,
        Tower = 4,
        Platformer = 5
    };

    // A line the AlongRay style moves along; the direction is kept unit length.
    struct TrackingRay {
        engine::Vec3 origin;
        engine::Vec3 direction;
        template <class F> static void fields(F& f) {
            f("origin", &TrackingRay::origin);
            f("direction", &TrackingRay::direction);
        }
    };

    // The rig of the current scene.
    static inline engine::Ref<PrismhopCamera> instance;

    engine::Ref<engine::Camera> mCam;
    engine::Ref<engine::GameObject> focusObj;
    std::vector<engine::Ref<engine::Transform>> secondaryTargets;
    TrackingRay trackingRay;
    engine::Vec3 moveDir;
    float moveThreshold = 1.0f;
    float startPosScreenOffset = 0.25f;
    float targetWidth = 5.0f;
    float targetHeight = 14.0f;
    bool useCustomWidth = false;
    bool useCustomHeight = false;
    float maxSpeed = std::numeric_limits<float>::max();
    float smoothTime = 0.5f;
    float smoothTimeDown = 0.5f;
    engine::Vec3 smoothTarget;
    engine::Vec3 smoothVelocity;
    bool useSmoothTarget = false;
    bool adjustDownward = false;
    bool downwardAdjustManualOverride = false;
    engine::Vec3 rayOffsets;
    // How far inside the view's side edges the AlongRay style holds its focus object, panning across
    // as it nears one; 0 holds nothing. A ball walking a winding track back down a turn would otherwise
    // leave through a side, where the kill colliders wait.
    float focusSideMargin = 0.0f;
    engine::Vec3 towerCameraOffset{0.0f, 2.0f, 0.0f};
    engine::Vec3 platformerOffsets;
    engine::Vec2 smoothTimeOnJumpAxisRange{1.0f, 0.01f};
    engine::Vec2 boundingBoxMinMax{1.0f, 3.0f};
    engine::Vec2 cameraMinMaxMoveAxisPos;
    engine::Vec2 cameraMinMaxJumpAxisPos;
    float fixedFrameWidth = 8.0f;
    float fixedFrameHeight = 10.0f;
    engine::Vec3 fixedOffset{0.0f, 2.0f, 0.0f};
    bool fixedPositionNeedsUpdate = true;
    float smoothTimeAng = 1.0f;
    float maxSpeedAng = 180.0f;
    float targetAngle = 0.0f;
    float smoothVelAng = 0.0f;
    bool boundaryEnabled = true;
    int32_t updateBoundaryFrames = 0;
    // Left, right, top, bottom and an optional fifth that follows the rig.
    std::vector<engine::Ref<engine::Transform>> boundaries;
    // Left, right, top, bottom; each optional. The bottom one kills only where a mode asks for it.
    std::vector<engine::Ref<engine::Transform>> killBoundaries;
    bool killEnabled = false;
    bool killBelowEnabled = false;
    engine::Vec2 extraBoundaryMargins;
    engine::Vec2 shakeTimeRange{0.3f, 1.0f};
    engine::Vec2 shakeRange{0.05f, 0.0667f};
    engine::Vec2 shakeDelay{0.1f, 0.1f};
    engine::Vec2 shakeSmoothSpeed{0.2f, 0.3f};
    float currentShakeRange = 0.05f;
    float currentShakeDelay = 0.1f;
    float currentShakeSmoothSpeed = 0.2f;
    float shakeTime = 0.0f;
    engine::Vec2 shakeNow;
    // An effect on the camera that enableSpriteLighting switches; none in most scenes.
    engine::Ref<engine::Behaviour> spriteLighting;
    engine::Ref<engine::Transform> shakeParent;
    TrackingStyle trackingStyle = TrackingStyle::AlongVector;

    template <class F> static void fields(F& f) {
        f("mCam", &PrismhopCamera::mCam);
        f("focusObj", &PrismhopCamera::focusObj);
        f("secondaryTargets", &PrismhopCamera::secondaryTargets);
        f("trackingRay", &PrismhopCamera::trackingRay);
        f("moveDir", &PrismhopCamera::moveDir);
        f("moveThreshold", &PrismhopCamera::moveThreshold);
        f("startPosScreenOffset", &PrismhopCamera::startPosScreenOffset);
        f("targetWidth", &PrismhopCamera::targetWidth);
        f("targetHeight", &PrismhopCamera::targetHeight);
        f("useCustomWidth", &PrismhopCamera::useCustomWidth);
        f("useCustomHeight", &PrismhopCamera::useCustomHeight);
        f("maxSpeed", &PrismhopCamera::maxSpeed);
        f("smoothTime", &PrismhopCamera::smoothTime);
        f("smoothTimeDown", &PrismhopCamera::smoothTimeDown);
        f("useSmoothTarget", &PrismhopCamera::useSmoothTarget);
        f("adjustDownward", &PrismhopCamera::adjustDownward);
        f("downwardAdjustManualOverride", &PrismhopCamera::downwardAdjustManualOverride);
        f("rayOffsets", &PrismhopCamera::rayOffsets);
        f("focusSideMargin", &PrismhopCamera::focusSideMargin);
        f("towerCameraOffset", &PrismhopCamera::towerCameraOffset);
        f("platformerOffsets", &PrismhopCamera::platformerOffsets);
        f("smoothTimeOnJumpAxisRange", &PrismhopCamera::smoothTimeOnJumpAxisRange);
        f("boundingBoxMinMax", &PrismhopCamera::boundingBoxMinMax);
        f("cameraMinMaxMoveAxisPos", &PrismhopCamera::cameraMinMaxMoveAxisPos);
        f("cameraMinMaxJumpAxisPos", &PrismhopCamera::cameraMinMaxJumpAxisPos);
        f("fixedFrameWidth", &PrismhopCamera::fixedFrameWidth);
        f("fixedFrameHeight", &PrismhopCamera::fixedFrameHeight);
        f("fixedOffset", &PrismhopCamera::fixedOffset);
        f("smoothTimeAng", &PrismhopCamera::smoothTimeAng);
        f("maxSpeedAng", &PrismhopCamera::maxSpeedAng);
        f("targetAngle", &PrismhopCamera::targetAngle);
        f("boundaryEnabled", &PrismhopCamera::boundaryEnabled);
        f("boundaries", &PrismhopCamera::boundaries);
        f("killEnabled", &PrismhopCamera::killEnabled);
        f("killBoundaries", &PrismhopCamera::killBoundaries);
        f("extraBoundaryMargins", &PrismhopCamera::extraBoundaryMargins);
        f("shakeTimeRange", &PrismhopCamera::shakeTimeRange);
        f("shakeRange", &PrismhopCamera::shakeRange);
        f("shakeDelay", &PrismhopCamera::shakeDelay);
        f("shakeSmoothSpeed", &PrismhopCamera::shakeSmoothSpeed);
        f("spriteLighting", &PrismhopCamera::spriteLighting);
        f("shakeParent", &PrismhopCamera::shakeParent);
        f("trackingStyle", &PrismhopCamera::trackingStyle);
    }

    void awake() override;
    // What the shake moves: the camera's own transform, asked for each time because an interface part
    // may swap an object's transform for another.
    engine::Transform* camTransform() const { return mCam ? mCam->transform() : transform(); }
    void onEnable() override;
    void onDisable() override;
    void ManagedLateUpdate() override;

    void setTrackingStyle(TrackingStyle style);
    void trackObject(engine::GameObject* object);
    void moveToStart(engine::Vec3 point);
    void snapToPosition(engine::Vec3 point);
    void snapToPosition(const std::vector<engine::Vec3>& points);
    void addSecondaryTarget(engine::Transform* target) { secondaryTargets.emplace_back(target); }
    void clearSecondaryTargets() { secondaryTargets.clear(); }
    void setMoveDirection(engine::Vec3 dir) { moveDir = dir; }
    void setTargetAngle(float angle) { targetAngle = angle; }
    void setTrackingRay(engine::Vec3 origin, engine::Vec3 dir);
    void setCustomWidth(float w);
    void setCustomHeight(float h);
    void temporarilyAllowDownwardTrack() { adjustDownward = true; }
    void downwardTrackingManualOverride(bool down, bool manual);
    void setSmoothTimeOnJumpAxisRange(float x, float y) { smoothTimeOnJumpAxisRange = {x, y}; }
    void setBoundingBoxRange(float x, float y) { boundingBoxMinMax = {x, y}; }
    void setCameraMoveAxisRange(float min, float max) { cameraMinMaxMoveAxisPos = {min, max}; }
    void setCameraJumpAxisRange(float min, float max) {
        cameraMinMaxJumpAxisPos = {min, max};
        jumpAxisFloorSet = false;
    }
    // A floor the play sets, where 0 is a floor like any other (a template's 0 means none).
    void setCameraJumpAxisFloor(float floor, float max) {
        cameraMinMaxJumpAxisPos = {floor, max};
        jumpAxisFloorSet = true;
    }
    bool jumpAxisFloorSet = false;
    void setExtraBoundaryMargins(float x, float y) { extraBoundaryMargins = {x, y}; }
    engine::Vec2 getExtraBoundaryMargins() const { return extraBoundaryMargins; }
    void enableBoundary(bool collideAll);
    void disableBoundary();
    // The sides and the top kill; with below, falling out of the view's bottom kills as well.
    void enableKill(bool below = false);
    void disableKill();
    void requestBoundaryUpdate() { updateBoundaryFrames = 1; }
    void updateBoundaries();
    void startShake(bool isLarge);
    void enableSpriteLighting(bool on);
    engine::Camera* getCamera() const { return mCam; }
    static engine::Color getBackgroundColor();
    engine::Vec3 ViewportToWorldPoint(engine::Vec3 p) const;
    engine::Vec3 WorldToScreen(engine::Vec3 p) const;
    engine::Vec3 worldPos(engine::Vec2 screenPoint) const;
    engine::Vec2 getVisibleBounds() const;
    engine::Vec2 getVisibleBoundsHorizontal() const;
    float getVisibleRadius() const;
    std::array<engine::Plane, 6> getFrustumPlanes() const;

    void moveToTarget();
    void moveDownToTarget();
    void snapToPositionFixed(engine::Vec3 point) { fixedPositionNeedsUpdate = true; }
    static float getDynamicCameraSmoothingTime(float dist, float minDist, float maxDist, float minTime,
                                               float maxTime);
    float getWidthAtDepth() const;

    // Rig z that frames the play area: the custom or tall-screen width or height, else where it stands.
    float framingDepth() const;
    float depthForWidth(float width) const;
    float depthForHeight(float height) const;

private:
    void trackAlongVector();
    void trackAbsolute();
    void trackFixed();
    void trackAlongRay();
    // Pans the rig across so the focus object stands focusSideMargin inside both side edges.
    void holdFocusInsideSides();
    void trackTower();
    void trackPlatformer();
    // Keeps the smooth target from moving backward along `dir` when useSmoothTarget is set.
    void replaceSmoothTarget(engine::Vec3 candidate, engine::Vec3 dir);
    // Moves along moveDir once the focus is past the threshold, backward only while adjustDownward holds.
    void followPastThreshold(engine::Vec3 focus, bool releaseDownward);
    void smoothToTarget(float time);
    void placeRig(engine::Vec3 position);
    engine::Routine shakeRoutine();
    float levelDelta() const;
};
